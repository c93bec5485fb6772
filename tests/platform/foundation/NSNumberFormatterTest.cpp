/*
 * Formats numbers with spreadsheet-like patterns and compares the resulting text, covering
 * rounding, grouping, signs, separators and colour. A table pairs patterns with numbers, while the
 * other tests change one formatter step by step, so their later expectations depend on the setters
 * called before. Two helpers build a formatter from a pattern and turn its result into a plain
 * string. A subclass overrides the colour hook to show when the formatter asks for red.
 */
#include "platform/foundation/NSNumberFormatter.h"

#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A null result becomes "nil", so a refused value shows up as a readable mismatch instead of a
// null dereference.
std::string formatted(const NSNumberFormatter& formatter, const Ref<NSNumber>& number)
{
    Ref<NSString> text = formatter.stringForObjectValue(number.get());
    return text ? text->UTF8String() : "nil";
}

Ref<NSNumberFormatter> formatterWithFormat(const char* format)
{
    auto formatter = make<NSNumberFormatter>();
    formatter->setFormat(*NSString::stringWithUTF8String(format));
    return formatter;
}

// Counts how often the formatter asks for its red.
class RedCountingFormatter : public NSNumberFormatter {
    QL_OBJECT(RedCountingFormatter, NSNumberFormatter)
protected:
    RedCountingFormatter() = default;
    RedCountingFormatter(const RedCountingFormatter&) = default;

public:
    // Returns a string in place of a colour object, which lets the test recognise the attribute by
    // its text. The method is const, hence the mutable counter.
    Ref<NSObject> _redColor() const override
    {
        ++redRequests;
        return "red"_ns;
    }
    mutable int redRequests = 0;
};

} // namespace

TEST(NSNumberFormatterTest, Formats)
{
    struct Row {
        const char* format;
        Ref<NSNumber> number;
        const char* expected;
    };
    // A pattern holds up to three parts split by semicolons: positive, then negative, or positive,
    // zero and negative. The negative part supplies its own sign, so -4 with "<0>" gives "<4>"
    // without a minus. Rounding can add a digit and with it a separator: 999.995 becomes 1,000.00.
    // The 64-bit rows have to keep their integer digits, since 9007199254740993 is 2^53 + 1 and a
    // double would turn it into ...992.
    const Row rows[] = {
        {"#,##0.00", NSNumber::numberWithDouble(1234.5), "1,234.50"},
        {"#,##0.00", NSNumber::numberWithDouble(-1234.5), "-1,234.50"},
        {"#,##0.00;(#,##0.00)", NSNumber::numberWithDouble(-1234.5), "(1,234.50)"},
        {"$ #,##0.00;[Red]($ #,##0.00)", NSNumber::numberWithDouble(-9999.99), "($ 9,999.99)"},
        {"#,##0.##", NSNumber::numberWithDouble(1234.5), "1,234.5"},
        {"#,##0.##", NSNumber::numberWithInt(1234), "1,234"},
        {"#,##0", NSNumber::numberWithDouble(1234567.891), "1,234,568"},
        {"#,##0.00", NSNumber::numberWithDouble(999.995), "1,000.00"},
        // Rounding works on the digits of the shortest text, half away from zero.
        {"0.00", NSNumber::numberWithDouble(2.675), "2.68"},
        {"0.00", NSNumber::numberWithFloat(2.675f), "2.68"},
        {"0.0", NSNumber::numberWithDouble(0.05), "0.1"},
        {"0.0", NSNumber::numberWithDouble(0.95), "1.0"},
        {"0", NSNumber::numberWithDouble(-0.5), "-1"},
        // A negative number that rounds to zero takes the positive format.
        {"0.00;(0.00)", NSNumber::numberWithDouble(-0.001), "0.00"},
        {"#", NSNumber::numberWithInt(0), "0"},
        {"#.##", NSNumber::numberWithDouble(0.001), "0"},
        {".00", NSNumber::numberWithDouble(0.5), ".50"},
        {"000", NSNumber::numberWithInt(7), "007"},
        {"0.00", NSNumber::numberWithInt(5), "5.00"},
        {"#,##0", NSNumber::numberWithLongLong(9007199254740993LL), "9,007,199,254,740,993"},
        {"#,##0", NSNumber::numberWithLongLong(std::numeric_limits<long long>::min()),
         "-9,223,372,036,854,775,808"},
        {"#,##0", NSNumber::numberWithUnsignedLongLong(18446744073709551615ULL), "18,446,744,073,709,551,615"},
        {"0.00 USD", NSNumber::numberWithInt(3), "3.00 USD"},
        {"Total: 0.", NSNumber::numberWithInt(3), "Total: 3."},
        {"0;zero;<0>", NSNumber::numberWithInt(-4), "<4>"},
        // Halves on either side of zero, negative zero, and values beyond any integer type.
        {"0.00", NSNumber::numberWithDouble(1.005), "1.01"},
        {"#,##0.00", NSNumber::numberWithDouble(-0.005), "-0.01"},
        {"#,##0.00", NSNumber::numberWithDouble(-0.0), "0.00"},
        {"#,##0.00;(#,##0.00)", NSNumber::numberWithDouble(-999.995), "(1,000.00)"},
        {"#,##0.00", NSNumber::numberWithDouble(1.5e21), "1,500,000,000,000,000,000,000.00"},
        {"000.0#", NSNumber::numberWithDouble(5e-324), "000.0"},
        {"#,##0.000000", NSNumber::numberWithDouble(123456789.125), "123,456,789.125000"},
        {"#", NSNumber::numberWithDouble(0.4), "0"},
        {"0.00", NSNumber::numberWithDouble(0.125), "0.13"},
        {"#,##0.00", NSNumber::numberWithDouble(999999999999.995), "1,000,000,000,000.00"},
        // Past 15 digits the double nearest the literal reads back as ...99.994.
        {"#,##0.00", NSNumber::numberWithDouble(9999999999999.995), "9,999,999,999,999.99"},
        {"0.0", NSNumber::numberWithDouble(0.1 + 0.2), "0.3"},
        {"#,##0.00", NSNumber::numberWithDouble(std::nan("")), "NaN"},
        {"#,##0.00", NSNumber::numberWithDouble(-INFINITY), "-Infinity"},
        {"n/a", NSNumber::numberWithInt(3), "n/a"},
    };
    for (const Row& row : rows) {
        // Several rows share a pattern, so the trace needs the number as well to tell which one
        // failed.
        SCOPED_TRACE(std::string(row.format) + " with " + row.number->description()->UTF8String());
        EXPECT_EQ(row.expected, formatted(*formatterWithFormat(row.format), row.number));
    }
}

