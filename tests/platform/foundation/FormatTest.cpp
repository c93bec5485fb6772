/*
 * Checks printf-style formatting and the number parsing that goes with it. Tables fix the exact
 * text for doubles, integers, strings and objects, and the parsing cases show which input is
 * refused. Later tests send doubles through text and back, comparing bits, and run the same
 * conversions under two process locales. Those locale changes affect the whole process, so a guard
 * object undoes them.
 */
#include "platform/foundation/Format.h"

#include "platform/foundation/NSString.h"
#include "tests/support/TestSupport.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Switches the process locale for one test and restores it, whatever happens.
class LocaleGuard {
public:
    // Passing null only asks for the current locale. The name is copied because a later setlocale
    // call may overwrite the text it returned.
    LocaleGuard() : _saved(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, _saved.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    // False means the locale is not installed; the current one then stays in force.
    bool set(const char* name) { return std::setlocale(LC_ALL, name) != nullptr; }

private:
    std::string _saved;
};

// Comparing with == would take 0.0 and -0.0 for equal, so a lost sign would go unnoticed.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(FormatTest, FloatingPointTable)
{
    struct Row {
        double value;
        const char* format;
        const char* expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // With %g, 999999 still fits six significant digits, while 1e+06 has a seventh and switches to
    // an exponent. Zero padding goes between sign and digits: -3.5 in width 7 becomes -003.50.
    // Infinity is padded like a number, and capital conversions give capital letters.
    const Row rows[] = {
        {0.5, "%g", "0.5"},
        {2.0 / 3, "%.3f", "0.667"},
        {72, "%f", "72.000000"},
        {72, "%g", "72"},
        {-0.0, "%g", "-0"},
        {-0.0, "%f", "-0.000000"},
        {0.0001, "%g", "0.0001"},
        {1e-05, "%g", "1e-05"},
        {999999, "%g", "999999"},
        {1e+06, "%g", "1e+06"},
        {123456789, "%g", "1.23457e+08"},
        {1e300, "%g", "1e+300"},
        {5e-324, "%g", "4.94066e-324"},
        {0.1 + 0.2, "%.17g", "0.30000000000000004"},
        {2.5, "%.0f", "2"}, // round half to even, as C's printf
        {1.25, "%.1f", "1.2"},
        {1234.5, "%e", "1.234500e+03"},
        {1234.5, "%E", "1.234500E+03"},
        {1234.5, "%G", "1234.5"},
        {3.14159, "%5.1f", "  3.1"},
        {-2.5, "%5.1f", " -2.5"},
        {3.14159, "%-7.2f|", "3.14   |"},
        {3.5, "%07.2f", "0003.50"},
        {-3.5, "%07.2f", "-003.50"},
        {3.5, "%+g", "+3.5"},
        {1.0, "%#g", "1.00000"},
        {std::nan(""), "%g", "nan"},
        {std::nan(""), "%f", "nan"},
        {infinity, "%g", "inf"},
        {-infinity, "%g", "-inf"},
        {infinity, "%5.1f", "  inf"},
        {-infinity, "%G", "-INF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.format) + " " + std::to_string(row.value));
        EXPECT_EQ(row.expected, formatText(row.format, row.value));
    }
}

TEST(FormatTest, IntegerTextAndObjectTable)
{
    EXPECT_EQ("42  |", formatText("%-4d|", 42));
    EXPECT_EQ("00042", formatText("%05d", 42));
    EXPECT_EQ("-0042", formatText("%05d", -42));
    EXPECT_EQ("   42", formatText("%5d", 42));
    EXPECT_EQ("ff", formatText("%x", 255));
    EXPECT_EQ("FF", formatText("%X", 255));
    EXPECT_EQ("0xff", formatText("%#x", 255));
    // The bits of -1 are read as an unsigned 64-bit value, which gives sixteen f digits.
    EXPECT_EQ("ffffffffffffffff", formatText("%llx", -1LL));
    // INT_MIN has no positive counterpart in int, so its digits cannot be had by negating it as an
    // int.
    EXPECT_EQ("-2147483648", formatText("%d", INT_MIN));
    EXPECT_EQ("18446744073709551615", formatText("%llu", ULLONG_MAX));
    EXPECT_EQ("7", formatText("%u", 7u));
    EXPECT_EQ("2", formatText("%d", 2.9)); // a double read as an integer truncates, as a C cast
    EXPECT_EQ("A", formatText("%c", 65));
    EXPECT_EQ("100%", formatText("%d%%", 100));
    EXPECT_EQ("(null)", formatText("%@", static_cast<const NSObject*>(nullptr)));
    EXPECT_EQ("(null)", formatText("%@", Ref<NSString>()));
    EXPECT_EQ("Total: 12", formatText("%@: %d", "Total"_ns, 12));
    EXPECT_EQ("  abc|ab", formatText("%5s|%.2s", "abc", "abc"));
    EXPECT_EQ("caf\xC3\xA9", formatText("%s", std::string("caf\xC3\xA9")));
    // An unknown conversion is copied as it stands and needs no argument, whereas a known one
    // without an argument raises.
    EXPECT_EQ("%y", formatText("%y"));
    EXPECT_RAISES(formatText("%d %d", 1), NSInvalidArgumentException);
}

TEST(FormatTest, CheckedParsing)
{
    // Spaces around the number are accepted, but the rest of the text must belong to it: "12abc"
    // gives no value, not 12.
    EXPECT_EQ(std::optional<double>(12), ql::parseDouble(" 12 "));
    EXPECT_EQ(std::optional<double>(-350), ql::parseDouble("-3.5e2"));
    EXPECT_EQ(std::optional<double>(0.5), ql::parseDouble(".5"));
    EXPECT_EQ(std::nullopt, ql::parseDouble("12abc"));
    EXPECT_EQ(std::nullopt, ql::parseDouble(""));
    EXPECT_EQ(std::nullopt, ql::parseDouble("."));
    EXPECT_EQ(std::nullopt, ql::parseDouble("1,5"));
    EXPECT_EQ(std::nullopt, ql::parseDouble("--1"));
    // Too large a double becomes infinity, while an integer out of range gives no value.
    EXPECT_EQ(std::optional<double>(std::numeric_limits<double>::infinity()), ql::parseDouble("1e400"));
    EXPECT_EQ(std::optional<long long>(-42), ql::parseInteger("-42"));
    EXPECT_EQ(std::nullopt, ql::parseInteger("4.2"));
    EXPECT_EQ(std::nullopt, ql::parseInteger("99999999999999999999"));
    // The digits alone are one more than LLONG_MAX, so reading them as a positive number before
    // applying the sign would overflow.
    EXPECT_EQ(std::optional<long long>(LLONG_MIN), ql::parseInteger("-9223372036854775808"));
}

TEST(FormatTest, DoublesRoundTripThroughSeventeenDigits)
{
    // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
    std::mt19937_64 generator(20240601);
    std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 2000; ++i) {
        double value;
        // Even turns use random bit patterns, which reach extreme exponents; odd turns draw from
        // an everyday range. Patterns that are infinite or not a number are skipped.
        if (i % 2 == 0) {
            std::uint64_t bits = generator();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value))
                continue;
        } else {
            value = ordinary(generator);
        }
        // Seventeen significant digits are enough to tell any two doubles apart, so parsing must
        // restore the exact bits.
        std::string text = formatText("%.17g", value);
        std::optional<double> parsed = ql::parseDouble(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_TRUE(sameBits(value, *parsed)) << text;
    }
    for (double edge : {0.0, -0.0, std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max()}) {
        std::string text = formatText("%.17g", edge);
        std::optional<double> parsed = ql::parseDouble(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_TRUE(sameBits(edge, *parsed)) << text;
    }
}

TEST(FormatTest, NumbersIgnoreTheProcessLocale)
{
    auto render = [] {
        double parsed = "1234.5"_ns->doubleValue();
        // The prefix reader stops at " pt" and yields -71.25. "3,5" must read as 3 under both
        // locales, because the comma never counts as a decimal point; the comparison then adds a 1
        // to the text.
        return formatText("%g|%.2f|%f", parsed, ql::parseDouble("0.25").value_or(0), ql::doubleValueOfPrefix("-7.125e1 pt"))
            + "|" + std::to_string("3,5"_ns->doubleValue() == 3.0);
    };
    std::string underC;
    std::string underGerman;
    {
        // The guard restores the locale when the block ends, also when a failed assertion or the
        // skip leaves the test early.
        LocaleGuard guard;
        ASSERT_TRUE(guard.set("C"));
        underC = render();
        if (!guard.set("de_DE.UTF-8"))
            GTEST_SKIP() << "no de_DE.UTF-8 locale";
        // Makes sure the C library really uses a comma now; otherwise equal results would prove
        // nothing.
        ASSERT_EQ(',', *std::localeconv()->decimal_point);
        underGerman = render();
    }
    EXPECT_EQ("1234.5|0.25|-71.250000|1", underC);
    EXPECT_EQ(underC, underGerman);
}
