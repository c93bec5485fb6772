/*
 * Exercises NSDictionary and NSMutableDictionary: key equality, copying of keys, insertion order,
 * nil handling, key-value coding, bulk construction and collections that contain themselves.
 * Entries are kept in the order in which their keys were first set, and lookups go by equality,
 * not by identity. The tests compare contents through text() and keyTexts(), which turn objects
 * and the key sequence into plain strings. Several of them edit a key or a source after handing it
 * over, to show that the dictionary does not depend on it.
 */
#include "platform/foundation/NSDictionary.h"

#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <vector>

namespace {

// A missing object becomes "(nil)", so a failed lookup is reported as a text mismatch and does not
// dereference null.
std::string text(const Ref<NSObject>& object)
{
    return object ? object->description()->UTF8String() : std::string("(nil)");
}

std::vector<std::string> keyTexts(const NSDictionary& dictionary)
{
    std::vector<std::string> out;
    for (const auto& [key, value] : dictionary)
        out.push_back(text(key));
    return out;
}

} // namespace

// Numbers are equal by value whatever type they were made from, so 1, 1.0 and the unsigned char 1
// must also hash alike to land on one entry. The string "1" is not equal to the number 1 and finds
// nothing.
TEST(NSDictionaryTest, EqualKeysOfDifferentClassesAreOneKey)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    Ref<NSNumber> integerKey = NSNumber::numberWithInt(1);
    dictionary->setObjectForKey("integer"_ns, integerKey);
    dictionary->setObjectForKey("double"_ns, NSNumber::numberWithDouble(1.0));
    dictionary->setObjectForKey("unsigned char"_ns, NSNumber::numberWithUnsignedChar(1));
    EXPECT_EQ(1u, dictionary->count());
    EXPECT_EQ("unsigned char", text(dictionary->objectForKey(NSNumber::numberWithFloat(1.0f).get())));
    // The first key object stays; only the value changes.
    EXPECT_STREQ("i", ref_cast<NSNumber>(dictionary->allKeys()->objectAtIndex(0))->objCType());
    EXPECT_EQ(nullptr, dictionary->objectForKey(NSNumber::numberWithDouble(1.5).get()));
    EXPECT_EQ(nullptr, dictionary->objectForKey("1"_ns.get()));
}

// Without the copy, changing the caller's string would leave an entry whose contents no longer
// match the place or hash it was stored under. The stored key is a plain NSString, so it cannot be
// edited through the dictionary either.
TEST(NSDictionaryTest, KeysAreCopiedWhenSet)
{
    Ref<NSMutableString> key = NSMutableString::stringWithUTF8String("Amount");
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey(NSNumber::numberWithInt(10), key);
    key->setString(*"Changed"_ns);
    EXPECT_EQ("10", text(dictionary->objectForKey("Amount")));
    EXPECT_EQ(nullptr, dictionary->objectForKey("Changed"));
    // The original object now reads "Changed", so even the very string that was passed in no
    // longer finds the entry.
    EXPECT_EQ(nullptr, dictionary->objectForKey(key.get()));
    const Ref<NSObject>& storedKey = dictionary->entries().front().first;
    EXPECT_NE(static_cast<NSObject*>(key.get()), storedKey.get());
    EXPECT_TRUE(storedKey->isMemberOfClass(NSString::staticClass()));
    // A mutable probe finds the entry by its contents.
    EXPECT_EQ("10", text(dictionary->objectForKey(NSMutableString::stringWithUTF8String("Amount").get())));
}

TEST(NSDictionaryTest, EnumerationFollowsInsertionOrder)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    for (const char* key : {"zeta", "alpha", "mid", "beta"})
        dictionary->setObjectForKey(NSString::stringWithUTF8String(key), key);
    // Setting a key that is already present replaces the value in place. Only removing "alpha" and
    // setting it again moves it to the end.
    dictionary->setObjectForKey("again"_ns, "alpha");
    EXPECT_EQ((std::vector<std::string> {"zeta", "alpha", "mid", "beta"}), keyTexts(*dictionary));
    dictionary->removeObjectForKey("alpha");
    // Removing an absent key does nothing and raises nothing.
    dictionary->removeObjectForKey("absent");
    EXPECT_EQ((std::vector<std::string> {"zeta", "mid", "beta"}), keyTexts(*dictionary));
    // Lookups after a removal still find the entries that moved.
    EXPECT_EQ("mid", text(dictionary->objectForKey("mid")));
    EXPECT_EQ("beta", text(dictionary->objectForKey("beta")));
    dictionary->setObjectForKey("new"_ns, "alpha");
    EXPECT_EQ((std::vector<std::string> {"zeta", "mid", "beta", "alpha"}), keyTexts(*dictionary));
    EXPECT_EQ("new", text(dictionary->allValues()->lastObject()));
}

