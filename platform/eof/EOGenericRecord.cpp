/*
 * Answers an entity row's properties by key, converting attributes from the stored row on each
 * request and resolving relationships lazily into a per-record cache. On a cache miss valueForKey
 * calls fetchRelationship, which gathers a batch of records from the editing context and settles
 * those that need no query. The remaining ones go to the destination's database context in one
 * call, and the rows that come back are matched to them by their join values. Once invalidate has
 * cut the record off from its context, attributes still answer but relationships raise.
 */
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

#include <unordered_map>

namespace {

// One record of a batch whose relationship is fetched, with its join values.
struct Fault {
    // Not retained; used only during one fetchRelationship call.
    EOGenericRecord* record;
    // One value per join, in join order, so that position i belongs to destinationIndexes[i].
    std::vector<Ref<NSObject>> values;
};

// The pointers are borrowed: they stay valid only while the given vector holds its references.
std::vector<const NSObject*> pointers(const std::vector<Ref<NSObject>>& values)
{
    std::vector<const NSObject*> result;
    for (const Ref<NSObject>& value : values)
        result.push_back(value.get());
    return result;
}

// The key text of values (integral numbers as text too), for matching fetched rows to faults.
std::string matchKey(const std::vector<const NSObject*>& values)
{
    std::optional<ql::EOKey> key = ql::keyForValues(values);
    if (!key)
        return {};
    // An integer key of 42 becomes "#42", so that integer and text keys alike fit the string-keyed
    // map in fetchRelationship.
    if (auto* integer = std::get_if<long long>(&*key)) {
        std::string text(1, '#');
        return text += std::to_string(*integer);
    }
    return std::get<std::string>(*key);
}

} // namespace

EOGenericRecord::EOGenericRecord(Ref<EOEntity> entity, ql::EORecordRow row, EOEditingContext* editingContext)
    : _entity(std::move(entity))
    , _row(std::move(row))
    , _editingContext(editingContext)
{
}

EOGenericRecord::~EOGenericRecord() = default;

FixedSizePool& EOGenericRecord::pool()
{
    // Never destroyed: records may be released by other objects' destructors at exit.
    static FixedSizePool& pool = *new FixedSizePool(sizeof(EOGenericRecord));
    return pool;
}

void EOGenericRecord::setUpClass(Class& record)
{
    record.addMethod("entity", &EOGenericRecord::entity);
}

Ref<NSObject> EOGenericRecord::valueForKey(const NSString& key) const
{
    const EOEntity::PropertyEntry* entry = _entity->propertyEntryNamed(key);
    // The code below reads entry without another check, so it relies on handleUnknownKey raising
    // instead of returning. An attribute that exists but is no class property is refused here too,
    // though storedValueForAttributeName still answers it.
    if (!entry || !entry->isClassProperty)
        handleUnknownKey(key);
    if (EORelationship* relationship = entry->relationship) {
        if (!hasFetchedRelationship(*relationship))
            fetchRelationship(*relationship);
        // Read without a null check: fetchRelationship must have stored an entry for this record,
        // even when nothing was found.
        Ref<NSObject> value = _relationshipValues->objectForKey(relationship->name().get());
        // NSNull marks a to-one relationship that was fetched and leads nowhere; callers see nil.
        return dynamic_cast<NSNull*>(value.get()) ? nullptr : value;
    }
    return valueOfAttributeAtIndex(entry->attributeIndex);
}

Ref<NSObject> EOGenericRecord::valueOfAttributeAtIndex(std::size_t index) const
{
    // The cast is unchecked and the index is shared with the row, so the row's values must stand
    // in the order of the entity's attributes.
    auto& attribute = static_cast<const EOAttribute&>(*_entity->attributes()->objectAtIndex(index));
    // The conversion runs on each call; the converted object is not kept here.
    return EOAttribute::valueForStoredValue(_row.valueAt(index), attribute.valueClass());
}

