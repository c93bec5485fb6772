/*
 * Builds an entity from its description and answers questions about its properties by name. The
 * constructor links each attribute and relationship back to the entity, then merges them into one
 * hash table, which the name lookups share. The destructor undoes the back links. The primary key
 * is also kept as positions in the attribute list, so that row values can be picked by index.
 */
#include "platform/eof/EOEntity.h"

EOEntity::EOEntity(Description description)
    : _name(std::move(description.name))
    , _className(std::move(description.className))
    , _externalName(std::move(description.externalName))
    , _attributes(std::move(description.attributes))
    , _relationships(std::move(description.relationships))
    , _primaryKeyAttributes(std::move(description.primaryKeyAttributes))
    , _classProperties(std::move(description.classProperties))
{
    // The description has been moved from by now, so the body reads the members. The sum is the
    // largest number of entries possible.
    _properties.reserve(_attributes->count() + _relationships->count());
    for (std::size_t index = 0; index < _attributes->count(); ++index) {
        auto& attribute = static_cast<EOProperty&>(*_attributes->objectAtIndex(index));
        attribute.setEntity(this);
        // try_emplace returns the existing entry when the name is taken. Of two attributes with
        // one name, the first therefore keeps its index.
        PropertyEntry& entry = _properties.try_emplace(std::u16string(attribute.name()->characters())).first->second;
        if (entry.attributeIndex == PropertyEntry::noAttribute)
            entry.attributeIndex = index;
    }
    for (const Ref<NSObject>& object : *_relationships) {
        auto* relationship = static_cast<EORelationship*>(object.get());
        relationship->setEntity(this);
        // A relationship named like an attribute shares its entry, which then holds both.
        PropertyEntry& entry = _properties.try_emplace(std::u16string(relationship->name()->characters())).first->second;
        if (!entry.relationship)
            entry.relationship = relationship;
    }
    for (const Ref<NSObject>& property : *_classProperties) {
        // Matching is by name, so the flag covers everything in a shared entry. This has to follow
        // both loops above, which create the entries.
        auto found = _properties.find(static_cast<EOProperty&>(*property).name()->characters());
        if (found != _properties.end())
            found->second.isClassProperty = true;
    }
    // Found by identity, not by equal content. With attributes (name, id) and primary key (id),
    // the list holds 1.
    for (const Ref<NSObject>& attribute : *_primaryKeyAttributes)
        _primaryKeyAttributeIndexes.push_back(_attributes->indexOfObjectIdenticalTo(attribute.get()));
}

EOEntity::~EOEntity()
{
    // Properties are reference counted and may outlive the entity, whose pointer they do not own.
    for (const Ref<NSObject>& attribute : *_attributes)
        static_cast<EOProperty*>(attribute.get())->setEntity(nullptr);
    for (const Ref<NSObject>& relationship : *_relationships)
        static_cast<EOProperty*>(relationship.get())->setEntity(nullptr);
}

void EOEntity::setUpClass(Class& record)
{
    record.addMethod("name", &EOEntity::name);
    record.addProperty("name", &EOEntity::name);
}

const EOEntity::PropertyEntry* EOEntity::propertyEntryNamed(const NSString& name) const
{
    // The transparent hash lets the characters be looked up without building a string.
    auto found = _properties.find(name.characters());
    return found == _properties.end() ? nullptr : &found->second;
}

Ref<EOAttribute> EOEntity::attributeNamed(const NSString& name) const
{
    const PropertyEntry* entry = propertyEntryNamed(name);
    // An entry may exist for a relationship alone, so finding the name is not enough.
    if (!entry || entry->attributeIndex == PropertyEntry::noAttribute)
        return nullptr;
    return static_ref_cast<EOAttribute>(_attributes->objectAtIndex(entry->attributeIndex));
}

Ref<EORelationship> EOEntity::relationshipNamed(const NSString& name) const
{
    const PropertyEntry* entry = propertyEntryNamed(name);
    return entry && entry->relationship ? Ref<EORelationship>(entry->relationship) : nullptr;
}

Ref<NSArray> EOEntity::classPropertyNames() const
{
    NSArray::Storage names;
    for (const Ref<NSObject>& property : *_classProperties)
        names.push_back(static_cast<EOProperty*>(property.get())->name());
    return make<NSArray>(std::move(names));
}

bool EOEntity::isClassPropertyNamed(const NSString& name) const
{
    const PropertyEntry* entry = propertyEntryNamed(name);
    return entry && entry->isClassProperty;
}

Ref<NSString> EOEntity::description() const
{
    return NSString::stringWithFormat("<EOEntity %@>", _name);
}
