/*
 * Checks how JSON text and property lists become trees of dictionaries, arrays, strings, numbers
 * and dates, and how bad input is reported. Text goes in through a small helper that gives it a
 * fixed name, so expected messages can be written out in full. Files go in either through the
 * static call or through a reader object whose result is fetched in a second step, and the two
 * ways are held to the same objects and the same messages. Large inputs are built to land on both
 * sides of the size and nesting limits. Numbers are compared by their bits wherever the sign of
 * zero or the last digit matters.
 */
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "tools/quillora/QLDataFileReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"
#include "tests/support/TestSupport.h"

#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The second argument is the name that messages begin with, so a test can expect "data.json: "
// without a file of that name being written.
Ref<NSObject> read(const std::string& text)
{
    return QLDataFileReader::objectsFromJSONText(text, "data.json");
}

// The stream is a temporary that is closed at the end of its statement, so the contents are in the
// file before the path is returned.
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
    // A null element leaves no gap: the array of 1, null and "x" has a count of 2.
    EXPECT_EQ(2u, ref_cast<NSArray>(root->objectForKey("items"))->count());
    // A null member leaves its key out of the dictionary, so a lookup can't tell it from a key
    // that was never there.
    EXPECT_EQ(nullptr, root->objectForKey("note"));
}

TEST(QLDataFileReaderTest, ARepeatedKeyKeepsItsLastValue)
{
    // Both orders matter here: "a" replaces one value with another, while the later null for "b"
    // has to take away the 1 stored before it.
    auto root = ref_cast<NSDictionary>(read(R"({"b": 1, "a": 2, "b": null, "a": 3,
                                               "due": {"$date": 1, "$date": "2026-12-17T10:30:00Z"}})"));
    ASSERT_TRUE(root);
    EXPECT_EQ(nullptr, root->objectForKey("b"));
    EXPECT_EQ(3, ref_cast<NSNumber>(root->objectForKey("a"))->intValue());
    // The first "$date" is a number, which would be an error alone. It is overruled by the text
    // after it, so the check for ISO 8601 text must wait until the object's last key.
    EXPECT_TRUE(ref_cast<NSDate>(root->objectForKey("due")));
    // The same pair turned round: the good date comes first and the null that overrules it is what
    // gets reported.
    EXPECT_RAISES(read(R"({"due": {"$date": "2026-12-17T10:30:00Z", "$date": null}})"), NSGenericException,
                  "data.json: a \"$date\" must be ISO 8601 text");
}

TEST(QLDataFileReaderTest, DollarDateIsADate)
{
    auto root = ref_cast<NSDictionary>(read(R"({"due": {"$date": "2026-12-17T10:30:00Z"}})"));
    auto due = ref_cast<NSDate>(root->objectForKey("due"));
    ASSERT_TRUE(due);
    // From the start of 1970 to December 17, 2026 there are 20804 days, or 1797465600 seconds. The
    // 10 hours and 30 minutes add 37800, which gives 1797503400.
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
        // A position of 0 means the reason begins with this text. Where in the text the problem
        // lies is left to BadJSONNamesTheLineAndColumn.
        EXPECT_EQ(0u, exception.reason().find("data.json: not valid JSON"));
    }
    // The brackets are balanced, so depth is the one thing wrong with this text.
    std::string deep(300, '[');
    EXPECT_RAISES(read(deep + std::string(300, ']')), NSGenericException,
                  "data.json: the data is nested more than 256 levels deep");
    EXPECT_RAISES(QLDataFileReader::objectsFromFile("/nonexistent/data.json"), NSGenericException,
                  "/nonexistent/data.json: cannot read the data file");
}

