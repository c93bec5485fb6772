/*
 * Checks the functions that turn numbers, strings, names, bytes and font programs into PostScript
 * text. The append functions add to a string the caller owns, so small helpers wrap them to give a
 * fresh string for each call. Expected results are literals, or come by a separate route: the C
 * library's "%.6f" for numbers and a decoder written here for ASCII85. The random input has fixed
 * seeds, so a failure can be repeated.
 */
#include "platform/dps/DPSPostScriptSyntax.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <random>

namespace {

std::string number(double value)
{
    std::string text;
    ql::appendPostScriptNumber(text, value);
    return text;
}

std::string string(std::string_view bytes)
{
    std::string text;
    ql::appendPostScriptString(text, bytes);
    return text;
}

std::string name(std::string_view bytes)
{
    std::string text;
    ql::appendPostScriptName(text, bytes);
    return text;
}

std::string ascii85(const std::string& bytes)
{
    std::string text;
    ql::appendASCII85(text, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    return text;
}

// The reference decoder: groups of five digits, "z" for four zero bytes, line ends skipped.
std::string decodeASCII85(std::string_view text)
{
    std::string bytes;
    std::string group;
    auto flush = [&](std::size_t digits) {
        // Wider than 32 bits because five digits can reach 85 to the fifth, 4437053125. For
        // "9jqo^" the digits 24, 73, 80, 78, 61 give 1298230816, which is 0x4d616e20, the bytes of
        // "Man ".
        unsigned long long value = 0;
        // A short last group is filled up with 84, the highest digit, so that cutting off the low
        // bytes gives back the original ones. A group of n digits holds n - 1 bytes.
        for (std::size_t index = 0; index < 5; ++index)
            value = value * 85 + (index < digits ? group[index] - '!' : 84);
        for (std::size_t index = 0; index + 1 < digits; ++index)
            bytes += static_cast<char>((value >> (24 - 8 * index)) & 0xff);
        group.clear();
    };
    // Stops before the end marker; its "~" is no digit.
    for (char character : text.substr(0, text.rfind("~>"))) {
        if (character == '\n')
            continue;
        if (character == 'z') {
            bytes.append(4, '\0');
            continue;
        }
        group += character;
        if (group.size() == 5)
            flush(5);
    }
    if (!group.empty())
        flush(group.size());
    return bytes;
}

} // namespace

TEST(DPSPostScriptSyntaxTest, NumbersAreFixedNotationWithoutExponent)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Values are held within a thousand million either way, so 1e12 and infinity give the same
    // text. A result that rounds to zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {0.5, "0.5"}, {72, "72"}, {-1.5, "-1.5"}, {2.0 / 3, "0.666667"}, {1e-6, "0.000001"},
        // Below the last decimal, and minus zero, are 0.
        {1e-7, "0"}, {-0.0, "0"}, {-1e-9, "0"},
        {1234567.125, "1234567.125"},
        // Clamped, never exponent form.
        {1e12, "1000000000"}, {infinity, "1000000000"}, {-infinity, "-1000000000"},
        {std::nan(""), "0"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(expected, number(value));
    }
}

// Positions and sizes of every kind, exact ties at the sixth decimal among them, round as
// "%.6f" rounds their exact value.
TEST(DPSPostScriptSyntaxTest, NumbersRoundAsTheExactDecimalValue)
{
    auto expected = [](double value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6f", value);
        std::string text = buffer;
        // Strips the zeros first and the point after: 72.000000 becomes "72." and then "72". The
        // point stops the stripping, so the zeros of 100 are kept.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text == "-0" ? std::string("0") : text;
    };
    // The values stay within the clamping range, because the expected text is not clamped.
    std::vector<double> values = {0.0078125, -0.0078125, 2.5e-7, 1.5e-6, 0.0000005, 612.0000005, 999999999.9999995,
                                  123.4f, -258.606f, 1 / 3.0, 0.1 + 0.2};
    std::mt19937 generator(6);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::uniform_int_distribution<int> ties(-2000000, 2000000);
    for (int index = 0; index < 20000; ++index) {
        values.push_back(wide(generator));
        values.push_back(static_cast<float>(wide(generator) / 1000));
        // An odd number of 128ths is an exact tie at the sixth decimal (1/128 = 0.0078125).
        values.push_back((2 * ties(generator) + 1) / 128.0);
    }
    for (double value : values)
        ASSERT_EQ(expected(value), number(value)) << std::setprecision(17) << value;
}

