// QLDataSource: the entity a table, label sheet or graph reports on. It describes the entity's
// attributes and relationships for the designer, and fetches the entity's objects for a report:
// the objects the host handed to the run under the shape's name, filtered by the shape's
// qualifier and, for an entity reached by a key path (Customer.orders.lineItems), flattened into
// one row per object at the end of the path.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>

class QLArchiver;
class QLRelationship;
class QLShape;

class QL_EXPORT QLDataSource : public NSObject, public QLArchiving {
    QL_OBJECT(QLDataSource, NSObject)
public:
    // The record version written; records of version 1 or lower read as QLEOFDataSource.
    static constexpr int archiveVersion = 2;
    // Entity key paths longer than this are refused when fetching: each step is one level of
    // flattening.
    static constexpr NSUInteger maximumEntityKeyPathLength = 64;

    ~QLDataSource() override;
    static void setUpClass(Class& record);

    // The entity whose objects are fetched; for a key path, the entity at its end.
    virtual Ref<NSString> entityName() const;
    void setEntityName(Ref<NSString> entityName);
    // The key path, or the entity name when none is set.
    Ref<NSString> entityKeyPath() const;
    // Stores the path and follows the recorded relationships to its end entity, which gains a
    // to-one relationship named after each entity before it on the path (once).
    void setEntityKeyPath(Ref<NSString> entityKeyPath);
    bool hasEntityKeyPath() const { return _entityKeyPath != nullptr; }
    Ref<NSString> entityKeyPathRootEntityName() const;
    // The key path split at "."; empty without a key path.
    Ref<NSArray> entityKeyPathKeys() const;
    // The entity at each step of the key path, the root first.
    Ref<NSArray> entityKeyPathEntityNames() const;

    // Schema. Adding records its inverse for undo and does not check for an entry already there.
    virtual Ref<NSArray> entityNames() const;
    virtual void addEntityNamed(Ref<NSString> entityName);
    virtual void removeEntityNamed(Ref<NSString> entityName);
    virtual void addAttributeNamedToEntityNamed(Ref<NSString> attributeName, Ref<NSString> entityName);
    virtual void removeAttributeNamedFromEntityNamed(Ref<NSString> attributeName, Ref<NSString> entityName);
    virtual void addRelationshipToEntityNamed(Ref<QLRelationship> relationship, Ref<NSString> entityName);
    virtual void removeRelationshipFromEntityNamed(Ref<QLRelationship> relationship, Ref<NSString> entityName);
    // The entity's lists, kept sorted; nil for an entity without one.
    virtual Ref<NSArray> attributeNamesForEntityNamed(const NSString& entityName) const;
    virtual Ref<NSArray> relationshipsForEntityNamed(const NSString& entityName) const;
    // A name with "." is looked up one step at a time: "orders.lineItems" from Customer is the
    // lineItems relationship of the entity that orders leads to.
    virtual Ref<QLRelationship> relationshipNamedForEntityNamed(const NSString& name, const NSString& entityName) const;
    // The object (an attribute name or a QLRelationship) is in the entity's attribute list or,
    // failing that, in its relationship list.
    virtual bool hasAttributeNameOrRelationshipForEntityNamed(const NSObject& object, const NSString& entityName) const;
    // The entity a key chain reaches from this data source's entity; unknown keys stay put.
    Ref<NSString> entityNameForKeyChain(const NSString& chain) const;
    virtual Ref<NSString> entityNameForKeyChainRootEntityName(const NSString& chain, const NSString* rootEntityName) const;

    // The rows for a shape (a QLShape; anything else gets nil) and the master object of a detail
    // table (or nil): the unflattened objects, flattened along the key path.
    Ref<NSArray> fetchObjectsForObjectWithObject(const NSObject* shape, NSObject* masterObject) const;
    // The run's objects under the shape's name, filtered by the shape's qualifier.
    virtual Ref<NSArray> _fetchObjectsForObjectWithObject(const NSObject* shape, NSObject* masterObject) const;
    // Whether the shape's rows are objects the host gave the run (rather than a database's).
    virtual bool fetchesRunObjectsForShape(const QLShape&) const { return true; }

    // QLDataSource(QLDataSourceFlattening): engine/report/QLDataSource+QLDataSourceFlattening.cpp
    // The objects unchanged without a key path; otherwise one QLDataSourceFlatteningDictionary per
    // object at the end of the path, in the order of the objects and of their to-many values.
    // A nil value on the way skips its object; a path ending in a to-one relationship raises.
    Ref<NSArray> flattenObjects(const NSArray* objects) const;
    void flattenObjectsIntoArrayForKeyAtIndex(const NSArray& objects, NSMutableArray& rows, NSUInteger index) const;

    // Each copy owns its own schema lists, so editing one never changes the other.
    Ref<NSObject> copyWithZone() const override;
    Ref<NSString> description() const override;

    // Archive: version 2; "Attributes" and "Relationships" when not empty, "EntityName",
    // "EntityKeyPath", "EntityKeyPathEntityNames". Reading registers the data source under its
    // entity name for the rest of the archive being read.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;
    // A record of version 1 or lower reads as a QLEOFDataSource, whatever class it names.
    static Ref<NSObject> newWithArchiverForClass(QLArchiver& archiver, Class* recordClass);
    // The data source last read with that entity name in the archive being read; nil outside a
    // read, so one template's data sources never reach another's.
    static Ref<QLDataSource> dataSourceWithEntityNamed(const NSString& entityName);

protected:
    // init: no entity, empty attribute and relationship lists.
    QLDataSource();
    QLDataSource(const QLDataSource& other);
    // Registers "newWithArchiver:" for the class, reading by the version rule.
    static void addNewWithArchiver(Class& record);
    // The shape's qualifier applied to the objects; every object when there is none. The
    // qualifier classes are the program's own or, when it registered none, those of the
    // Enterprise-Objects module beside the engine library; a qualifier that cannot be applied
    // raises (a report of rows the qualifier excludes would pass for the right one).
    static Ref<NSArray> filterObjectsWithQualifierOfShape(Ref<NSArray> objects, const NSObject& shape);
    // Raises NSGenericException naming the template, the shape and why it cannot get its rows.
    [[noreturn]] static void raiseCannotGetRows(const QLShape& shape, const std::string& reason);

private:
    void dropKeyPathCaches();
    // Gives the end entity a to-one relationship back to each entity before it on the path.
    void addKeyPathRelationships();

    Ref<NSString> _entityName;
    Ref<NSString> _entityKeyPath;
    mutable Ref<NSArray> _entityKeyPathKeys;
    mutable Ref<NSMutableArray> _entityKeyPathEntityNames;
    Ref<NSMutableDictionary> _attributesDictionary;
    Ref<NSMutableDictionary> _relationshipsDictionary;
};
