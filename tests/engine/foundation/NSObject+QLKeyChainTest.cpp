#include "engine/foundation/NSObject+QLKeyChain.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

std::string textOf(const Ref<NSObject>& value)
{
    if (!value)
        return "nil";
    return value->description()->UTF8String();
}

// A chain text that counts how often its characters are read.
class CountingString : public NSString {
    QL_OBJECT(CountingString, NSString)
protected:
    explicit CountingString(std::u16string text)
        : NSString(std::move(text))
    {
    }
    CountingString(const CountingString&) = default;

public:
    std::u16string_view characters() const override
    {
        ++reads;
        return NSString::characters();
    }

    mutable long reads = 0;
};

} // namespace

// Each segment of a chain is cut from the rest of the chain; reading a cut must not read every
// cut before it again (that doubled the work with each segment).
TEST(NSObjectQLKeyChainTest, DeepChainsReadTheirTextOncePerSegment)
{
    const int depth = 26;
    Ref<NSObject> data = "bottom"_ns;
    std::u16string chain;
    for (int level = 0; level < depth; ++level) {
        data = NSDictionary::dictionaryWithKeysAndObjects({{"k"_ns, data}});
        chain += level == 0 ? u"k" : u".k";
    }
    auto text = make<CountingString>(chain);
    EXPECT_EQ("bottom", textOf(ql::valueForKeyChain(*data, *text)));
    EXPECT_LT(text->reads, depth * 16L);
}

// Rows of one data set share their key objects and mostly their key order; a key found at one
// index is tried there first in the next row, which must never answer another entry's value.
TEST(NSObjectQLKeyChainTest, DictionaryRowsAnswerTheirOwnValues)
{
    Ref<NSString> name = "name"_ns;
    Ref<NSString> city = "city"_ns;
    Ref<NSString> zip = "zip"_ns;
    Ref<NSMutableDictionary> changing = NSMutableDictionary::dictionary();
    changing->setObjectForKey("Cy"_ns, name);
    changing->setObjectForKey("Nice"_ns, city);
    Ref<NSMutableDictionary> large = NSMutableDictionary::dictionary();
    for (int index = 0; index < 12; ++index)
        large->setObjectForKey(NSNumber::numberWithInt(index), NSString::stringWithFormat("k%d", index));
    large->setObjectForKey("Big"_ns, name);
    struct Row {
        Ref<NSDictionary> row;
        std::vector<std::string> expected;  // name, city, zip
    };
    const Row rows[] = {
        {NSDictionary::dictionaryWithKeysAndObjects({{name, "Ann"_ns}, {city, "Paris"_ns}}), {"Ann", "Paris", "nil"}},
        {NSDictionary::dictionaryWithKeysAndObjects({{name, "Bob"_ns}, {city, "Lyon"_ns}}), {"Bob", "Lyon", "nil"}},
        // Another order, and equal keys that are other objects.
        {NSDictionary::dictionaryWithKeysAndObjects({{city, "Metz"_ns}, {name, "Cid"_ns}}), {"Cid", "Metz", "nil"}},
        {NSDictionary::dictionaryWithKeysAndObjects({{"zip"_ns, "75001"_ns}, {"name"_ns, "Dan"_ns}}), {"Dan", "nil", "75001"}},
        {NSDictionary::dictionaryWithKeysAndObjects({{name, "Eve"_ns}}), {"Eve", "nil", "nil"}},
        {NSDictionary::dictionary(), {"nil", "nil", "nil"}},
        {changing, {"Cy", "Nice", "nil"}},
        {large, {"Big", "nil", "nil"}},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Row& row : rows) {
            SCOPED_TRACE(textOf(row.row));
            EXPECT_EQ(row.expected[0], textOf(ql::valueForKeyChain(*row.row, *name)));
            EXPECT_EQ(row.expected[1], textOf(ql::valueForKeyChain(*row.row, *city)));
            EXPECT_EQ(row.expected[2], textOf(ql::valueForKeyChain(*row.row, *zip)));
        }
    }
    // A dictionary changed after a lookup answers its new entries.
    changing->removeObjectForKey(name.get());
    EXPECT_EQ("nil", textOf(ql::valueForKeyChain(*changing, *name)));
    EXPECT_EQ("Nice", textOf(ql::valueForKeyChain(*changing, *city)));
    changing->setObjectForKey("Roy"_ns, "city"_ns);
    EXPECT_EQ("Roy", textOf(ql::valueForKeyChain(*changing, *city)));
    changing->removeObjectForKey(city.get());
    changing->setObjectForKey("Zed"_ns, "name"_ns);
    EXPECT_EQ("nil", textOf(ql::valueForKeyChain(*changing, *city)));
    EXPECT_EQ("Zed", textOf(ql::valueForKeyChain(*changing, *name)));
}