TEST(NSNumberFormatterTest, FormatPartsAndDefaults)
{
    auto formatter = make<NSNumberFormatter>();
    // format() reports the positive and negative parts, here the built-in default with two
    // optional decimals.
    EXPECT_EQ("#,##0.##;-#,##0.##", formatter->format()->UTF8String());
    EXPECT_EQ("1,234.57", formatted(*formatter, NSNumber::numberWithDouble(1234.567)));
    formatter->setFormat(*"0.00"_ns);
    // With a single part given, the negative one is the positive with a minus in front.
    EXPECT_EQ("0.00;-0.00", formatter->format()->UTF8String());
    EXPECT_FALSE(formatter->hasThousandSeparators());
    formatter->setFormat(*"#,##0;zero;(#,##0)"_ns);
    // The middle part of three is for zero and is left out of what format() returns.
    EXPECT_EQ("#,##0;(#,##0)", formatter->format()->UTF8String());
    // The comma in the pattern switches separators on, just as its absence switched them off
    // above.
    EXPECT_TRUE(formatter->hasThousandSeparators());
}

TEST(NSNumberFormatterTest, SeparatorsComeFromTheSettings)
{
    auto formatter = formatterWithFormat("#,##0.00");
    // The comma and dot inside a pattern are fixed marks for grouping and decimals; the settings
    // decide which text appears in their place. That is why the two can be swapped without
    // touching the pattern.
    formatter->setThousandSeparator(*"."_ns);
    formatter->setDecimalSeparator(*","_ns);
    EXPECT_EQ("1.234,50", formatted(*formatter, NSNumber::numberWithDouble(1234.5)));
    formatter->setThousandSeparator(*"'"_ns);
    EXPECT_EQ("1'234'567,00", formatted(*formatter, NSNumber::numberWithInt(1234567)));
    // Marks of any length, or none, at every third digit from the right, padding zeros too.
    formatter->setThousandSeparator(*"\u2009\u2009"_ns);
    formatter->setDecimalSeparator(*" dec "_ns);
    EXPECT_EQ("12\u2009\u2009345 dec 60", formatted(*formatter, NSNumber::numberWithDouble(12345.6)));
    // An empty separator leaves the digits unbroken even though the pattern still asks for
    // grouping.
    formatter->setThousandSeparator(*""_ns);
    EXPECT_EQ("-1000000 dec 00", formatted(*formatter, NSNumber::numberWithInt(-1000000)));
    // Seven required zeros pad 5 to 0000005, which is then grouped from the right as 0'000'005.
    // The pattern has no decimals, so the " dec " separator set earlier does not appear.
    formatter->setPositiveFormat(*"0,000,000"_ns);
    formatter->setThousandSeparator(*"'"_ns);
    EXPECT_EQ("0'000'005", formatted(*formatter, NSNumber::numberWithInt(5)));
    // Digits beyond those in the pattern are kept and grouped too, so the pattern sets a minimum
    // width, not a maximum.
    EXPECT_EQ("12'345'678", formatted(*formatter, NSNumber::numberWithInt(12345678)));
    EXPECT_EQ("999", formatted(*formatterWithFormat("#,##0"), NSNumber::numberWithInt(999)));
    formatter->setPositiveFormat(*"#,##0.00"_ns);
    formatter->setDecimalSeparator(*","_ns);
    // Turning the flag off wins over the comma in the current pattern.
    formatter->setHasThousandSeparators(false);
    EXPECT_EQ("1234567,00", formatted(*formatter, NSNumber::numberWithInt(1234567)));
    // A new format replaces the one the formatter has taken apart already.
    formatter->setPositiveFormat(*"0.0"_ns);
    EXPECT_EQ("1234567,0", formatted(*formatter, NSNumber::numberWithInt(1234567)));
    formatter->setNegativeFormat(*"<0>"_ns);
    // -2.5 rounds half away from zero to -3, and the negative part shows the sign as angle
    // brackets.
    EXPECT_EQ("<3>", formatted(*formatter, NSNumber::numberWithDouble(-2.5)));
}