Ref<NSObject> EOGenericRecord::storedValueForAttributeName(const NSString& name) const
{
    const EOEntity::PropertyEntry* entry = _entity->propertyEntryNamed(name);
    // An unknown name and a relationship's name give nil, just as a NULL column does.
    if (!entry || entry->attributeIndex == EOEntity::PropertyEntry::noAttribute)
        return nullptr;
    return valueOfAttributeAtIndex(entry->attributeIndex);
}

bool EOGenericRecord::hasFetchedRelationship(const EORelationship& relationship) const
{
    // The presence of an entry counts, not its value: a stored NSNull means fetched, which spares
    // a nil destination a second query.
    return _relationshipValues && _relationshipValues->objectForKey(relationship.name().get());
}

void EOGenericRecord::setRelationshipValue(const EORelationship& relationship, Ref<NSObject> value) const
{
    if (!_relationshipValues)
        _relationshipValues = NSMutableDictionary::dictionary();
    // A nil destination is stored as NSNull, so that hasFetchedRelationship finds an entry for it.
    _relationshipValues->setObjectForKey(value ? value : Ref<NSObject>(NSNull::null()), Ref<NSObject>(relationship.name()));
}

std::optional<std::vector<Ref<NSObject>>> EOGenericRecord::joinValues(const EORelationship& relationship) const
{
    std::vector<Ref<NSObject>> values;
    // Collects in join order, the order in which fetchRelationship lists the destination indexes;
    // the two are compared position by position.
    for (const Ref<NSObject>& object : *relationship.joins()) {
        Ref<NSObject> value = storedValueForAttributeName(*static_cast<const EOJoin&>(*object).sourceAttributeName());
        // A NULL join column relates to nothing.
        if (!value)
            return std::nullopt;
        values.push_back(std::move(value));
    }
    return values;
}

