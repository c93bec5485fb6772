/*
 * Pins down how styled Unicode text becomes a string of one-byte character codes split into runs,
 * each run with a font, a style and an attribute dictionary. Most tests build text from string and
 * attribute pairs, convert it, and compare the bytes, run ranges and styles with values worked out
 * by hand. Indexes and ranges count encoded bytes, not the UTF-8 bytes written in the literals.
 * Several tests convert repeatedly through one object or one dictionary, so the order of their
 * rows matters: a row can expose state left by the row before. The last three tests call the byte
 * replacement, control character encoding and hexadecimal parsing functions directly.
 */
#include "engine/graphics/QLColor.h"
#include "engine/text/NSString+QLControlEncoding.h"
#include "engine/text/NSString+QLStringHexData.h"
#include "engine/text/QLAttributedData.h"

#include "tests/engine/text/TextTestSupport.h"

#include "engine/text/NSMutableData+QLReplaceBytes.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"

#include <string>

namespace {

// Copies by explicit length, so a zero byte would not cut the result short, and the copy stays
// valid when the data is converted again or edited.
std::string bytesOf(const QLAttributedData& data)
{
    return std::string(reinterpret_cast<const char*>(data.encodedBytes()), data.length());
}

// Runs of 2, 3 and 1 bytes.
Ref<QLAttributedData> threeRuns()
{
    // The outer runs share this font and carry equal attributes; the middle one differs only by
    // its underline. The resulting ranges are {0,2}, {2,3} and {5,1}, six bytes in all, and the
    // lookup and replacement tests depend on these numbers.
    Ref<QLFont> font = fixtureFont("TestSans", 10);
    return make<QLAttributedData>(*attributedText({
        {"ab", textAttributes(font)},
        {"cde", textAttributes(font, {{"NSUnderline", NSNumber::numberWithInt(1)}})},
        {"f", textAttributes(font)},
    }));
}

} // namespace

// The same kind of input gives different bytes depending on the run's font, so the font has to be
// known before a run can be encoded.
TEST(QLAttributedDataTest, RunsAreEncodedInTheirFontsEncodings)
{
    Ref<QLFont> sans = fixtureFont("TestSans", 10);
    Ref<QLFont> symbol = fixtureFont("Symbol", 12);
    Ref<QLAttributedData> data = make<QLAttributedData>(*attributedText({
        {"A\xC3\xA9", textAttributes(sans)},
        {"\xCE\xB1\xCE\xB2\n", textAttributes(symbol)},
    }));
    // The accented letter takes two bytes in UTF-8 but one here, so the first run is 2 bytes long
    // and the second starts at offset 2. The newline keeps its ASCII code even in the Symbol run.
    EXPECT_EQ(std::string("A\xDD\x61\x62\n"), bytesOf(*data)) << "NEXTSTEP e-acute, Symbol alpha and beta";
    // An assertion that ends the test here, because the lines below index both runs.
    ASSERT_EQ(2u, data->numAttributes());
    EXPECT_EQ(sans.get(), data->attributesAtAttributeIndex(0)->objectForKey("NSFont").get());
    EXPECT_EQ(symbol.get(), data->attributesAtAttributeIndex(1)->objectForKey("NSFont").get());
    NSRange range;
    // Offset 4 is the newline, the last byte of the second run; the reported range covers the
    // whole run, not just the part from the index on.
    EXPECT_EQ(1u, data->attributeIndexForCharacterIndexRange(4, &range));
    EXPECT_EQ(NSMakeRange(2, 3), range);
    EXPECT_EQ(std::string("\x61\x62"), data->subdataWithRange(NSMakeRange(2, 2))->view());
}

