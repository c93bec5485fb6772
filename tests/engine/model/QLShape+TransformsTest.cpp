#include "engine/model/QLShape.h"

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(QLShapeTransformsTest, ConversionBetweenCousinsGoesThroughTheirCommonAncestor)
{
    Tree tree;
    NSPoint point = NSMakePoint(1.5f, -2);
    NSPoint world = tree.a1->convertPointToShape(point, nullptr);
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
    NSSize vector = shape->convertVectorToShape(NSMakeSize(1, 0), nullptr);
    EXPECT_NEAR(0, vector.width, geometryTolerance);
    EXPECT_NEAR(1, vector.height, geometryTolerance);
    NSSize size = shape->convertSizeToShape(NSMakeSize(4, 2), nullptr);
    EXPECT_NEAR(2, size.width, geometryTolerance);
    EXPECT_NEAR(4, size.height, geometryTolerance);
    EXPECT_RECT_NEAR(NSMakeRect(9, -2, 2, 4), shape->boundsInParentCoords());
}
