// NSObject(QLKeyChain): key chains on any object and the table of each class's lookup.
#include "engine/foundation/NSObject+QLKeyChain.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLClassTable.h"
#include "engine/foundation/QLEngineState.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

namespace ql {

namespace {

// Filled as class records are made; single-threaded by design.
QLClassTable<KeyChainLookup>& lookups()
{
    static QLClassTable<KeyChainLookup> table = [] {
        QLClassTable<KeyChainLookup> initial;
        initial.setEntryForClass(NSObject::staticClass(), objectValueForKeyChain);
        initial.setEntryForClass(NSArray::staticClass(), +[](const NSObject& object, const NSString& chain) {
            return arrayValueForKeyChain(static_cast<const NSArray&>(object), chain);
        });
        return initial;
    }();
    return table;
}

using Function = Ref<NSObject> (*)(const NSObject&, const NSString&);

// A class's lookup as the table resolves it, with the plain function it holds when it holds one.
struct ResolvedLookup {
    const Class* record = nullptr;
    const KeyChainLookup* lookup = nullptr;
    Function function = nullptr;
    // A dictionary class whose lookup is objectValueForKeyChain's search of its entries.
    bool plainDictionary = false;
};

// The resolved lookups of the classes met last, by the record's address spread by a
// multiplicative hash: the table's search walks the superclasses one hash lookup at a time,
// and every cell of a report asks again for the same few classes. Class records live as long
// as the process; a registration empties the cache.
class ResolvedLookups {
public:
    const ResolvedLookup& forClass(const Class* record)
    {
        std::uint64_t address = reinterpret_cast<std::uintptr_t>(record);
        ResolvedLookup& slot = _slots[(address * 0x9E3779B97F4A7C15ULL) >> (64 - slotBits)];
        if (slot.record != record) {
            const KeyChainLookup* lookup = lookups().entryForClass(record);
            const Function* function = lookup->target<Function>();
            bool dictionary = record == NSDictionary::staticClass() || record == NSMutableDictionary::staticClass();
            bool plain = dictionary && function && *function == &objectValueForKeyChain;
            slot = ResolvedLookup {record, lookup, function ? *function : nullptr, plain};
        }
        return slot;
    }

