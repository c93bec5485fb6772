/*
 * Exercises the property list writer and parser, largely against each other: objects are written
 * to text, the text is parsed, and the result is compared with the original. Where a round trip
 * could hide a mistake made on both sides, exact texts and exact error messages are expected
 * instead. Further tests hold both directions to a nesting limit of 512 and feed the parser
 * damaged text, for which a parse error is the one exception accepted. The helpers written, parsed
 * and parseErrorReason convert between UTF-8 literals and the objects or exceptions involved.
 */
#include "platform/foundation/NSPropertyList.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Raises NSInvalidArgumentException when containers nest too deeply, so a failure can come from
// here before any comparison is made.
std::string written(const NSObject& propertyList)
{
    return ql::propertyListDescription(propertyList)->UTF8String();
}

Ref<NSObject> parsed(std::string_view utf8)
{
    return ql::propertyListFromString(*text(utf8));
}

// Joins name and reason in one string, so a table row checks both at once. A text that parses
// without error yields "nothing raised", which matches no expected row and shows up plainly in the
// failure message.
std::string parseErrorReason(std::string_view utf8)
{
    try {
        parsed(utf8);
    } catch (const NSException& exception) {
        return exception.name() + ": " + exception.reason();
    }
    return "nothing raised";
}

} // namespace

TEST(NSPropertyListTest, NestedContainersRoundTrip)
{
    auto inner = make<NSMutableDictionary>();
    inner->setObjectForKey(NSData::dataWithBytes(std::string_view("\x0f\xa1\xb2\xc3\x0d", 5)), "Bytes");
    inner->setObjectForKey(NSArray::arrayWithObjects({text("a"), text(""), NSArray::array(),
                                                      NSArray::arrayWithObject(text("deep"))}),
                           "List");
    auto root = make<NSMutableDictionary>();
    root->setObjectForKey(inner, "Inner");
    root->setObjectForKey(NSDictionary::dictionary(), "Empty");
    // Text rather than a number: a number is written as its description, so it would be read back
    // as this same string and not as a number.
    root->setObjectForKey(text("1"), "version");

    Ref<NSObject> back = parsed(written(*root));

    EXPECT_TRUE(ql::isEqualObjects(root.get(), back.get())) << written(*root);
}

TEST(NSPropertyListTest, WritesSortedKeysIndentedExactly)
{
    auto dictionary = make<NSMutableDictionary>();
    dictionary->setObjectForKey(NSArray::arrayWithObjects({text("x"), text("y z")}), "b");
    dictionary->setObjectForKey(NSData::dataWithBytes(std::string_view("\x0f\xa1\xb2\xc3\x0d", 5)), "a");
    dictionary->setObjectForKey(NSDictionary::dictionary(), "c d");

    // Keys are sorted although "b" was added first. Data is grouped by four bytes, so five bytes
    // give eight digits, a blank and two digits. The key with a blank is quoted just as a value
    // would be, and an empty dictionary stays on one line.
    EXPECT_EQ("{\n"
              "    a = <0fa1b2c3 0d>;\n"
              "    b = (\n"
              "        x,\n"
              "        \"y z\"\n"
              "    );\n"
              "    \"c d\" = {};\n"
              "}",
              written(*dictionary));
}

TEST(NSPropertyListTest, StringsAreQuotedAndEscapedOnlyWhereNeeded)
{
    struct Row {
        std::u16string characters;
        const char* expected;
    };
    // Control characters without a short escape are written with three octal digits: \r is 13,
    // hence \015. U+1D11E lies outside the basic plane, so its surrogates D834 and DD1E are
    // escaped one by one. In the source, the blank after \x07 ends the hex escape; a 'd' directly
    // behind it would be taken as another digit.
    const Row rows[] = {
        {u"plain", "plain"},
        {u"a-b_c$d+e/f:g.h1", "a-b_c$d+e/f:g.h1"},
        {u"", "\"\""},
        {u"with blank", "\"with blank\""},
        {u"say \"hi\"", "\"say \\\"hi\\\"\""},
        {u"back\\slash", "\"back\\\\slash\""},
        {u"line\nbreak\ttab", "\"line\\nbreak\\ttab\""},
        {u"cr\r bell\x07 del\x7f", "\"cr\\015 bell\\007 del\\177\""},
        // Non-ASCII becomes the octal of its NEXTSTEP byte, or \U when NEXTSTEP lacks it.
        {u"Zo\u00eb \u00b1", "\"Zo\\337 \\321\""},
        {u"\u20ac \U0001D11E", "\"\\U20ac \\Ud834\\Udd1e\""},
        {u"semi;colon", "\"semi;colon\""},
        // Unquoted, these would read back as a comment.
        {u"//", "\"//\""},
        {u"//a/b", "\"//a/b\""},
        {u"/a//b", "/a//b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        Ref<NSString> string = make<NSString>(row.characters);
        std::string output = written(*string);
        EXPECT_EQ(row.expected, output);
        // Reading the output back proves that the quoting is sufficient, which the comparison with
        // the expected text alone does not.
        Ref<NSObject> back = parsed(output);
        EXPECT_TRUE(ql::isEqualObjects(string.get(), back.get()));
    }
}

TEST(NSPropertyListTest, EveryByteOfDataRoundTrips)
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes.push_back(static_cast<char>(value));
    Ref<NSData> data = NSData::dataWithBytes(bytes);

    std::string output = written(*data);

    // The 18 characters are '<', eight digits, a blank and eight more digits: the first eight
    // bytes in two groups.
    EXPECT_EQ("<00010203 04050607", output.substr(0, 18));
    EXPECT_TRUE(ql::isEqualObjects(data.get(), parsed(output).get()));
}

