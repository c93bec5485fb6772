// NSDictionary: objects by key (keys compare with isEqual:/hash); NSMutableDictionary adds
// editing. Enumeration follows insertion order, so output built from a dictionary is stable.
// Later classes subclass both (grouping rows are dictionaries).
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/ObjectBlocks.h"

#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

class NSData;

class QL_EXPORT NSDictionary : public NSObject {
    QL_OBJECT(NSDictionary, NSObject)
public:
    using Entry = std::pair<Ref<NSObject>, Ref<NSObject>>;
    using const_iterator = std::vector<Entry>::const_iterator;

    ~NSDictionary() override;
    // Rows of a data file are dictionaries by the ten thousand: they live in object blocks, next
    // to their numbers (subclasses larger than a block take the global allocator).
    static void* operator new(std::size_t size) { return ql::allocateObjectBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { ql::releaseObjectBlock(block, size); }

    static Ref<NSDictionary> dictionary();
    // Pairs of key and object: {{"name"_ns, value}, ...}.
    static Ref<NSDictionary> dictionaryWithKeysAndObjects(std::initializer_list<Entry> entries);
    static Ref<NSDictionary> dictionaryWithDictionary(const NSDictionary& other);
    static Ref<NSDictionary> dictionaryWithObjectsForKeys(const NSArray& objects, const NSArray& keys);

    NSUInteger count() const { return _entries.size(); }
    Ref<NSObject> objectForKey(const NSObject* key) const;
    Ref<NSObject> objectForKey(std::string_view key) const;
    Ref<NSArray> allKeys() const;
    Ref<NSArray> allValues() const;
    Ref<NSArray> allKeysForObject(const NSObject* object) const;
    const std::vector<Entry>& entries() const { return _entries; }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    bool isEqualToDictionary(const NSDictionary& other) const;

    // A dictionary's key-value coding reads its entries.
    Ref<NSObject> valueForKey(const NSString& key) const override;
    void takeValueForKey(const Ref<NSObject>& value, const NSString& key) override;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    // The old-style property-list text of the dictionary (keys sorted).
    Ref<NSString> description() const override;
    Ref<NSObject> copyWithZone() const override;
    Ref<NSObject> mutableCopy() const override;

protected:
    NSDictionary() = default;
    NSDictionary(const NSDictionary& other) = default;

    // Also find string keys by their characters, which hash as the strings do.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const NSObject* key) const { return key->hash(); }
        std::size_t operator()(std::u16string_view key) const { return std::hash<std::u16string_view>()(key); }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const NSObject* a, const NSObject* b) const { return a->isEqual(b); }
        bool operator()(const NSObject* a, std::u16string_view b) const { return isStringKey(a, b); }
        bool operator()(std::u16string_view a, const NSObject* b) const { return isStringKey(b, a); }
    };
    static bool isStringKey(const NSObject* key, std::u16string_view characters);

    NSUInteger indexOfKey(const NSObject* key) const;
    // Raises NSInvalidArgumentException for a nil key or object.
    static void checkEntry(const NSObject* object, const NSObject* key);
    void setEntry(Ref<NSObject> object, Ref<NSObject> key);
    void removeEntry(const NSObject* key);
    void clearEntries();

    // Below this many entries keys are found by a scan, which beats hashing and saves the
    // index's allocations: most dictionaries (rows, attributes) are that small.
    static constexpr std::size_t s_indexedCount = 9;
    void buildIndex();

    std::vector<Entry> _entries;
    // Key object (owned by _entries) to its index in _entries; empty below s_indexedCount.
    std::unordered_map<const NSObject*, NSUInteger, KeyHash, KeyEqual> _index;
};

class QL_EXPORT NSMutableDictionary : public NSDictionary {
    QL_OBJECT(NSMutableDictionary, NSDictionary)
public:
    ~NSMutableDictionary() override;

    static Ref<NSMutableDictionary> dictionary();
    static Ref<NSMutableDictionary> dictionaryWithCapacity(NSUInteger capacity);
    static Ref<NSMutableDictionary> dictionaryWithDictionary(const NSDictionary& other);
    // Entries whose keys the caller knows to differ, in order: no key is looked up, so a reader
    // that built its entries itself saves the searches of setObjectForKey. Nil raises as there.
    static Ref<NSMutableDictionary> dictionaryWithDistinctEntries(std::vector<Entry> entries);

    // A nil object or key raises NSInvalidArgumentException. Keys are copied, as on the platform.
    void setObjectForKey(Ref<NSObject> object, Ref<NSObject> key);
    void setObjectForKey(Ref<NSObject> object, std::string_view key);
    void removeObjectForKey(const NSObject* key);
    void removeObjectForKey(std::string_view key);
    void removeAllObjects();
    void addEntriesFromDictionary(const NSDictionary& other);

    Ref<NSObject> copyWithZone() const override;

protected:
    NSMutableDictionary() = default;
    NSMutableDictionary(const NSMutableDictionary& other) = default;
};