TEST(NSNumberFormatterTest, OnlyNumbersAreFormatted)
{
    auto formatter = make<NSNumberFormatter>();
    EXPECT_EQ(nullptr, formatter->stringForObjectValue(nullptr));
    // A string is refused even when its text reads as a number; no parsing is attempted.
    EXPECT_EQ(nullptr, formatter->stringForObjectValue("12"_ns.get()));
}

TEST(NSNumberFormatterTest, RedAsksTheRedHook)
{
    auto formatter = make<RedCountingFormatter>();
    formatter->setFormat(*"#,##0.00;[Red](#,##0.00)"_ns);
    EXPECT_EQ("(5.00)", formatted(*formatter, NSNumber::numberWithInt(-5)));
    // Plain text carries no colour, so "[Red]" is dropped from the output and the hook is not
    // called.
    EXPECT_EQ(0, formatter->redRequests);

    auto base = NSDictionary::dictionaryWithKeysAndObjects({{"NSFont"_ns, "Helvetica"_ns}});
    // The attributes passed in are the base to which the colour is added: the font must survive
    // beside NSColor.
    Ref<NSAttributedString> negative = formatter->attributedStringForObjectValue(NSNumber::numberWithInt(-5).get(), base.get());
    ASSERT_TRUE(negative);
    EXPECT_EQ("(5.00)", negative->string()->UTF8String());
    EXPECT_EQ(1, formatter->redRequests);
    EXPECT_EQ("red", ref_cast<NSString>(negative->attributeAtIndex(*"NSColor"_ns, 0))->UTF8String());
    EXPECT_EQ("Helvetica", ref_cast<NSString>(negative->attributeAtIndex(*"NSFont"_ns, 0))->UTF8String());

    Ref<NSAttributedString> positive = formatter->attributedStringForObjectValue(NSNumber::numberWithInt(5).get(), base.get());
    EXPECT_EQ(nullptr, positive->attributeAtIndex(*"NSColor"_ns, 0));
    // The positive part has no "[Red]", so the count stays at 1 from the negative number before.
    EXPECT_EQ(1, formatter->redRequests);

    // The platform formatter has no red of its own.
    auto plain = formatterWithFormat("[Red]0");
    EXPECT_EQ(nullptr, plain->attributedStringForObjectValue(NSNumber::numberWithInt(1).get(), nullptr)->attributeAtIndex(*"NSColor"_ns, 0));
}

TEST(NSNumberFormatterTest, OutputIgnoresTheProcessLocale)
{
    auto formatter = formatterWithFormat("#,##0.00");
    // Formatted before the locale changes, as the reference for the second result.
    std::string before = formatted(*formatter, NSNumber::numberWithDouble(1234.5));
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so it is copied
    // first.
    std::string saved = previous ? previous : "C";
    // The second locale is tried only if the first is not installed. A failed setlocale changes
    // nothing, so skipping here needs no restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    std::string after = formatted(*formatter, NSNumber::numberWithDouble(1234.5));
    // The locale belongs to the whole process; it is put back before comparing so that later tests
    // run under the old one.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(before, after);
}

TEST(NSNumberFormatterTest, CopiesKeepTheSettings)
{
    auto formatter = formatterWithFormat("0.0;(0.0)");
    formatter->setDecimalSeparator(*","_ns);
    auto copy = copyObject(formatter);
    // Changing the original after the copy shows that the two are independent. The copy still has
    // both the parenthesised negative part and the comma, giving "(1,5)" for -1.5.
    formatter->setFormat(*"0"_ns);
    EXPECT_EQ("(1,5)", formatted(*copy, NSNumber::numberWithDouble(-1.5)));
}