TEST(NSDictionaryTest, RemovingWithTheStoredKeyItself)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey("a"_ns, "first");
    dictionary->setObjectForKey("b"_ns, "second");
    // This bare pointer is to a key that the dictionary owns. The removal must finish using it
    // before it releases the entry, and the pointer must not be used after that.
    const NSObject* storedKey = dictionary->entries().front().first.get();
    dictionary->removeObjectForKey(storedKey);
    EXPECT_EQ(1u, dictionary->count());
    EXPECT_EQ("b", text(dictionary->objectForKey("second")));
    dictionary->removeAllObjects();
    EXPECT_EQ(0u, dictionary->count());
    EXPECT_EQ(nullptr, dictionary->objectForKey("second"));
}

// Storing a nil object or key raises and leaves the dictionary empty, whereas looking up a nil key
// merely returns null. The messages matter too: the one for a nil object names the key.
TEST(NSDictionaryTest, NilObjectsAndKeysAreRefused)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    EXPECT_RAISES(dictionary->setObjectForKey(nullptr, "key"), NSInvalidArgumentException,
                  "*** -[NSMutableDictionary setObject:forKey:]: object cannot be nil (key: key)");
    EXPECT_RAISES(dictionary->setObjectForKey("value"_ns, Ref<NSObject>()), NSInvalidArgumentException,
                  "*** -[NSMutableDictionary setObject:forKey:]: key cannot be nil");
    EXPECT_EQ(0u, dictionary->count());
    EXPECT_EQ(nullptr, dictionary->objectForKey(static_cast<const NSObject*>(nullptr)));
}

TEST(NSDictionaryTest, KeyValueCodingReadsAndWritesEntries)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->takeValueForKey("Acme"_ns, *"customer"_ns);
    EXPECT_EQ("Acme", text(dictionary->valueForKey(*"customer"_ns)));
    EXPECT_EQ(nullptr, dictionary->valueForKey(*"missing"_ns));
    // Taking a nil value through key-value coding removes the entry, unlike setObjectForKey, which
    // raises for nil.
    dictionary->takeValueForKey(nullptr, *"customer"_ns);
    EXPECT_EQ(0u, dictionary->count());
    Ref<NSDictionary> immutable = NSDictionary::dictionaryWithKeysAndObjects({{"k"_ns, "v"_ns}});
    EXPECT_EQ("v", text(immutable->valueForKey(*"k"_ns)));
    // An immutable dictionary can be read by key but raises when a value is taken.
    EXPECT_RAISES(immutable->takeValueForKey("w"_ns, *"k"_ns), NSInvalidArgumentException);
}

TEST(NSDictionaryTest, BuildingFromArrays)
{
    Ref<NSDictionary> dictionary = NSDictionary::dictionaryWithObjectsForKeys(*NSArray::arrayWithObjects({"1"_ns, "2"_ns}),
                                                                              *NSArray::arrayWithObjects({"a"_ns, "b"_ns}));
    EXPECT_EQ("2", text(dictionary->objectForKey("b")));
    // One object and no keys: arrays of different lengths raise instead of being cut to the
    // shorter one.
    EXPECT_RAISES(NSDictionary::dictionaryWithObjectsForKeys(*NSArray::arrayWithObjects({"1"_ns}), *NSArray::array()),
                  NSInvalidArgumentException);
    Ref<NSDictionary> pairs = NSDictionary::dictionaryWithKeysAndObjects({{"k1"_ns, "same"_ns}, {"k2"_ns, "other"_ns}, {"k3"_ns, "same"_ns}});
    // The reverse lookup returns the matching keys in entry order and skips k2, whose value
    // differs.
    Ref<NSArray> keys = pairs->allKeysForObject("same"_ns.get());
    ASSERT_EQ(2u, keys->count());
    EXPECT_EQ("k1", text(keys->objectAtIndex(0)));
    EXPECT_EQ("k3", text(keys->objectAtIndex(1)));
}