void EOGenericRecord::fetchRelationship(const EORelationship& relationship) const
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
    // Resolves the joined attributes to indexes first, so that a bad join raises before a record
    // of the batch has been given a value.
    std::vector<std::size_t> destinationIndexes;
    for (const Ref<NSObject>& object : *relationship.joins()) {
        auto& join = static_cast<const EOJoin&>(*object);
        const EOEntity::PropertyEntry* entry = destination->propertyEntryNamed(*join.destinationAttributeName());
        if (!entry || entry->attributeIndex == EOEntity::PropertyEntry::noAttribute)
            NSException::raiseFormat(NSGenericException, "EOGenericRecord: the relationship %@ of %@ joins the attribute %@, which %@ does not have",
                                     relationship.name(), _entity->name(), join.destinationAttributeName(), destination->name());
        destinationIndexes.push_back(entry->attributeIndex);
    }
    // The filter leaves out records that already hold this relationship, so their cached value is
    // not replaced.
    std::vector<EOGenericRecord*> batch = _editingContext->recordsFrom(
        *this, faultBatchSize, [&](const EOGenericRecord& other) { return !other.hasFetchedRelationship(relationship); });
    std::vector<Fault> faults;
    for (EOGenericRecord* record : batch) {
        std::optional<std::vector<Ref<NSObject>>> values = record->joinValues(relationship);
        if (!values) {
            // A NULL join column settles the record without a query: an empty array for to-many,
            // nil for to-one.
            record->setRelationshipValue(relationship, relationship.isToMany() ? Ref<NSObject>(NSArray::array()) : nullptr);
            continue;
        }
        // A to-one relationship that joins on the destination's primary key finds a registered
        // record without a fetch.
        if (!relationship.isToMany() && destinationIndexes == destination->primaryKeyAttributeIndexes()) {
            // The index lists are compared in order: joins that reach the key attributes as {1, 0}
            // do not equal a primary key of {0, 1} and go to the query instead. The dictionary
            // built here maps each key attribute's name to the record's join value.
            auto key = NSMutableDictionary::dictionary();
            for (std::size_t i = 0; i < values->size(); ++i)
                key->setObjectForKey((*values)[i], Ref<NSObject>(static_cast<const EOAttribute&>(
                                                                    *destination->attributes()->objectAtIndex(destinationIndexes[i]))
                                                                    .name()));
            // A miss is no error; the record falls through to the faults and is fetched.
            if (Ref<EOGenericRecord> registered = _editingContext->objectForPrimaryKey(*destination, *key)) {
                record->setRelationshipValue(relationship, registered);
                continue;
            }
        }
        faults.push_back({record, std::move(*values)});
    }
    // Stopping here means that a batch settled in memory needs no coordinator and no database for
    // the destination.
    if (faults.empty())
        return;
    // The destination's own database answers, even when another model of the group has an
    // entity of the same name.
    auto* coordinator = dynamic_cast<EOObjectStoreCoordinator*>(_editingContext->rootObjectStore());
    // The cast gives null when the root store is of another kind, and an entity loses its model
    // when the model is destroyed; both end here.
    if (!coordinator || !destination->model())
        NSException::raiseFormat(NSGenericException, "EOGenericRecord: the relationship %@ of %@ cannot be fetched: no database holds %@",
                                 relationship.name(), _entity->name(), destination->name());
    std::vector<std::vector<Ref<NSObject>>> valueLists;
    // Copies the references, because the faults need their own values again for the matching
    // below.
    for (const Fault& fault : faults)
        valueLists.push_back(fault.values);
    Ref<NSArray> objects = coordinator->databaseContextForModel(*destination->model())
                               ->objectsWithAttributeValues(*destination, destinationIndexes, valueLists, *_editingContext);
    // Groups the fetched rows by join key, in the order they came, so that each fault finds its
    // rows by one lookup instead of a scan of the whole result.
    std::unordered_map<std::string, NSArray::Storage> byKey;
    for (const Ref<NSObject>& object : *objects) {
        auto& record = static_cast<const EOGenericRecord&>(*object);
        std::vector<Ref<NSObject>> values;
        for (std::size_t index : destinationIndexes)
            values.push_back(record.valueOfAttributeAtIndex(index));
        // One record of the batch takes every row, matched by the database alone.
        std::string key = faults.size() == 1 ? std::string() : matchKey(pointers(values));
        byKey[key].push_back(object);
    }
    for (Fault& fault : faults) {
        std::string key = faults.size() == 1 ? std::string() : matchKey(pointers(fault.values));
        // A key that no row has yields an empty list here, which becomes an empty array or nil
        // below.
        NSArray::Storage& matched = byKey[key];
        // Faults can share a key, so the list is copied and not moved: three records that join on
        // 7 each get an array of the same rows. A to-one relationship takes the first row when
        // several match.
        if (relationship.isToMany())
            fault.record->setRelationshipValue(relationship, make<NSArray>(NSArray::Storage(matched)));
        else
            fault.record->setRelationshipValue(relationship, matched.empty() ? nullptr : matched.front());
    }
}

void EOGenericRecord::invalidate()
{
    // Clearing the cache breaks reference cycles between records, and clearing the context makes a
    // later relationship request raise instead of following a stale pointer.
    _relationshipValues = nullptr;
    _editingContext = nullptr;
}

Ref<NSString> EOGenericRecord::description() const
{
    // Lists attributes only and leaves out NULL ones. Relationships are not touched, so describing
    // a record never starts a fetch.
    auto values = NSMutableDictionary::dictionary();
    for (std::size_t index = 0; index < _entity->attributes()->count(); ++index)
        if (Ref<NSObject> value = valueOfAttributeAtIndex(index))
            values->setObjectForKey(value, Ref<NSObject>(static_cast<const EOAttribute&>(*_entity->attributes()->objectAtIndex(index)).name()));
    return NSString::stringWithFormat("<EOGenericRecord %@ %@>", _entity->name(), values);
}