// Layout reads each run's font, paragraph style, colour and underline from these, never from
// the attribute dictionaries.
TEST(QLAttributedDataTest, EachRunKeepsTheStyleLayoutReads)
{
    Ref<QLFont> font = fixtureFont("TestSans", 10);
    Ref<QLColor> red = QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1);
    Ref<QLParagraphStyle> paragraph = QLParagraphStyle::defaultParagraphStyle();
    // The underline is given once as a number and once as a string, and both must end up as an
    // integer. The number 0x101 must come out as 1, so its 0x100 bit does not reach the style.
    Ref<QLAttributedData> data = make<QLAttributedData>(*attributedText({
        {"ab", textAttributes(font)},
        {"cd", textAttributes(font, {{"NSColor", red}, {"NSUnderline", NSNumber::numberWithInt(0x101)}})},
        {"ef", textAttributes(font, {{"NSParagraphStyle", paragraph}, {"NSUnderline", "2"_ns}})},
    }));
    struct Row {
        QLParagraphStyle* paragraphStyle;
        QLColor* color;
        int underlineStyle;
    };
    // One row per run, in the order of the text. A null pointer or 0 means the run's dictionary
    // has no such attribute, and the style must then show none rather than a default.
    const Row rows[] = {{nullptr, nullptr, 0}, {nullptr, red.get(), 1}, {paragraph.get(), nullptr, 2}};
    ASSERT_EQ(3u, data->numAttributes());
    for (NSUInteger run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const QLAttributedData::RunStyle& style = data->styleAtAttributeIndex(run);
        EXPECT_EQ(font.get(), style.font.get());
        EXPECT_EQ(rows[run].paragraphStyle, style.paragraphStyle.get());
        EXPECT_EQ(rows[run].color, style.color.get());
        EXPECT_EQ(rows[run].underlineStyle, style.underlineStyle);
    }
    // The attribute copies still carry the engine font and the run's own attributes.
    EXPECT_EQ(red.get(), data->attributesAtAttributeIndex(1)->objectForKey("NSColor").get());
    EXPECT_EQ(font.get(), data->attributesAtAttributeIndex(2)->objectForKey("NSFont").get());
}

// Table cells repeat the same attribute objects in many dictionaries; a dictionary changed in
// place between two texts still gives the style it holds now.
TEST(QLAttributedDataTest, StyleFollowsTheAttributesAsTheyAreNow)
{
    Ref<QLFont> sans = fixtureFont("TestSans", 10);
    Ref<QLFont> large = fixtureFont("TestSans", 14);
    Ref<QLColor> red = QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1);
    Ref<QLParagraphStyle> paragraph = QLParagraphStyle::defaultParagraphStyle();
    // This one dictionary is changed step by step below, so a style remembered by the dictionary's
    // identity alone would go stale.
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionaryWithDictionary(*textAttributes(sans));
    struct Row {
        const char* change;
        const char* key;
        Ref<NSObject> value;
        QLFont* font;
        QLColor* color;
        QLParagraphStyle* paragraphStyle;
        int underlineStyle;
    };
    // Changes add up: each row's expected values include the effects of the rows above it. For
    // example, the colour added in the third row is still expected in the last, so rows cannot be
    // reordered or removed on their own.
    const Row rows[] = {
        {"as built", nullptr, nullptr, sans.get(), nullptr, nullptr, 0},
        {"unchanged", nullptr, nullptr, sans.get(), nullptr, nullptr, 0},
        {"colour added", "NSColor", red, sans.get(), red.get(), nullptr, 0},
        {"font replaced", "NSFont", large, large.get(), red.get(), nullptr, 0},
        {"paragraph style added", "NSParagraphStyle", paragraph, large.get(), red.get(), paragraph.get(), 0},
        {"underline as number", "NSUnderline", NSNumber::numberWithInt(1), large.get(), red.get(), paragraph.get(), 1},
        {"underline as text", "NSUnderline", "2"_ns, large.get(), red.get(), paragraph.get(), 2},
        {"font back", "NSFont", sans, sans.get(), red.get(), paragraph.get(), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        if (row.key)
            attributes->setObjectForKey(row.value, row.key);
        // Each state is tried through the dictionary being changed and through a new one with
        // equal contents; both must give the same style.
        for (const Ref<NSDictionary>& dictionary : {Ref<NSDictionary>(attributes), NSDictionary::dictionaryWithDictionary(*attributes)}) {
            Ref<QLAttributedData> data = make<QLAttributedData>(*attributedText({{"ab", dictionary}}));
            const QLAttributedData::RunStyle& style = data->styleAtAttributeIndex(0);
            EXPECT_EQ(row.font, style.font.get());
            EXPECT_EQ(row.color, style.color.get());
            EXPECT_EQ(row.paragraphStyle, style.paragraphStyle.get());
            EXPECT_EQ(row.underlineStyle, style.underlineStyle);
        }
    }
    // The same dictionary has just been converted successfully with a font, and that earlier
    // success must not hide the missing font now.
    attributes->removeObjectForKey("NSFont");
    EXPECT_RAISES(make<QLAttributedData>(*attributedText({{"ab", attributes}})), NSGenericException,
                  "No font information in string");
}

// A font is required even for plain ASCII text, since a run has no encoding without one.
TEST(QLAttributedDataTest, RunWithoutFontRaises)
{
    Ref<NSAttributedString> text = attributedText({{"ab", NSDictionary::dictionary()}});
    EXPECT_RAISES(make<QLAttributedData>(*text), NSGenericException, "No font information in string");
}

