/*
 * Ties one editing context to one entity and finds the database context that serves them. The
 * constructor resolves the entity name once through the coordinator at the root of the context's
 * parent chain. The database context is not kept: each request goes from the entity to its model
 * and asks the coordinator again.
 */
#include "platform/eof/EODatabaseDataSource.h"

#include "platform/eof/EOMessageArguments.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOObjectStoreCoordinator.h"
#include "platform/foundation/NSException.h"

namespace {

EOObjectStoreCoordinator& coordinatorOf(const EOEditingContext& editingContext)
{
    // A null root fails the cast just as a store of another type does, so both raise here.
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

void EODatabaseDataSource::setUpClass(Class& record)
{
    record.addClassMethod(SEL("dataSourceWithEditingContext:entityName:"), [](std::span<const Value> arguments) {
        const char* method = "+[EODatabaseDataSource dataSourceWithEditingContext:entityName:]";
        auto editingContext = ql::messageArgument<Ref<EOEditingContext>>(arguments, 0, method);
        auto entityName = ql::messageArgument<Ref<NSString>>(arguments, 1, method);
        // The constructor takes the name by reference, so a nil name has to be stopped before it
        // is dereferenced. A nil editing context is passed on, because the constructor rejects
        // that itself.
        if (!entityName)
            NSException::raise(NSInvalidArgumentException, std::string(method) + ": no entity name");
        return Value::ofObject(make<EODatabaseDataSource>(std::move(editingContext), *entityName));
    });
    record.addMethod("editingContext", &EODatabaseDataSource::editingContext);
    record.addMethod("databaseContext", &EODatabaseDataSource::databaseContext);
}

Ref<EODatabaseContext> EODatabaseDataSource::databaseContext() const
{
    // The entity is retained but its link to the model is not, so a data source can outlive the
    // model and find null here.
    EOModel* model = _entity->model();
    if (!model)
        NSException::raiseFormat(NSInvalidArgumentException, "EODatabaseDataSource: the model of %@ has gone",
                                 _entity->name());
    return coordinatorOf(*_editingContext).databaseContextForModel(*model);
}
