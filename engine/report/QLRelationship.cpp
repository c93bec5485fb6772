/*
 * Holds a relationship's name, destination entity and to-many flag, filled either by the factory
 * method or by reading an archive. The getters are also registered with the class record, so the
 * values can be reached by name at run time.
 */
#include "engine/report/QLRelationship.h"

#include "engine/archive/QLArchiver.h"

QLRelationship::QLRelationship(Ref<NSString> name, Ref<NSString> destinationEntityName, bool isToMany)
    : _name(std::move(name))
    , _destinationEntityName(std::move(destinationEntityName))
    , _isToMany(isToMany)
{
}

QLRelationship::~QLRelationship() = default;

void QLRelationship::setUpClass(Class& record)
{
    record.addProperty("name", &QLRelationship::name);
    record.addProperty("destinationEntityName", &QLRelationship::destinationEntityName);
    record.addProperty("isToMany", &QLRelationship::isToMany);
    record.addMethod("name", &QLRelationship::name);
    record.addMethod("destinationEntityName", &QLRelationship::destinationEntityName);
    record.addMethod("isToMany", &QLRelationship::isToMany);
}

Ref<QLRelationship> QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(Ref<NSString> name,
                                                                                      Ref<NSString> destinationEntityName,
                                                                                      bool isToMany)
{
    return make<QLRelationship>(std::move(name), std::move(destinationEntityName), isToMany);
}

NSComparisonResult QLRelationship::compare(const QLRelationship& other) const
{
    // Settles the cases where a name is missing: named against unnamed is descending, unnamed
    // against named ascending, two unnamed are equal.
    if (!_name || !other._name)
        return _name ? NSOrderedDescending : other._name ? NSOrderedAscending : NSOrderedSame;
    // Only names count, so relationships of the same name but different destinations compare as
    // equal.
    return _name->compare(*other._name);
}

Ref<NSString> QLRelationship::description() const
{
    // For example "orders -> Order (to-many)".
    return NSString::stringWithFormat("%@ -> %@ (%s)", _name, _destinationEntityName, _isToMany ? "to-many" : "to-one");
}

void QLRelationship::writeToArchiver(QLArchiver& archiver)
{
    // These keys must stay the same as those in initWithArchiver, or the values will not be found
    // again.
    archiver.writeStringWithName(_name.get(), "Name");
    archiver.writeStringWithName(_destinationEntityName.get(), "DestinationEntityName");
    archiver.writeBOOLWithName(_isToMany, "IsToMany");
}

void QLRelationship::initWithArchiver(QLArchiver& archiver)
{
    _name = archiver.readNSStringWithName("Name");
    _destinationEntityName = archiver.readNSStringWithName("DestinationEntityName");
    _isToMany = archiver.readBOOLWithName("IsToMany");
}
