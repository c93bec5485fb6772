/*
 * Checks the geometry of paths: which points a fill or stroke covers, whether two filled areas
 * meet, how curves become polylines, and how paths are built up. Shapes are written as coordinate
 * and operator lists, and PathCoordinates turns them into a DPSPath through DPSUserPath, which
 * also checks them. Most cases sit in tables whose rows name themselves in a failure message. The
 * last test covers lists that DPSUserPath refuses.
 */
#include "platform/dps/DPSPath.h"

#include "platform/dps/DPSUserPath.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <vector>

namespace {

struct PathCoordinates {
    std::vector<float> coordinates;
    std::vector<unsigned char> operators;

    // Builds the path anew on each call. A malformed list raises here and not when the struct is
    // made, which lets a table hold bad paths until they are tested.
    DPSPath path() const { return DPSUserPath {coordinates, operators}.path(); }
};

// A 0..100 square.
PathCoordinates square()
{
    return {{0, 0, 100, 0, 100, 100, 0, 100}, {1, 3, 3, 3, 10}};
}

// A 0..100 square with a 25..75 square inside, both drawn the same way round: the inner one is
// a hole by the even-odd rule only.
PathCoordinates squareWithSameWayInner()
{
    return {{0, 0, 100, 0, 100, 100, 0, 100, 25, 25, 75, 25, 75, 75, 25, 75}, {1, 3, 3, 3, 10, 1, 3, 3, 3, 10}};
}

// A circle of radius 50 about (50, 50) from four curves.
PathCoordinates circle()
{
    // The distance from each end of a quarter arc to its control point, about 27.6. The curves
    // come very close to a true circle but do not match it exactly.
    const float k = 50 * 0.5523f;
    return {{100, 50, 100, 50 + k, 50 + k, 100, 50, 100, 50 - k, 100, 0, 50 + k, 0, 50, 0, 50 - k, 50 - k, 0, 50, 0,
             50 + k, 0, 100, 50 - k, 100, 50},
            {1, 5, 5, 5, 5, 10}};
}

// An open polyline from (0, 0) to (100, 0) to (100, 100).
PathCoordinates corner()
{
    return {{0, 0, 100, 0, 100, 100}, {1, 3, 3}};
}

// The shape is a function, called when the row is tested. The two flags are the expected answers
// under the nonzero and the even-odd rule.
struct FillCase {
    const char* name;
    PathCoordinates (*shape)();
    NSPoint point;
    bool nonZero;
    bool evenOdd;
};

} // namespace

TEST(DPSPathTest, FillInsidenessByRule)
{
    // The boundary belongs to the filled area, so x = 100 counts and 100.01 does not. At the
    // ring's centre both outlines wind the same way, giving 2: not zero, so inside by one rule,
    // but even, so outside by the other. The point (5, 5) is in the circle's bounding box yet
    // about 63.6 from its centre, beyond the radius of 50.
    const FillCase cases[] = {
        {"square centre", square, {50, 50}, true, true},
        {"square outside", square, {150, 50}, false, false},
        {"square edge counts", square, {100, 50}, true, true},
        {"square corner counts", square, {0, 0}, true, true},
        {"just outside the edge", square, {100.01f, 50}, false, false},
        {"ring body", squareWithSameWayInner, {10, 10}, true, true},
        {"ring hole", squareWithSameWayInner, {50, 50}, true, false},
        {"circle centre", circle, {50, 50}, true, true},
        {"circle near its curve", circle, {50, 99.5f}, true, true},
        {"circle's bounding-box corner", circle, {5, 5}, false, false},
        // Filling closes an open path: the triangle below the diagonal.
        {"open corner below the diagonal", corner, {90, 10}, true, true},
        {"open corner above the diagonal", corner, {10, 90}, false, false},
    };
    for (const FillCase& row : cases) {
        SCOPED_TRACE(row.name);
        DPSPath path = row.shape().path();
        EXPECT_EQ(row.nonZero, path.containsPoint({row.point.x, row.point.y}, DPSWindingRule::NonZero));
        EXPECT_EQ(row.evenOdd, path.containsPoint({row.point.x, row.point.y}, DPSWindingRule::EvenOdd));
    }
}

TEST(DPSPathTest, StrokeHitsWithinHalfTheWidth)
{
    // The width is given as its half, the greatest distance from a segment that still hits. For
    // (99, 60) the second leg at x = 100 is 1 away, within 1.5; for (50, 3) the first leg is 3
    // away, beyond 2.5.
    struct StrokeCase {
        const char* name;
        NSPoint point;
        double halfWidth;
        bool hit;
    };
    const StrokeCase cases[] = {
        {"on the line", {50, 0}, 0.5, true},
        {"within half the width", {50, 2}, 2.5, true},
        {"beyond half the width", {50, 3}, 2.5, false},
        {"inside the corner, far from both legs", {50, 50}, 2, false},
        // An open path is not closed for stroking.
        {"on the missing closing diagonal", {50, 50}, 0.5, false},
        {"near the second leg", {99, 60}, 1.5, true},
    };
    DPSPath path = corner().path();
    for (const StrokeCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.hit, path.strokeContainsPoint({row.point.x, row.point.y}, row.halfWidth));
    }
}

TEST(DPSPathTest, StrokeOfAClosedPathIncludesTheClosingSegment)
{
    // The same three points as corner(), now with a closing operator. The segment from (100, 100)
    // back to (0, 0) passes through (50, 50), the point that misses on the open path.
    PathCoordinates triangle {{0, 0, 100, 0, 100, 100}, {1, 3, 3, 10}};
    EXPECT_TRUE(triangle.path().strokeContainsPoint({50, 50}, 0.5));
}