// A data file larger than the limit is refused naming the file and the limit: a large regular
// file by its size before any byte is read, a device without end (--user-info /dev/zero once
// grew to 1.9 GB) once its bytes pass the limit.
TEST(QLDataFileReaderTest, DataFilesLargerThanTheLimitAreRefused)
{
    std::string folder = makeTemporaryDirectory();
    std::string large = folder + "/large.json";
    std::string fitting = folder + "/fitting.json";
    // The two sizes sit on either side of the boundary: one byte over the limit must be refused
    // and the limit itself accepted.
    for (const auto& [path, size] : {std::pair {large, QLDataFileReader::maximumFileSize + 1},
                                     std::pair {fitting, QLDataFileReader::maximumFileSize}}) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(file);
        std::fputs("[1]", file);
        // Closing first puts the buffered text into the file, so truncate has only to lengthen it,
        // and the added bytes read as zeros.
        std::fclose(file);
        // Sparse: the disk holds only the three bytes.
        ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(size)));
    }
    EXPECT_RAISES(QLDataFileReader::objectsFromFile(large), NSGenericException,
                  large + ": the data file is larger than the 64 MiB a data file may hold");
    EXPECT_RAISES(QLDataFileReader::objectsFromFile("/dev/zero"), NSGenericException,
                  "/dev/zero: the data file is larger than the 64 MiB a data file may hold");
    // A file of the limit's size is read (a NUL ends the JSON text).
    Ref<NSArray> objects = ref_cast<NSArray>(QLDataFileReader::objectsFromFile(fitting));
    ASSERT_TRUE(objects);
    EXPECT_EQ(1u, objects->count());
}

TEST(QLDataFileReaderTest, BadJSONNamesTheLineAndColumn)
{
    // A text that must be refused, with the end of the message it must give. The part that is the
    // same for each row is added in the loop.
    struct Case {
        std::string text;
        std::string problem;
    };
    // Lines and columns count from 1, and "\r\n" ends one line, not two. Input that stops too
    // early is reported one past its last character: "[1, 2" has five, so column 6. A bad number,
    // literal or escape is reported where it starts, so "[1.]" gives column 2. "[01]" differs
    // because 0 is already a whole number, which makes the 1 at column 3 the surprise. The invalid
    // UTF-8 rows include an encoded surrogate (ED A0 80), an overlong slash (C0 AF), a code point
    // above U+10FFFF (F4 90 80 80) and a sequence cut short (E2 82).
    const Case cases[] = {
        {"", "unexpected end of input at line 1, column 1"},
        {"{\"a\": ", "unexpected end of input at line 1, column 7"},
        {"[1, 2", "unexpected end of input at line 1, column 6"},
        {"[1,\n 2,\r\n  x]", "expected a value at line 3, column 3"},
        {"[1,]", "expected a value at line 1, column 4"},
        {"{\"a\" 1}", "expected ':' at line 1, column 6"},
        {"{1: 2}", "expected a string key at line 1, column 2"},
        {"{\"a\": 1,}", "expected a string key at line 1, column 9"},
        {"[1 2]", "expected ',' or ']' at line 1, column 4"},
        {"{\"a\": 1 \"b\": 2}", "expected ',' or '}' at line 1, column 9"},
        {"[01]", "expected ',' or ']' at line 1, column 3"},
        {"[1.]", "invalid number at line 1, column 2"},
        {"[-x]", "invalid number at line 1, column 2"},
        {"[1e+]", "invalid number at line 1, column 2"},
        {"[tru]", "invalid literal at line 1, column 2"},
        {"[1e400]", "number overflow parsing '1e400' at line 1, column 2"},
        {"[1] 2", "unexpected text after the data at line 1, column 5"},
        {"\"a\x01\"", "control character in a string at line 1, column 3"},
        {"\"ab\\x\"", "invalid escape in a string at line 1, column 4"},
        {"\"\\u12G4\"", "invalid \\u escape at line 1, column 2"},
        {"\"\\ud800x\"", "a \\u escape with a lone surrogate at line 1, column 2"},
        {"\"\\ud800\\u0041\"", "a \\u escape with a lone surrogate at line 1, column 2"},
        {"\"\\udc00\"", "a \\u escape with a lone surrogate at line 1, column 2"},
        {"\"caf\xff\"", "invalid UTF-8 in a string at line 1, column 5"},
        {"\"\xed\xa0\x80\"", "invalid UTF-8 in a string at line 1, column 2"},
        {"\"\xc0\xaf\"", "invalid UTF-8 in a string at line 1, column 2"},
        {"\"\xf4\x90\x80\x80\"", "invalid UTF-8 in a string at line 1, column 2"},
        {"\"\xe2\x82\"", "invalid UTF-8 in a string at line 1, column 2"},
        {"[\"a\"\xc3\xa9]", "expected ',' or ']' at line 1, column 5"},
    };
    for (const Case& row : cases)
        EXPECT_RAISES(read(row.text), NSGenericException, "data.json: not valid JSON: " + row.problem) << row.text;
}

