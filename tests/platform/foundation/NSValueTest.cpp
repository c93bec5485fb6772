/*
 * Checks that NSValue wraps points, sizes, rectangles and ranges, reports their type and
 * description, and returns the same structure it was given. Equality and hashing are tested
 * separately, since both must follow the wrapped type as well as the numbers.
 */
#include "platform/foundation/NSValue.h"

#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestText.h"

TEST(NSValueTest, GeometryValues)
{
    struct Row {
        Ref<NSValue> value;
        const char* type;
        const char* description;
    };
    const Row rows[] = {
        {NSValue::valueWithPoint(NSMakePoint(1.5f, -2)), "{_NSPoint=ff}", "NSPoint: {1.5, -2}"},
        {NSValue::valueWithSize(NSMakeSize(72, 36)), "{_NSSize=ff}", "NSSize: {72, 36}"},
        {NSValue::valueWithRect(NSMakeRect(0, 10, 612, 792)), "{_NSRect={_NSPoint=ff}{_NSSize=ff}}",
         "NSRect: {{0, 10}, {612, 792}}"},
        {NSValue::valueWithRange(NSMakeRange(3, 4)), "{_NSRange=II}", "NSRange: {3, 4}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_STREQ(row.type, row.value->objCType());
        EXPECT_EQ(row.description, text(row.value->description()));
        // A value can be its own copy, so copy() returns the same object.
        EXPECT_EQ(row.value.get(), row.value->copy().get());
    }
    // These reads go by index, so the order of the rows above must match the accessors.
    EXPECT_EQ(NSMakePoint(1.5f, -2), rows[0].value->pointValue());
    EXPECT_EQ(NSMakeSize(72, 36), rows[1].value->sizeValue());
    EXPECT_EQ(NSMakeRect(0, 10, 612, 792), rows[2].value->rectValue());
    EXPECT_EQ(NSMakeRange(3, 4), rows[3].value->rangeValue());
}

TEST(NSValueTest, EqualityFollowsTypeAndContents)
{
    Ref<NSValue> point = NSValue::valueWithPoint(NSMakePoint(1, 2));
    EXPECT_TRUE(point->isEqual(NSValue::valueWithPoint(NSMakePoint(1, 2)).get()));
    EXPECT_EQ(point->hash(), NSValue::valueWithPoint(NSMakePoint(1, 2))->hash());
    EXPECT_FALSE(point->isEqual(NSValue::valueWithPoint(NSMakePoint(1, 3)).get()));
    // The same two floats in a size are not equal to a point, because the type is compared too.
    EXPECT_FALSE(point->isEqual(NSValue::valueWithSize(NSMakeSize(1, 2)).get()));
    EXPECT_FALSE(point->isEqual(NSNumber::numberWithInt(1).get()));
    EXPECT_FALSE(point->isEqual(nullptr));
    Ref<NSValue> zero = NSValue::valueWithRect(NSMakeRect(0, 0, 0, 0));
    // Negative zero equals zero but has different bits, so neither equality nor the hash can work
    // on raw bytes.
    Ref<NSValue> negativeZero = NSValue::valueWithRect(NSMakeRect(-0.0f, 0, 0, 0));
    EXPECT_TRUE(zero->isEqual(negativeZero.get()));
    EXPECT_EQ(zero->hash(), negativeZero->hash());
    EXPECT_TRUE(NSValue::valueWithRange(NSMakeRange(1, 2))->isEqual(NSValue::valueWithRange(NSMakeRange(1, 2)).get()));
    EXPECT_FALSE(NSValue::valueWithRange(NSMakeRange(1, 2))->isEqual(NSValue::valueWithRange(NSMakeRange(2, 1)).get()));
}
