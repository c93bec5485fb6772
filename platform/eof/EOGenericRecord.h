// EOGenericRecord: one row of an entity, answering its class properties by key: an attribute's
// value, or a relationship's destination (a record or nil for to-one, an array for to-many),
// fetched the first time it is asked for.
#pragma once

#include "platform/eof/EOEntity.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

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

    Ref<NSString> description() const override;

protected:
    // The attribute values by attribute name; the editing context registers the record.
    EOGenericRecord(Ref<EOEntity> entity, Ref<NSDictionary> values, EOEditingContext* editingContext);
    EOGenericRecord(const EOGenericRecord&) = delete;

private:
    friend class EOEditingContext;
    // Drops the relationships fetched (records hold each other through them) and the context.
    void invalidate();
    Ref<NSObject> fetchRelationship(const EORelationship& relationship) const;

    Ref<EOEntity> _entity;
    Ref<NSDictionary> _values;
    mutable Ref<NSMutableDictionary> _relationshipValues; // name -> record, array or NSNull
    EOEditingContext* _editingContext; // not retained: the context holds its records and clears this when it goes
};
