/*
 * Dictionary entries live in a vector in insertion order, and once there are s_indexedCount of
 * them a hash index maps each key object to its position. Lookups scan the vector below that count
 * and use the index from there on, so an edit must leave the two in step. Edits of a mutable
 * dictionary run through setEntry, removeEntry and clearEntries, which do that; the factories that
 * fill the vector directly copy or build the index themselves. The index holds bare pointers,
 * valid only while the vector owns the keys.
 */
#include "platform/foundation/NSDictionary.h"

#include "platform/foundation/ComparisonDepth.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSPropertyList.h"

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------------------------
// NSDictionary

NSDictionary::~NSDictionary() = default;

Ref<NSDictionary> NSDictionary::dictionary()
{
    return make<NSDictionary>();
}

Ref<NSDictionary> NSDictionary::dictionaryWithKeysAndObjects(std::initializer_list<Entry> entries)
{
    auto dictionary = make<NSDictionary>();
    // Entries hold the key first, while setEntry takes the object first. A repeated key keeps its
    // first position and takes the last value.
    for (const Entry& entry : entries)
        dictionary->setEntry(entry.second, entry.first);
    return dictionary;
}

Ref<NSDictionary> NSDictionary::dictionaryWithDictionary(const NSDictionary& other)
{
    // Copying both members skips the lookups and key copies of setEntry. The stored keys are
    // already copies and the positions are the same, so the index fits as it is. The values are
    // shared, not copied.
    auto dictionary = make<NSDictionary>();
    dictionary->_entries = other._entries;
    // The index points at the key objects, which both dictionaries now share.
    dictionary->_index = other._index;
    return dictionary;
}

Ref<NSDictionary> NSDictionary::dictionaryWithObjectsForKeys(const NSArray& objects, const NSArray& keys)
{
    if (objects.count() != keys.count())
        NSException::raiseFormat(NSInvalidArgumentException,
                                 "*** +[NSDictionary dictionaryWithObjects:forKeys:]: count of objects (%lu) differs from count of keys (%lu)",
                                 objects.count(), keys.count());
    auto dictionary = make<NSDictionary>();
    // With keys a, b, a and objects 1, 2, 3 the result is a = 3, b = 2, in that order.
    for (NSUInteger i = 0; i < keys.count(); ++i)
        dictionary->setEntry(objects.objectAtIndex(i), keys.objectAtIndex(i));
    return dictionary;
}

Ref<NSObject> NSDictionary::objectForKey(const NSObject* key) const
{
    NSUInteger index = indexOfKey(key);
    if (index == NSNotFound)
        return nullptr;
    return _entries[index].second;
}