TEST(NSPropertyListTest, OtherObjectsAreWrittenAsTheTextOfTheirDescription)
{
    EXPECT_EQ("42", written(*NSNumber::numberWithInt(42)));
    // The blanks force the quotes here; digits, '-', ':' and '+' may stand in an unquoted string.
    EXPECT_EQ("\"2001-01-01 00:00:00 +0000\"", written(*NSDate::dateWithTimeIntervalSinceReferenceDate(0)));
    auto dictionary = make<NSMutableDictionary>();
    // As text "10" sorts before "2", because '1' is less than '2'; numeric order would put 2
    // first.
    dictionary->setObjectForKey(text("ten"), NSNumber::numberWithInt(10));
    dictionary->setObjectForKey(text("two"), NSNumber::numberWithInt(2));
    // Keys that are not strings sort by their description.
    EXPECT_EQ("{\n    10 = ten;\n    2 = two;\n}", written(*dictionary));
}

TEST(NSPropertyListTest, ReadsEscapesCommentsAndTrailingCommas)
{
    Ref<NSObject> result = parsed("// leading comment\n"
                                  "{ /* before a key */ key = \"\\n\\t\\\"\\\\\\101\\337\\U20AC\\u00e9\";\n"
                                  "  list = ( a , \"b\", <0F a1\n 22>, ) ; // after a value\n"
                                  "  empty = (); nested = { inner = {}; }; }\n"
                                  "/* trailing */");

    auto dictionary = ref_cast<NSDictionary>(result);
    // The cast result is checked before use because the lines below dereference it.
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(4u, dictionary->count());
    EXPECT_TRUE(ql::isEqualObjects(make<NSString>(u"\n\t\"\\A\u00eb\u20ac\u00e9").get(), dictionary->objectForKey("key").get()));
    auto list = ref_cast<NSArray>(dictionary->objectForKey("list"));
    ASSERT_TRUE(list);
    ASSERT_EQ(3u, list->count());
    EXPECT_TRUE(ql::isEqualObjects(text("b").get(), list->objectAtIndex(1).get()));
    EXPECT_TRUE(ql::isEqualObjects(NSData::dataWithBytes(std::string_view("\x0f\xa1\x22", 3)).get(),
                               list->objectAtIndex(2).get()));
    EXPECT_EQ(0u, ref_cast<NSArray>(dictionary->objectForKey("empty"))->count());
}

TEST(NSPropertyListTest, SyntaxErrorNamesItsLine)
{
    EXPECT_RAISES(parsed("{\n    a = b;\n    c = = d;\n}"), NSParseErrorException,
                  "Property list parse error: unexpected character '=', expected a value at line 3");
}

TEST(NSPropertyListTest, MalformedTextsRaiseParseErrors)
{
    struct Row {
        const char* text;
        const char* reason;
    };
    const Row rows[] = {
        {"", "no property list in the text at line 1"},
        {"  // only a comment\n", "no property list in the text at line 2"},
        {"{ a = b }", "unexpected character '}', expected ';' after a dictionary value at line 1"},
        {"{ a b; }", "unexpected character 'b', expected '=' after a dictionary key at line 1"},
        {"{ (a) = b; }", "unexpected character '(', expected a string as dictionary key at line 1"},
        {"{\n a = b;\n", "unterminated dictionary at line 1"},
        {"(a, b", "unterminated array at line 1"},
        {"(a b)", "unexpected character 'b', expected ',' or ')' in an array at line 1"},
        {"(a,,b)", "unexpected character ',', expected a value at line 1"},
        {"x\n\"abc", "unexpected text after the property list at line 2"},
        {"\n\"abc", "unterminated quoted string at line 2"},
        {"<0fa>", "odd number of hexadecimal digits in data at line 1"},
        {"<0fg1>", "unexpected character 'g', expected a hexadecimal digit in data at line 1"},
        {"<0f", "unterminated data at line 1"},
        {"a /* open", "unterminated comment at line 1"},
        {"\"\\777\"", "octal escape beyond \\377 at line 1"},
        {"\"\\Uxyz\"", "\\U escape without hexadecimal digits at line 1"},
        {"a b", "unexpected text after the property list at line 1"},
        {"{ a = ", "unterminated dictionary at line 1"},
        {"{\n a\n", "unterminated dictionary at line 1"},
        {"#", "unexpected character '#', expected a value at line 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(std::string("NSParseErrorException: Property list parse error: ") + row.reason,
                  parseErrorReason(row.text));
    }
}