TEST(QLAttributedDataTest, CharacterTheFontCannotEncodeBecomesAQuestionMark)
{
    // A CJK character, the euro sign, a snowman and a character outside the basic plane.
    Ref<NSAttributedString> text = attributedText(
        {{"a\xE4\xB8\x80 5 \xE2\x82\xAC\t\xE2\x98\x83\xF0\x9F\x98\x80 \xE2\x82\xAC?", textAttributes(fixtureFont("TestSans", 10))}});
    // Capturing has to start before the conversion, as the message is written while the text is
    // converted.
    NSLogCapture log;
    Ref<QLAttributedData> data = make<QLAttributedData>(*text);
    EXPECT_EQ("a? 5 ?\t?? ??", bytesOf(*data));
    EXPECT_EQ(1u, log.lines().size());
    // The message lists each character once, in order of first appearance, so the repeated euro
    // sign is named a single time. The genuine question mark is not listed.
    EXPECT_TRUE(log.contains("TestSans has no \"\xE4\xB8\x80\xE2\x82\xAC\xE2\x98\x83\xF0\x9F\x98\x80\"; \"?\" is shown instead"))
        << log.text();
    // Laid out again (another page, another layout), the text is not logged again.
    make<QLAttributedData>(*text);
    // The second conversion used a new object, so what has been logged must be remembered outside
    // the individual data.
    EXPECT_EQ(1u, log.lines().size());
}

// A text of one ASCII run is encoded by a table in one pass, which stops at the first other
// character and leaves the text to the general conversion: wherever it stops, the bytes must be
// those of the general conversion, also in a data that held another text before.
TEST(QLAttributedDataTest, OneRunTextsComeOutAsTheGeneralConversionGivesThem)
{
    struct Row {
        const char* text;
        std::string expected;
    };
    // The accented letter stands first, last and in the middle so that the fast pass stops at
    // different places. Literals are split where a hexadecimal escape would otherwise swallow a
    // following "a" or "b" as another digit.
    const Row rows[] = {
        {"abc", "abc"},
        {"", ""},
        {"\xC3\xA9" "ab", "\xDD" "ab"},
        {"ab\xC3\xA9", "ab\xDD"},
        {"a\xC3\xA9z and more", "a\xDDz and more"},
        {"a\xEF\xBF\xBC" "b", "ab"},
        {"x\xE2\x82\xAC", "x?"},
        {"tab\tand\nnewline", "tab\tand\nnewline"},
        {"short", "short"},
    };
    Ref<QLFont> font = fixtureFont("TestSans", 10);
    Ref<QLAttributedData> reused = make<QLAttributedData>(*attributedText({{"previous text", textAttributes(font)}}));
    NSLogCapture log;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Ref<NSAttributedString> text = attributedText({{row.text, textAttributes(font)}});
        // Row order matters here: "short" is 5 bytes and follows a text of 15, so a length or tail
        // left from the longer text would show.
        reused->setAttributedString(*text);
        EXPECT_EQ(row.expected, bytesOf(*reused));
        EXPECT_EQ(row.expected, bytesOf(*make<QLAttributedData>(*text)));
        // An empty text has no runs at all, not one run of length zero.
        EXPECT_EQ(row.expected.empty() ? 0u : 1u, reused->numAttributes());
    }
    // The accented letter keeps this text from being pure ASCII, so the missing font must also be
    // reported when the table cannot encode the whole text.
    EXPECT_RAISES(reused->setAttributedString(*attributedText({{"a\xC3\xA9", NSDictionary::dictionary()}})),
                  NSGenericException, "No font information in string");
}

