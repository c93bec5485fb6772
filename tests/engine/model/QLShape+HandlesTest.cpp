/*
 * Checks where a shape's selection handles lie, how a point finds one and what dragging one does.
 * Handle positions follow the signed width and height, so a negative size mirrors them while the
 * bounds stay positive. The drag tests read back translation, size and the number of bounds marks.
 * The switch for bounds notifications is static, so its state outlives any one shape and a test
 * that turns it off must turn it on again.
 */
#include "engine/model/QLShape.h"

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(QLShapeHandlesTest, FlippedShapeHasPositiveBoundsAndSwappedHandles)
{
    struct Row {
        float width;
        float height;
        int handle;
        NSPoint expected;
    };
    // Handle 0 lies at minus half the signed size and handle 3 at plus half. With width -20,
    // handle 0 gets x = -(-20) / 2 = 10, the right edge of the positive bounds. Index 8 gives the
    // centre.
    const Row rows[] = {
        {20, 10, 0, {-10, -5}}, {20, 10, 3, {10, 5}}, {20, 10, 4, {-10, 0}}, {20, 10, 7, {0, 5}},
        {-20, 10, 0, {10, -5}}, {-20, 10, 1, {-10, -5}}, {-20, 10, 4, {10, 0}}, {-20, 10, 5, {-10, 0}},
        {-20, -10, 0, {10, 5}}, {-20, -10, 3, {-10, -5}}, {20, -10, 6, {0, 5}}, {20, 10, 8, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + " handle "
                     + std::to_string(row.handle));
        Ref<QLShape> shape = shapeWithFrame(0, 0, row.width, row.height);
        EXPECT_EQ(NSMakeRect(-10, -5, 20, 10), shape->bounds());
        EXPECT_POINT_NEAR(row.expected, shape->centerPointForHandleAtIndexIsSuperSelected(row.handle, false));
    }
}

TEST(QLShapeHandlesTest, SuperSelectedHandlesSitSixFurtherOutAlongTheSigns)
{
    Ref<QLShape> shape = shapeWithFrame(0, 0, -20, 10);
    // Unselected, this handle is at (10, -5). It moves 3 outwards on each axis, so opposite
    // handles end up 6 further apart.
    EXPECT_POINT_NEAR(NSMakePoint(13, -8), shape->centerPointForHandleAtIndexIsSuperSelected(0, true));
    EXPECT_POINT_NEAR(NSMakePoint(-13, 8), shape->centerPointForHandleAtIndexIsSuperSelected(3, true));
}

TEST(QLShapeHandlesTest, HandleRectanglesAreWorldSquaresAtTruncatedCentres)
{
    Ref<QLShape> shape = shapeWithFrame(100.7f, 50.2f, 20, 10);
    // The world centre (90.7, 45.2) is cut to (90, 45), and a 6 x 6 square around it starts at
    // (87, 42).
    EXPECT_EQ(NSMakeRect(87, 42, 6, 6), shape->handleRectForHandleAtIndexIsSuperSelected(0, false));
    EXPECT_EQ(NSMakeRect(85, 40, 4, 4), shape->handleRectForHandleAtIndexIsSuperSelected(0, true));
    EXPECT_EQ(0, shape->indexOfHandleAtPointIsSuperSelected(NSMakePoint(88, 43), false));
    EXPECT_EQ(7, shape->indexOfHandleAtPointIsSuperSelected(NSMakePoint(100, 55), false));
    EXPECT_EQ(QLShape::noHandle, shape->indexOfHandleAtPointIsSuperSelected(NSMakePoint(0, 0), false));
}

TEST(QLShapeHandlesTest, OpposingHandles)
{
    const int expected[] = {3, 2, 1, 0, 5, 4, 7, 6};
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(expected[index], QLShape::opposingHandleIndexForHandleAtIndex(index)) << index;
    EXPECT_EQ(QLShape::noHandle, QLShape::opposingHandleIndexForHandleAtIndex(8));
    EXPECT_EQ(QLShape::noHandle, QLShape::opposingHandleIndexForHandleAtIndex(-1));
}

TEST(QLShapeHandlesTest, MovingAHandleKeepsTheOppositeOneAndFlipsPastIt)
{
    struct Row {
        int handle;
        NSPoint point;
        NSPoint translation;
        NSSize size;
    };
    // The opposite handle is the fixed point. In the second row (-10, -5) stays put and the corner
    // goes to (-20, -15), so both sizes become -10 and the centre (-15, -10). Edge handles 4 and 7
    // ignore the other coordinate, here 99.
    const Row rows[] = {
        {3, {15, 10}, {2.5f, 2.5f}, {25, 15}},
        {3, {-20, -15}, {-15, -10}, {-10, -10}},
        {0, {-20, -15}, {-5, -5}, {30, 20}},
        {4, {-30, 99}, {-10, 0}, {40, 10}},
        {7, {99, 20}, {0, 7.5f}, {20, 25}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("handle " + std::to_string(row.handle));
        Ref<QLShape> shape = QLShape::shape();
        shape->setWidth(20);
        shape->setHeight(10);
        // Created after the sizes are set, so that only the mark of the move is counted.
        TestShapeObserver marks;
        shape->moveHandleAtIndexToPoint(row.handle, row.point);
        EXPECT_POINT_NEAR(row.translation, NSMakePoint(shape->translationX(), shape->translationY()));
        EXPECT_NEAR(row.size.width, shape->width(), geometryTolerance);
        EXPECT_NEAR(row.size.height, shape->height(), geometryTolerance);
        EXPECT_EQ(1, marks.boundsMarks);
        EXPECT_FALSE(QLShape::boundsChangedNotificationDisabled());
    }
}

TEST(QLShapeHandlesTest, MovingAHandleLeavesBoundsNotificationsAsTheyWere)
{
    Ref<QLShape> shape = shapeWithFrame(0, 0, 20, 10);
    shape->moveHandleAtIndexToPoint(3, NSMakePoint(20, 10));
    EXPECT_FALSE(QLShape::boundsChangedNotificationDisabled());
    QLShape::disableBoundsChangedNotification();
    shape->moveHandleAtIndexToPoint(3, NSMakePoint(30, 10));
    bool stillDisabled = QLShape::boundsChangedNotificationDisabled();
    // Turned on again before the check, as the switch is shared with the other tests.
    QLShape::enableBoundsChangedNotification();
    EXPECT_TRUE(stillDisabled);
}
