#include "platform/eof/EOGenericRecord.h"

#include "platform/eof/EOAndQualifier.h"
#include "platform/eof/EODatabaseContext.h"
#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOJoin.h"
#include "platform/eof/EOKeyValueQualifier.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOObjectStoreCoordinator.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"

EOGenericRecord::EOGenericRecord(Ref<EOEntity> entity, Ref<NSDictionary> values, EOEditingContext* editingContext)
    : _entity(std::move(entity))
    , _values(std::move(values))
    , _relationshipValues(NSMutableDictionary::dictionary())
    , _editingContext(editingContext)
{
}

EOGenericRecord::~EOGenericRecord() = default;

void EOGenericRecord::setUpClass(Class& record)
{
    record.addMethod("entity", &EOGenericRecord::entity);
}

Ref<NSObject> EOGenericRecord::valueForKey(const NSString& key) const
{
    if (!_entity->isClassPropertyNamed(key))
        handleUnknownKey(key);
    if (Ref<EORelationship> relationship = _entity->relationshipNamed(key)) {
        Ref<NSObject> value = _relationshipValues->objectForKey(&key);
        if (!value) {
            value = fetchRelationship(*relationship);
            _relationshipValues->setObjectForKey(value ? value : Ref<NSObject>(NSNull::null()), Ref<NSObject>(relationship->name()));
        }
        return dynamic_cast<NSNull*>(value.get()) ? nullptr : value;
    }
    return _values->objectForKey(&key);
}

Ref<NSObject> EOGenericRecord::storedValueForAttributeName(const NSString& name) const
{
    return _values->objectForKey(&name);
}

Ref<NSObject> EOGenericRecord::fetchRelationship(const EORelationship& relationship) const
{
    if (!_editingContext)
        NSException::raiseFormat(NSInternalInconsistencyException,
                                 "EOGenericRecord: the relationship %@ of a %@ record cannot be fetched: its editing context has gone",
                                 relationship.name(), _entity->name());
    Ref<EOEntity> destination = relationship.destinationEntity();
    if (!destination)
        NSException::raiseFormat(NSGenericException,
                                 "EOGenericRecord: the relationship %@ of %@ leads to the entity %@, which no model of the group has",
                                 relationship.name(), _entity->name(), relationship.destinationEntityName());
    Ref<NSMutableDictionary> key = NSMutableDictionary::dictionary();
    NSArray::Storage qualifiers;
    for (const Ref<NSObject>& object : *relationship.joins()) {
        auto& join = static_cast<const EOJoin&>(*object);
        Ref<NSObject> value = _values->objectForKey(join.sourceAttributeName().get());
        // A NULL join column relates to nothing; there is nothing to fetch.
        if (!value)
            return relationship.isToMany() ? Ref<NSObject>(NSArray::array()) : nullptr;
        key->setObjectForKey(value, Ref<NSObject>(join.destinationAttributeName()));
        qualifiers.push_back(make<EOKeyValueQualifier>(join.destinationAttributeName(), EOQualifierOperator::Equal, value));
    }
    // A to-one relationship that joins on the destination's primary key finds a registered
    // record without a fetch.
    if (!relationship.isToMany() && key->count() == destination->primaryKeyAttributes()->count())
        if (Ref<EOGenericRecord> registered = _editingContext->objectForPrimaryKey(*destination, *key))
            return registered;
    Ref<EOQualifier> qualifier = qualifiers.size() == 1 ? static_ref_cast<EOQualifier>(qualifiers.front())
                                                        : Ref<EOQualifier>(make<EOAndQualifier>(make<NSArray>(std::move(qualifiers))));
    auto fetchSpecification = make<EOFetchSpecification>(destination->name(), qualifier, nullptr, false, true, nullptr);
    // The destination's own database answers, even when another model of the group has an
    // entity of the same name.
    auto* coordinator = dynamic_cast<EOObjectStoreCoordinator*>(_editingContext->rootObjectStore());
    Ref<NSArray> objects = coordinator && destination->model()
        ? coordinator->databaseContextForModel(*destination->model())
              ->objectsWithFetchSpecificationEditingContext(*fetchSpecification, *_editingContext)
        : _editingContext->objectsWithFetchSpecification(*fetchSpecification);
    if (relationship.isToMany())
        return objects;
    return objects->count() > 0 ? objects->objectAtIndex(0) : nullptr;
}

void EOGenericRecord::invalidate()
{
    _relationshipValues->removeAllObjects();
    _editingContext = nullptr;
}

Ref<NSString> EOGenericRecord::description() const
{
    return NSString::stringWithFormat("<EOGenericRecord %@ %@>", _entity->name(), _values);
}
