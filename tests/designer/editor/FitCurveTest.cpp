// The curve fitter of freehand strokes and the smoothing of a path's last run of points.
#include "designer/editor/FitCurve.h"
#include "designer/editor/QLMutablePath+FitCurve.h"

#include "tests/designer/DesignerFixture.h"

#include "engine/graphics/QLMutablePath.h"

#include <cmath>
#include <vector>

namespace {

double cross(NSPoint a, NSPoint b, NSPoint c)
{
    // Twice the signed area of the triangle a, b, c: zero when the three lie on one line. For
    // (0,0), (10,0), (10,5) it is 10 * 5 - 0 * 10 = 50.
    return static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(b.y - a.y) * (c.x - a.x);
}

// The distance from the point to the nearest of many points along the chain of curves.
double distanceToCurves(const ql::FittedCurves& curves, NSPoint point)
{
    double nearest = INFINITY;
    for (int curve = 0; curve < curves.curveCount; ++curve) {
        // Neighbouring curves share an end point, so curve n starts at index 3n: curve 0 uses
        // points 0 to 3 and curve 1 uses points 3 to 6.
        const NSPoint* controls = &curves.points[static_cast<std::size_t>(curve) * 3];
        // Samples 201 places on each curve, both ends included. The result can only be equal to or
        // larger than the true distance, so callers need a little slack.
        for (int step = 0; step <= 200; ++step)
            nearest = std::min(nearest, ql::V2DistanceBetween2Points(ql::Bezier(3, controls, step / 200.0), point));
    }
    return nearest;
}

Ref<QLMutablePath> pathThrough(const std::vector<NSPoint>& points)
{
    Ref<QLMutablePath> path = QLPath::path();
    path->appendPathWithPointsCount(points.data(), static_cast<int>(points.size()));
    return path;
}

std::vector<NSPoint> pointsOf(const QLPath& path)
{
    return std::vector<NSPoint>(path.points(), path.points() + path.pointCount());
}

} // namespace

TEST(FitCurveTest, TwoPointsGiveOneCurveWithControlPointsAtThirds)
{
    const NSPoint points[] = {NSMakePoint(0, 0), NSMakePoint(30, 0)};
    ql::FittedCurves curves = ql::FitCurve(points, 2, 40);
    ASSERT_EQ(1, curves.curveCount);
    ASSERT_EQ(4u, curves.points.size());
    // With only two points there is no bend to follow: the inner control points lie on the chord,
    // a third of its length from each end, here 30 / 3 = 10.
    const NSPoint expected[] = {NSMakePoint(0, 0), NSMakePoint(10, 0), NSMakePoint(20, 0), NSMakePoint(30, 0)};
    for (int index = 0; index < 4; ++index) {
        EXPECT_NEAR(expected[index].x, curves.points[index].x, 1e-4) << index;
        EXPECT_NEAR(expected[index].y, curves.points[index].y, 1e-4) << index;
    }
}

TEST(FitCurveTest, AnLSplitsIntoCurvesThatStaySmoothAtTheirJoints)
{
    std::vector<NSPoint> points;
    for (int x = 0; x <= 100; x += 10)
        points.push_back(NSMakePoint(static_cast<float>(x), 0));
    // Starts at 10 because the corner (100, 0) is already in the list; the L has 11 + 10 = 21
    // distinct points.
    for (int y = 10; y <= 100; y += 10)
        points.push_back(NSMakePoint(100, static_cast<float>(y)));
    ql::FittedCurves curves = ql::FitCurve(points.data(), static_cast<int>(points.size()), 40);
    ASSERT_GE(curves.curveCount, 2);
    // One starting point plus three for each curve: two curves need 7 points, not 8, since the
    // joint is stored once.
    ASSERT_EQ(1 + 3u * curves.curveCount, curves.points.size());
    for (int joint = 1; joint < curves.curveCount; ++joint) {
        SCOPED_TRACE(joint);
        NSPoint before = curves.points[joint * 3 - 1];
        NSPoint at = curves.points[joint * 3];
        NSPoint after = curves.points[joint * 3 + 1];
        double scale = ql::V2DistanceBetween2Points(before, at) * ql::V2DistanceBetween2Points(after, at);
        // The cross product equals both handle lengths times the sine of the angle between them,
        // so scaling the limit by the lengths bounds the angle whatever their size. The added
        // constant keeps the limit above zero when a handle has no length.
        EXPECT_LT(std::fabs(cross(before, at, after)), 1e-3 * scale + 1e-3);
        // A zero cross product also fits a cusp, where both handles leave the joint on the same
        // side. A dot product of zero or less rules that out.
        EXPECT_LE(ql::V2Dot(ql::V2Sub(before, at), ql::V2Sub(after, at)), 0);
    }
    for (NSPoint point : points)
        EXPECT_LE(distanceToCurves(curves, point), std::sqrt(40.0) + 0.5) << point.x << " " << point.y;
    EXPECT_TRUE(NSEqualPoints(points.front(), curves.points.front()));
    EXPECT_TRUE(NSEqualPoints(points.back(), curves.points.back()));
}

