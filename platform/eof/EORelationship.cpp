/*
 * Holds what a relationship was built with and looks its destination up by name on every call,
 * caching nothing, so the answer follows the models' present contents.
 */
#include "platform/eof/EORelationship.h"

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"

EORelationship::EORelationship(Ref<NSString> name, Ref<NSString> destinationEntityName, bool isToMany,
                               Ref<NSArray> joins)
    : EOProperty(std::move(name))
    , _destinationEntityName(std::move(destinationEntityName))
    , _isToMany(isToMany)
    , _joins(std::move(joins))
{
}

EORelationship::~EORelationship() = default;

Ref<EOEntity> EORelationship::destinationEntity() const
{
    // A relationship without an entity, or whose entity has no model, answers nil here, before the
    // group or its delegate is asked.
    EOModel* model = entity() ? entity()->model() : nullptr;
    if (!model)
        return nullptr;
    if (Ref<EOEntity> destination = model->entityNamed(*_destinationEntityName))
        return destination;
    EOModelGroup* group = model->modelGroup();
    if (!group)
        return nullptr;
    if (Ref<EOEntity> destination = group->entityNamed(*_destinationEntityName))
        return destination;
    return group->delegateEntityForFailedLookup(*this);
}