TEST(QLDataFileReaderTest, NumbersKeepTheirKind)
{
    // The type is the Objective-C encoding of the number: "Q" for unsigned long long, "q" for long
    // long, "d" for double.
    struct Case {
        const char* text;
        const char* type;
        double value;
    };
    // Without a fraction or exponent a number stays an integer while it fits: unsigned if it has
    // no minus sign, signed if it has. One past either end, such as 18446744073709551616 (2^64),
    // it becomes a double. A fraction or exponent makes a double even of a whole value, so 1E+2 is
    // "d". A value too small for a double becomes a zero that keeps its sign, where one too large
    // is an error.
    const Case cases[] = {
        {"3", "Q", 3},
        {"-3", "q", -3},
        {"-0", "q", 0},
        {"-0.0", "d", -0.0},
        {"0.1", "d", 0.1},
        {"1E+2", "d", 100},
        {"2.5e-3", "d", 0.0025},
        {"-9223372036854775808", "q", -9223372036854775808.0},
        {"-9223372036854775809", "d", -9223372036854775809.0},
        {"18446744073709551616", "d", 18446744073709551616.0},
        {"123456789012345678901234567890", "d", 123456789012345678901234567890.0},
        {"1.7976931348623157e308", "d", 1.7976931348623157e308},
        {"4.9e-324", "d", 4.9e-324},
        {"2.2250738585072011e-308", "d", 2.2250738585072011e-308},
        {"1e-400", "d", 0.0},
        {"-1e-400", "d", -0.0},
        {"-0.000001e-400", "d", -0.0},
    };
    for (const Case& row : cases) {
        auto number = ref_cast<NSNumber>(read(row.text));
        ASSERT_TRUE(number) << row.text;
        EXPECT_STREQ(row.type, number->objCType()) << row.text;
        double value = number->doubleValue();
        // Comparing bytes tells -0.0 from 0.0, which == would call equal. The integer -0 must come
        // out as plain 0, the decimal -0.0 with its sign.
        EXPECT_EQ(0, std::memcmp(&row.value, &value, sizeof value)) << row.text << " gave " << value;
    }
    // As a double this would round to 2^64, so the last digit can be checked only through the
    // integer value.
    auto largest = ref_cast<NSNumber>(read("18446744073709551615"));
    EXPECT_EQ(18446744073709551615ull, largest->unsignedLongLongValue());
}