TEST(DPSPathTest, FilledAreasMeet)
{
    // The rule decides what counts as inside the shape; the aperture is always a plain rectangle
    // in these rows.
    struct MeetCase {
        const char* name;
        PathCoordinates aperture;
        PathCoordinates (*shape)();
        DPSWindingRule rule;
        bool meet;
    };
    auto rectangle = [](float x, float y, float width, float height) {
        return PathCoordinates {{x, y, x + width, y, x + width, y + height, x, y + height}, {1, 3, 3, 3, 10}};
    };
    // When one area lies wholly inside the other no edges cross, so containment has to be noticed
    // both ways round. The band through the circle has no corner inside it: even (0, 45) is about
    // 50.2 from the centre. The small rectangle's nearest corner, (8, 8), is about 59.4 away, so
    // it misses although the bounding boxes overlap.
    const MeetCase cases[] = {
        {"overlapping corner", rectangle(90, 90, 20, 20), square, DPSWindingRule::NonZero, true},
        {"apart", rectangle(110, 110, 20, 20), square, DPSWindingRule::NonZero, false},
        {"aperture wholly inside", rectangle(40, 40, 5, 5), square, DPSWindingRule::NonZero, true},
        {"shape wholly inside the aperture", rectangle(-10, -10, 200, 200), square, DPSWindingRule::NonZero, true},
        {"touching edges", rectangle(100, 10, 20, 20), square, DPSWindingRule::NonZero, true},
        {"in the hole by even-odd", rectangle(40, 40, 20, 20), squareWithSameWayInner, DPSWindingRule::EvenOdd, false},
        {"in the hole by nonzero", rectangle(40, 40, 20, 20), squareWithSameWayInner, DPSWindingRule::NonZero, true},
        {"across the hole's edge", rectangle(20, 40, 10, 10), squareWithSameWayInner, DPSWindingRule::EvenOdd, true},
        {"near the circle but outside it", rectangle(0, 0, 8, 8), circle, DPSWindingRule::NonZero, false},
        {"through the circle", rectangle(0, 45, 200, 10), circle, DPSWindingRule::NonZero, true},
    };
    for (const MeetCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.meet, row.shape().path().fillIntersectsAperture(row.aperture.path(), row.rule));
    }
}

TEST(DPSPathTest, EmptyAndSinglePointPathsContainNothing)
{
    // A lone move has no segment and no area. It is not hit at its own position even with a half
    // width of 5, and as an aperture it meets nothing although (10, 10) is inside the square.
    PathCoordinates point {{10, 10}, {1}};
    EXPECT_FALSE(DPSPath().containsPoint({0, 0}, DPSWindingRule::NonZero));
    EXPECT_FALSE(point.path().containsPoint({10, 10}, DPSWindingRule::NonZero));
    EXPECT_FALSE(point.path().strokeContainsPoint({10, 10}, 5));
    EXPECT_FALSE(square().path().fillIntersectsAperture(point.path(), DPSWindingRule::NonZero));
}

TEST(DPSPathTest, MovetoAfterMovetoReplacesItAndDrawingAfterClosepathStartsAtTheStart)
{
    DPSPath path;
    path.moveTo({1, 1});
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.closePath();
    path.lineTo({0, 10});
    using Element = DPSPath::Element;
    // Five elements come from the five calls: the second move replaces the first, and the line
    // after closePath gets a move of its own in front.
    EXPECT_EQ((std::vector<Element> {Element::MoveTo, Element::LineTo, Element::ClosePath, Element::MoveTo,
                                     Element::LineTo}),
              path.elements());
    // Closing adds no point, so index 2 is the inserted move, which returns to the start of the
    // closed subpath at (0, 0) and not to (10, 0).
    EXPECT_EQ((DPSPoint {0, 0}), path.points()[2]);
}

TEST(DPSPathTest, LineWithoutCurrentPointIsRefused)
{
    DPSPath path;
    // With no current point both calls return false and add nothing, so the path stays empty. The
    // same mistake in a user path raises instead.
    EXPECT_FALSE(path.lineTo({1, 1}));
    EXPECT_FALSE(path.curveTo({1, 1}, {2, 2}, {3, 3}));
    EXPECT_TRUE(path.isEmpty());
}

TEST(DPSPathTest, CurvesFlattenWithinTheTolerance)
{
    std::vector<DPSPath::Polyline> polylines = circle().path().flattened(0.01);
    ASSERT_EQ(1u, polylines.size());
    EXPECT_TRUE(polylines[0].closed);
    // More than 16 points for four curves means that each was really split up and not replaced by
    // its end points.
    EXPECT_GT(polylines[0].points.size(), 16u);
    for (DPSPoint point : polylines[0].points)
        EXPECT_NEAR(50, std::hypot(point.x - 50, point.y - 50), 0.1);
}

TEST(DPSUserPathTest, MalformedPathsRaise)
{
    struct BadCase {
        const char* name;
        PathCoordinates path;
        const char* reason;
    };
    // The counts must match exactly. In the second row two operators need four numbers and get
    // three; in the third a single move uses two of four. The last row has the right count but
    // nothing to start the segment from.
    const BadCase cases[] = {
        {"unknown operator", {{0, 0}, {2}}, "Malformed user path: unknown operator 2"},
        {"too few coordinates", {{0, 0, 1}, {1, 3}}, "Malformed user path: fewer coordinates than its operators need"},
        {"too many coordinates", {{0, 0, 1, 1}, {1}}, "Malformed user path: more coordinates than its operators use"},
        {"line first", {{0, 0}, {3}}, "Malformed user path: a line or curve before the first move"},
    };
    for (const BadCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The exception comes from the path() call, so that call has to stand inside the macro.
        EXPECT_RAISES(row.path.path(), NSInvalidArgumentException, row.reason);
    }
}
