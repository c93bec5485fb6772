// EOObjectStore: a source of records: editing contexts, the coordinator and database contexts
// pass a fetch down to the store that reads the database.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"

class EOEditingContext;
class EOFetchSpecification;

class EOObjectStore : public NSObject {
    QL_OBJECT(EOObjectStore, NSObject)
public:
    ~EOObjectStore() override;
    // Registers "objectsWithFetchSpecification:editingContext:" for callers by name.
    static void setUpClass(Class& record);

    // objectsWithFetchSpecification:editingContext: the records the fetch specification asks for,
    // registered in the editing context (an array, possibly empty).
    virtual Ref<NSArray> objectsWithFetchSpecificationEditingContext(const EOFetchSpecification& fetchSpecification,
                                                                     EOEditingContext& editingContext) = 0;

protected:
    EOObjectStore();
    EOObjectStore(const EOObjectStore&) = delete;
};