TEST(NSDictionaryTest, EqualityAndCopies)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey(NSNumber::numberWithInt(1), "a");
    dictionary->setObjectForKey("x"_ns, "b");
    // The entries are in the opposite order and 1 is a double here, yet the dictionaries must be
    // equal both ways. The hash therefore cannot depend on order or on the type of a number.
    Ref<NSDictionary> other = NSDictionary::dictionaryWithKeysAndObjects({{"b"_ns, "x"_ns}, {"a"_ns, NSNumber::numberWithDouble(1)}});
    EXPECT_TRUE(dictionary->isEqual(other.get()));
    EXPECT_TRUE(other->isEqual(dictionary.get()));
    EXPECT_EQ(dictionary->hash(), other->hash());
    // Copying an immutable dictionary may hand back the same object, since its entries cannot
    // change.
    EXPECT_EQ(other.get(), other->copy().get());

    // Copying a mutable dictionary gives an immutable snapshot, which the edits below must not
    // reach.
    Ref<NSObject> snapshot = dictionary->copy();
    EXPECT_TRUE(snapshot->isMemberOfClass(NSDictionary::staticClass()));
    Ref<NSMutableDictionary> editable = ref_cast<NSMutableDictionary>(other->mutableCopy());
    ASSERT_TRUE(editable);
    dictionary->setObjectForKey("y"_ns, "c");
    dictionary->removeObjectForKey("a");
    editable->removeAllObjects();
    EXPECT_EQ(2u, ref_cast<NSDictionary>(snapshot)->count());
    EXPECT_EQ("1", text(ref_cast<NSDictionary>(snapshot)->objectForKey("a")));
    EXPECT_EQ(2u, other->count());
    // Both dictionaries hold two entries, so the counts agree and only the keys c and a tell them
    // apart.
    EXPECT_FALSE(dictionary->isEqual(other.get()));
}

TEST(NSDictionaryTest, AddingEntriesFromItself)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey("1"_ns, "a");
    // Source and destination are the same object, so the entries are written while they are being
    // read. The keys all exist already, and order and count stay as they were.
    dictionary->addEntriesFromDictionary(*dictionary);
    // The value of a is replaced where it stands and b is appended, which gives the order a, b.
    dictionary->addEntriesFromDictionary(*NSDictionary::dictionaryWithKeysAndObjects({{"a"_ns, "2"_ns}, {"b"_ns, "3"_ns}}));
    EXPECT_EQ((std::vector<std::string> {"a", "b"}), keyTexts(*dictionary));
    EXPECT_EQ("2", text(dictionary->objectForKey("a")));
    Ref<NSMutableDictionary> copy = NSMutableDictionary::dictionaryWithDictionary(*dictionary);
    EXPECT_TRUE(copy->isEqual(dictionary.get()));
}

TEST(NSDictionaryTest, CollectionsThatContainThemselvesCompareWithoutEnd)
{
    auto first = NSMutableDictionary::dictionary();
    auto second = NSMutableDictionary::dictionary();
    // Each collection holds itself, so a comparison or hash that simply descended into the
    // contents would never return.
    first->setObjectForKey(first, "k");
    second->setObjectForKey(second, "k");
    auto firstArray = NSMutableArray::array();
    auto secondArray = NSMutableArray::array();
    firstArray->addObject(firstArray);
    secondArray->addObject(secondArray);
    // As keys too: looking up a dictionary key compares keys.
    auto keyed = NSMutableDictionary::dictionary();
    keyed->setObjectForKey("value"_ns, first);

    // Two separate cycles of the same shape count as unequal, while the same object is equal to
    // itself.
    EXPECT_FALSE(first->isEqual(second.get()));
    EXPECT_TRUE(first->isEqual(first.get()));
    EXPECT_FALSE(firstArray->isEqual(secondArray.get()));
    EXPECT_EQ(nullptr, keyed->objectForKey(second.get()));
    // The hash must also come back despite the cycle, and dictionaries of the same shape get the
    // same one.
    EXPECT_EQ(first->hash(), second->hash());

    // A collection that holds a Ref to itself is never released, so the cycles are broken by hand
    // before the test ends.
    for (const Ref<NSMutableDictionary>& dictionary : {first, second, keyed})
        dictionary->removeAllObjects();
    firstArray->removeAllObjects();
    secondArray->removeAllObjects();
}