TEST(DPSPostScriptSyntaxTest, StringsEscapeDelimitersAndUnprintableBytes)
{
    EXPECT_EQ("(a\\(b\\)c\\\\)", string("a(b)c\\"));
    // The length is passed because of the zero byte, which would end a plain C string. Octal codes
    // have three digits, 0xe1 being 341, so a digit after them cannot be read as part of the code.
    EXPECT_EQ("(\\012\\341\\000x)", string(std::string_view("\n\xe1\0x", 4)));
    // Long strings are broken by a backslash and a line end, which PostScript skips inside a
    // string, so no run is longer than 200.
    std::string longText = string(std::string(450, 'a'));
    EXPECT_EQ(std::string::npos, longText.find(std::string(201, 'a')));
    EXPECT_NE(std::string::npos, longText.find("\\\n"));
}

TEST(DPSPostScriptSyntaxTest, NamesThatCannotBeWrittenPlainAreConverted)
{
    EXPECT_EQ("/Helvetica-Bold", name("Helvetica-Bold"));
    // A space or delimiter would end a plain name, so the bytes are written as a string and
    // converted when the program runs.
    EXPECT_EQ("(My Font) cvn", name("My Font"));
    EXPECT_EQ("(a/b) cvn", name("a/b"));
    EXPECT_EQ("(x\\) show \\() cvn", name("x) show ("));
    EXPECT_EQ("() cvn", name(""));
}

TEST(DPSPostScriptSyntaxTest, ASCII85RoundTripsAndNoLineStartsWithPercent)
{
    EXPECT_EQ("9jqo^~>", ascii85("Man "));
    EXPECT_EQ("z~>", ascii85(std::string(4, '\0')));
    std::mt19937 generator(85);
    // The lengths cover no bytes, partial groups of one to three, and long texts that run over
    // several lines; 4099 is 1024 full groups and 3 bytes more.
    for (std::size_t length : {0u, 1u, 2u, 3u, 5u, 1000u, 4099u}) {
        SCOPED_TRACE(length);
        std::string bytes;
        for (std::size_t index = 0; index < length; ++index)
            bytes += static_cast<char>(generator() & 0xff);
        std::string text = ascii85(bytes);
        EXPECT_EQ(bytes, decodeASCII85(text));
        // "%" is a valid ASCII85 digit, but at the start of a line it could be taken for a
        // document structure comment.
        EXPECT_EQ(std::string::npos, text.find("\n%"));
    }
}

TEST(DPSPostScriptSyntaxTest, DSCTextIsOnePrintableLine)
{
    EXPECT_EQ("Title?with?control?", ql::DSCText("Title\nwith\tcontrol\xe1"));
    EXPECT_EQ(200u, ql::DSCText(std::string(300, 'x')).size());
}

TEST(DPSPostScriptSyntaxTest, PFBSegmentsBecomePFAText)
{
    std::string text = "%!FontType1\r";
    std::string binary("\x00\xff\x10", 3);
    // A segment is 0x80, a type byte, a length of four bytes with the lowest first, and the data.
    // The text is 12 bytes long, so its length fits the first byte and the other three are zero.
    std::string pfb = std::string("\x80\x01", 2) + std::string(1, char(text.size())) + std::string(3, '\0') + text
        + std::string("\x80\x02", 2) + std::string(1, char(binary.size())) + std::string(3, '\0') + binary
        + std::string("\x80\x03", 2);
    EXPECT_EQ("%!FontType1\n00ff10\n", ql::PFAFromFontProgram(pfb));
    EXPECT_EQ("%!PS-AdobeFont-1.0: X\n", ql::PFAFromFontProgram("%!PS-AdobeFont-1.0: X"));
    // Declares 255 bytes where 2 follow, which has to raise instead of reading beyond the end.
    std::string truncated = std::string("\x80\x02\xff\x00\x00\x00", 6) + "ab";
    EXPECT_RAISES(ql::PFAFromFontProgram(truncated), NSInvalidArgumentException,
                  "Malformed PFB font program: segment beyond the end");
}
