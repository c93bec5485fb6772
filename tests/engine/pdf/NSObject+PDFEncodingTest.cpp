/*
 * Checks how Foundation values become PDF syntax. Each value is written through the same generic
 * entry point into an empty buffer, and the text is compared whole, so spaces and line breaks
 * count as well. The last test goes one level lower, to the append functions, and checks which
 * bytes characters outside ASCII turn into.
 */
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSObject.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace ql::pdf;

namespace {

std::string written(const NSObject& object)
{
    // The writer takes a file with every value, so each call gets a fresh one and no row depends
    // on objects registered by another.
    Ref<PDFFile> file = makeDatedFile();
    Ref<NSMutableData> stream = NSMutableData::data();
    writePDF(object, *file, *stream);
    return std::string(stream->view());
}

TEST(NSObjectPDFEncodingTest, ValuesAreWrittenAsPDFObjects)
{
    // Keys are given without a slash and get one when written, while string values go out exactly
    // as they stand. That is why a name value carries its own slash and "[0 0 10 10]" can serve as
    // a ready-made array.
    Ref<NSMutableDictionary> annotation = NSMutableDictionary::dictionary();
    annotation->setObjectForKey("/Annot"_ns, "Type");
    annotation->setObjectForKey("[0 0 10 10]"_ns, "Rect");
    annotation->setObjectForKey(NSNumber::numberWithInt(-3), "Border");
    Ref<NSMutableDictionary> nested = NSMutableDictionary::dictionary();
    // A reference is plain text here, so "3 0 R" inside the array comes out without quotes or
    // parentheses.
    nested->setObjectForKey(NSArray::arrayWithObjects({"3 0 R"_ns, "/XYZ"_ns, NSNumber::numberWithInt(0)}), "D");

    struct Row {
        const char* name;
        Ref<NSObject> value;
        const char* expected;
    };
    // In the last row the key's space, slash and parentheses become # and their hex codes, 20, 2F,
    // 28 and 29, since they would otherwise end the name.
    const Row rows[] = {
        {"name", "/Catalog"_ns, "/Catalog"},
        {"integer", NSNumber::numberWithInt(612), "612"},
        {"unsigned", NSNumber::numberWithUnsignedLong(4000000000UL), "4000000000"},
        {"float", NSNumber::numberWithFloat(0.5f), "0.5"},
        {"tiny double", NSNumber::numberWithDouble(1e-05), "0"},
        {"huge double", NSNumber::numberWithDouble(1e7), "100000"},
        {"empty array", NSArray::array(), "[]"},
        {"array", NSArray::arrayWithObjects({"/PDF"_ns, "/Text"_ns, NSNumber::numberWithInt(2)}), "[/PDF /Text 2]"},
        {"empty dictionary", NSDictionary::dictionary(), "<<\n>>"},
        {"dictionary in insertion order", annotation, "<<\n/Type /Annot\n/Rect [0 0 10 10]\n/Border -3\n>>"},
        {"nested", nested, "<<\n/D [3 0 R /XYZ 0]\n>>"},
        {"booleans stay booleans", NSArray::arrayWithObjects({NSNumber::numberWithBool(true), NSNumber::numberWithBool(false)}),
         "[true false]"},
        {"null", NSNull::null(), "null"},
        {"keys are names", NSDictionary::dictionaryWithKeysAndObjects({{"A B/(c)"_ns, NSNumber::numberWithInt(1)}}),
         "<<\n/A#20B#2F#28c#29 1\n>>"},
    };
    for (const Row& row : rows) {
        // The row's name, not its value, labels a failure, because several values print alike or
        // over many lines.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, written(*row.value));
    }
}

TEST(NSObjectPDFEncodingTest, TextIsAppendedInTheNEXTSTEPEncoding)
{
    Ref<NSMutableData> stream = NSMutableData::data();
    ql::pdf::appendString(*stream, *"(caf\u00e9 \u20ac)"_ns);
    ql::pdf::appendFormat(*stream, " %d%%", 5);
    ql::pdf::appendChar(*stream, '\n');

    // The expected byte is looked up in the encoding table. The assertion must stop the test when
    // there is no code, because the optional is dereferenced below.
    std::optional<unsigned char> eAcute = ql::codeForCharacter(u'\u00e9', NSNEXTSTEPStringEncoding);
    ASSERT_TRUE(eAcute);
    // The euro sign has no NEXTSTEP code and becomes '?'.
    EXPECT_EQ(std::string("(caf") + static_cast<char>(*eAcute) + " ?) 5%\n", std::string(stream->view()));
}

} // namespace