// Keys given as text are mostly short ASCII names ("NSFont"): those are looked up by their
// characters, without making a string object.
Ref<NSObject> NSDictionary::objectForKey(std::string_view key) const
{
    constexpr std::size_t longestDirect = 64;
    char16_t buffer[longestDirect];
    // An ASCII byte equals its UTF-16 unit, so such text can be compared unit by unit. A byte from
    // 0x80 up belongs to a multi-byte UTF-8 sequence and needs real decoding, and text over 64
    // bytes would overrun the buffer; both go through a string object.
    if (key.size() > longestDirect || !std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return objectForKey(NSString::stringWithUTF8String(key).get());
    if (_entries.size() < s_indexedCount) {
        for (const Entry& entry : _entries) {
            const NSString* string = NSString::stringOrNull(entry.first.get());
            if (!string)
                continue;
            std::u16string_view characters = string->characters();
            // The sizes must be compared first: std::equal reads key.size() units from the stored
            // string without knowing where it ends.
            if (characters.size() == key.size() && std::equal(key.begin(), key.end(), characters.begin()))
                return entry.second;
        }
        return nullptr;
    }
    std::copy(key.begin(), key.end(), buffer);
    std::u16string_view characters(buffer, key.size());
    // Finds the key without an object through the transparent KeyHash and KeyEqual. This works
    // only as long as a string's hash() equals the standard hash of its characters.
    auto found = _index.find(characters);
    return found == _index.end() ? nullptr : _entries[found->second].second;
}

bool NSDictionary::isStringKey(const NSObject* key, std::u16string_view characters)
{
    const NSString* string = NSString::stringOrNull(key);
    return string && string->characters() == characters;
}

Ref<NSArray> NSDictionary::allKeys() const
{
    NSArray::Storage keys;
    keys.reserve(_entries.size());
    for (const Entry& entry : _entries)
        keys.push_back(entry.first);
    return make<NSArray>(std::move(keys));
}

Ref<NSArray> NSDictionary::allValues() const
{
    NSArray::Storage values;
    values.reserve(_entries.size());
    for (const Entry& entry : _entries)
        values.push_back(entry.second);
    return make<NSArray>(std::move(values));
}

Ref<NSArray> NSDictionary::allKeysForObject(const NSObject* object) const
{
    NSArray::Storage keys;
    for (const Entry& entry : _entries)
        if (ql::isEqualObjects(entry.second.get(), object))
            keys.push_back(entry.first);
    return make<NSArray>(std::move(keys));
}

bool NSDictionary::isEqualToDictionary(const NSDictionary& other) const
{
    if (&other == this)
        return true;
    // With equal counts and distinct keys, finding each entry of this dictionary in the other is
    // enough; the other cannot have an extra key.
    if (other._entries.size() != _entries.size())
        return false;
    ql::ComparisonDepth level;
    // Nesting beyond the limit counts as unequal, which ends the recursion for dictionaries that
    // contain themselves.
    if (level.exceeded())
        return false;
    for (const Entry& entry : _entries) {
        NSUInteger index = other.indexOfKey(entry.first.get());
        if (index == NSNotFound || !ql::isEqualObjects(entry.second.get(), other._entries[index].second.get()))
            return false;
    }
    return true;
}

Ref<NSObject> NSDictionary::valueForKey(const NSString& key) const
{
    return objectForKey(&key);
}

// Key-value coding sets entries only on a mutable dictionary; nil removes the entry.
void NSDictionary::takeValueForKey(const Ref<NSObject>& value, const NSString& key)
{
    if (!isKindOfClass(NSMutableDictionary::staticClass()))
        NSException::raiseFormat(NSInvalidArgumentException, "*** -[%s takeValue:forKey:]: the dictionary is immutable (key %@)",
                                 classObject()->name(), key);
    if (!value) {
        removeEntry(&key);
        return;
    }
    setEntry(value, Ref<NSObject>(const_cast<NSString*>(&key)));
}

bool NSDictionary::isEqual(const NSObject* other) const
{
    // A null or a non-dictionary gives false. Mutable and immutable dictionaries with the same
    // entries are equal, whatever their order.
    auto* dictionary = dynamic_cast<const NSDictionary*>(other);
    return dictionary && isEqualToDictionary(*dictionary);
}

// The count, as on the platform: cheap, and equal dictionaries always agree.
std::size_t NSDictionary::hash() const
{
    return _entries.size();
}

Ref<NSString> NSDictionary::description() const
{
    return ql::propertyListDescription(*this);
}

Ref<NSObject> NSDictionary::copyWithZone() const
{
    // An immutable dictionary can stand for its own copy. NSMutableDictionary overrides this,
    // since its later edits would show through.
    return Ref<NSObject>(const_cast<NSDictionary*>(this));
}

Ref<NSObject> NSDictionary::mutableCopy() const
{
    auto copy = make<NSMutableDictionary>();
    copy->addEntriesFromDictionary(*this);
    return copy;
}

NSUInteger NSDictionary::indexOfKey(const NSObject* key) const
{
    // A nil key is simply not found, so reading or removing with nil does nothing; setEntry
    // rejects nil before it gets here.
    if (!key)
        return NSNotFound;
    if (_entries.size() < s_indexedCount) {
        for (NSUInteger index = 0; index < _entries.size(); ++index) {
            const NSObject* stored = _entries[index].first.get();
            // The pointer test spares the virtual isEqual call when the caller passes the stored
            // key object itself.
            if (stored == key || stored->isEqual(key))
                return index;
        }
        return NSNotFound;
    }
    auto found = _index.find(key);
    return found == _index.end() ? NSNotFound : found->second;
}

void NSDictionary::buildIndex()
{
    _index.clear();
    _index.reserve(_entries.size());
    // emplace ignores a key that is already there, so if two entries had equal keys the first
    // would win, as it does in the scan.
    for (NSUInteger index = 0; index < _entries.size(); ++index)
        _index.emplace(_entries[index].first.get(), index);
}

void NSDictionary::checkEntry(const NSObject* object, const NSObject* key)
{
    // The key is checked first because the message for a missing object prints it.
    if (!key)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableDictionary setObject:forKey:]: key cannot be nil");
    if (!object)
        NSException::raiseFormat(NSInvalidArgumentException, "*** -[NSMutableDictionary setObject:forKey:]: object cannot be nil (key: %@)",
                                 key);
}

// The key is copied, as on the platform, so a mutable key changed later cannot reach the
// entry. An equal key already present keeps its key object and takes the new value.
void NSDictionary::setEntry(Ref<NSObject> object, Ref<NSObject> key)
{
    checkEntry(object.get(), key.get());
    NSUInteger index = indexOfKey(key.get());
    if (index != NSNotFound) {
        // The old value moves into the parameter and is released only after the entry holds the
        // new one, so code run by that release finds the dictionary complete.
        std::swap(_entries[index].second, object);
        return;
    }
    // Only a new key is copied, after the lookup, so replacing a value costs no key copy.
    Ref<NSObject> storedKey = key->copy();
    _entries.emplace_back(storedKey, std::move(object));
    // The ninth entry indexes all nine at once. Later ones add just themselves: the tenth is
    // stored under position 9. Below nine the index stays empty.
    if (_entries.size() == s_indexedCount)
        buildIndex();
    else if (_entries.size() > s_indexedCount)
        _index.emplace(storedKey.get(), _entries.size() - 1);
}

