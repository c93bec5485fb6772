/*
 * Checks the exact PDF syntax written for names, literal strings and references, and when two such
 * values are equal. The helper written() sends a value through the general writePDF with a fresh
 * file and buffer, so the result holds the bytes of that value alone.
 */
#include "engine/pdf/writer/PDFNameValue.h"

#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFLiteralString.h"
#include "engine/pdf/writer/PDFReference.h"
#include "tests/support/TestSupport.h"

namespace {

std::string written(const NSObject& value)
{
    Ref<PDFFile> file = make<PDFFile>();
    Ref<NSMutableData> stream = NSMutableData::data();
    ql::pdf::writePDF(value, *file, *stream);
    return std::string(stream->view());
}

} // namespace

TEST(PDFNameValueTest, DelimitersBlanksAndBytesOutsidePrintableASCIIAreEscaped)
{
    struct Row {
        const char* name;
        const char* written;
    };
    const Row rows[] = {
        {"Catalog", "/Catalog"},
        {"A B", "/A#20B"},
        {"a/b(c)#", "/a#2Fb#28c#29#23"},
        {"caf\xc3\xa9", "/caf#C3#A9"},
        {"", "/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<PDFNameValue> name = PDFNameValue::nameWithString(row.name);
        EXPECT_EQ(row.written, written(*name));
        EXPECT_EQ(row.written, name->description()->UTF8String());
    }
}

TEST(PDFNameValueTest, ValuesHoldWhatTheyMeanAndWriteTheirSyntax)
{
    // The UTF-8 bytes C3 A9 come out as the single escape \351, hex E9, the Latin-1 code of that
    // letter; a name escapes the two bytes separately.
    EXPECT_EQ("(a\\(b\\)\\\\ \\351)", written(*make<PDFLiteralString>(NSString::stringWithUTF8String("a(b)\\ \xc3\xa9"))));
    EXPECT_EQ("()", written(*make<PDFLiteralString>()));
    EXPECT_EQ("12 0 R", written(*make<PDFReference>(12)));
    EXPECT_TRUE(PDFNameValue::nameWithString("Link")->isEqual(PDFNameValue::nameWithString("Link").get()));
    // The same text in another class of value is not equal.
    EXPECT_FALSE(PDFNameValue::nameWithString("Link")->isEqual(make<PDFLiteralString>("Link"_ns).get()));
    EXPECT_TRUE(make<PDFReference>(3)->isEqual(make<PDFReference>(3).get()));
}
