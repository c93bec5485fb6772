// Hit tests of paths: filled areas, strokes, point handles, and outlines with no area.
#include "designer/editor/QLPath+Cat.h"

#include "tests/designer/DesignerFixture.h"

#include "engine/graphics/QLMutablePath.h"

namespace {

// The corners are the right angle at (100, 0) and the two ends of the diagonal. An open triangle
// lacks the diagonal side from (100, 100) back to (0, 0). The corners are numbered 0, 1, 2 in the
// order added here, which are the handle numbers the tests expect.
Ref<QLMutablePath> triangle(bool closed)
{
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    path->lineToPoint(NSMakePoint(100, 0));
    path->lineToPoint(NSMakePoint(100, 100));
    if (closed)
        path->closePath();
    return path;
}

} // namespace

TEST(QLPathCatTest, HandlesAreTenUnitSquaresAndTheFirstWins)
{
    Ref<QLMutablePath> path = triangle(false);
    NSRect bounds = path->bounds();
    // A handle reaches 5 units each way from its point. (4, 4) is inside the square around (0, 0),
    // (6, 6) is outside it and gives -1, and (96, 104) is 4 off (100, 100) on both axes.
    EXPECT_EQ(0, ql::handleForBoundsAtPoint(*path, bounds, NSMakePoint(4, 4)));
    EXPECT_EQ(-1, ql::handleForBoundsAtPoint(*path, bounds, NSMakePoint(6, 6)));
    EXPECT_EQ(2, ql::handleForBoundsAtPoint(*path, bounds, NSMakePoint(96, 104)));
    Ref<QLMutablePath> close = QLPath::path();
    close->moveToPoint(NSMakePoint(0, 0));
    close->lineToPoint(NSMakePoint(3, 0));
    close->lineToPoint(NSMakePoint(3, 50));
    // The squares of points 0 and 1 overlap, as the points are 3 apart. (2, 0) is nearer to point
    // 1, yet 0 is returned: order in the path decides, not distance.
    EXPECT_EQ(0, ql::handleForBoundsAtPoint(*close, close->bounds(), NSMakePoint(2, 0)));
}

TEST(QLPathCatTest, PointsOfAShapesBoundsMapOntoThePath)
{
    Ref<QLMutablePath> path = triangle(false);
    // Each axis scales by itself: x is 150 / 200 × 100 = 75, while y is 75 / 100 × 100 = 75.
    NSPoint mapped = ql::pointInPathCoordsFromPointInBounds(*path, NSMakePoint(150, 75), NSMakeRect(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(75, mapped.x);
    EXPECT_FLOAT_EQ(75, mapped.y);
    // Twice the size: the handle of the point (100, 100) lies at (200, 200) of the shape.
    EXPECT_EQ(2, ql::handleForBoundsAtPoint(*path, NSMakeRect(0, 0, 200, 200), NSMakePoint(197, 203)));
}

TEST(QLPathCatTest, AnOpenPathWithoutFillIsHitOnlyOnItsOutline)
{
    struct Row {
        bool closed, drawsFill, drawsStroke;
        NSPoint point;
        bool hit;
    };
    // About 28 units from the diagonal and 30 from the other two sides, so neither a stroke of
    // width 8 nor a handle can account for a hit here.
    const NSPoint inside = NSMakePoint(70, 30);
    // A closed path is hit inside even when its fill is not drawn. (50, 3) is within 4, half the
    // line width, of the bottom side. (98, 97) is in the last point's handle, which counts with
    // nothing drawn. (10, 60) lies beyond the diagonal, so it misses with everything drawn.
    const Row rows[] = {
        {false, false, true, inside, false},
        {true, false, true, inside, true},
        {false, true, true, inside, true},
        // On the outline: the stroke, then the handles.
        {false, false, true, NSMakePoint(50, 3), true},
        {false, false, false, NSMakePoint(50, 3), false},
        {false, false, false, NSMakePoint(98, 97), true},
        {true, true, true, NSMakePoint(10, 60), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "closed " << row.closed << " fill " << row.drawsFill << " stroke "
                                        << row.drawsStroke << " at " << row.point.x << " " << row.point.y);
        Ref<QLMutablePath> path = triangle(row.closed);
        EXPECT_EQ(row.hit, ql::isHitByPointForBoundsAndLineWidthDrawsFillDrawsStroke(
                               *path, row.point, path->bounds(), 8, row.drawsFill, row.drawsStroke));
    }
}

TEST(QLPathCatTest, AnOutlineWithNoAreaIsHitWithinAUnit)
{
    Ref<QLMutablePath> level = QLPath::linePathWithStartPointEndPoint(NSMakePoint(0, 10.5f), NSMakePoint(100, 10.5f));
    // At x = 50 this line is at y = 18.5, so 18.9 is within a unit of it and 25 is not.
    Ref<QLMutablePath> slope = QLPath::linePathWithStartPointEndPoint(NSMakePoint(0, 0), NSMakePoint(100, 37));
    struct Row {
        const char* name;
        QLPath* path;
        NSPoint point;
        bool hit;
    };
    const Row rows[] = {
        {"level, on it", level.get(), NSMakePoint(50, 10.7f), true},
        {"level, off it", level.get(), NSMakePoint(50, 14), false},
        {"slope, on it", slope.get(), NSMakePoint(50, 18.9f), true},
        {"slope, off it", slope.get(), NSMakePoint(50, 25), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.hit, ql::isHitByPoint(*row.path, row.point));
    }
    // Between x = 40 and 60 the line climbs from 14.8 to 22.2. The first rectangle is crossed; the
    // second starts at y = 30, above the line, and misses although it overlaps the path's bounds.
    EXPECT_TRUE(ql::isHitByRect(*slope, NSMakeRect(40, 0, 20, 40)));
    EXPECT_FALSE(ql::isHitByRect(*slope, NSMakeRect(40, 30, 20, 10)));
}

TEST(QLPathCatTest, APathOfOnePointIsNeverHit)
{
    // A lone move makes no segment, so there is no outline to hit, even at the point itself or
    // with a rectangle around it.
    Ref<QLMutablePath> dot = QLPath::path();
    dot->moveToPoint(NSMakePoint(5, 5));
    EXPECT_FALSE(ql::isHitByPoint(*dot, NSMakePoint(5, 5)));
    EXPECT_FALSE(ql::isHitByRect(*dot, NSMakeRect(0, 0, 10, 10)));
}

TEST(QLPathCatTest, TheFillRuleDecidesTheHoleOfAStar)
{
    // A five-pointed star drawn in one stroke: its middle is inside by the nonzero rule only.
    const NSPoint star[] = {NSMakePoint(50, 100), NSMakePoint(79, 10), NSMakePoint(2, 65), NSMakePoint(98, 65),
                            NSMakePoint(21, 10)};
    Ref<QLMutablePath> path = QLPath::path();
    path->appendPathWithPointsCount(star, 5);
    path->closePath();
    EXPECT_TRUE(ql::isHitByPoint(*path, NSMakePoint(50, 50)));
    // The outline winds twice around (50, 50). Two is not zero, so the first rule counts it as
    // inside; two is even, so this rule does not.
    path->setWindingRule(QLEvenOddWindingRule);
    EXPECT_FALSE(ql::isHitByPoint(*path, NSMakePoint(50, 50)));
}