    void clear() { _slots.fill(ResolvedLookup {}); }

private:
    static constexpr int slotBits = 5;
    std::array<ResolvedLookup, std::size_t(1) << slotBits> _slots;
};

ResolvedLookups& resolvedLookups()
{
    static ResolvedLookups cache;
    return cache;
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

// The places of the last keys looked up, in sets chosen by the chain's address spread by a
// multiplicative hash so that strings allocated a fixed distance apart do not share one. A set
// holds several chains: a report's few chains then never push each other out, whatever
// addresses they got. In the engine state, so that clearing it lets go of the strings.
class KeyPlaces final : public QLEngineCache {
public:
    // The set of the chain's place: its place among them when it has one.
    std::span<KeyPlace, 4> setFor(const NSString& chain)
    {
        std::uint64_t address = reinterpret_cast<std::uintptr_t>(&chain);
        std::size_t set = (address * 0x9E3779B97F4A7C15ULL) >> (64 - setBits);
        return std::span<KeyPlace, 4>(_places.data() + set * 4, 4);
    }

    // A new place for the chain in its set: the set's first, the others moved down a place
    // (the last one leaves).
    static KeyPlace& newPlace(std::span<KeyPlace, 4> set)
    {
        std::move_backward(set.begin(), set.end() - 1, set.end());
        return set.front();
    }

    void clear() override { _places.fill(KeyPlace {}); }

private:
    static constexpr int setBits = 6;
    std::array<KeyPlace, (std::size_t(1) << setBits) * 4> _places;
};

KeyPlaces& keyPlaces()
{
    static KeyPlaces& places = QLEngineState::the().cache<KeyPlaces>();
    return places;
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

KeyPlace* placeInSet(std::span<KeyPlace, 4> set, const NSString& chain)
{
    for (KeyPlace& place : set) {
        if (place.chain.get() == &chain)
            return &place;
    }
    return nullptr;
}

// The value at the chain's place in a small plain dictionary, when the place still holds the
// key there; null otherwise. Only single keys get places.
const Ref<NSObject>* valueAtPlace(const NSDictionary& dictionary, const NSString& chain)
{
    const std::vector<NSDictionary::Entry>& entries = dictionary.entries();
    if (entries.size() > placedDictionaryCount)
        return nullptr;
    KeyPlace* place = placeInSet(keyPlaces().setFor(chain), chain);
    if (!place || place->index >= entries.size() || entries[place->index].first != place->key)
        return nullptr;
    return &entries[place->index].second;
}

Ref<NSObject> valueInDictionary(const NSDictionary& dictionary, const NSString& chain)
{
    const std::vector<NSDictionary::Entry>& entries = dictionary.entries();
    if (entries.size() > placedDictionaryCount)
        return dictionary.objectForKey(&chain);
    std::span<KeyPlace, 4> set = keyPlaces().setFor(chain);
    KeyPlace* place = placeInSet(set, chain);
    if (place && place->index < entries.size() && entries[place->index].first == place->key)
        return entries[place->index].second;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const NSObject* key = entries[index].first.get();
        if (key == &chain || key->isEqual(&chain)) {
            if (!place)
                place = &KeyPlaces::newPlace(set);
            *place = KeyPlace {Ref<NSString>(const_cast<NSString*>(&chain)), entries[index].first, index};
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

} // namespace

void registerKeyChainLookup(const Class* record, KeyChainLookup lookup)
{
    lookups().setEntryForClass(record, std::move(lookup));
    resolvedLookups().clear();
}

Ref<NSObject> valueForKeyChain(const NSObject& object, const NSString& chain)
{
    const ResolvedLookup& resolved = resolvedLookups().forClass(object.classObject());
    // A row asked again for a key it held at a known place answers from there.
    if (resolved.plainDictionary) {
        ql::KeyChainDepthGuard depth;
        if (depth.exceeded())
            return nullptr;
        if (const Ref<NSObject>* value = valueAtPlace(static_cast<const NSDictionary&>(object), chain))
            return *value;
    }
    if (resolved.function)
        return resolved.function(object, chain);
    return (*resolved.lookup)(object, chain);
}

Ref<NSObject> valueForKeyChain(const NSObject& object, const NSString& chain, KeyChainPlace& place)
{
    // A place is only given a key for a chain of one key.
    if (resolvedLookups().forClass(object.classObject()).plainDictionary && (place.key || isSingleKey(chain))) {
        ql::KeyChainDepthGuard depth;
        if (depth.exceeded())
            return nullptr;
        // The next row mostly holds the key where the last one did: answered here, without a call.
        const std::vector<NSDictionary::Entry>& entries = static_cast<const NSDictionary&>(object).entries();
        if (place.key && place.index < entries.size() && entries.size() <= placedDictionaryCount &&
            entries[place.index].first == place.key)
            return entries[place.index].second;
        return valueInRow(static_cast<const NSDictionary&>(object), chain, place);
    }
    return valueForKeyChain(object, chain);
}

std::vector<Ref<NSObject>> valuesForKeyChain(const NSArray::Storage& objects, const NSString& chain)
{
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
            direct = singleKey && plainDictionary(*object) &&
                     resolvedLookups().forClass(record).function == &objectValueForKeyChain;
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
    // A chain without a separator after its first character is one key.
    bool singleKey = cut == characters.size() || cut == 0;
    if (singleKey) {
        if (const NSDictionary* dictionary = plainDictionary(object))
            return valueInDictionary(*dictionary, chain);
    }
    Ref<NSString> key(const_cast<NSString*>(&chain));
    Ref<NSString> rest;
    if (!singleKey) {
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
