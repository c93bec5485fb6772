#include "engine/pdf/writer/PDFFunctions.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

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

// The numbers are written without printf; they must still be exactly "%g" of the clamped value,
// including values on a rounding tie and values that round up to one more digit.
TEST(PDFFunctionsTest, NumbersAreWhatPrintfWritesAcrossTheRange)
{
    auto printed = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", PDFClampNumber(value));
        return std::string(text);
    };
    std::vector<double> values = {0.0009765625, 0.00048828125, 12.34565, 1.0000005, 9.9999995, 9.999996,
                                  99999.95, 99999.94, 0.000999999, 0.00099999949, 1e-3, 1e-2, 0.1, 1, 10,
                                  100000, 3.0517578125e-4, 0.1f, 612.9f, 1.4e-4, 123456.5};
    // Every kind of coordinate a page holds: text widths in thousandths of a point, float
    // geometry, and values spread over every decade of the range.
    for (int thousandths = -20000; thousandths <= 20000; thousandths += 7)
        values.push_back(thousandths / 1000.0);
    for (int whole = -100000; whole <= 100000; whole += 37)
        values.push_back(whole);
    // Hundredths, as doubles, as floats and as differences of floats (text moves), around every
    // decade where the digits kept after the point change.
    for (int cents = -1000100; cents <= 1000100; cents += 41) {
        values.push_back(cents / 100.0);
        values.push_back(static_cast<float>(cents / 100.0));
        values.push_back(static_cast<double>(static_cast<float>(cents / 100.0)) - static_cast<float>(cents / 300.0));
    }
    for (double decade : {0.01, 0.1, 1.0, 10.0, 100.0, 1000.0, 10000.0}) {
        for (double offset : {-1e-3, -1e-5, -4e-6, -1e-7, -1e-9, 0.0, 1e-9, 1e-7, 4e-6, 1e-5, 1e-3}) {
            values.push_back(decade + offset);
            values.push_back(decade * (1 + offset));
            values.push_back(decade + 0.005 + offset);
        }
    }
    std::uint64_t state = 12345;
    for (int index = 0; index < 20000; ++index) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        double unit = static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53);
        double value = std::pow(10.0, unit * 10 - 4.5) * (index % 2 ? -1 : 1);
        values.push_back(value);
        values.push_back(static_cast<float>(value));
    }
    for (double value : values) {
        SCOPED_TRACE(value);
        ASSERT_EQ(printed(value), PDFNumberDescription(value));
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
