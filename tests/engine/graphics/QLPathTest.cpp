/*
 * Checks path building, bounds, element and point lookup, mapping into a rectangle, editing and
 * archiving. A path keeps two parallel sequences, element codes and points, and the number of
 * points an element owns links them: a move or line owns one, a curve three, a close none. Many of
 * the expectations follow from that rule, including index lookup, removal and the refusal of bad
 * records. Bounds are the true extent of the curves, control point bounds the extent of the
 * points, and edits must show up in the next bounds call.
 */
#include "engine/graphics/QLPath.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLMutablePath.h"
#include "platform/foundation/NSPropertyList.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

// Curve extremes come out of float root finding, so they are compared with a tolerance; callers
// can widen it for larger figures.
void expectRectNear(NSRect expected, NSRect actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.origin.x, actual.origin.x, tolerance);
    EXPECT_NEAR(expected.origin.y, actual.origin.y, tolerance);
    EXPECT_NEAR(expected.size.width, actual.size.width, tolerance);
    EXPECT_NEAR(expected.size.height, actual.size.height, tolerance);
}

// Copies the points out, so vectors compare by value and are not affected if the path's own
// storage changes later.
std::vector<NSPoint> pointsOf(const QLPath& path)
{
    return std::vector<NSPoint>(path.points(), path.points() + path.pointCount());
}

// Gives the raw codes, which the expectations below spell as numbers: 1 is a move, 3 a line, 5 a
// curve and 10 a close.
std::vector<int> elementsOf(const QLPath& path)
{
    return std::vector<int>(path.elementTypes(), path.elementTypes() + path.elementCount());
}

// Move (0, 0), line (10, 0), curve to (20, 0) through (10, 5) and (20, 5).
Ref<QLMutablePath> moveLineCurve()
{
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint({0, 0});
    path->lineToPoint({10, 0});
    // The end point is the first argument, but the path stores the two control points before it:
    // indexes 2 and 3 are controls and index 4 is the end.
    path->curveToPointControlPoint1ControlPoint2({20, 0}, {10, 5}, {20, 5});
    return path;
}

// Wraps one record in the outer dictionary the archiver expects. The text must parse as a property
// list, since the result is used at once. Errors in the record itself are raised by the read,
// which the refusal test relies on.
Ref<NSObject> readArchiveText(const char* rootRecord)
{
    std::string text = std::string("{ version = 1; Root = ") + rootRecord + "; }";
    Ref<NSDictionary> archive = ref_cast<NSDictionary>(ql::propertyListFromString(*NSString::stringWithUTF8String(text)));
    return QLArchiver::archiver()->readObjectFromDictionary(*archive);
}

}

TEST(QLPathTest, EmptyPathHasZeroBoundsAndUnitControlPointBounds)
{
    Ref<QLMutablePath> path = QLPath::path();
    EXPECT_EQ(NSMakeRect(0, 0, 0, 0), path->bounds());
    // The two kinds of bounds differ on an empty path: the control point version has size 1 by 1,
    // not zero. A single point below gets the same unit size, placed at that point.
    EXPECT_EQ(NSMakeRect(0, 0, 1, 1), path->controlPointBounds());
    EXPECT_RAISES(path->currentPoint(), NSGenericException, "QLPath: Trying to access point beyond bounds");
}

TEST(QLPathTest, SingleMoveHasEmptyBoundsAtThePoint)
{
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint({3, 4});
    EXPECT_EQ(NSMakeRect(3, 4, 0, 0), path->bounds());
    EXPECT_EQ(NSMakeRect(3, 4, 1, 1), path->controlPointBounds());
}

