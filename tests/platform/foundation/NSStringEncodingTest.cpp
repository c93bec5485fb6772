/*
 * Checks the conversion between bytes and UTF-16 for the NEXTSTEP, Symbol, Latin-1, ASCII, UTF-8
 * and Unicode encodings. The 8-bit tables are tested by round trips over their codes and by sample
 * pairs, and the layout of Symbol also against an installed font if there is one. Single codes go
 * through characterForCode and codeForCharacter, whole strings through decodeBytes and
 * encodeCharacters. Failure is an empty optional, or character 0 from characterForCode, and the
 * last argument of encodeCharacters decides whether unencodable characters are replaced or fail
 * the call.
 */
#include "platform/foundation/NSStringEncoding.h"

#include "tests/support/TestSupport.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

struct CodeRow {
    unsigned char code;
    char16_t character;
};

// Takes ints so that bytes above 0x7F can be listed without casts, and appends them singly so that
// a zero byte does not end the string.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// Code -> glyph name of the standard Symbol font's encoding, as its metrics file lists it.
std::map<int, std::string> symbolFontEncoding(const std::string& path)
{
    std::map<int, std::string> encoding;
    // A file that cannot be opened yields no lines and thus an empty map, which the caller takes
    // as the sign to skip its test.
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.starts_with("C "))
            continue;
        std::istringstream fields(line);
        std::string token;
        // Metrics files give glyphs outside the encoding the code -1, so the same value serves for
        // "not found" and both are dropped below.
        int code = -1;
        std::string name;
        while (fields >> token) {
            if (token == "C")
                fields >> code;
            else if (token == "N")
                fields >> name;
        }
        if (code >= 0)
            encoding[code] = name;
    }
    return encoding;
}

} // namespace

TEST(NSStringEncodingTest, NextstepDecodesEveryAssignedCodeAndEncodesItBack)
{
    int assigned = 0;
    std::string allBytes;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        char16_t character = ql::characterForCode(static_cast<unsigned char>(code), NSNEXTSTEPStringEncoding);
        if (code == 0xFE || code == 0xFF) {
            EXPECT_EQ(0, character);
            continue;
        }
        // Character 0 means "unassigned", except for code 0, which really is NUL.
        EXPECT_TRUE(code == 0 || character != 0);
        // Encoding back to the same code also proves that no two codes share a character.
        EXPECT_EQ(std::optional<unsigned char>(code), ql::codeForCharacter(character, NSNEXTSTEPStringEncoding));
        allBytes += static_cast<char>(code);
        ++assigned;
    }
    EXPECT_EQ(254, assigned);
    std::optional<std::u16string> decoded = ql::decodeBytes(allBytes, NSNEXTSTEPStringEncoding);
    ASSERT_TRUE(decoded);
    // 256 codes less the two unassigned ones, each decoding to a single UTF-16 unit; the NUL at
    // the front must not cut the string short.
    EXPECT_EQ(254u, decoded->size());
    EXPECT_EQ(std::optional<std::string>(allBytes), ql::encodeCharacters(*decoded, NSNEXTSTEPStringEncoding, false));
}

TEST(NSStringEncodingTest, NextstepTablePlacesCharacters)
{
    // A round trip would still succeed if two table entries were swapped, so fixed pairs pin down
    // the actual positions.
    const CodeRow rows[] = {
        {0x41, u'A'},    {0x7F, 0x007F},  {0x80, 0x00A0}, {0x81, 0x00C0}, {0x9F, 0x00F7}, {0xA0, 0x00A9},
        {0xA4, 0x2044},  {0xAE, 0xFB01},  {0xAF, 0xFB02}, {0xB1, 0x2013}, {0xD0, 0x2014}, {0xDD, 0x00E9},
        {0xE1, 0x00C6},  {0xE8, 0x0141},  {0xEA, 0x0152}, {0xF5, 0x0131}, {0xFB, 0x00DF}, {0xFD, 0x00FF},
    };
    for (const CodeRow& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(row.character, ql::characterForCode(row.code, NSNEXTSTEPStringEncoding));
    }
}

TEST(NSStringEncodingTest, CharacterOutsideTheTableFailsUnlessLossIsAllowed)
{
    const std::u16string euro = u"a\u20ACb";
    EXPECT_EQ(std::nullopt, ql::encodeCharacters(euro, NSNEXTSTEPStringEncoding, false));
    EXPECT_EQ(std::optional<std::string>("a?b"), ql::encodeCharacters(euro, NSNEXTSTEPStringEncoding, true));
    EXPECT_EQ(std::nullopt, ql::codeForCharacter(0x20AC, NSNEXTSTEPStringEncoding));
    // A character outside the basic plane is one character: one '?'.
    EXPECT_EQ(std::optional<std::string>("x?y"), ql::encodeCharacters(u"x\U0001F600y", NSNEXTSTEPStringEncoding, true));
}

