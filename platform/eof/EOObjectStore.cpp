/*
 * Makes the abstract store's fetch callable by selector name; the registered function ends in the
 * virtual call, so a subclass's override does the work.
 */
#include "platform/eof/EOObjectStore.h"

#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/foundation/NSException.h"

EOObjectStore::EOObjectStore() = default;

EOObjectStore::~EOObjectStore() = default;

void EOObjectStore::setUpClass(Class& record)
{
    record.addMethod("objectsWithFetchSpecification:editingContext:",
                     +[](EOObjectStore& store, EOFetchSpecification* fetchSpecification, EOEditingContext* editingContext) {
                         // The C++ method takes references, so nil from a caller by name must be
                         // stopped before either pointer is dereferenced.
                         if (!fetchSpecification || !editingContext)
                             NSException::raise(NSInvalidArgumentException,
                                                "objectsWithFetchSpecification:editingContext: takes a fetch "
                                                "specification and an editing context");
                         return store.objectsWithFetchSpecificationEditingContext(*fetchSpecification, *editingContext);
                     });
}
