// NSObject(QLKeyChain): key chains on any object and the table of each class's lookup.
#include "engine/foundation/NSObject+QLKeyChain.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLClassTable.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <exception>

namespace ql {

namespace {

// Filled as class records are made; single-threaded by design.
QLClassTable<KeyChainLookup>& lookups()
{
    static QLClassTable<KeyChainLookup> table = [] {
        QLClassTable<KeyChainLookup> initial;
        initial.setEntryForClass(NSObject::staticClass(), objectValueForKeyChain);
        initial.setEntryForClass(NSArray::staticClass(), [](const NSObject& object, const NSString& chain) {
            return arrayValueForKeyChain(static_cast<const NSArray&>(object), chain);
        });
        return initial;
    }();
    return table;
}

} // namespace

void registerKeyChainLookup(const Class* record, KeyChainLookup lookup)
{
    lookups().setEntryForClass(record, std::move(lookup));
}

Ref<NSObject> valueForKeyChain(const NSObject& object, const NSString& chain)
{
    return (*lookups().entryForClass(object.classObject()))(object, chain);
}

Ref<NSObject> objectValueForKeyChain(const NSObject& object, const NSString& chain)
{
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    std::u16string_view characters = chain.characters();
    // A plain loop: find_first_of compares every character with each of the two.
    std::size_t cut = 0;
    while (cut < characters.size() && characters[cut] != u'.' && characters[cut] != u'[')
        ++cut;
    if (cut == characters.size())
        cut = std::u16string_view::npos;
    Ref<NSString> key(const_cast<NSString*>(&chain));
    Ref<NSString> rest;
    if (cut != std::u16string_view::npos && cut != 0) {
        key = make<NSPiggyBackString>(key, NSMakeRange(0, cut));
        std::size_t restStart = characters[cut] == u'.' ? cut + 1 : cut;
        rest = make<NSPiggyBackString>(Ref<NSString>(const_cast<NSString*>(&chain)),
                                       NSMakeRange(restStart, characters.size() - restStart));
    }
    try {
        Ref<NSObject> value = object.valueForKey(*key);
        if (!rest || !value)
            return rest ? nullptr : value;
        return valueForKeyChain(*value, *rest);
    } catch (const NSException&) {
        return nullptr;
    } catch (const std::exception&) {
        // A host's accessor failed in its own way; key chains answer nil for it too.
        return nullptr;
    }
}

} // namespace ql
