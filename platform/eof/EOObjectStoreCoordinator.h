// EOObjectStoreCoordinator: the root store of editing contexts: it passes each fetch to the
// database context of the model that has the entity, making that context on first use.
#pragma once

#include "platform/eof/EODatabaseContext.h"
#include "platform/eof/EOObjectStore.h"

#include <vector>

class EOEntity;
class EOModel;

class EOObjectStoreCoordinator : public EOObjectStore {
    QL_OBJECT(EOObjectStoreCoordinator, EOObjectStore)
public:
    ~EOObjectStoreCoordinator() override;

    // Registers the class method "defaultCoordinator" for callers by name.
    static void setUpClass(Class& record);

    // Process-wide, single-threaded by design.
    static Ref<EOObjectStoreCoordinator> defaultCoordinator();

    // The database contexts made so far.
    Ref<NSArray> cooperatingObjectStores() const;
    Ref<EODatabaseContext> databaseContextForModel(EOModel& model);
    // The entity of that name in the default model group, else in the models of the database
    // contexts made so far; nil when none has it.
    Ref<EOEntity> entityNamed(const NSString& name) const;

    // A specification whose entity no model has raises NSInvalidArgumentException.
    Ref<NSArray> objectsWithFetchSpecificationEditingContext(const EOFetchSpecification& fetchSpecification,
                                                             EOEditingContext& editingContext) override;

protected:
    EOObjectStoreCoordinator();
    EOObjectStoreCoordinator(const EOObjectStoreCoordinator&) = delete;

private:
    std::vector<Ref<EODatabaseContext>> _databaseContexts;
};
