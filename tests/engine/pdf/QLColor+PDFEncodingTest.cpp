/*
 * Turns colours from several colour spaces into PDF stroke and fill operators and compares these
 * with literal text. A table pairs a function that makes the colour with the two expected strings,
 * and one loop makes each colour once and asks for both operators.
 */
#include "engine/graphics/QLColor.h"
#include "engine/pdf/writer/QLColor+PDFEncoding.h"
#include "platform/foundation/NSString.h"
#include "tests/support/TestSupport.h"

#include <functional>

using namespace ql::pdf;

namespace {

struct ColorRow {
    const char* name;
    std::function<Ref<QLColor>()> make;
    const char* stroke;
    const char* fill;
};

} // namespace

TEST(QLColorPDFEncodingTest, OperatorsFollowTheColorSpace)
{
    // Both operators carry the same numbers and differ in the case of the letters: upper case sets
    // the stroke colour, lower case the fill colour. Alpha is 1 wherever a row passes one, so
    // these rows say nothing about translucent colours.
    const ColorRow rows[] = {
        {"calibrated white", [] { return QLColor::colorWithCalibratedWhiteAlpha(0.5f, 1); }, "0.5 G", "0.5 g"},
        {"calibrated RGB", [] { return QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0.5f, 0, 1); }, "1 0.5 0 RG",
         "1 0.5 0 rg"},
        {"CMYK", [] { return QLColor::colorWithDeviceCyanMagentaYellowBlackAlpha(0.1f, 0.2f, 0.3f, 0.4f, 1); },
         "0.1 0.2 0.3 0.4 K", "0.1 0.2 0.3 0.4 k"},
        // Device spaces go through calibrated RGB.
        {"device white", [] { return QLColor::colorWithDeviceWhiteAlpha(0.25f, 1); }, "0.25 0.25 0.25 RG",
         "0.25 0.25 0.25 rg"},
        {"device RGB", [] { return QLColor::colorWithDeviceRedGreenBlueAlpha(0, 0, 1, 1); }, "0 0 1 RG", "0 0 1 rg"},
        // "%g" alone would write 1e-05, which is no PDF number.
        {"tiny component", [] { return QLColor::colorWithCalibratedRedGreenBlueAlpha(0.00001f, 0.5f, 1, 1); },
         "0 0.5 1 RG", "0 0.5 1 rg"},
        {"black", [] { return QLColor::blackColor(); }, "0 G", "0 g"},
    };
    for (const ColorRow& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLColor> color = row.make();
        EXPECT_EQ(row.stroke, PDFStrokeOperator(*color)->UTF8String());
        EXPECT_EQ(row.fill, PDFFillOperator(*color)->UTF8String());
    }
}
