/*
 * Checks that boxed numbers behave by value whatever C type they were made from: equality,
 * hashing, ordering, text, type codes and scalar reads. Most tests walk a table whose rows sit
 * where a plain C conversion would give a wrong answer, such as signed against unsigned or 64-bit
 * integers against doubles. Equality and comparison are tried in both directions, so neither
 * operand's type may decide the result. The last tests cover building from a generic value,
 * sorting by selector, and copying.
 */
#include "platform/foundation/NSNumber.h"

#include "platform/foundation/NSArray.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestText.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// One more than LLONG_MAX and exact as a double. LLONG_MAX itself has no exact double and rounds
// up to this value, so a comparison made in double would call the two equal.
constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

TEST(NSNumberTest, EqualAcrossTypesAndHashAlike)
{
    struct Row {
        const char* name;
        Ref<NSNumber> a;
        Ref<NSNumber> b;
        bool equal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The unequal rows would come out equal after a careless conversion: -1 cast to unsigned is
    // UINT_MAX, and 2^53 + 1 cast to double is 2^53. 0.1f and 0.1 differ because each is the
    // nearest value in its own precision. NaN equals NaN here, unlike with the == operator.
    const Row rows[] = {
        {"1 and 1.0", NSNumber::numberWithInt(1), NSNumber::numberWithDouble(1.0), true},
        {"1 and 1.0f", NSNumber::numberWithLongLong(1), NSNumber::numberWithFloat(1.0f), true},
        {"YES and 1", NSNumber::numberWithBool(true), NSNumber::numberWithInt(1), true},
        {"'A' and 65", NSNumber::numberWithChar('A'), NSNumber::numberWithUnsignedShort(65), true},
        {"0.5f and 0.5", NSNumber::numberWithFloat(0.5f), NSNumber::numberWithDouble(0.5), true},
        {"-0.0 and 0", NSNumber::numberWithDouble(-0.0), NSNumber::numberWithInt(0), true},
        {"2^63 unsigned and as double", NSNumber::numberWithUnsignedLongLong(1ULL << 63), NSNumber::numberWithDouble(kTwoTo63), true},
        {"-2^63 and as double", NSNumber::numberWithLongLong(LLONG_MIN), NSNumber::numberWithDouble(-kTwoTo63), true},
        {"NaN and NaN", NSNumber::numberWithDouble(nan), NSNumber::numberWithFloat(std::nanf("")), true},
        {"0.1f and 0.1", NSNumber::numberWithFloat(0.1f), NSNumber::numberWithDouble(0.1), false},
        {"UINT_MAX and -1", NSNumber::numberWithUnsignedInt(UINT_MAX), NSNumber::numberWithInt(-1), false},
        {"ULLONG_MAX and -1", NSNumber::numberWithUnsignedLongLong(ULLONG_MAX), NSNumber::numberWithLongLong(-1), false},
        {"LLONG_MAX and 2^63", NSNumber::numberWithLongLong(LLONG_MAX), NSNumber::numberWithDouble(kTwoTo63), false},
        {"2^53+1 and 2^53", NSNumber::numberWithLongLong((1LL << 53) + 1), NSNumber::numberWithDouble(9007199254740992.0), false},
        {"1 and 1.5", NSNumber::numberWithInt(1), NSNumber::numberWithDouble(1.5), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.equal, row.a->isEqual(row.b.get()));
        EXPECT_EQ(row.equal, row.b->isEqual(row.a.get()));
        // Equal numbers must hash alike to work as the same dictionary key. Unequal ones may
        // collide, so nothing is asked of their hashes.
        if (row.equal) {
            EXPECT_EQ(row.a->hash(), row.b->hash());
        }
    }
}

TEST(NSNumberTest, CompareAcrossTypes)
{
    struct Row {
        const char* name;
        Ref<NSNumber> a;
        Ref<NSNumber> b;
        NSComparisonResult expected;
    };
    // Ordering has to follow the mathematical values: C would convert -1 to unsigned before
    // comparing it with 0u and find it larger. NaN gets a fixed place below -infinity, because
    // sorting needs an order in which every pair has an answer.
    const Row rows[] = {
        {"-1 < 0u", NSNumber::numberWithInt(-1), NSNumber::numberWithUnsignedInt(0), NSOrderedAscending},
        {"UINT_MAX > -1", NSNumber::numberWithUnsignedInt(UINT_MAX), NSNumber::numberWithInt(-1), NSOrderedDescending},
        {"ULLONG_MAX > LLONG_MAX", NSNumber::numberWithUnsignedLongLong(ULLONG_MAX), NSNumber::numberWithLongLong(LLONG_MAX),
         NSOrderedDescending},
        {"-0.5 < 0", NSNumber::numberWithDouble(-0.5), NSNumber::numberWithInt(0), NSOrderedAscending},
        {"2.5f > 2", NSNumber::numberWithFloat(2.5f), NSNumber::numberWithShort(2), NSOrderedDescending},
        {"2^53+1 > 2^53 as double", NSNumber::numberWithLongLong((1LL << 53) + 1), NSNumber::numberWithDouble(9007199254740992.0),
         NSOrderedDescending},
        {"1e20 > ULLONG_MAX", NSNumber::numberWithDouble(1e20), NSNumber::numberWithUnsignedLongLong(ULLONG_MAX), NSOrderedDescending},
        {"-inf < INT_MIN", NSNumber::numberWithDouble(-INFINITY), NSNumber::numberWithInt(INT_MIN), NSOrderedAscending},
        {"NaN before everything", NSNumber::numberWithDouble(NAN), NSNumber::numberWithDouble(-INFINITY), NSOrderedAscending},
        {"3 = 3.0", NSNumber::numberWithUnsignedChar(3), NSNumber::numberWithDouble(3.0), NSOrderedSame},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, row.a->compare(*row.b));
        // Swapping the operands must mirror the result. Negation does this because ascending and
        // descending are opposite values around zero, so NSOrderedSame stays as it is.
        EXPECT_EQ(static_cast<NSComparisonResult>(-row.expected), row.b->compare(*row.a));
    }
}

