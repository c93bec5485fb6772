#include "engine/foundation/NSObject+QLKeyChain.h"
#include "tools/quillora/QLDataFileReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <fstream>

namespace {

Ref<NSObject> read(const std::string& text)
{
    return QLDataFileReader::objectsFromJSONText(text, "data.json");
}

std::string writeFile(const std::string& name, const std::string& contents)
{
    std::string path = makeTemporaryDirectory() + "/" + name;
    std::ofstream(path) << contents;
    return path;
}

} // namespace

TEST(QLDataFileReaderTest, JSONBecomesDictionariesArraysStringsAndNumbers)
{
    auto root = ref_cast<NSDictionary>(read(R"({"name": "Zoë", "count": 3, "price": 12.5, "paid": true,
                                               "items": [1, null, "x"], "note": null})"));
    ASSERT_TRUE(root);
    EXPECT_EQ("Zoë", ref_cast<NSString>(root->objectForKey("name"))->UTF8String());
    EXPECT_EQ(3, ref_cast<NSNumber>(root->objectForKey("count"))->intValue());
    EXPECT_DOUBLE_EQ(12.5, ref_cast<NSNumber>(root->objectForKey("price"))->doubleValue());
    EXPECT_TRUE(ref_cast<NSNumber>(root->objectForKey("paid"))->boolValue());
    EXPECT_EQ(2u, ref_cast<NSArray>(root->objectForKey("items"))->count());
    EXPECT_EQ(nullptr, root->objectForKey("note"));
}

TEST(QLDataFileReaderTest, ARepeatedKeyKeepsItsLastValue)
{
    auto root = ref_cast<NSDictionary>(read(R"({"b": 1, "a": 2, "b": null, "a": 3,
                                               "due": {"$date": 1, "$date": "2026-12-17T10:30:00Z"}})"));
    ASSERT_TRUE(root);
    EXPECT_EQ(nullptr, root->objectForKey("b"));
    EXPECT_EQ(3, ref_cast<NSNumber>(root->objectForKey("a"))->intValue());
    EXPECT_TRUE(ref_cast<NSDate>(root->objectForKey("due")));
    EXPECT_RAISES(read(R"({"due": {"$date": "2026-12-17T10:30:00Z", "$date": null}})"), NSGenericException,
                  "data.json: a \"$date\" must be ISO 8601 text");
}

TEST(QLDataFileReaderTest, DollarDateIsADate)
{
    auto root = ref_cast<NSDictionary>(read(R"({"due": {"$date": "2026-12-17T10:30:00Z"}})"));
    auto due = ref_cast<NSDate>(root->objectForKey("due"));
    ASSERT_TRUE(due);
    EXPECT_DOUBLE_EQ(1797503400.0, due->timeIntervalSince1970());
    EXPECT_RAISES(read(R"({"due": {"$date": "next Tuesday"}})"), NSGenericException,
                  "data.json: \"next Tuesday\" is not an ISO 8601 date");
}

TEST(QLDataFileReaderTest, BadInputNamesTheFile)
{
    EXPECT_TRUE(raises([] { read("{\"a\": "); }, NSGenericException));
    try {
        read("[1, 2");
    } catch (const NSException& exception) {
        EXPECT_EQ(0u, exception.reason().find("data.json: not valid JSON"));
    }
    std::string deep(300, '[');
    EXPECT_RAISES(read(deep + std::string(300, ']')), NSGenericException,
                  "data.json: the data is nested more than 256 levels deep");
    EXPECT_RAISES(QLDataFileReader::objectsFromFile("/nonexistent/data.json"), NSGenericException,
                  "/nonexistent/data.json: cannot read the data file");
}

TEST(QLDataFileReaderTest, PropertyListFiles)
{
    std::string path = writeFile("data.plist", "{ customer = { name = \"Ann Lee\"; }; items = (a, b); }");
    auto root = ref_cast<NSDictionary>(QLDataFileReader::objectsFromFile(path));
    ASSERT_TRUE(root);
    EXPECT_EQ("Ann Lee", ref_cast<NSString>(ql::valueForKeyChain(*root, *"customer.name"_ns))->UTF8String());
    std::string broken = writeFile("broken.plist", "{ a = (1, 2; }");
    EXPECT_TRUE(raises([&] { QLDataFileReader::objectsFromFile(broken); }, NSGenericException));
}

TEST(QLDataFileReaderTest, PropertyListThatIsNoTextNamesTheFile)
{
    std::string path = writeFile("ff.plist", "\xff");
    EXPECT_RAISES(QLDataFileReader::objectsFromFile(path), NSGenericException,
                  path + ": the property list is neither UTF-8 nor NEXTSTEP text");
}
