/*
 * Answers key chains for one flattened row. The row's own keys are tried first, the rest of the
 * chain is passed to the object found, and unmatched chains go to the source object under
 * "default".
 */
#include "engine/report/QLGroupingDictionary.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/foundation/NSObject+Quillora.h"

QLGroupingDictionary::~QLGroupingDictionary() = default;

void QLGroupingDictionary::setUpClass(Class& record)
{
    ql::registerMemberKeyChainLookup<QLGroupingDictionary>(record);
}

Ref<NSString> QLGroupingDictionary::entityNameForObject(const NSObject& object)
{
    // The entity and its name are asked for by selector, so no particular class is required. A
    // missing method, a result that is no object or a name that is no string falls back to the
    // class name.
    SEL entitySelector("entity");
    if (!object.respondsToSelector(entitySelector))
        return object.className();
    Value entity = const_cast<NSObject&>(object).performSelector(entitySelector);
    Ref<NSObject> entityObject = entity.kind() == Value::Kind::Object ? entity.objectValue() : nullptr;
    SEL nameSelector("name");
    if (!entityObject || !entityObject->respondsToSelector(nameSelector))
        return object.className();
    Value name = entityObject->performSelector(nameSelector);
    Ref<NSString> entityName = name.kind() == Value::Kind::Object ? ref_cast<NSString>(name.objectValue()) : nullptr;
    return entityName ? entityName : object.className();
}

Ref<NSObject> QLGroupingDictionary::valueForKeyChain(const NSString& chain) const
{
    // Lookups can come back to this method through nested rows; past the guard's limit the answer
    // is null.
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    std::u16string_view characters = chain.characters();
    // A key matches at a "." boundary only: "nameLong" is no chain of the key "name".
    const Entry* match = nullptr;
    std::size_t matchLength = 0;
    for (const Entry& entry : _entries) {
        auto* key = dynamic_cast<const NSString*>(entry.first.get());
        if (!key)
            continue;
        std::u16string_view keyCharacters = key->characters();
        if (keyCharacters.empty() || !characters.starts_with(keyCharacters) || keyCharacters.size() < matchLength)
            continue;
        if (characters.size() > keyCharacters.size() && characters[keyCharacters.size()] != u'.')
            continue;
        match = &entry;
        matchLength = keyCharacters.size();
    }
    if (match) {
        // For the key "items", the chains "items" and "items." give the entry itself, while
        // "items.name" asks it for "name", the text from index 6 on.
        if (matchLength + 1 >= characters.size())
            return match->second;
        return ql::valueForKeyChain(*match->second, *NSString::stringWithCharacters(characters.substr(matchLength + 1)));
    }
    Ref<NSObject> source = objectForKey("default");
    return source ? ql::valueForKeyChain(*source, chain) : nullptr;
}

Ref<NSString> QLGroupingDictionary::description() const
{
    return NSString::stringWithFormat("QLGroupingDictionary <0x%@> with keys: %@", ql::addressString(*this), allKeys());
}

Ref<NSObject> QLGroupingDictionary::copyWithZone() const
{
    return make<QLGroupingDictionary>(*this);
}
