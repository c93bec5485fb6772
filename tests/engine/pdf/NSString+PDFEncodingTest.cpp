/*
 * Checks how text and already encoded bytes become PDF literal strings in parentheses. Text is
 * first mapped from Unicode to bytes, whereas encoded bytes are taken one by one. The encoded form
 * can be produced in three ways, as a new string, appended to text or written into a raw buffer,
 * and the last test holds them to the same result.
 */
#include "engine/pdf/writer/NSString+PDFEncoding.h"
#include "platform/foundation/NSString.h"
#include "tests/support/TestSupport.h"

#include <string>

using namespace ql::pdf;

namespace {

struct LiteralRow {
    const char* utf8;
    const char* literal;
};

} // namespace

TEST(NSStringPDFEncodingTest, PDFStringDescriptionEscapesDelimitersAndHighCharacters)
{
    // An escape is the byte in three octal digits: U+00E9 is 233, or \351. The euro sign is E2 82
    // AC in UTF-8 and gives \342\202\254.
    const LiteralRow rows[] = {
        {"", "()"},
        {"plain text", "(plain text)"},
        {"a(b)c\\d", "(a\\(b\\)c\\\\d)"},
        {"http://example.com/q?a=(1)", "(http://example.com/q?a=\\(1\\))"},
        {"caf\xC3\xA9", "(caf\\351)"},
        {"\xC2\xA0", "(\\240)"},
        // Above 255: the UTF-8 bytes, a surrogate pair as one character.
        {"\xE2\x82\xAC", "(\\342\\202\\254)"},
        {"\xF0\x9F\x98\x80", "(\\360\\237\\230\\200)"},
    };
    for (const LiteralRow& row : rows) {
        SCOPED_TRACE(row.literal);
        EXPECT_EQ(row.literal, PDFStringDescription(*NSString::stringWithUTF8String(row.utf8))->UTF8String());
    }
}

TEST(NSStringPDFEncodingTest, EncodedCharsAreWrittenByteForByte)
{
    // The explicit length counts the seven bytes up to the newline, which is expected to stay
    // unescaped.
    const std::string bytes("A(\\)\x80\xFF\n", 7);
    EXPECT_EQ("(A\\(\\\\\\)\\200\\377\n)", PDFStringDescriptionForEncodedChars(bytes)->UTF8String());
    EXPECT_EQ("()", PDFStringDescriptionForEncodedChars("")->UTF8String());
    // Appended to content-stream text, with the plain bytes between escapes taken as pieces.
    const std::string rows[] = {"", "plain text", "(starts", "ends)", "mid\\dle", "()\\", std::string("\x80" "a\xFF", 3),
                                std::string("a\0b", 3), "Aug 12, 2024 (x) y"};
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        // The text starts non-empty to show that appending keeps what is there.
        std::string text = "q ";
        appendPDFStringForEncodedChars(text, row);
        EXPECT_EQ("q " + PDFStringDescriptionForEncodedChars(row)->UTF8String(), text);
        // The buffer must be sized before writing. The writer returns the end of its output, and
        // the distance from the start trims the buffer to what was written.
        std::string buffer(PDFStringLengthForEncodedChars(row), '\0');
        buffer.resize(static_cast<std::size_t>(writePDFStringForEncodedChars(buffer.data(), row) - buffer.data()));
        EXPECT_EQ(text.substr(2), buffer);
    }
}
