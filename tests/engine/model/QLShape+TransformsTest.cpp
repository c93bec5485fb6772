/*
 * Checks the conversion of points, vectors, sizes and rectangles between the coordinates of
 * shapes, where a null shape stands for the world. Results of the direct route are compared with
 * those of a longer one: by way of the world for cousins, and by way of the full transform for the
 * bounds of a shape that is only moved.
 */
#include "engine/model/QLShape.h"

#include "engine/graphics/QLTransform.h"

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(QLShapeTransformsTest, ConversionBetweenCousinsGoesThroughTheirCommonAncestor)
{
    Tree tree;
    NSPoint point = NSMakePoint(1.5f, -2);
    NSPoint world = tree.a1->convertPointToShape(point, nullptr);
    // The expected point is made in two steps, up to the world and down into b1, so it does not
    // depend on the direct conversion under test.
    NSPoint expected = tree.b1->convertPointFromShape(world, nullptr);
    EXPECT_POINT_NEAR(expected, tree.a1->convertPointToShape(point, tree.b1.get()));
    EXPECT_POINT_NEAR(point, tree.a1->convertPointFromShape(expected, tree.b1.get()));
    EXPECT_POINT_NEAR(point, tree.a1->convertPointToShape(point, tree.a1.get()));
}

TEST(QLShapeTransformsTest, RotatedShapeConvertsPointsVectorsSizesAndRectangles)
{
    Ref<QLShape> shape = shapeWithFrame(10, 0, 4, 2);
    shape->setRoll(90);
    EXPECT_POINT_NEAR(NSMakePoint(10, 1), shape->convertPointToShape(NSMakePoint(1, 0), nullptr));
    // A vector is turned but not translated, so the 10 of the shape's position does not appear. A
    // size comes out positive with its sides swapped.
    NSSize vector = shape->convertVectorToShape(NSMakeSize(1, 0), nullptr);
    EXPECT_NEAR(0, vector.width, geometryTolerance);
    EXPECT_NEAR(1, vector.height, geometryTolerance);
    NSSize size = shape->convertSizeToShape(NSMakeSize(4, 2), nullptr);
    EXPECT_NEAR(2, size.width, geometryTolerance);
    EXPECT_NEAR(4, size.height, geometryTolerance);
    EXPECT_RECT_NEAR(NSMakeRect(9, -2, 2, 4), shape->boundsInParentCoords());
}

// A shape that is only moved gives the bounds in its parent that its transform gives, to the bit,
// whatever the signs of its sizes and moves.
TEST(QLShapeTransformsTest, BoundsOfAMovedShapeAreThoseItsTransformGives)
{
    struct Row {
        float x, y, width, height, translationX, translationY;
    };
    // The magnitudes lie far apart so that a different order of additions would round differently:
    // near 1e6 neighbouring floats are 0.0625 apart, more than the whole width of 0.001 in the
    // last row.
    const Row rows[] = {
        {10, 20, 30, 40, 0, 0},
        {10.1f, -20.3f, -30.7f, 40.9f, -0.0f, -0.0f},
        {0.1f, 0.2f, 0.3f, -0.7f, 612.37f, -791.9f},
        {-1e6f, 3.3f, 1e-3f, 2e5f, 1e-7f, -123456.78f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << " " << row.y << " " << row.translationX << " " << row.translationY);
        Ref<QLShape> shape = shapeWithFrame(row.translationX, row.translationY, row.width, row.height);
        shape->setLocationX(row.x);
        shape->setLocationY(row.y);
        // If this did not hold, the comparison below would not cover the case of a shape that is
        // only moved.
        ASSERT_TRUE(shape->isOnlyTranslated());
        EXPECT_EQ(shape->transform()->transformRect(shape->bounds()), shape->boundsInParentCoords());
    }
}
