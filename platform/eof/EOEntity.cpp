#include "platform/eof/EOEntity.h"

namespace {

template <class T>
Ref<T> propertyNamed(const NSArray& properties, const NSString& name)
{
    for (const Ref<NSObject>& object : properties) {
        auto* property = static_cast<T*>(object.get());
        if (property->name()->isEqualToString(&name))
            return Ref<T>(property);
    }
    return nullptr;
}

} // namespace

EOEntity::EOEntity(Description description)
    : _name(std::move(description.name))
    , _className(std::move(description.className))
    , _externalName(std::move(description.externalName))
    , _attributes(std::move(description.attributes))
    , _relationships(std::move(description.relationships))
    , _primaryKeyAttributes(std::move(description.primaryKeyAttributes))
    , _classProperties(std::move(description.classProperties))
{
    for (const Ref<NSObject>& attribute : *_attributes)
        static_cast<EOProperty*>(attribute.get())->setEntity(this);
    for (const Ref<NSObject>& relationship : *_relationships)
        static_cast<EOProperty*>(relationship.get())->setEntity(this);
}

EOEntity::~EOEntity()
{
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

Ref<EOAttribute> EOEntity::attributeNamed(const NSString& name) const
{
    return propertyNamed<EOAttribute>(*_attributes, name);
}

Ref<EORelationship> EOEntity::relationshipNamed(const NSString& name) const
{
    return propertyNamed<EORelationship>(*_relationships, name);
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
    return propertyNamed<EOProperty>(*_classProperties, name) != nullptr;
}

Ref<NSString> EOEntity::description() const
{
    return NSString::stringWithFormat("<EOEntity %@>", _name);
}