// A data converts one text after another in place: each text's runs, styles and attributes must
// be its own, whatever the text before held.
TEST(QLAttributedDataTest, AReusedDataHoldsOnlyTheNewTextsRuns)
{
    Ref<QLFont> sans = fixtureFont("TestSans", 10);
    Ref<QLFont> larger = fixtureFont("TestSans", 14);
    Ref<QLColor> red = QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1);
    // Font, colour and underline describe the first run only; the first row's second run has
    // another font and an underline that must not leak into them.
    struct Row {
        const char* name;
        Ref<NSAttributedString> text;
        std::size_t runs;
        Ref<QLFont> font;
        Ref<QLColor> color;
        int underline;
    };
    Ref<NSNumber> underlined = NSNumber::numberWithInt(1);
    const Row rows[] = {
        {"two runs", attributedText({{"ab", textAttributes(sans)}, {"cd", textAttributes(larger, {{"NSUnderline", underlined}})}}),
         2, sans, nullptr, 0},
        {"one run after two", attributedText({{"xyz", textAttributes(larger, {{"NSColor", red}})}}), 1, larger, red, 0},
        {"one run without a colour", attributedText({{"q", textAttributes(sans)}}), 1, sans, nullptr, 0},
        {"one underlined run", attributedText({{"under", textAttributes(sans, {{"NSUnderline", underlined}})}}), 1, sans,
         nullptr, 1},
        {"one run again", attributedText({{"plain text", textAttributes(larger)}}), 1, larger, nullptr, 0},
    };
    Ref<QLAttributedData> reused = make<QLAttributedData>(*attributedText({{"previous", textAttributes(sans)}}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reads the old text's attributes before they are replaced, so that a dictionary kept from
        // this call would fail the checks below.
        reused->attributesAtAttributeIndex(0);
        reused->setAttributedString(*row.text);
        ASSERT_EQ(row.runs, reused->numAttributes());
        const QLAttributedData::RunStyle& style = reused->styleAtAttributeIndex(0);
        EXPECT_EQ(row.font, style.font);
        EXPECT_EQ(row.color, style.color);
        EXPECT_EQ(row.underline, style.underlineStyle);
        Ref<NSDictionary> attributes = reused->attributesAtAttributeIndex(0);
        EXPECT_EQ(row.font.get(), attributes->objectForKey("NSFont").get());
        // With no colour in the row, both sides are null; this catches a red left over from the
        // row before.
        EXPECT_EQ(static_cast<NSObject*>(row.color.get()), attributes->objectForKey("NSColor").get());
        EXPECT_EQ(bytesOf(*make<QLAttributedData>(*row.text)), bytesOf(*reused));
    }
}

// U+FFFC and U+FFFD both disappear without a question mark in their place, so later bytes move
// down.
TEST(QLAttributedDataTest, AttachmentCharactersVanish)
{
    Ref<NSAttributedString> text
        = attributedText({{"A\xEF\xBF\xBC" "B\xEF\xBF\xBD\xEF\xBF\xBC" "C", textAttributes(fixtureFont("TestSans", 10))}});
    Ref<QLAttributedData> data = make<QLAttributedData>(*text);
    EXPECT_EQ("ABC", bytesOf(*data));
    Ref<NSAttributedString> plain = attributedText({{"ABC", textAttributes(fixtureFont("TestSans", 10))}});
    // Compares pointers: a text with nothing to delete must come back as the same object, not as
    // an equal copy.
    EXPECT_EQ(plain.get(), QLAttributedData::attributedStringByDeletingAttachments(*plain).get());
}