// Short decimals take a quicker path than other numbers: each must still be the double nearest
// to its text, bit for bit what the full parser gives.
TEST(QLDataFileReaderTest, DecimalsAreTheNearestDoubles)
{
    // A fixed seed gives the same tokens in each run, so a failure can be repeated.
    std::mt19937_64 random(11);
    // Picked by hand for their rounding. Without its point, 9007199254740.993 is 9007199254740993,
    // or 2^53 + 1, the first positive whole number that a double can't hold exactly.
    std::vector<std::string> tokens {"0.1", "-0.0", "0.30000000000000004", "123456789012345.6", "9007199254740.993",
                                     "1.7976931348623157", "-0.5"};
    for (int index = 0; index < 2000; ++index) {
        int digits = 1 + static_cast<int>(random() % 17);
        std::string token = random() % 2 ? "-" : "";
        std::string body;
        for (int digit = 0; digit < digits; ++digit)
            body += static_cast<char>('0' + random() % 10);
        // The point goes after at least one digit and may go after the last, since JSON has no
        // numbers such as ".5".
        std::size_t point = 1 + random() % static_cast<std::size_t>(digits);
        body.insert(point, ".");
        // JSON allows a leading zero only right before the point. "05.3" becomes "15.3", while
        // "0.53" is left as it is.
        if (body.size() > 2 && body[0] == '0' && body[1] != '.')
            body[0] = '1';
        // A point at the very end needs a digit after it to be valid JSON, so "7." becomes "7.5".
        tokens.push_back(token + (body.back() == '.' ? body + "5" : body));
    }
    std::string text = "[";
    for (const std::string& token : tokens)
        text += (text.size() > 1 ? "," : "") + token;
    auto numbers = ref_cast<NSArray>(read(text + "]"));
    ASSERT_TRUE(numbers);
    ASSERT_EQ(tokens.size(), numbers->count());
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        SCOPED_TRACE(tokens[index]);
        double expected = 0;
        // The standard library's from_chars rounds to the nearest double, which makes it the
        // measure for the reader's result.
        std::from_chars(tokens[index].data(), tokens[index].data() + tokens[index].size(), expected);
        // From here to the end of the loop body this name hides the helper function read.
        double read = ref_cast<NSNumber>(numbers->objectAtIndex(index))->doubleValue();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(expected), std::bit_cast<std::uint64_t>(read));
    }
}

TEST(QLDataFileReaderTest, StringsKeysAndTheirOrder)
{
    // The text opens with a UTF-8 byte order mark, which must be skipped. The rest is a raw
    // literal, so its backslash escapes reach the reader unchanged.
    auto root = ref_cast<NSDictionary>(read("\xef\xbb\xbf"
                                            R"({"b": "\u00e9\ud83d\ude00\n\t\"\\\/\b\f\r", "a": "\u0000", "\u00e9": "Zoë",
                                                "Z": [true, false, null], "": {}})"));
    ASSERT_TRUE(root);
    std::vector<std::string> keys;
    for (const auto& [key, value] : *root)
        keys.push_back(ref_cast<NSString>(key)->UTF8String());
    // Iteration follows the order of the character codes, not of the text, where "b" comes first.
    // That is why "Z" stands before "a".
    EXPECT_EQ((std::vector<std::string> {"", "Z", "a", "b", "é"}), keys);
    // The escapes D83D and DE00 are two halves of one character: 0x10000 + 0x3D * 0x400 + 0x200 is
    // 0x1F600.
    EXPECT_EQ(u"\u00e9\U0001F600\n\t\"\\/\b\f\r", ref_cast<NSString>(root->objectForKey("b"))->characters());
    // The length is given because a view made from the literal alone would stop at the zero and be
    // empty.
    EXPECT_EQ(std::u16string_view(u"\0", 1), ref_cast<NSString>(root->objectForKey("a"))->characters());
    // The key was written as an escape and is looked up by the character itself.
    EXPECT_EQ("Zoë", ref_cast<NSString>(root->objectForKey("é"))->UTF8String());
    EXPECT_EQ(2u, ref_cast<NSArray>(root->objectForKey("Z"))->count());
    EXPECT_EQ(0u, ref_cast<NSDictionary>(root->objectForKey(""))->count());
    // A NUL byte ends the data.
    EXPECT_EQ(1u, ref_cast<NSArray>(read(std::string("[1] \0[2", 7)))->count());
}

// Equal short strings are made once per file, however many distinct ones it holds, those read
// through escapes as well.
TEST(QLDataFileReaderTest, EqualStringsAreOneObject)
{
    constexpr int distinct = 300;
    std::string text = "[";
    for (int pass = 0; pass < 2; ++pass) {
        for (int index = 0; index < distinct; ++index)
            text += "\"s" + std::to_string(index) + "\", \"\\u0074" + std::to_string(index) + "\", ";
    }
    // A last element without a comma closes the list and makes the count 1201.
    text += "\"end\"]";
    auto strings = ref_cast<NSArray>(read(text));
    ASSERT_TRUE(strings);
    ASSERT_EQ(4u * distinct + 1, strings->count());
    for (NSUInteger index = 0; index < 2 * distinct; ++index) {
        SCOPED_TRACE(index);
        const NSObject* first = strings->objectAtIndex(index).get();
        // The pointers are compared, not the text: equal but separate strings would fail here.
        EXPECT_EQ(first, strings->objectAtIndex(index + 2 * distinct).get());
        // Even places hold "s" and odd ones "t", so index 7 is "t3".
        std::string expected = (index % 2 ? "t" : "s") + std::to_string(index / 2);
        EXPECT_EQ(expected, static_cast<const NSString*>(first)->UTF8String());
    }
}