TEST(NSPropertyListTest, NestingIsCappedAt512Levels)
{
    // The outermost array counts as level 1, so 512 opening brackets are just allowed and 513 are
    // one too many.
    std::string deepest = std::string(512, '(') + std::string(512, ')');
    std::string tooDeep = std::string(513, '(') + std::string(513, ')');
    // None of these brackets is closed, yet the depth error is expected and not "unterminated
    // array": the limit has to apply while groups are being opened, before recursion can use up
    // the stack.
    std::string hostile = std::string(200000, '(');

    EXPECT_TRUE(ref_cast<NSArray>(parsed(deepest)));
    EXPECT_RAISES(parsed(tooDeep), NSParseErrorException,
                  "Property list parse error: nested deeper than 512 levels at line 1");
    EXPECT_RAISES(parsed(hostile), NSParseErrorException,
                  "Property list parse error: nested deeper than 512 levels at line 1");
}

TEST(NSPropertyListTest, WritingAContainerThatHoldsItselfRaises)
{
    auto array = make<NSMutableArray>();
    // With the array as its own element the writer would descend without end; the depth limit is
    // what turns this into an exception.
    array->addObject(array);

    EXPECT_RAISES(written(*array), NSInvalidArgumentException, "Property list nested deeper than 512 levels");

    // Breaks the array's reference to itself, which would otherwise keep it alive after the local
    // reference is gone.
    array->removeAllObjects();
}

TEST(NSPropertyListTest, TruncatedAndGarbledTextsNeverCrash)
{
    // Mixes dictionaries, arrays, data, quoted strings, escapes and both comment styles, so that
    // the cuts and changes below land inside each kind of syntax.
    const std::u16string valid =
        u"{ Root = { Class = QLRect; Id = 1; Frame = \"0 0 72 36\"; Bytes = <0fa1 22>; "
        u"Items = (a, \"b \\\"c\\\" \\101 \\U20ac\", (), {}); }; /* c */ version = 1; // end\n}";
    // Besides the syntax characters there are a NUL, a lone high surrogate and the noncharacter
    // U+FFFF, which a parser could mistake for an end marker or fail to convert.
    const char16_t specials[] = {u'"', u'{', u'}', u'(', u')', u'<', u'>', u'\\', u'/', u'*', u';', u'=', u',',
                                 u'\0', u'\n', 0xD800, 0xFFFF, u'7', u'U'};
    // Parsing may succeed or fail; what matters is that a failure is a parse error. Another
    // NSException fails the expectation, and an exception of a different type leaves the lambda
    // and fails the test.
    auto tryParse = [](const std::u16string& characters) {
        try {
            ql::propertyListFromString(*make<NSString>(characters));
        } catch (const NSException& exception) {
            EXPECT_EQ(NSParseErrorException, exception.name());
        }
    };
    // The bound is inclusive, so the empty text and the complete one are tried as well.
    for (std::size_t length = 0; length <= valid.size(); ++length)
        tryParse(valid.substr(0, length));
    // A fixed generator state, so a failure can be replayed.
    std::uint32_t state = 12345;
    // A linear congruential generator whose unsigned arithmetic wraps at 2^32. The low bits of
    // such a generator repeat after short periods, so eight of them are dropped before callers
    // take a small remainder.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::u16string garbled = valid;
        int changes = 1 + next() % 4;
        for (int change = 0; change < changes; ++change) {
            // Recomputed for each change because the previous one may have altered the length; a
            // stale position could lie past the end.
            std::size_t position = next() % garbled.size();
            switch (next() % 3) {
            case 0: garbled[position] = specials[next() % std::size(specials)]; break;
            // Removes one to eight characters; near the end of the text erase stops at the last
            // one.
            case 1: garbled.erase(position, 1 + next() % 8); break;
            default: garbled.insert(position, 1, specials[next() % std::size(specials)]); break;
            }
            // The next position is a remainder by the size, so the text must not be left empty.
            if (garbled.empty())
                garbled = u"(";
        }
        tryParse(garbled);
    }
}