// Small dictionaries scan their keys and larger ones index them: every entry stays findable,
// in insertion order, as a dictionary grows past that size and shrinks below it again.
TEST(NSDictionaryTest, EntriesStayFoundWhileGrowingAndShrinking)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    std::vector<std::string> present;
    // Compares the whole key order and then looks up each key in two ways, with a mutable string
    // object and with a std::string, since both must reach the same entry. A failing ASSERT_EQ
    // leaves only this lambda, not the test.
    auto check = [&] {
        ASSERT_EQ(present, keyTexts(*dictionary));
        for (const std::string& key : present) {
            EXPECT_EQ(key, text(dictionary->objectForKey(NSMutableString::stringWithUTF8String(key).get()))) << key;
            EXPECT_EQ(key, text(dictionary->objectForKey(key))) << key;
        }
    };
    for (int index = 0; index < 20; ++index) {
        std::string key = "k" + std::to_string(index);
        dictionary->setObjectForKey(NSString::stringWithUTF8String(key), key);
        present.push_back(key);
        check();
    }
    // Removing k0, k2 and so on shifts the entries behind them, so positions remembered for the
    // later keys have to be corrected each time. The ten odd keys remain.
    for (int index = 0; index < 20; index += 2) {
        std::string key = "k" + std::to_string(index);
        dictionary->removeObjectForKey(key);
        std::erase(present, key);
        check();
        EXPECT_EQ(nullptr, dictionary->objectForKey(key));
    }
    dictionary->setObjectForKey("again"_ns, "k3");
    EXPECT_EQ("again", text(dictionary->objectForKey("k3")));
    EXPECT_EQ(present.size(), dictionary->count());
    // A number among string keys must not be confused with text: the string "7" still finds
    // nothing. The accented key checks that non-ASCII text hashes and compares the same on both
    // lookup paths.
    dictionary->setObjectForKey("seven"_ns, NSNumber::numberWithInt(7));
    dictionary->setObjectForKey("accented"_ns, "Zoë");
    EXPECT_EQ("accented", text(dictionary->objectForKey("Zoë")));
    EXPECT_EQ(nullptr, dictionary->objectForKey("7"));
}

TEST(NSDictionaryTest, BuildingFromDistinctEntries)
{
    for (int count : {0, 3, 8, 9, 20}) {
        std::vector<NSDictionary::Entry> entries;
        std::vector<std::string> keys;
        // Keys run downwards, for example k2, k1, k0 for a count of 3, so the expected order is
        // neither sorted nor the order of the values.
        for (int index = count - 1; index >= 0; --index) {
            keys.push_back("k" + std::to_string(index));
            entries.emplace_back(NSMutableString::stringWithUTF8String(keys.back()), NSNumber::numberWithInt(index));
        }
        // Taken before the move below, after which entries must not be read. It shares the key
        // object handed to the dictionary, so changing it later shows whether the key was copied.
        Ref<NSMutableString> firstKey = count ? ref_cast<NSMutableString>(entries.front().first) : nullptr;
        Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionaryWithDistinctEntries(std::move(entries));
        EXPECT_EQ(keys, keyTexts(*dictionary)) << count;
        for (int index = 0; index < count; ++index)
            EXPECT_EQ(std::to_string(index), text(dictionary->objectForKey("k" + std::to_string(index)))) << count;
        if (!firstKey)
            continue;
        // Keys are copied, as when set one by one, and the dictionary edits as any other.
        firstKey->setString(*"changed"_ns);
        EXPECT_EQ(nullptr, dictionary->objectForKey("changed"));
        // This replaces a value and the next line removes the highest key, so a count of 3 leaves
        // 2. The non-empty counts are above 1, so k0 is never the key that gets removed.
        dictionary->setObjectForKey("last"_ns, "k0");
        dictionary->removeObjectForKey(keys.front());
        EXPECT_EQ(static_cast<NSUInteger>(count - 1), dictionary->count());
        EXPECT_EQ("last", text(dictionary->objectForKey("k0")));
    }
    // The bulk path must refuse nil with the same exception and message as setting entries one by
    // one.
    EXPECT_RAISES(NSMutableDictionary::dictionaryWithDistinctEntries({{"key"_ns, nullptr}}), NSInvalidArgumentException,
                  "*** -[NSMutableDictionary setObject:forKey:]: object cannot be nil (key: key)");
    EXPECT_RAISES(NSMutableDictionary::dictionaryWithDistinctEntries({{nullptr, "value"_ns}}), NSInvalidArgumentException,
                  "*** -[NSMutableDictionary setObject:forKey:]: key cannot be nil");
}
