// NSObject(QLKeyChain): key chains on any object and the table of each class's lookup.
#include "engine/foundation/NSObject+QLKeyChain.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLClassTable.h"
#include "engine/foundation/QLEngineState.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <array>
#include <cstdint>
#include <exception>
#include <vector>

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

// Where a key was last found in a plain dictionary. The rows of one data set hold their keys in
// the same order and share the key objects, so the entry at that index mostly holds the same
// key object again and answers without a string comparison. The place keeps both strings, so
// no other string takes their addresses while they name it.
struct KeyPlace {
    Ref<NSString> chain;
    Ref<NSObject> key;
    std::size_t index = 0;
};

// The places of the last keys looked up, by the chain's address spread by a multiplicative hash
// so that strings allocated a fixed distance apart do not share one. In the engine state, so
// that clearing it lets go of the strings.
class KeyPlaces final : public QLEngineCache {
public:
    KeyPlace& placeFor(const NSString& chain)
    {
        std::uint64_t address = reinterpret_cast<std::uintptr_t>(&chain);
        return _places[(address * 0x9E3779B97F4A7C15ULL) >> (64 - placeBits)];
    }

    void clear() override { _places.fill(KeyPlace {}); }

private:
    static constexpr int placeBits = 8;
    std::array<KeyPlace, std::size_t(1) << placeBits> _places;
};

KeyPlaces& keyPlaces()
{
    static KeyPlaces& places = QLEngineState::the().cache<KeyPlaces>();
    return places;
}

// Only a chain taken as one key gets a place, so a chain holding one is known to be one.
bool hasKeyPlace(const NSString& chain)
{
    return keyPlaces().placeFor(chain).chain.get() == &chain;
}

// Dictionaries up to this size are searched in order, as NSDictionary itself does below its
// index; larger ones take their index.
constexpr std::size_t placedDictionaryCount = 8;

// A dictionary whose valueForKey: is objectForKey:, or null.
const NSDictionary* plainDictionary(const NSObject& object)
{
    const Class* record = object.classObject();
    if (record != NSDictionary::staticClass() && record != NSMutableDictionary::staticClass())
        return nullptr;
    return static_cast<const NSDictionary*>(&object);
}

Ref<NSObject> valueInDictionary(const NSDictionary& dictionary, const NSString& chain)
{
    const std::vector<NSDictionary::Entry>& entries = dictionary.entries();
    if (entries.size() > placedDictionaryCount)
        return dictionary.objectForKey(&chain);
    KeyPlace& place = keyPlaces().placeFor(chain);
    if (place.chain.get() == &chain && place.index < entries.size() && entries[place.index].first == place.key)
        return entries[place.index].second;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const NSObject* key = entries[index].first.get();
        if (key == &chain || key->isEqual(&chain)) {
            place = KeyPlace{Ref<NSString>(const_cast<NSString*>(&chain)), entries[index].first, index};
            return entries[index].second;
        }
    }
    return nullptr;
}

// Whether objectValueForKeyChain takes the whole chain as one key.
bool isSingleKey(const NSString& chain)
{
    std::u16string_view characters = chain.characters();
    for (std::size_t index = 1; index < characters.size(); ++index)
        if (characters[index] == u'.' || characters[index] == u'[')
            return false;
    return true;
}

// valueInDictionary, first at the entry where the previous row held the key.
Ref<NSObject> valueInRow(const NSDictionary& dictionary, const NSString& chain, KeyChainPlace& place)
{
    const std::vector<NSDictionary::Entry>& entries = dictionary.entries();
    if (entries.size() > placedDictionaryCount)
        return dictionary.objectForKey(&chain);
    if (place.key && place.index < entries.size() && entries[place.index].first == place.key)
        return entries[place.index].second;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const NSObject* key = entries[index].first.get();
        if (key == &chain || key->isEqual(&chain)) {
            place = KeyChainPlace {entries[index].first, index};
            return entries[index].second;
        }
    }
    return nullptr;
}