void NSDictionary::removeEntry(const NSObject* key)
{
    NSUInteger index = indexOfKey(key);
    if (index == NSNotFound)
        return;
    // The entry may hold the last reference to the key passed in: release it at the end.
    Entry removed = std::move(_entries[index]);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(index));
    // Falling from nine entries to eight goes back to scanning. The index has to be emptied here,
    // or it would keep a pointer to the removed key and outdated positions.
    if (_entries.size() < s_indexedCount) {
        _index.clear();
        return;
    }
    // Erasing may hash and compare the key, which is still alive because removed holds it.
    _index.erase(removed.first.get());
    // The erase moved each later entry down by one. Removing position 2 of 12 leaves 11 entries,
    // and those now at 2 to 10 get their new positions.
    for (NSUInteger later = index; later < _entries.size(); ++later)
        _index[_entries[later].first.get()] = later;
}

void NSDictionary::clearEntries()
{
    _index.clear();
    // The entries move to a local vector, so keys and values are released when the dictionary is
    // already empty. The index goes first because it points at those keys.
    std::vector<Entry> removed = std::exchange(_entries, {});
}

// ---------------------------------------------------------------------------------------------
// NSMutableDictionary

NSMutableDictionary::~NSMutableDictionary() = default;

Ref<NSMutableDictionary> NSMutableDictionary::dictionary()
{
    return make<NSMutableDictionary>();
}

Ref<NSMutableDictionary> NSMutableDictionary::dictionaryWithCapacity(NSUInteger capacity)
{
    auto dictionary = make<NSMutableDictionary>();
    // Only a hint: a caller's huge capacity must not allocate up front.
    NSUInteger reserved = std::min<NSUInteger>(capacity, 1 << 16);
    dictionary->_entries.reserve(reserved);
    // A smaller capacity would never use the index, so no buckets are set aside for it.
    if (reserved >= s_indexedCount)
        dictionary->_index.reserve(reserved);
    return dictionary;
}

Ref<NSMutableDictionary> NSMutableDictionary::dictionaryWithDictionary(const NSDictionary& other)
{
    auto dictionary = make<NSMutableDictionary>();
    dictionary->addEntriesFromDictionary(other);
    return dictionary;
}

Ref<NSMutableDictionary> NSMutableDictionary::dictionaryWithDistinctEntries(std::vector<Entry> entries)
{
    // Nil entries raise before the dictionary is made. Keys are not compared with each other, so
    // keeping them distinct is up to the caller.
    for (Entry& entry : entries) {
        checkEntry(entry.second.get(), entry.first.get());
        // A plain string is its own copy: the common key needs no call.
        if (entry.first->classObject() != NSString::staticClass())
            entry.first = entry.first->copy();
    }
    auto dictionary = make<NSMutableDictionary>();
    dictionary->_entries = std::move(entries);
    if (dictionary->_entries.size() >= s_indexedCount)
        dictionary->buildIndex();
    return dictionary;
}

void NSMutableDictionary::setObjectForKey(Ref<NSObject> object, Ref<NSObject> key)
{
    setEntry(std::move(object), std::move(key));
}

void NSMutableDictionary::setObjectForKey(Ref<NSObject> object, std::string_view key)
{
    setEntry(std::move(object), NSString::stringWithUTF8String(key));
}

void NSMutableDictionary::removeObjectForKey(const NSObject* key)
{
    removeEntry(key);
}

void NSMutableDictionary::removeObjectForKey(std::string_view key)
{
    removeEntry(NSString::stringWithUTF8String(key).get());
}

void NSMutableDictionary::removeAllObjects()
{
    clearEntries();
}

void NSMutableDictionary::addEntriesFromDictionary(const NSDictionary& other)
{
    // The argument may be the receiver itself.
    std::vector<Entry> entries = other.entries();
    // Going through setEntry merges: a key already present keeps its place and takes the new
    // value, and new keys follow in the other dictionary's order.
    for (Entry& entry : entries)
        setEntry(std::move(entry.second), std::move(entry.first));
}

Ref<NSObject> NSMutableDictionary::copyWithZone() const
{
    // The copy is an immutable snapshot: later edits of this dictionary do not reach it, though
    // the values themselves are shared.
    return NSDictionary::dictionaryWithDictionary(*this);
}