TEST(NSStringEncodingTest, UnassignedBytesDoNotDecode)
{
    // One unassigned byte fails the whole string; the valid 'a' before it is not returned.
    EXPECT_EQ(std::nullopt, ql::decodeBytes(bytesOf({'a', 0xFE}), NSNEXTSTEPStringEncoding));
    EXPECT_EQ(std::nullopt, ql::decodeBytes(bytesOf({0xF0}), NSSymbolStringEncoding));
    EXPECT_EQ(std::nullopt, ql::decodeBytes(bytesOf({0x80}), NSASCIIStringEncoding));
}

TEST(NSStringEncodingTest, SymbolCodesFollowTheStandardSymbolFont)
{
    const std::string metrics = "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.afm";
    std::map<int, std::string> font = symbolFontEncoding(metrics);
    if (font.empty())
        GTEST_SKIP() << "no " << metrics;
    // Starts at 0x20 because the table also assigns the control codes, for which the font has no
    // glyphs.
    for (int code = 0x20; code < 256; ++code) {
        SCOPED_TRACE(code);
        char16_t character = ql::characterForCode(static_cast<unsigned char>(code), NSSymbolStringEncoding);
        // Compares which codes are assigned, not what they stand for. The glyph name is looked up
        // only if present, since operator[] would otherwise add an entry to the map.
        EXPECT_EQ(font.contains(code), character != 0) << (font.contains(code) ? font[code] : "unassigned");
    }
}

TEST(NSStringEncodingTest, SymbolRoundTripsEveryAssignedCode)
{
    int assigned = 0;
    // Code 0 is left out because its character, 0, cannot be told from an unassigned code. That
    // leaves codes 1 to 31 as the 31 control codes in the total.
    for (int code = 1; code < 256; ++code) {
        char16_t character = ql::characterForCode(static_cast<unsigned char>(code), NSSymbolStringEncoding);
        if (character == 0)
            continue;
        SCOPED_TRACE(code);
        EXPECT_EQ(std::optional<unsigned char>(code), ql::codeForCharacter(character, NSSymbolStringEncoding));
        ++assigned;
    }
    // 190 glyphs of the font and the 31 control codes.
    EXPECT_EQ(190 + 31, assigned);
}

TEST(NSStringEncodingTest, SymbolTablePlacesGlyphs)
{
    // Values from 0xF6DA to 0xF8FF lie in Unicode's private use area; they stand for bracket
    // pieces and other glyphs without a character of their own.
    const CodeRow rows[] = {
        {0x22, 0x2200}, // universal
        {0x2D, 0x2212}, // minus
        {0x44, 0x0394}, // Delta
        {0x57, 0x03A9}, // Omega
        {0x60, 0xF8E5}, // radicalex
        {0x61, 0x03B1}, // alpha
        {0x6A, 0x03D5}, // phi1
        {0x80, 0xF8FF}, // apple
        {0xA0, 0x20AC}, // Euro
        {0xBD, 0xF8E6}, // arrowvertex
        {0xC0, 0x2135}, // aleph
        {0xD2, 0xF6DA}, // registerserif
        {0xE5, 0x2211}, // summation
        {0xEE, 0xF8F3}, // braceleftbt
        {0xF1, 0x232A}, // angleright
        {0xF4, 0xF8F5}, // integralex
        {0xFE, 0xF8FE}, // bracerightbt
    };
    for (const CodeRow& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(row.character, ql::characterForCode(row.code, NSSymbolStringEncoding));
    }
}

TEST(NSStringEncodingTest, SymbolAcceptsTheOtherUnicodeFormsOfItsGlyphs)
{
    // These mappings go one way: the ohm sign encodes to 0x57, but 0x57 decodes to the Greek
    // capital omega, U+03A9.
    EXPECT_EQ(std::optional<unsigned char>(0x57), ql::codeForCharacter(0x2126, NSSymbolStringEncoding)); // ohm
    EXPECT_EQ(std::optional<unsigned char>(0x44), ql::codeForCharacter(0x2206, NSSymbolStringEncoding)); // increment
    EXPECT_EQ(std::optional<unsigned char>(0x6D), ql::codeForCharacter(0x00B5, NSSymbolStringEncoding)); // micro
    // Code 0x61 is alpha here, so a Latin 'a' must fail and not pass through as its ASCII value.
    EXPECT_EQ(std::nullopt, ql::codeForCharacter(u'a', NSSymbolStringEncoding));
}