// The dictionary classes left to NSObject's lookup, whose one-key chains are read from the entries
// without the class table (filling reads one per cell); found again after any registration.
struct DirectDictionaryClasses {
    bool known = false;
    const Class* plain = nullptr;
    const Class* editable = nullptr;
};

DirectDictionaryClasses& directDictionaryClasses()
{
    static DirectDictionaryClasses classes;
    return classes;
}

bool usesObjectLookup(const Class* record)
{
    using Function = Ref<NSObject> (*)(const NSObject&, const NSString&);
    const KeyChainLookup* lookup = lookups().entryForClass(record);
    const Function* function = lookup ? lookup->target<Function>() : nullptr;
    return function && *function == &objectValueForKeyChain;
}

// The object as a dictionary whose one-key chains are its entries, or null.
const NSDictionary* directDictionary(const NSObject& object)
{
    DirectDictionaryClasses& classes = directDictionaryClasses();
    if (!classes.known) {
        classes.plain = usesObjectLookup(NSDictionary::staticClass()) ? NSDictionary::staticClass() : nullptr;
        classes.editable =
            usesObjectLookup(NSMutableDictionary::staticClass()) ? NSMutableDictionary::staticClass() : nullptr;
        classes.known = true;
    }
    const Class* record = object.classObject();
    if ((record != classes.plain && record != classes.editable) || !record)
        return nullptr;
    return static_cast<const NSDictionary*>(&object);
}

} // namespace

void registerKeyChainLookup(const Class* record, KeyChainLookup lookup)
{
    lookups().setEntryForClass(record, std::move(lookup));
    directDictionaryClasses().known = false;
}

Ref<NSObject> valueForKeyChain(const NSObject& object, const NSString& chain)
{
    // What objectValueForKeyChain answers for a one-key chain on a plain dictionary.
    if (const NSDictionary* dictionary = directDictionary(object); dictionary && (hasKeyPlace(chain) || isSingleKey(chain))) {
        ql::KeyChainDepthGuard depth;
        return depth.exceeded() ? nullptr : valueInDictionary(*dictionary, chain);
    }
    return (*lookups().entryForClass(object.classObject()))(object, chain);
}

Ref<NSObject> valueForKeyChain(const NSObject& object, const NSString& chain, KeyChainPlace& place)
{
    // A place is only given a key for a chain of one key.
    if (const NSDictionary* dictionary = directDictionary(object); dictionary && (place.key || isSingleKey(chain))) {
        ql::KeyChainDepthGuard depth;
        return depth.exceeded() ? nullptr : valueInRow(*dictionary, chain, place);
    }
    return valueForKeyChain(object, chain);
}

std::vector<Ref<NSObject>> valuesForKeyChain(const NSArray::Storage& objects, const NSString& chain)
{
    using Function = Ref<NSObject> (*)(const NSObject&, const NSString&);
    // Rows mostly share one class: its lookup is found once, and a plain dictionary asked for a
    // single key goes straight to the search objectValueForKeyChain would make.
    const Class* record = nullptr;
    bool direct = false;
    bool singleKey = isSingleKey(chain);
    KeyChainPlace place;
    std::vector<Ref<NSObject>> values;
    values.reserve(objects.size());
    for (const Ref<NSObject>& object : objects) {
        if (object->classObject() != record) {
            record = object->classObject();
            const KeyChainLookup* lookup = lookups().entryForClass(record);
            const Function* function = lookup->target<Function>();
            direct = singleKey && plainDictionary(*object) && function && *function == &objectValueForKeyChain;
        }
        if (!direct) {
            values.push_back(valueForKeyChain(*object, chain));
            continue;
        }
        ql::KeyChainDepthGuard depth;
        values.push_back(depth.exceeded() ? nullptr : valueInRow(static_cast<const NSDictionary&>(*object), chain, place));
    }
    return values;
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
    if (!rest) {
        if (const NSDictionary* dictionary = plainDictionary(object))
            return valueInDictionary(*dictionary, chain);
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
