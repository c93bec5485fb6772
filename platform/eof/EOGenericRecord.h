// EOGenericRecord: one row of an entity, answering its class properties by key: an attribute's
// value, made from the stored row when asked for, or a relationship's destination (a record or
// nil for to-one, an array for to-many), fetched the first time it is asked for, together with the
// same relationship of the records registered after it that have not fetched it yet (one query
// for a batch of records, not one per record).
#pragma once

#include "platform/eof/EOEntity.h"
#include "platform/eof/EORecordRow.h"
#include "platform/foundation/FixedSizePool.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <optional>
#include <vector>

class EOEditingContext;

class EOGenericRecord : public NSObject {
    QL_OBJECT(EOGenericRecord, NSObject)
public:
    ~EOGenericRecord() override;
    // Registers "entity" as a method.
    static void setUpClass(Class& record);

    const Ref<EOEntity>& entity() const { return _entity; }
    // nil once the editing context has gone; relationships not yet fetched then raise.
    EOEditingContext* editingContext() const { return _editingContext; }

    // A class property's value; any other key raises NSUnknownKeyException.
    Ref<NSObject> valueForKey(const NSString& key) const override;
    using NSObject::valueForKey;
    // Any attribute's value as fetched, class property or not; nil for NULL.
    Ref<NSObject> storedValueForAttributeName(const NSString& name) const;
    // The value of the entity's attribute at that index.
    Ref<NSObject> valueOfAttributeAtIndex(std::size_t index) const;

    // How many records one relationship fetch serves at most.
    static constexpr std::size_t faultBatchSize = 250;

    // A fetch makes records by the million: they come from a pool.
    static void* operator new(std::size_t size) { return pool().allocate(size); }
    static void operator delete(void* pointer, std::size_t size) noexcept { pool().deallocate(pointer, size); }

    Ref<NSString> description() const override;

protected:
    // The row holds the values of the entity's attributes in order; the editing context registers
    // the record.
    EOGenericRecord(Ref<EOEntity> entity, ql::EORecordRow row, EOEditingContext* editingContext);
    EOGenericRecord(const EOGenericRecord&) = delete;

private:
    friend class EOEditingContext;
    // Drops the relationships fetched (records hold each other through them) and the context.
    void invalidate();
    bool hasFetchedRelationship(const EORelationship& relationship) const;
    void setRelationshipValue(const EORelationship& relationship, Ref<NSObject> value) const;
    static FixedSizePool& pool();
    // Fetches the relationship for this record and the batch of records after it.
    void fetchRelationship(const EORelationship& relationship) const;
    // The values of the relationship's source attributes, or nothing when one is NULL.
    std::optional<std::vector<Ref<NSObject>>> joinValues(const EORelationship& relationship) const;

    Ref<EOEntity> _entity;
    ql::EORecordRow _row;
    mutable Ref<NSMutableDictionary> _relationshipValues; // name -> record, array or NSNull; made on first use
    EOEditingContext* _editingContext; // not retained: the context holds its records and clears this when it goes
    std::size_t _registrationIndex = 0; // among the context's records of its entity
};