TEST(NSNumberTest, StringValue)
{
    struct Row {
        Ref<NSNumber> number;
        const char* expected;
    };
    // Floats show up to seven significant digits, so a third prints as 0.3333333, while the double
    // keeps sixteen. Whole doubles print without a decimal point, negative zero keeps its sign,
    // and characters and booleans print as numbers.
    const Row rows[] = {
        {NSNumber::numberWithFloat(0.5f), "0.5"},
        {NSNumber::numberWithFloat(0.1f), "0.1"},
        {NSNumber::numberWithFloat(FLT_MAX), "3.402823e+38"},
        {NSNumber::numberWithFloat(1.0f / 3), "0.3333333"},
        {NSNumber::numberWithDouble(1e20), "1e+20"},
        {NSNumber::numberWithDouble(-0.0), "-0"},
        {NSNumber::numberWithDouble(0.1), "0.1"},
        {NSNumber::numberWithDouble(1.0 / 3), "0.3333333333333333"},
        {NSNumber::numberWithDouble(123456789012.0), "123456789012"},
        {NSNumber::numberWithDouble(72), "72"},
        {NSNumber::numberWithDouble(INFINITY), "inf"},
        {NSNumber::numberWithInt(INT_MIN), "-2147483648"},
        {NSNumber::numberWithUnsignedLongLong(ULLONG_MAX), "18446744073709551615"},
        {NSNumber::numberWithLongLong(LLONG_MIN), "-9223372036854775808"},
        {NSNumber::numberWithChar(-5), "-5"},
        {NSNumber::numberWithUnsignedChar(200), "200"},
        {NSNumber::numberWithBool(true), "1"},
        {NSNumber::numberWithBool(false), "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.expected, text(row.number->stringValue()));
        EXPECT_EQ(row.expected, text(row.number->description()));
        // The raw characters are a third route to the same text, and must agree with stringValue
        // and description.
        EXPECT_EQ(row.expected, text(NSString::stringWithCharacters(row.number->stringValueCharacters())));
    }
}

TEST(NSNumberTest, TypeCodes)
{
    struct Row {
        Ref<NSNumber> number;
        const char* type;
    };
    // Lower case marks signed integer types and upper case the unsigned ones. "l" and "q" stay
    // apart even on platforms where long and long long have the same size, so the code records the
    // type used to create the number, not its width.
    const Row rows[] = {
        {NSNumber::numberWithChar(1), "c"},          {NSNumber::numberWithShort(1), "s"},
        {NSNumber::numberWithInt(1), "i"},           {NSNumber::numberWithLong(1), "l"},
        {NSNumber::numberWithLongLong(1), "q"},      {NSNumber::numberWithUnsignedChar(1), "C"},
        {NSNumber::numberWithUnsignedShort(1), "S"}, {NSNumber::numberWithUnsignedInt(1), "I"},
        {NSNumber::numberWithUnsignedLong(1), "L"},  {NSNumber::numberWithUnsignedLongLong(1), "Q"},
        {NSNumber::numberWithFloat(1), "f"},         {NSNumber::numberWithDouble(1), "d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // Both sides are C strings, so the contents are compared; EXPECT_EQ would compare the
        // pointers.
        EXPECT_STREQ(row.type, row.number->objCType());
    }
}

TEST(NSNumberTest, ScalarReadsConvertAsACastWould)
{
    Ref<NSNumber> number = NSNumber::numberWithDouble(-2.75);
    // Conversion cuts toward zero, so -2.75 gives -2 and not -3.
    EXPECT_EQ(-2, number->intValue());
    EXPECT_EQ(-2.75f, number->floatValue());
    EXPECT_TRUE(number->boolValue());
    EXPECT_FALSE(NSNumber::numberWithDouble(0.0)->boolValue());
    // With a 16-bit short, 70000 wraps to 70000 - 65536 = 4464 and does not stop at the largest
    // short.
    EXPECT_EQ(static_cast<short>(70000), NSNumber::numberWithInt(70000)->shortValue());
}

TEST(NSNumberTest, OnlyNumericValuesBecomeNumbers)
{
    // The factory answers null for a value that is not numeric, or for an empty one, so callers
    // have to check its result.
    EXPECT_EQ(nullptr, NSNumber::numberWithValue(Value::ofPoint(NSMakePoint(1, 2))));
    EXPECT_EQ(nullptr, NSNumber::numberWithValue(Value()));
    Ref<NSNumber> number = NSNumber::numberWithValue(Value::ofUnsignedShort(7));
    ASSERT_TRUE(number);
    // The number keeps the type of the value it came from; an unsigned short is not widened to
    // int.
    EXPECT_STREQ("S", number->objCType());
    // Direct construction has no null to return, so it raises instead. The text "7" is not parsed
    // into a number.
    EXPECT_RAISES(make<NSNumber>(Value::ofCString("7")), NSInvalidArgumentException);
}

TEST(NSNumberTest, SortsBySelectorAcrossTypes)
{
    Ref<NSArray> numbers = NSArray::arrayWithObjects(
        {NSNumber::numberWithInt(10), NSNumber::numberWithDouble(9.5), NSNumber::numberWithUnsignedChar(100)});
    // Sorted as text the order would be 10, 100, 9.5, so the expected one shows that compare:
    // works on values across int, double and unsigned char.
    Ref<NSArray> sorted = numbers->sortedArrayUsingSelector(SEL("compare:"));
    EXPECT_EQ("9.5", text(sorted->objectAtIndex(0)->description()));
    EXPECT_EQ("10", text(sorted->objectAtIndex(1)->description()));
    EXPECT_EQ("100", text(sorted->objectAtIndex(2)->description()));
}

TEST(NSNumberTest, NumbersAreNotOtherValues)
{
    EXPECT_FALSE(NSNumber::numberWithInt(1)->isEqual("1"_ns.get()));
    EXPECT_FALSE(NSNumber::numberWithInt(1)->isEqual(nullptr));
    Ref<NSNumber> number = NSNumber::numberWithInt(5);
    // Copying a number gives back the same object, so code must not count on a copy having an
    // address of its own.
    EXPECT_EQ(number.get(), number->copy().get());
}