// Looking a chain up in many rows at once answers what each row answers alone, whatever mix of
// rows, key orders, sizes and other objects the list holds.
TEST(NSObjectQLKeyChainTest, ManyRowsAnswerAsEachRowAlone)
{
    Ref<NSString> name = "name"_ns;
    Ref<NSString> city = "city"_ns;
    Ref<NSMutableDictionary> large = NSMutableDictionary::dictionary();
    for (int index = 0; index < 12; ++index)
        large->setObjectForKey(NSNumber::numberWithInt(index), NSString::stringWithFormat("k%d", index));
    large->setObjectForKey("Big"_ns, name);
    Ref<NSDictionary> ann = NSDictionary::dictionaryWithKeysAndObjects({{name, "Ann"_ns}, {city, "Paris"_ns}});
    const NSArray::Storage rows = {
        ann,
        NSDictionary::dictionaryWithKeysAndObjects({{name, "Bob"_ns}, {city, "Lyon"_ns}}),
        NSDictionary::dictionaryWithKeysAndObjects({{city, "Metz"_ns}, {name, "Cid"_ns}}),
        NSDictionary::dictionaryWithKeysAndObjects({{"city"_ns, "Nice"_ns}, {"name"_ns, "Dan"_ns}}),
        NSDictionary::dictionaryWithKeysAndObjects({{city, "Caen"_ns}}),
        large,
        NSArray::arrayWithObject(ann),
        "text"_ns,
        NSDictionary::dictionaryWithKeysAndObjects({{name, "Eve"_ns}, {city, "Albi"_ns}}),
    };
    for (const char* chain : {"name", "city", "k3", "name.length", ".name", "missing"}) {
        SCOPED_TRACE(chain);
        Ref<NSString> key = NSString::stringWithUTF8String(chain);
        std::vector<Ref<NSObject>> values = ql::valuesForKeyChain(rows, *key);
        ASSERT_EQ(rows.size(), values.size());
        for (std::size_t index = 0; index < rows.size(); ++index)
            EXPECT_EQ(textOf(ql::valueForKeyChain(*rows[index], *key)), textOf(values[index])) << index;
    }
}

// A plain dictionary answers one-key chains from its entries without its class's lookup, so the
// answer must stay NSObject's for every chain form, and a lookup registered later for the class
// must take over.
TEST(NSObjectQLKeyChainTest, DictionaryChainsAnswerAsTheirClassLookup)
{
    Ref<NSMutableDictionary> row = NSMutableDictionary::dictionary();
    row->setObjectForKey("Ann"_ns, "name"_ns);
    row->setObjectForKey("dot"_ns, ".name"_ns);
    row->setObjectForKey("first"_ns, "[0]"_ns);
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* text : {"name", ".name", "[0]", "name.length", "name[0]", "missing", ""}) {
            SCOPED_TRACE(text);
            Ref<NSString> chain = NSString::stringWithUTF8String(text);
            EXPECT_EQ(textOf(ql::objectValueForKeyChain(*row, *chain)), textOf(ql::valueForKeyChain(*row, *chain)));
        }
    }
    Ref<NSString> name = "name"_ns;
    EXPECT_EQ("Ann", textOf(ql::valueForKeyChain(*row, *name)));
    ql::registerKeyChainLookup(NSMutableDictionary::staticClass(),
                               [](const NSObject&, const NSString&) -> Ref<NSObject> { return "own"_ns; });
    EXPECT_EQ("own", textOf(ql::valueForKeyChain(*row, *name)));
    ql::registerKeyChainLookup(NSMutableDictionary::staticClass(), ql::objectValueForKeyChain);
    EXPECT_EQ("Ann", textOf(ql::valueForKeyChain(*row, *name)));
}