TEST(QLDataFileReaderTest, RowsWhoseKeysChange)
{
    // Each row is a variation on the ones before it: same keys, another order, a key less, a key
    // more, an escaped key, a repeated key. A reader that carries anything over from one row to
    // the next would show it in some row's text.
    auto rows = ref_cast<NSArray>(read(R"([{"a": 1, "b": 2}, {"a": 3, "b": 4}, {"b": 5, "a": 6}, {"a": 7},
        {"a": 8, "b": 9, "c": 10}, {"\u0061": 11, "b": 12}, {"a": 13, "b": 14, "a": null}, {"a\"": 15}, {"a\"": 16},
        {"$date": "2024-01-01"}, {"$date": "2024-01-02"}, {"$date": "2024-01-02", "b": 17}, {}])"));
    ASSERT_TRUE(rows);
    std::vector<std::string> texts;
    for (const Ref<NSObject>& row : *rows) {
        std::string text;
        // An object whose one key is "$date" has become a date and takes the other branch. With
        // "b" beside it, it stays a dictionary and "$date" keeps its plain text.
        if (auto dictionary = ref_cast<NSDictionary>(row)) {
            for (const auto& [key, value] : *dictionary)
                text += ref_cast<NSString>(key)->UTF8String() + "=" + value->description()->UTF8String() + " ";
        } else {
            text = row->description()->UTF8String();
        }
        texts.push_back(text);
    }
    EXPECT_EQ((std::vector<std::string> {"a=1 b=2 ", "a=3 b=4 ", "a=6 b=5 ", "a=7 ", "a=8 b=9 c=10 ", "a=11 b=12 ", "b=14 ",
                                         "a\"=15 ", "a\"=16 ", "2024-01-01 00:00:00 +0000", "2024-01-02 00:00:00 +0000",
                                         "$date=2024-01-02 b=17 ", ""}),
              texts);
}

TEST(QLDataFileReaderTest, NestingUpToTheLimit)
{
    // The limit is on how many arrays stand around a value. The innermost of 257 empty arrays has
    // 256 around it and passes; a 1 inside those 257 has 257 around it and fails.
    auto nested = [](int depth, const std::string& inside) {
        return std::string(depth, '[') + inside + std::string(depth, ']');
    };
    EXPECT_TRUE(read(nested(257, "")));
    EXPECT_TRUE(read(nested(256, "1")));
    EXPECT_RAISES(read(nested(257, "1")), NSGenericException, "data.json: the data is nested more than 256 levels deep");
    EXPECT_RAISES(read(nested(258, "")), NSGenericException, "data.json: the data is nested more than 256 levels deep");
}

