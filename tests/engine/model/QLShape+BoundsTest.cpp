/*
 * Checks that a drawn stroke widens the marked bounds, that setting them reverses this, and how
 * children's frames are united.
 */
#include "engine/model/QLShape.h"

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(QLShapeBoundsTest, MarkedBoundsIncludeTheOuterHalfOfADrawnStroke)
{
    Ref<QLShape> shape = shapeWithFrame(0, 0, 20, 10);
    shape->setLineWidth(4);
    EXPECT_EQ(shape->bounds(), shape->markedBounds());
    shape->setDrawsStroke(true);
    // Half of the line width of 4 lies outside, so each side moves out by 2.
    EXPECT_EQ(NSMakeRect(-12, -7, 24, 14), shape->markedBounds());
    shape->setMarkedBounds(NSMakeRect(0, 0, 24, 14));
    EXPECT_EQ(NSMakeRect(2, 2, 20, 10), shape->bounds());
}

TEST(QLShapeBoundsTest, BoundsOfChildrenCountEmptyChildren)
{
    Ref<QLShape> group = QLShape::shape();
    EXPECT_EQ(NSZeroRect, group->boundsOfChildren());
    group->addChild(shapeWithFrame(0, 0, 10, 10));
    group->addChild(shapeWithFrame(30, 20, 0, 0));
    // The empty child still counts as the point (30, 20), stretching the union from -5 to 30 and
    // from -5 to 20.
    EXPECT_RECT_NEAR(NSMakeRect(-5, -5, 35, 25), group->boundsOfChildren());
}