TEST(NSStringEncodingTest, LatinOneAndAsciiRanges)
{
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(code, ql::characterForCode(static_cast<unsigned char>(code), NSISOLatin1StringEncoding));
        // ASCII ends at 0x7F, and from 0x80 on 0 reports an unassigned code.
        EXPECT_EQ(code < 0x80 ? code : 0, ql::characterForCode(static_cast<unsigned char>(code), NSASCIIStringEncoding));
    }
    EXPECT_EQ(std::nullopt, ql::encodeCharacters(u"\u0100", NSISOLatin1StringEncoding, false));
    EXPECT_EQ(std::optional<std::string>("caf?"), ql::encodeCharacters(u"caf\u00E9", NSASCIIStringEncoding, true));
    EXPECT_EQ(std::optional<std::string>(bytesOf({'c', 0xE9})), ql::encodeCharacters(u"c\u00E9", NSISOLatin1StringEncoding, false));
}

TEST(NSStringEncodingTest, UTF8DecodingIsStrict)
{
    struct Row {
        std::string bytes;
        std::optional<std::u16string> characters;
    };
    // The rejected sequences would give plausible values if their bits were simply joined: E0 80
    // AF makes 0x2F, ED A0 80 makes 0xD800 and F4 90 80 80 makes 0x110000. A decoder therefore has
    // to check the range of the result as well as the form of the bytes.
    const Row rows[] = {
        {"plain", u"plain"},
        {bytesOf({0xC3, 0xA9}), u"\u00E9"},
        {bytesOf({0xE2, 0x82, 0xAC}), u"\u20AC"},
        {bytesOf({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
        {bytesOf({0xC0, 0x80}), std::nullopt},             // overlong NUL
        {bytesOf({0xE0, 0x80, 0xAF}), std::nullopt},       // overlong '/'
        {bytesOf({0xED, 0xA0, 0x80}), std::nullopt},       // an encoded surrogate
        {bytesOf({0xF4, 0x90, 0x80, 0x80}), std::nullopt}, // past U+10FFFF
        {bytesOf({0xE2, 0x82}), std::nullopt},             // cut short
        {bytesOf({0x80}), std::nullopt},                   // a lone continuation byte
        {bytesOf({0xC3, 0x41}), std::nullopt},             // a lead byte without its continuation
    };
    for (const Row& row : rows) {
        // Prints the bytes in escaped form, as most of these rows are not valid UTF-8 and would
        // garble the log.
        SCOPED_TRACE(::testing::PrintToString(row.bytes));
        EXPECT_EQ(row.characters, ql::decodeBytes(row.bytes, NSUTF8StringEncoding));
    }
}

TEST(NSStringEncodingTest, UTF8EncodingOfALoneSurrogate)
{
    const std::u16string lone = u"a\xD800z";
    EXPECT_EQ(std::nullopt, ql::encodeCharacters(lone, NSUTF8StringEncoding, false));
    // With loss allowed, UTF-8 substitutes U+FFFD, the bytes EF BF BD, and not the '?' used for
    // the 8-bit encodings.
    EXPECT_EQ(std::optional<std::string>(bytesOf({'a', 0xEF, 0xBF, 0xBD, 'z'})), ql::encodeCharacters(lone, NSUTF8StringEncoding, true));
}

TEST(NSStringEncodingTest, UnicodeEncodingUsesAByteOrderMark)
{
    // Output starts with the mark FF FE and is little-endian. Input may have either order, as its
    // mark tells: after FE FF the bytes 20 AC are U+20AC.
    EXPECT_EQ(std::optional<std::string>(bytesOf({0xFF, 0xFE, 'A', 0})), ql::encodeCharacters(u"A", NSUnicodeStringEncoding, false));
    EXPECT_EQ(std::optional<std::u16string>(u"A\u20AC"), ql::decodeBytes(bytesOf({0xFE, 0xFF, 0, 'A', 0x20, 0xAC}), NSUnicodeStringEncoding));
    EXPECT_EQ(std::optional<std::u16string>(u"A"), ql::decodeBytes(bytesOf({0xFF, 0xFE, 'A', 0}), NSUnicodeStringEncoding));
    // Three bytes cannot be divided into 16-bit units, so decoding fails instead of dropping the
    // last one.
    EXPECT_EQ(std::nullopt, ql::decodeBytes(bytesOf({0, 'A', 0}), NSUnicodeStringEncoding));
}

TEST(NSStringEncodingTest, UnknownEncodingFails)
{
    EXPECT_EQ(std::nullopt, ql::decodeBytes("a", 99));
    // Allowing loss does not help here: without a known encoding there is nothing to convert to,
    // not even a '?'.
    EXPECT_EQ(std::nullopt, ql::encodeCharacters(u"a", 99, true));
    EXPECT_EQ(0, ql::characterForCode('a', 99));
}