TEST(QLAttributedDataTest, LookupFindsRunsInAnyOrder)
{
    Ref<QLAttributedData> data = threeRuns();
    struct Row {
        NSUInteger index;
        NSUInteger run;
        NSRange range;
    };
    // The order jumps backwards, forwards and within a run on one object, so a lookup that starts
    // from the previous result must be able to move both ways. Indexes 2 and 4 are the first and
    // last bytes of the middle run.
    const Row rows[] = {{5, 2, {5, 1}}, {4, 1, {2, 3}}, {2, 1, {2, 3}}, {1, 0, {0, 2}},
                        {0, 0, {0, 2}}, {3, 1, {2, 3}}, {5, 2, {5, 1}}, {0, 0, {0, 2}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        NSRange range;
        EXPECT_EQ(row.run, data->attributeIndexForCharacterIndexRange(row.index, &range));
        EXPECT_EQ(row.range, range);
    }
    // The range argument may be null when the caller only wants the attributes.
    EXPECT_TRUE(data->attributesAtCharacterIndexRange(3, nullptr)->objectForKey("NSUnderline"));
    EXPECT_FALSE(data->attributeAtCharacterIndexLongestRange(*"NSUnderline"_ns, 3, nullptr));
    // Index 6 equals the length; the last valid index is 5.
    EXPECT_RAISES(data->attributeIndexForCharacterIndexRange(6, nullptr), NSRangeException, "index 6 out of bounds");
}

// Replacement bytes are already encoded and take the attributes of the run they land in.
TEST(QLAttributedDataTest, ReplacingBytesChangesOnlyThatRun)
{
    Ref<QLAttributedData> data = threeRuns();
    const unsigned char ligature = 174;
    // Two bytes become one, so the middle run shrinks from 3 bytes to 2, and the last run keeps
    // its length but moves from offset 5 to 4.
    data->replaceCharactersInRangeWithCharactersLength(NSMakeRange(2, 2), &ligature, 1);
    EXPECT_EQ("ab\xAE" "ef", bytesOf(*data));
    NSRange range;
    EXPECT_EQ(1u, data->attributeIndexForCharacterIndexRange(3, &range));
    EXPECT_EQ(NSMakeRange(2, 2), range);
    EXPECT_EQ(2u, data->attributeIndexForCharacterIndexRange(4, &range));
    EXPECT_EQ(NSMakeRange(4, 1), range);
    // After the first replacement, offset 3 is in the middle run and offset 4 in the last, so this
    // range crosses a run boundary and is refused.
    EXPECT_RAISES(data->replaceCharactersInRangeWithCharactersLength(NSMakeRange(3, 2), &ligature, 1),
                  NSGenericException, "Attempt to replace characters with different attributes");
}

TEST(QLAttributedDataTest, MutableDataReplacesByteRanges)
{
    struct Row {
        NSRange range;
        std::string bytes;
        std::string result;
    };
    // Covers growing, shrinking, inserting at the start, appending at the end with an empty range
    // at offset 4, and deleting everything with an empty replacement.
    const Row rows[] = {
        {{1, 2}, "XYZ", "aXYZd"}, {{1, 2}, "X", "aXd"}, {{0, 0}, "X", "Xabcd"}, {{4, 0}, "XY", "abcdXY"},
        {{0, 4}, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        auto data = make<NSMutableData>(std::string("abcd"));
        ql::replaceBytesInRangeWithBytesLength(*data, row.range, row.bytes.data(), row.bytes.size());
        EXPECT_EQ(row.result, data->view());
    }
    auto data = make<NSMutableData>(std::string("abcd"));
    // The start lies inside the 4 bytes but the end, 3 + 5 = 8, does not; the range raises instead
    // of being clipped.
    EXPECT_RAISES(ql::replaceBytesInRangeWithBytesLength(*data, NSMakeRange(3, 5), "x", 1), NSRangeException,
                  "byte range (3,5) out of bounds");
}

TEST(QLAttributedDataTest, ControlCharactersEncodeAsASCII)
{
    Ref<NSString> text = NSString::stringWithUTF8String("\xCE\xB1\n\t\xCE\xB2\n");
    Ref<NSData> data = ql::dataUsingEncodingWithControlChars(*text, NSSymbolStringEncoding);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string("\x61\n\t\x62\n"), data->view());
    // One character outside the encoding makes the whole result null; unlike the attributed data,
    // this function puts in no question mark.
    EXPECT_FALSE(
        ql::dataUsingEncodingWithControlChars(*NSString::stringWithUTF8String("a\n\xE4\xB8\x80"), NSNEXTSTEPStringEncoding));
    Ref<NSData> ligature
        = ql::dataUsingEncodingWithControlChars(*NSString::stringWithUTF8String("\xEF\xAC\x81\t"), NSNEXTSTEPStringEncoding);
    // The ligature, three bytes in UTF-8, becomes the single code 0xAE, which is the 174 used in
    // the replacement test.
    EXPECT_EQ(std::string("\xAE\t"), ligature->view());
}

TEST(QLAttributedDataTest, HexadecimalTextDecodes)
{
    struct Row {
        const char* text;
        std::string bytes;
    };
    // Digits of either case pair up, while angle brackets and whitespace are skipped. An unpaired
    // last digit is dropped, so "abc" gives only 0xAB, and a question mark at the very end is
    // tolerated. Empty text gives empty data, not null.
    const Row rows[] = {
        {"0aFf", "\x0a\xff"}, {"<0a 1B\n\t2c>", "\x0a\x1b\x2c"}, {"abc", "\xab"}, {"12\r34?", "\x12\x34"}, {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Ref<NSData> data = ql::hexDataValue(*NSString::stringWithUTF8String(row.text));
        ASSERT_TRUE(data);
        EXPECT_EQ(row.bytes, data->view());
    }
    // The same question mark raises once more digits follow it.
    EXPECT_RAISES(ql::hexDataValue(*NSString::stringWithUTF8String("12?34")), NSGenericException,
                  "Error parsing hexadecimal data");
    // A character outside ASCII is reported by a null result instead of an exception, so callers
    // have two kinds of failure to handle.
    EXPECT_FALSE(ql::hexDataValue(*NSString::stringWithUTF8String("12\xC3\xA9")));
}