// A file read on its own thread is taken apart into tokens there and its objects made from them
// on the caller's thread, a large file's tokens partly there and partly a few pages at a time
// after; a text read at once goes through the same steps in one thread.
TEST(QLDataFileReaderTest, FilesReadOnTheirOwnThreadGiveWhatTheTextGives)
{
    // More tokens than the file's thread takes apart ahead.
    std::string manyZeros = "[";
    for (int index = 0; index < 600'000; ++index)
        manyZeros += "0,";
    // Several texts hold two problems, such as a "$date" that is a number followed by stray text.
    // Both ways of reading must then settle on the same one. The last two are long enough to go
    // past what is taken apart ahead, one valid and one with its mistake at the very end.
    const std::string texts[] = {
        "{\"Sales\": [{\"id\": 1, \"name\": \"caf\\u00e9\", \"date\": {\"$date\": \"2024-09-08T12:00:00Z\"}},"
        " {\"id\": 2, \"name\": \"caf\\u00e9\", \"date\": {\"$date\": \"2024-09-08T12:00:00Z\"}, \"x\": null}]}",
        "\xEF\xBB\xBF[true, false, null, -0, 18446744073709551616, -9223372036854775809, 1e-400, 2.5]",
        "[{\"a\\u0062\": 1, \"ab\": 2}, {\"ab\": 3}]",
        std::string(257, '[') + std::string(257, ']'),
        std::string(257, '[') + "1" + std::string(257, ']'),
        std::string(300, '[') + "x",
        std::string(257, '[') + "x",
        "{\"date\": {\"$date\": 5}}, x",
        "[1, 2",
        "{\"a\": 1 \"b\": 2}",
        "[1] 2",
        manyZeros + "0]",
        manyZeros + "\n x]",
    };
    for (const std::string& text : texts) {
        std::string path = writeFile("data.json", text);
        Ref<NSObject> expected;
        std::string problem;
        try {
            // The path is passed as the name, so the messages from this call and from the file
            // reader can match in full.
            expected = QLDataFileReader::objectsFromJSONText(text, path);
        } catch (const NSException& exception) {
            problem = exception.reason();
        }
        // The text is cut to 80 characters because two of them run to more than a million.
        SCOPED_TRACE(text.substr(0, 80) + " " + problem);
        if (problem.empty()) {
            // The reader is gone at the end of this statement, so the objects must be able to
            // outlive it.
            Ref<NSObject> objects = QLDataFileReader(path).objects();
            ASSERT_TRUE(objects);
            EXPECT_TRUE(objects->isEqual(expected.get()));
        } else {
            EXPECT_RAISES(QLDataFileReader(path).objects(), NSGenericException, problem);
        }
    }
    EXPECT_EQ(600'001u, ref_cast<NSArray>(read(manyZeros + "0]"))->count());
    EXPECT_RAISES(read(manyZeros + "\n x]"), NSGenericException, "data.json: not valid JSON: expected a value at line 2, column 2");
}

// A problem reading the file is the reader's to report, on the caller's thread.
TEST(QLDataFileReaderTest, AFileThatCannotBeReadOnItsThread)
{
    // Making the reader for a missing file must not raise: this line stands outside the check, and
    // the failure is due when the objects are asked for.
    QLDataFileReader reader("/nonexistent/data.json");
    EXPECT_RAISES(reader.objects(), NSGenericException, "/nonexistent/data.json: cannot read the data file");
    std::string path = writeFile("data.plist", "{ a = 1; }");
    auto root = ref_cast<NSDictionary>(QLDataFileReader(path).objects());
    ASSERT_TRUE(root);
    // A bare 1 in a property list is a string, where JSON would give a number.
    EXPECT_EQ("1", ref_cast<NSString>(root->objectForKey("a"))->UTF8String());
}

TEST(QLDataFileReaderTest, PropertyListFiles)
{
    std::string path = writeFile("data.plist", "{ customer = { name = \"Ann Lee\"; }; items = (a, b); }");
    auto root = ref_cast<NSDictionary>(QLDataFileReader::objectsFromFile(path));
    ASSERT_TRUE(root);
    // The key chain goes through the outer dictionary's "customer" to the "name" inside it.
    EXPECT_EQ("Ann Lee", ref_cast<NSString>(ql::valueForKeyChain(*root, *"customer.name"_ns))->UTF8String());
    // The array is never closed: a semicolon stands where its closing bracket is due.
    std::string broken = writeFile("broken.plist", "{ a = (1, 2; }");
    EXPECT_TRUE(raises([&] { QLDataFileReader::objectsFromFile(broken); }, NSGenericException));
}

TEST(QLDataFileReaderTest, PropertyListThatIsNoTextNamesTheFile)
{
    // The byte FF can't occur in UTF-8, and this one-byte file isn't taken as NEXTSTEP text
    // either.
    std::string path = writeFile("ff.plist", "\xff");
    EXPECT_RAISES(QLDataFileReader::objectsFromFile(path), NSGenericException,
                  path + ": the property list is neither UTF-8 nor NEXTSTEP text");
}
