/*
 * Compares the operator that selects a font with the resource name of the font's AFM file followed
 * by the size, for ordinary and extreme sizes.
 */
#include "engine/pdf/writer/QLAFM+PDFEncoding.h"
#include "engine/pdf/writer/QLFont+PDFEncoding.h"
#include "engine/text/QLFont.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace ql::pdf;

TEST(QLFontPDFEncodingTest, SetFontOperatorWritesTheSizeAsAPDFNumber)
{
    struct Row {
        float size;
        const char* text;
    };
    // Sizes need plain decimals within limits: 0.00001 becomes 0 instead of 1e-05, and 250000 is
    // cut to 100000.
    const Row rows[] = {{12, "12"}, {10.5f, "10.5"}, {0.00001f, "0"}, {250000, "100000"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Ref<QLFont> font = drawingTestFont("Times-Bold", row.size);
        ASSERT_TRUE(font);
        EXPECT_EQ(formatText("/%@ %s Tf", PDFName(*font->AFMFile()), row.text), PDFSetFontOperator(*font)->UTF8String());
        EXPECT_TRUE(PDFName(*font)->isEqualToString(PDFName(*font->AFMFile()).get())) << "one resource per font";
    }
}
