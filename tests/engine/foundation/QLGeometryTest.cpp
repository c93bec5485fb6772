/*
 * Fixes the edge rules of the rectangle and size functions: which rectangles count as empty, which
 * edges belong to a rectangle, and how zero or undefined sizes behave. Where a ql variant differs
 * from the platform function on purpose, both are called with the same rectangles so that the
 * difference stands out.
 */
#include "engine/foundation/QLGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares each component with the few units of rounding that EXPECT_FLOAT_EQ allows, so a failure
// names the component that is off.
void expectRect(NSRect expected, NSRect actual)
{
    EXPECT_FLOAT_EQ(expected.origin.x, actual.origin.x);
    EXPECT_FLOAT_EQ(expected.origin.y, actual.origin.y);
    EXPECT_FLOAT_EQ(expected.size.width, actual.size.width);
    EXPECT_FLOAT_EQ(expected.size.height, actual.size.height);
}

} // namespace

TEST(QLGeometryTest, RectFromPointsOrdersCorners)
{
    // The smaller coordinates, 2 and 5, form the origin, and the differences 10 - 2 and 8 - 5 the
    // size.
    expectRect(NSMakeRect(2, 5, 8, 3), ql::RectFromPoints(NSMakePoint(10, 5), NSMakePoint(2, 8)));
}

TEST(QLGeometryTest, RectFromPointArrayCoversAllPoints)
{
    NSPoint points[] = {{3, 4}, {-1, 7}, {5, -2}};
    // x runs from -1 to 5 and y from -2 to 7, hence a size of 6 by 9.
    expectRect(NSMakeRect(-1, -2, 6, 9), ql::RectFromPointArray(points, 3));
    // With a count of zero the array's contents play no part.
    expectRect(NSZeroRect, ql::RectFromPointArray(points, 0));
}

TEST(QLGeometryTest, PointsFromRectGoesRoundCounterClockwise)
{
    // The caller provides room for the four corners.
    NSPoint points[4];
    ql::PointsFromRect(NSMakeRect(1, 2, 3, 4), points);
    EXPECT_EQ(NSMakePoint(1, 2), points[0]);
    EXPECT_EQ(NSMakePoint(4, 2), points[1]);
    EXPECT_EQ(NSMakePoint(4, 6), points[2]);
    EXPECT_EQ(NSMakePoint(1, 6), points[3]);
}

TEST(QLGeometryTest, UnionEvenIfEmptyCountsEmptyRectangles)
{
    // The empty rectangle at the origin still pulls the union out to (0, 0); NSUnionRect below
    // ignores it.
    expectRect(NSMakeRect(0, 0, 15, 15), QLUnionRectEvenIfEmpty(NSMakeRect(0, 0, 0, 0), NSMakeRect(10, 10, 5, 5)));
    expectRect(NSMakeRect(10, 10, 5, 5), NSUnionRect(NSMakeRect(0, 0, 0, 0), NSMakeRect(10, 10, 5, 5)));
}

TEST(QLGeometryTest, IntersectsEvenIfEmptyLetsLinesAndPointsHit)
{
    struct Row {
        const char* name;
        NSRect a;
        NSRect b;
        bool expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A size that is zero, negative or not a number does not stop a hit as long as the origin lies
    // inside. The max edge is outside, so a point at x = 10 misses a rectangle from 0 to 10.
    const Row rows[] = {
        {"point inside", NSMakeRect(5, 5, 0, 0), NSMakeRect(0, 0, 10, 10), true},
        {"horizontal line", NSMakeRect(-5, 5, 20, 0), NSMakeRect(0, 0, 10, 10), true},
        {"negative size", NSMakeRect(5, 5, -3, -3), NSMakeRect(0, 0, 10, 10), true},
        {"undefined size", NSMakeRect(5, 5, nan, nan), NSMakeRect(0, 0, 10, 10), true},
        {"point outside", NSMakeRect(20, 20, 0, 0), NSMakeRect(0, 0, 10, 10), false},
        {"touching the max edge", NSMakeRect(10, 5, 0, 0), NSMakeRect(0, 0, 10, 10), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, QLIntersectsRectEvenIfEmpty(row.a, row.b));
    }
    EXPECT_FALSE(NSIntersectsRect(NSMakeRect(5, 5, 0, 0), NSMakeRect(0, 0, 10, 10)));
}

TEST(QLGeometryTest, SizeNormalizeOfZeroIsZero)
{
    // A zero size has no length to divide by and must come back as zero, not as NaN.
    EXPECT_EQ(NSZeroSize, ql::SizeNormalize(NSZeroSize));
    NSSize unit = ql::SizeNormalize(NSMakeSize(3, 4));
    EXPECT_FLOAT_EQ(0.6f, unit.width);
    EXPECT_FLOAT_EQ(0.8f, unit.height);
    EXPECT_FLOAT_EQ(5, ql::SizeMagnitude(NSMakeSize(3, 4)));
}

TEST(QLGeometryTest, PlatformRectangleRules)
{
    NSRect r = NSMakeRect(0, 0, 10, 10);
    // The min edges belong to the rectangle, the max edges do not.
    EXPECT_TRUE(NSPointInRect(NSMakePoint(0, 0), r));
    EXPECT_FALSE(NSPointInRect(NSMakePoint(10, 5), r));
    EXPECT_FALSE(NSPointInRect(NSMakePoint(5, 10), r));
    EXPECT_TRUE(NSIsEmptyRect(NSMakeRect(0, 0, 0, 5)));
    EXPECT_TRUE(NSIsEmptyRect(NSMakeRect(0, 0, -1, 5)));
    expectRect(NSMakeRect(1, 2, 8, 6), NSInsetRect(r, 1, 2));
    // Min edges round down and max edges up: x from 0.2 to 2.7 becomes 0 to 3, and y from -0.5 to
    // 2.7 becomes -1 to 3.
    expectRect(NSMakeRect(0, -1, 3, 4), NSIntegralRect(NSMakeRect(0.2f, -0.5f, 2.5f, 3.2f)));
    // With no width there is nothing to round, so even the origin becomes zero.
    expectRect(NSZeroRect, NSIntegralRect(NSMakeRect(1, 1, 0, 3)));
}