TEST(QLPathTest, ExactBoundsTakeCurveExtremesNotControlPoints)
{
    struct Row {
        const char* name;
        NSPoint start, control1, control2, end;
        NSRect bounds;
        NSRect controlPointBounds;
    };
    // The usual control distance for drawing a quarter circle of radius 1 with one cubic curve.
    const float k = 0.5523f;
    // The S curve has y = 30t(1 - t)(1 - 2t), with extremes of about 2.886751 either side of 0,
    // hence the height 5.773503; its control points reach from -10 to 10. The bulge peaks at t =
    // 0.5, where y = 10 * 0.75 = 7.5. The straight curve has a constant slope, so both the
    // quadratic and the linear term of the derivative vanish and the solver has nothing to divide
    // by.
    const Row rows[] = {
        // The leading coefficient is 0 on y: the extreme sits at t = -c/b = 0.5, y = 0.75.
        {"symmetric arch", {0, 0}, {0, 1}, {1, 1}, {1, 0}, {{0, 0}, {1, 0.75f}}, {{0, 0}, {1, 1}}},
        // A quarter circle from (1, 0) to (0, 1): the extremes are its end points.
        {"quarter circle", {1, 0}, {1, k}, {k, 1}, {0, 1}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
        {"bulge on one axis", {0, 0}, {10, 10}, {20, 10}, {30, 0}, {{0, 0}, {30, 7.5f}}, {{0, 0}, {30, 10}}},
        {"S curve", {0, 0}, {0, 10}, {10, -10}, {10, 0}, {{0, -2.886751f}, {10, 5.773503f}}, {{0, -10}, {10, 20}}},
        {"straight curve", {0, 0}, {1, 1}, {2, 2}, {3, 3}, {{0, 0}, {3, 3}}, {{0, 0}, {3, 3}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLMutablePath> path = QLPath::path();
        path->moveToPoint(row.start);
        path->curveToPointControlPoint1ControlPoint2(row.end, row.control1, row.control2);
        expectRectNear(row.bounds, path->bounds());
        expectRectNear(row.controlPointBounds, path->controlPointBounds());
    }
}

TEST(QLPathTest, UnitOvalFillsTheUnitSquare)
{
    Ref<QLPath> oval = QLPath::unitOvalPath();
    // Repeated calls return one shared object, typed as a plain QLPath.
    EXPECT_EQ(oval, QLPath::unitOvalPath());
    EXPECT_EQ((std::vector<int> {1, 5, 5, 5, 5, 10}), elementsOf(*oval));
    // One point for the move and three for each of the four curves make 13; the close adds none.
    EXPECT_EQ(13, oval->pointCount());
    expectRectNear(NSMakeRect(0, 0, 1, 1), oval->bounds());
    // Left, top, right, bottom.
    EXPECT_EQ(NSMakePoint(0, 0.5f), oval->pointAtIndex(0));
    EXPECT_EQ(NSMakePoint(0.5f, 1), oval->pointAtIndex(3));
    EXPECT_EQ(NSMakePoint(1, 0.5f), oval->pointAtIndex(6));
    EXPECT_EQ(NSMakePoint(0.5f, 0), oval->pointAtIndex(9));
    // The control point lies straight above the left point, at 0.5 + 0.5 * 0.5523 = 0.77615.
    // Comparison is exact, so the path has to compute the same float.
    EXPECT_EQ(NSMakePoint(0, 0.5f + 0.5f * 0.5523f), oval->pointAtIndex(1));
}

TEST(QLPathTest, UnitRectAndRectPaths)
{
    Ref<QLPath> rect = QLPath::unitRectPath();
    EXPECT_EQ(rect, QLPath::unitRectPath());
    EXPECT_EQ((std::vector<int> {1, 3, 3, 3, 10}), elementsOf(*rect));
    // Mapping yields a separate mutable path and leaves the shared one alone. The unit corner (1,
    // 1) goes to (10 + 100, 20 + 50) = (110, 70).
    Ref<QLMutablePath> inRect = rect->pathInRect(NSMakeRect(10, 20, 100, 50));
    EXPECT_EQ((std::vector<NSPoint> {{10, 20}, {110, 20}, {110, 70}, {10, 70}}), pointsOf(*inRect));
    EXPECT_EQ(QLNonZeroWindingRule, inRect->windingRule());
    Ref<QLMutablePath> line = QLPath::linePathWithStartPointEndPoint({1, 2}, {3, 4});
    EXPECT_EQ((std::vector<int> {1, 3}), elementsOf(*line));
    EXPECT_EQ((std::vector<NSPoint> {{1, 2}, {3, 4}}), pointsOf(*line));
}

TEST(QLPathTest, PathInRectScalesAboutTheCentresAndKeepsFlatAxes)
{
    // The line has no height, so a vertical scale would divide by zero. Its y goes to the centre
    // of the target instead, 100 + 40 / 2 = 120, while x is doubled and shifted.
    Ref<QLMutablePath> flat = QLPath::linePathWithStartPointEndPoint({0, 5}, {10, 5});
    Ref<QLMutablePath> mapped = flat->pathInRect(NSMakeRect(100, 100, 20, 40));
    EXPECT_EQ((std::vector<NSPoint> {{100, 120}, {120, 120}}), pointsOf(*mapped));
    NSPoint points[3];
    // The scale comes from the exact bounds, 20 by 3.75, which gives a factor of 2 on both axes.
    // Control point (10, 5) therefore lands at (20, 10), above the 7.5 high target: control points
    // may fall outside the rectangle.
    EXPECT_EQ(QLCurveToElement, moveLineCurve()->elementTypeAtIndexAssociatedPointsInRect(2, points, NSMakeRect(0, 0, 40, 7.5f)));
    EXPECT_EQ(NSMakePoint(20, 10), points[0]);
    EXPECT_EQ(NSMakePoint(40, 0), points[2]);
}

TEST(QLPathTest, ElementAndPointIndexes)
{
    Ref<QLMutablePath> path = moveLineCurve();
    struct Row {
        int pointIndex;
        int elementIndex;
    };
    // Points 2, 3 and 4 belong to the curve, element 2. The two ends are treated differently: -1
    // answers the largest int without raising, whereas an index past the last point raises.
    for (const Row& row : {Row {0, 0}, Row {1, 1}, Row {2, 2}, Row {3, 2}, Row {4, 2}, Row {-1, 0x7fffffff}}) {
        SCOPED_TRACE(row.pointIndex);
        EXPECT_EQ(row.elementIndex, path->pathElementIndexForPointIndex(row.pointIndex));
    }
    EXPECT_RAISES(path->pathElementIndexForPointIndex(5), NSGenericException,
                  "QLPath: Trying to access element type beyond bounds");
    EXPECT_EQ(0, path->pointIndexForPathElementIndex(0));
    EXPECT_EQ(2, path->pointIndexForPathElementIndex(2));
    // An element index equal to the element count is allowed and gives the total point count, the
    // place where the next element's points would go.
    EXPECT_EQ(5, path->pointIndexForPathElementIndex(3));

    // A close owns no point and is skipped over.
    Ref<QLMutablePath> subpaths = QLPath::path();
    subpaths->moveToPoint({0, 0});
    subpaths->lineToPoint({1, 0});
    subpaths->closePath();
    subpaths->moveToPoint({5, 5});
    // Points 0 and 1 belong to the move and the line, element 2 is the close, so point 2 belongs
    // to element 3.
    EXPECT_EQ(3, subpaths->pathElementIndexForPointIndex(2));
    EXPECT_EQ(2, subpaths->pointIndexForPathElementIndex(3));
}

TEST(QLPathTest, ElementsAndPointsOutsideThePathRaise)
{
    Ref<QLMutablePath> path = moveLineCurve();
    // A curve fills three entries, so the buffer must have room for three whenever the element
    // type is not known beforehand.
    NSPoint points[3];
    EXPECT_EQ(QLCurveToElement, path->elementTypeAtIndexAssociatedPoints(2, points));
    EXPECT_EQ(NSMakePoint(10, 5), points[0]);
    EXPECT_EQ(NSMakePoint(20, 5), points[1]);
    EXPECT_EQ(NSMakePoint(20, 0), points[2]);
    // The path has elements 0 to 2 and points 0 to 4, so 3 and 5 are the first indexes out of
    // range. Unlike the point-to-element lookup, a negative index raises here.
    EXPECT_RAISES(path->elementTypeAtIndex(3), NSGenericException, "QLPath: Trying to access element type beyond bounds");
    EXPECT_RAISES(path->elementTypeAtIndex(-1), NSGenericException, "QLPath: Trying to access element type beyond bounds");
    EXPECT_RAISES(path->pointAtIndex(5), NSGenericException, "QLPath: Trying to access point beyond bounds");
    EXPECT_RAISES(path->setPointAtIndexToPoint(5, {0, 0}), NSGenericException,
                  "QLMutablePath: Trying to set point beyond bounds");
    EXPECT_RAISES(path->setPointAtIndexToPoint(-1, {0, 0}), NSGenericException,
                  "QLMutablePath: Trying to set point beyond bounds");
}

TEST(QLPathTest, RelativeElementsNeedACurrentPoint)
{
    Ref<QLMutablePath> path = QLPath::path();
    EXPECT_RAISES(path->relativeMoveToPoint({1, 1}), NSGenericException,
                  "QLMutablePath: No current point for relative move");
    EXPECT_RAISES(path->relativeLineToPoint({1, 1}), NSGenericException,
                  "QLMutablePath: No current point for relative line");
    EXPECT_RAISES(path->relativeCurveToPointControlPoint1ControlPoint2({1, 1}, {0, 1}, {1, 0}), NSGenericException,
                  "QLMutablePath: No current point for relative curve");
    // The check must come before anything is added, so a refused call leaves the path empty.
    EXPECT_EQ(0, path->elementCount());

    path->moveToPoint({10, 10});
    path->relativeLineToPoint({5, 0});
    // Both control points and the end are offsets from the point current before the call, (15,
    // 10), not from one another: (16, 12), (18, 14) and (15, 20). The move after it starts from
    // (15, 20) and gives (0, 10).
    path->relativeCurveToPointControlPoint1ControlPoint2({0, 10}, {1, 2}, {3, 4});
    path->relativeMoveToPoint({-15, -10});
    EXPECT_EQ((std::vector<NSPoint> {{10, 10}, {15, 10}, {16, 12}, {18, 14}, {15, 20}, {0, 10}}), pointsOf(*path));
}

TEST(QLPathTest, EditingMarksTheBoundsStale)
{
    Ref<QLMutablePath> path = moveLineCurve();
    // This call lets the path compute its bounds before the edit, so a value kept from here would
    // show up as a wrong result below. The curve's height is 15t(1 - t), which is 3.75 at t = 0.5.
    expectRectNear(NSMakeRect(0, 0, 20, 3.75f), path->bounds());
    path->setPointAtIndexToPoint(1, {10, -10});
    // The curve now starts at (10, -10) and peaks at t = (3 - sqrt(3)) / 2.
    expectRectNear(NSMakeRect(0, -10, 20, 12.990381f), path->bounds(), 1e-4f);
    // Removing the curve takes its three points with it, 5 down to 2. Removing the close further
    // down takes no point.
    path->removeLastElement();
    EXPECT_EQ(2, path->pointCount());
    EXPECT_EQ(NSMakeRect(0, -10, 10, 10), path->bounds());
    path->closePath();
    path->removeLastElement();
    EXPECT_EQ(2, path->pointCount());
    path->reset();
    EXPECT_EQ(0, path->elementCount());
    EXPECT_EQ(NSMakeRect(0, 0, 0, 0), path->bounds());
    EXPECT_RAISES(path->removeLastElement(), NSGenericException, "QLPath: Trying to access element type beyond bounds");
}

TEST(QLPathTest, AppendingPointsAndPaths)
{
    const NSPoint points[] = {{0, 0}, {1, 0}, {1, 1}};
    Ref<QLMutablePath> polygon = QLPath::path();
    // On an empty path the first point becomes a move. When the path already has elements, as in
    // the second call, every point becomes a line, so the new points continue the current subpath.
    polygon->appendPathWithPointsCount(points, 3);
    EXPECT_EQ((std::vector<int> {1, 3, 3}), elementsOf(*polygon));
    polygon->appendPathWithPointsCount(points, 2);
    EXPECT_EQ((std::vector<int> {1, 3, 3, 3, 3}), elementsOf(*polygon));

    Ref<QLMutablePath> twice = moveLineCurve();
    twice->closePath();
    // Source and target are the same object, so the append must work from the counts it started
    // with and cope with its arrays growing as it reads them. Four elements and five points become
    // eight and ten.
    twice->appendPath(*twice);
    EXPECT_EQ((std::vector<int> {1, 3, 5, 10, 1, 3, 5, 10}), elementsOf(*twice));
    EXPECT_EQ(10, twice->pointCount());
}

TEST(QLPathTest, CopyOwnsItsArraysAndKeepsItsClass)
{
    Ref<QLMutablePath> path = moveLineCurve();
    path->setWindingRule(QLEvenOddWindingRule);
    Ref<QLMutablePath> copy = ref_cast<QLMutablePath>(path->copy());
    ASSERT_TRUE(copy);
    // Changing the original after the copy shows whether the two still share point storage.
    path->setPointAtIndexToPoint(0, {-5, -5});
    EXPECT_EQ(NSMakePoint(0, 0), copy->pointAtIndex(0));
    EXPECT_EQ(QLEvenOddWindingRule, copy->windingRule());
    EXPECT_EQ(elementsOf(*path), elementsOf(*copy));
}

TEST(QLPathTest, DescriptionListsTheElements)
{
    Ref<QLMutablePath> path = moveLineCurve();
    path->closePath();
    std::string text = path->description()->UTF8String();
    // The address differs from run to run, so the text is checked up to "0x" and again from the
    // closing bracket.
    EXPECT_EQ(0u, text.find("QLPath <0x"));
    EXPECT_NE(std::string::npos, text.find(">\nMoveTo: 0.000000 0.000000\nLineTo: 10.000000 0.000000\n"
                                           "CurveTo: 10.000000 5.000000 20.000000 5.000000 20.000000 0.000000\nClose"));
}

TEST(QLPathTest, ArchiveRoundTripDropsWindingRuleAndCaching)
{
    Ref<QLMutablePath> path = moveLineCurve();
    path->closePath();
    path->setWindingRule(QLEvenOddWindingRule);
    path->setCachesPath(true);
    Ref<NSDictionary> archive = QLArchiver::archiver()->dictionaryForObject(path.get());
    Ref<QLMutablePath> read = ref_cast<QLMutablePath>(QLArchiver::archiver()->readObjectFromDictionary(*archive));
    ASSERT_TRUE(read);
    EXPECT_EQ(elementsOf(*path), elementsOf(*read));
    EXPECT_EQ(pointsOf(*path), pointsOf(*read));
    // Neither setting is restored, so the path comes back with the non-zero rule and without
    // caching. Code that needs them must set them again after reading.
    EXPECT_EQ(QLNonZeroWindingRule, read->windingRule());
    EXPECT_FALSE(read->cachesPath());
    expectRectNear(path->bounds(), read->bounds());
}

TEST(QLPathTest, BezierPathRecordReadsAsMutablePath)
{
    // The point numbers are stored flat, with point i at Points(2i) and Points(2i + 1): Points2
    // and Points3 form the second point, (3.5, 4). Three elements need just two points, because
    // the close owns none.
    Ref<NSObject> read = readArchiveText("{ Class = QLBezierPath; Id = 1; PointCount = 2; ElementTypeCount = 3;"
                                         "  Points0 = 1; Points1 = 2; Points2 = 3.5; Points3 = 4;"
                                         "  ElementTypes0 = 1; ElementTypes1 = 3; ElementTypes2 = 10; }");
    Ref<QLMutablePath> path = ref_cast<QLMutablePath>(read);
    ASSERT_TRUE(path);
    // Tests the exact class: the name QLBezierPath in the record must produce a QLMutablePath.
    EXPECT_TRUE(path->isMemberOfClass(QLMutablePath::staticClass()));
    EXPECT_EQ((std::vector<int> {1, 3, 10}), elementsOf(*path));
    EXPECT_EQ((std::vector<NSPoint> {{1, 2}, {3.5f, 4}}), pointsOf(*path));
}

TEST(QLPathTest, MalformedRecordsAreRefused)
{
    struct Row {
        const char* record;
        const char* reason;
    };
    // Each record breaks one rule that lookups depend on: known codes, a point count equal to the
    // sum over the elements, a move at the start, and counts that fit the entries present. The
    // huge count is refused with its own message, before the mismatch with the one element is
    // reported.
    const Row rows[] = {
        {"{ Class = QLBezierPath; Id = 1; PointCount = 1; ElementTypeCount = 1; Points0 = 0; Points1 = 0;"
         "  ElementTypes0 = 2; }",
         "QLPath: archived element 0 has the unknown code 2"},
        {"{ Class = QLMutablePath; Id = 1; PointCount = 2; ElementTypeCount = 1; Points0 = 0; Points1 = 0;"
         "  Points2 = 0; Points3 = 0; ElementTypes0 = 1; }",
         "QLPath: archived point count 2 does not match the 1 points of its elements"},
        {"{ Class = QLMutablePath; Id = 1; PointCount = 1; ElementTypeCount = 1; Points0 = 0; Points1 = 0;"
         "  ElementTypes0 = 3; }",
         "QLPath: archived path does not start with a move"},
        {"{ Class = QLMutablePath; Id = 1; PointCount = 1000000000; ElementTypeCount = 1; ElementTypes0 = 1; }",
         "QLPath: archived PointCount 1000000000 does not fit the record"},
        {"{ Class = QLMutablePath; Id = 1; PointCount = 0; ElementTypeCount = -1; }",
         "QLPath: archived ElementTypeCount -1 does not fit the record"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record);
        EXPECT_RAISES(readArchiveText(row.record), NSGenericException, row.reason);
    }
}
