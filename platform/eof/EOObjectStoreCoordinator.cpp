/*
 * Routes each fetch to the database context of the model that owns the requested entity. The
 * entity name is resolved first, the entity's model then selects a context, and that context runs
 * the fetch. Contexts are made on demand and stay in _databaseContexts, so later fetches from the
 * same model reuse them.
 */
#include "platform/eof/EOObjectStoreCoordinator.h"

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"
#include "platform/foundation/NSException.h"

EOObjectStoreCoordinator::EOObjectStoreCoordinator() = default;

EOObjectStoreCoordinator::~EOObjectStoreCoordinator() = default;

void EOObjectStoreCoordinator::setUpClass(Class& record)
{
    record.addClassMethod(SEL("defaultCoordinator"), [](std::span<const Value>) { return Value::ofObject(defaultCoordinator()); });
}

Ref<EOObjectStoreCoordinator> EOObjectStoreCoordinator::defaultCoordinator()
{
    // Made on the first call and kept by this static reference afterwards.
    static Ref<EOObjectStoreCoordinator> s_defaultCoordinator = make<EOObjectStoreCoordinator>();
    return s_defaultCoordinator;
}

Ref<NSArray> EOObjectStoreCoordinator::cooperatingObjectStores() const
{
    // Copies the list, so contexts made later do not appear in an array already handed out.
    NSArray::Storage stores(_databaseContexts.begin(), _databaseContexts.end());
    return make<NSArray>(std::move(stores));
}

Ref<EODatabaseContext> EOObjectStoreCoordinator::databaseContextForModel(EOModel& model)
{
    // Models are compared by identity, not by name or path: two EOModel objects read from one
    // folder get separate contexts.
    for (const Ref<EODatabaseContext>& context : _databaseContexts)
        if (context->model().get() == &model)
            return context;
    auto context = make<EODatabaseContext>(Ref<EOModel>(&model));
    _databaseContexts.push_back(context);
    return context;
}

Ref<EOEntity> EOObjectStoreCoordinator::entityNamed(const NSString& name) const
{
    if (Ref<EOEntity> entity = EOModelGroup::defaultGroup()->entityNamed(name))
        return entity;
    // Reaches models outside the default group, once databaseContextForModel has been called for
    // them.
    for (const Ref<EODatabaseContext>& context : _databaseContexts)
        if (Ref<EOEntity> entity = context->model()->entityNamed(name))
            return entity;
    return nullptr;
}

Ref<NSArray> EOObjectStoreCoordinator::objectsWithFetchSpecificationEditingContext(
    const EOFetchSpecification& fetchSpecification, EOEditingContext& editingContext)
{
    Ref<EOEntity> entity = fetchSpecification.entityName() ? entityNamed(*fetchSpecification.entityName()) : nullptr;
    // An entity without a model gives no context to route to, so it is refused like an unknown or
    // absent name.
    if (!entity || !entity->model())
        NSException::raiseFormat(NSInvalidArgumentException, "EOObjectStoreCoordinator: no model has an entity named %@",
                                 fetchSpecification.entityName());
    return databaseContextForModel(*entity->model())->objectsWithFetchSpecificationEditingContext(fetchSpecification,
                                                                                                    editingContext);
}
