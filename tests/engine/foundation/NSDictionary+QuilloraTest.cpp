/*
 * Dictionaries are read from and written to archive text held as bytes, and built from flat string
 * arrays. Unreadable input has to come back as null instead of an exception, and text with
 * characters beyond ASCII has to survive the round trip through the byte encoding.
 */
#include "platform/foundation/NSDictionary.h"

#include "engine/foundation/NSData+Quillora.h"
#include "engine/foundation/NSDictionary+Quillora.h"
#include "platform/foundation/NSData.h"
#include "tests/support/TestSupport.h"

namespace {

Ref<NSData> bytes(std::string_view text)
{
    return NSData::dataWithBytes(text);
}

} // namespace

TEST(NSDictionaryQuilloraTest, DictionaryWithDataNeverRaises)
{
    struct Row {
        const char* name;
        Ref<NSData> data;
        bool readable;
    };
    const Row rows[] = {
        {"a dictionary", bytes("{ Root = { Class = QLRect; }; version = 1; }"), true},
        {"a syntax error", bytes("{\n  Root = { Class = QLRect;\n  version = (1, ;\n}"), false},
        {"an array at the top", bytes("(a, b)"), false},
        {"a string at the top", bytes("\"text\""), false},
        {"nothing", bytes(""), false},
        {"nil data", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared anew for each row, so a result from an earlier row cannot pass for this one's.
        Ref<NSDictionary> dictionary;
        EXPECT_NO_THROW(dictionary = ql::dictionaryWithData(row.data.get()));
        EXPECT_EQ(row.readable, dictionary != nullptr);
    }
}

TEST(NSDictionaryQuilloraTest, DataIsTheArchiveTextInNEXTSTEPBytes)
{
    auto dictionary = NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "Zo\u00eb \u00b1 fi"_ns}});
    Ref<NSData> data = ql::data(*dictionary);
    // The search stops at the backslash: it asks that the character after "Zo" is written as an
    // escape inside quotes, without fixing the escape's digits.
    EXPECT_NE(std::string::npos, data->view().find("\"Zo\\"));
    EXPECT_TRUE(dictionary->isEqual(ql::dictionaryWithData(data.get()).get()));
}

TEST(NSDictionaryQuilloraTest, PairsFromAStringArray)
{
    // Keys and values alternate, so "c" has no value and is dropped, leaving two pairs.
    auto strings = NSArray::arrayWithObjects({"a"_ns, "1"_ns, "b"_ns, "2"_ns, "c"_ns});
    Ref<NSDictionary> pairs = ql::dictionaryFromStringArray(*strings);
    EXPECT_EQ(2u, pairs->count());
    EXPECT_EQ("2", pairs->objectForKey("b")->description()->UTF8String());
    EXPECT_EQ(nullptr, pairs->objectForKey("c"));
    EXPECT_EQ(nullptr, ql::anyObject(*NSDictionary::dictionary()));
    EXPECT_NE(nullptr, ql::anyObject(*pairs));
}

TEST(NSDictionaryQuilloraTest, CStringData)
{
    Ref<NSData> data = ql::cStringDataFromString(*"caf\u00e9"_ns);
    // The accented letter takes one byte here, so four characters give four bytes where UTF-8
    // would need five.
    EXPECT_EQ(std::string("caf\xdd", 4), std::string(data->view()));
    EXPECT_EQ("caf\u00e9", ql::dataAsCString(*data)->UTF8String());
}
