// Moving points of a path as path editing does: curves stay smooth through their joints, end
// points carry their control points, and one undo puts every moved point back.
#include "tests/designer/DesignerFixture.h"

#include "designer/editor/QLMutablePath+Quillora.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/graphics/QLMutablePath.h"

#include <vector>

namespace {

// A move and two curves: points 0 (move), 1 2 3 (first curve), 4 5 6 (second curve).
Ref<QLMutablePath> twoCurves()
{
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(30, 10), NSMakePoint(10, 0), NSMakePoint(20, 10));
    // The first control point (40, 10) lies level with the joint (30, 10) and opposite (20, 10),
    // each 10 away, so the joint starts out smooth.
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(60, 0), NSMakePoint(40, 10), NSMakePoint(50, 0));
    return path;
}

std::vector<NSPoint> pointsOf(const QLPath& path)
{
    // The points are copied out by value, so the result keeps the old positions while the path
    // goes on changing.
    return std::vector<NSPoint>(path.points(), path.points() + path.pointCount());
}

void expectPoint(const QLPath& path, int index, float x, float y)
{
    EXPECT_NEAR(path.pointAtIndex(index).x, x, 1e-4) << "point " << index;
    EXPECT_NEAR(path.pointAtIndex(index).y, y, 1e-4) << "point " << index;
}

class PathEditingTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        manager = make<QLUndoManager>();
        // The point setter is handed no undo manager, so this one has to be in place before the
        // first move.
        ql::undoManager = manager.get();
    }
    void move(QLMutablePath& path, int index, NSPoint point)
    {
        // The group is open around the whole call, so the moved point and the points carried with
        // it form one undo step.
        manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Move Point"));
        ql::structuredSetPointAtIndexToPoint(path, index, point);
        manager->endUndoRecordGrouping();
    }
    Ref<QLUndoManager> manager;
};

} // namespace

TEST_F(PathEditingTest, AControlPointTurnsTheOppositeOneThroughTheJoint)
{
    Ref<QLMutablePath> path = twoCurves();
    move(*path, 4, NSMakePoint(30, 20));
    expectPoint(*path, 4, 30, 20);
    // Point 2 was 10 from the joint (30, 10): it stays 10 away, straight below.
    expectPoint(*path, 2, 30, 0);
    // Point 2 is now 10 to the left of the joint, which turns point 4 to 10 on its right: both are
    // back where they began.
    move(*path, 2, NSMakePoint(20, 10));
    expectPoint(*path, 4, 40, 10);
}

TEST_F(PathEditingTest, AnEndPointCarriesTheControlPointsBesideIt)
{
    Ref<QLMutablePath> path = twoCurves();
    std::vector<NSPoint> before = pointsOf(*path);
    // The joint moves by (0, 5) and points 2 and 4 with it, from y 10 to 15. Point 1 belongs to
    // the curve's other end and stays.
    move(*path, 3, NSMakePoint(30, 15));
    expectPoint(*path, 2, 20, 15);
    expectPoint(*path, 4, 40, 15);
    expectPoint(*path, 1, 10, 0);
    manager->undo();
    std::vector<NSPoint> after = pointsOf(*path);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t index = 0; index < before.size(); ++index)
        EXPECT_TRUE(NSEqualPoints(after[index], before[index])) << "point " << index;
}

TEST_F(PathEditingTest, AMovePointCarriesTheFollowingControlPoint)
{
    Ref<QLMutablePath> path = twoCurves();
    // The shift of (-5, 5) takes point 1 from (10, 0) to (5, 5); point 2 belongs to the far end
    // and stays.
    move(*path, 0, NSMakePoint(-5, 5));
    expectPoint(*path, 1, 5, 5);
    expectPoint(*path, 2, 20, 10);
}
