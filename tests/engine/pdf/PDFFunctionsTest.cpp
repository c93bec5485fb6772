#include "engine/pdf/PDFFunctions.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <limits>

namespace {

TEST(PDFFunctionsTest, NumbersAreClampedAndNeverInExponentForm)
{
    struct Row {
        double value;
        const char* expected;
    };
    const Row rows[] = {
        {0.5, "0.5"},
        {0, "0"},
        {-0.0, "0"},
        {0.00005, "0"},
        {-0.00005, "0"},
        {0.0001, "0.0001"},  // the smallest kept magnitude: %g still writes it in fixed form
        {-0.0001, "-0.0001"},
        {0.000123456, "0.000123456"},
        {1e-05, "0"},        // plain %g would write 1e-05
        {100000, "100000"},
        {1e6, "100000"},     // plain %g would write 1e+06
        {-1e6, "-100000"},
        {123456.7, "100000"},
        {99999.99, "100000"}, // rounded to six digits by %g, still fixed
        {612.9f, "612.9"},
        {72.25, "72.25"},
        {1.0 / 3, "0.333333"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "100000"},
        {-std::numeric_limits<double>::infinity(), "-100000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.expected, PDFNumberDescription(row.value));
    }
}

TEST(PDFFunctionsTest, RectArrayDescriptionTruncatesCornersTowardZero)
{
    struct Row {
        NSRect rect;
        const char* expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {NSMakeRect(0, 0, 612.9f, 792), "[0 0 612 792]"},
        {NSMakeRect(10.7f, 20.2f, 100, 50.5f), "[10 20 110 70]"},
        {NSMakeRect(-10.7f, -20.2f, 5, 5), "[-10 -20 -5 -15]"},
        // Values no PDF integer holds stop at the int range instead of being undefined.
        {NSMakeRect(0, nan, 1e20f, 10), "[0 0 2147483647 0]"},
        {NSMakeRect(-1e20f, 0, 0, 1), "[-2147483648 0 -2147483648 1]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.expected, PDFRectArrayDescription(row.rect)->UTF8String());
    }
}

TEST(PDFFunctionsTest, RectDescriptionClampsEachNumber)
{
    EXPECT_EQ("0 10.5 100000 -100000", PDFRectDescription(NSMakeRect(0.00001f, 10.5f, 2e6f, -2e6f))->UTF8String());
}

} // namespace
