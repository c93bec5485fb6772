#include "platform/eof/EODatabaseDataSource.h"

#include "platform/eof/EOModel.h"
#include "platform/eof/EOObjectStoreCoordinator.h"
#include "platform/foundation/NSException.h"

namespace {

EOObjectStoreCoordinator& coordinatorOf(const EOEditingContext& editingContext)
{
    auto* coordinator = dynamic_cast<EOObjectStoreCoordinator*>(editingContext.rootObjectStore());
    if (!coordinator)
        NSException::raise(NSInvalidArgumentException, "EODatabaseDataSource: the editing context has no coordinator");
    return *coordinator;
}

} // namespace

EODatabaseDataSource::EODatabaseDataSource(Ref<EOEditingContext> editingContext, const NSString& entityName)
    : _editingContext(std::move(editingContext))
{
    if (!_editingContext)
        NSException::raise(NSInvalidArgumentException, "EODatabaseDataSource: no editing context");
    _entity = coordinatorOf(*_editingContext).entityNamed(entityName);
    if (!_entity)
        NSException::raiseFormat(NSInvalidArgumentException, "EODatabaseDataSource: no model has an entity named %@",
                                 &entityName);
}

EODatabaseDataSource::~EODatabaseDataSource() = default;

Ref<EODatabaseContext> EODatabaseDataSource::databaseContext() const
{
    EOModel* model = _entity->model();
    if (!model)
        NSException::raiseFormat(NSInvalidArgumentException, "EODatabaseDataSource: the model of %@ has gone",
                                 _entity->name());
    return coordinatorOf(*_editingContext).databaseContextForModel(*model);
}