TEST(FitCurveTest, FewerThanTwoPointsGiveNoCurve)
{
    const NSPoint point = NSMakePoint(5, 5);
    EXPECT_EQ(0, ql::FitCurve(&point, 1, 40).curveCount);
    // The pointer is null here, so the count has to be checked before any point is read.
    EXPECT_EQ(0, ql::FitCurve(nullptr, 0, 40).curveCount);
}

TEST(FitCurveTest, RunsThatCannotBeFittedLeaveThePathAsItWas)
{
    const NSPoint a = NSMakePoint(10, 0);
    const NSPoint b = NSMakePoint(20, 5);
    struct Row {
        const char* name;
        std::vector<NSPoint> points;
        int k;
    };
    // Each path has its starting point at index 0 and the run to fit begins at k = 1. For the
    // click that index equals the point count, so the run is empty; three equal points shrink to
    // one, which is also too few for a curve.
    const Row rows[] = {
        // Back and forth keeps only the first A: one point is no run.
        {"A, B, A", {NSMakePoint(0, 0), a, b, a}, 1},
        {"a click", {NSMakePoint(0, 0)}, 1},
        {"A, A, A", {NSMakePoint(0, 0), a, a, a}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLMutablePath> path = pathThrough(row.points);
        ql::fitCurveFromPointIndex(*path, row.k);
        std::vector<NSPoint> after = pointsOf(*path);
        // The count is asserted first, since the loop below indexes both lists by the length of
        // the new one.
        ASSERT_EQ(row.points.size(), after.size());
        for (std::size_t index = 0; index < after.size(); ++index)
            EXPECT_TRUE(NSEqualPoints(row.points[index], after[index]));
    }
}

TEST(FitCurveTest, FittingFromTheFirstPointKeepsAMoveFirst)
{
    Ref<QLMutablePath> path = pathThrough({NSMakePoint(0, 0), NSMakePoint(10, 10), NSMakePoint(20, 0),
                                           NSMakePoint(30, 10)});
    // Index 0 makes the path's opening move part of the run that gets replaced, so the fitted
    // result has to begin with a move again; otherwise the curves would have no starting point.
    ql::fitCurveFromPointIndex(*path, 0);
    ASSERT_GE(path->elementCount(), 2);
    EXPECT_EQ(QLMoveToElement, path->elementTypeAtIndex(0));
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(0, 0), path->pointAtIndex(0)));
    for (int element = 1; element < path->elementCount(); ++element)
        EXPECT_EQ(QLCurveToElement, path->elementTypeAtIndex(element));
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(30, 10), path->currentPoint()));
}

TEST(FitCurveTest, ALongStrokeIsFittedWhole)
{
    // Far more points than a pencil stroke of a few seconds gives.
    std::vector<NSPoint> points {NSMakePoint(0, 0)};
    // x advances 0.2 a step, to 1000 at the end, while y follows a sine of height 60 with a
    // sawtooth of 0 to 6 on top. The small jitter resembles an unsteady hand and must not produce
    // a curve for every point.
    for (int step = 1; step <= 5000; ++step)
        points.push_back(NSMakePoint(step * 0.2f, static_cast<float>(60 * std::sin(step / 300.0) + (step % 7))));
    Ref<QLMutablePath> path = pathThrough(points);
    ql::fitCurveFromPointIndex(*path, 1);
    EXPECT_EQ(QLMoveToElement, path->elementTypeAtIndex(0));
    EXPECT_GT(path->elementCount(), 2);
    // The path began with 5001 points; fewer than 2500 elements shows that the fit really
    // condensed the stroke.
    EXPECT_LT(path->elementCount(), 2500);
    for (int element = 1; element < path->elementCount(); ++element)
        ASSERT_EQ(QLCurveToElement, path->elementTypeAtIndex(element));
    EXPECT_TRUE(NSEqualPoints(points.back(), path->currentPoint()));
}
