// QLDetailDataSource: the data source of a detail table, whose objects are those a relationship
// leads to from each object of the enclosing (master) table. Every schema question goes to the
// master data source.
#pragma once

#include "engine/report/QLDataSource.h"
#include "engine/report/QLRelationship.h"

class QLDetailDataSource : public QLDataSource {
    QL_OBJECT(QLDetailDataSource, QLDataSource)
public:
    // Chains of detail data sources longer than this are refused: each link is one level of
    // every schema question.
    static constexpr int maximumMasterDepth = 32;

    ~QLDetailDataSource() override;
    static void setUpClass(Class& record);

    const Ref<QLDataSource>& dataSource() const { return _dataSource; }
    // A master that is this data source, or leads back to it, raises NSInvalidArgumentException.
    void setDataSource(Ref<QLDataSource> dataSource);
    const Ref<QLRelationship>& relationship() const { return _relationship; }
    void setRelationship(Ref<QLRelationship> relationship);

    // The relationship's destination.
    Ref<NSString> entityName() const override;
    Ref<NSArray> entityNames() const override;
    void addEntityNamed(Ref<NSString> entityName) override;
    void removeEntityNamed(Ref<NSString> entityName) override;
    void addAttributeNamedToEntityNamed(Ref<NSString> attributeName, Ref<NSString> entityName) override;
    void removeAttributeNamedFromEntityNamed(Ref<NSString> attributeName, Ref<NSString> entityName) override;
    void addRelationshipToEntityNamed(Ref<QLRelationship> relationship, Ref<NSString> entityName) override;
    void removeRelationshipFromEntityNamed(Ref<QLRelationship> relationship, Ref<NSString> entityName) override;
    Ref<NSArray> attributeNamesForEntityNamed(const NSString& entityName) const override;
    Ref<NSArray> relationshipsForEntityNamed(const NSString& entityName) const override;
    Ref<QLRelationship> relationshipNamedForEntityNamed(const NSString& name, const NSString& entityName) const override;
    bool hasAttributeNameOrRelationshipForEntityNamed(const NSObject& object, const NSString& entityName) const override;
    // Asks the master with the relationship's name in front of the chain.
    Ref<NSString> entityNameForKeyChainRootEntityName(const NSString& chain, const NSString* rootEntityName) const override;

    // The master object's objects along the relationship (through its "default" object when it
    // is a grouping row), filtered by the shape's qualifier.
    Ref<NSArray> _fetchObjectsForObjectWithObject(const NSObject* shape, NSObject* masterObject) const override;

    Ref<NSObject> copyWithZone() const override;

    // The data-source keys plus "DataSource" and "Relationship".
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    QLDetailDataSource();
    QLDetailDataSource(const QLDetailDataSource& other);

private:
    Ref<QLDataSource> _dataSource;
    Ref<QLRelationship> _relationship;
};
