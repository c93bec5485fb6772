// QLRelationship: a named link from one entity of a data source to another, to one object or to
// many.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class QLArchiver;

class QL_EXPORT QLRelationship : public NSObject, public QLArchiving {
    QL_OBJECT(QLRelationship, NSObject)
protected:
    // An unnamed to-one relationship, for reading from an archive.
    QLRelationship() = default;
    // initWithName:destinationEntityName:isToMany:
    QLRelationship(Ref<NSString> name, Ref<NSString> destinationEntityName, bool isToMany);
    QLRelationship(const QLRelationship&) = default;

public:
    ~QLRelationship() override;
    static void setUpClass(Class& record);

    static Ref<QLRelationship> relationshipWithNameDestinationEntityNameIsToMany(Ref<NSString> name,
                                                                                 Ref<NSString> destinationEntityName,
                                                                                 bool isToMany);

    const Ref<NSString>& name() const { return _name; }
    const Ref<NSString>& destinationEntityName() const { return _destinationEntityName; }
    bool isToMany() const { return _isToMany; }
    // By name; a relationship without a name sorts first.
    NSComparisonResult compare(const QLRelationship& other) const;

    Ref<NSString> description() const override;

    // "Name", "DestinationEntityName", "IsToMany".
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    Ref<NSString> _name;
    Ref<NSString> _destinationEntityName;
    bool _isToMany = false;
};
