// Drawing polygons click by click and freehand, ending them, and editing their points.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/editor/QLAnimateMethod.h"
#include "designer/editor/QLAnimationManager.h"
#include "designer/tools/QLPolygon+Tools.h"
#include "designer/tools/QLPolygonTool.h"
#include "designer/tools/SelectTool.h"

#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLPolygon.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Draws polygons with the polygon and pencil tools, then checks their path elements, their bounds
// on the page, their undo steps and their animation tracks. Until drawing ends, the points are
// held in the current tool's path() and the page gains no child; afterwards the finished polygon
// is the page's last child, which lastPolygon() returns. Tests of editing skip the drawing: they
// build a polygon with polygonThrough() and super-select it before dragging one of its points.
// Rectangles are compared to within a thousandth of a unit, since coordinates pass through
// floating-point conversions between shapes.
void expectRect(NSRect expected, NSRect actual)
{
    EXPECT_NEAR(NSMinX(expected), NSMinX(actual), 1e-3);
    EXPECT_NEAR(NSMinY(expected), NSMinY(actual), 1e-3);
    EXPECT_NEAR(NSWidth(expected), NSWidth(actual), 1e-3);
    EXPECT_NEAR(NSHeight(expected), NSHeight(actual), 1e-3);
}

class PolygonToolTest : public ToolsTest {
protected:
    std::size_t shapeCount() const { return view->mainShape()->children()->count(); }
    QLPolygon* lastPolygon() const
    {
        // Gives null when the last child is some other kind of shape, so a caller should check the
        // result before using it.
        return dynamic_cast<QLPolygon*>(view->mainShape()->children()->lastObject().get());
    }
    bool selectToolIsCurrent() const { return manager->currentTool() == manager->selectTool(); }
    std::vector<int> elementTypes(const QLPath& path) const
    {
        // The path gives a bare pointer, valid for elementCount() entries. Copying them lets a
        // whole sequence be compared at once.
        return std::vector<int>(path.elementTypes(), path.elementTypes() + path.elementCount());
    }
    // A polygon of the points in the page, in path coordinates equal to the page's.
    Ref<QLPolygon> polygonThrough(std::vector<NSPoint> points)
    {
        Ref<QLMutablePath> path = QLPath::path();
        path->appendPathWithPointsCount(points.data(), static_cast<int>(points.size()));
        Ref<QLPolygon> polygon = make<QLPolygon>();
        // The shape takes the path's own bounds, so fitting the path into the shape neither scales
        // nor shifts it.
        polygon->setBoundsInParentCoords(path->bounds());
        polygon->setPath(path);
        view->mainShape()->addChild(polygon);
        return polygon;
    }
};

} // namespace

TEST_F(PolygonToolTest, ClickingTheFirstPointClosesThePolygonInOneStep)
{
    documentView();
    // As a new document's page: centred on its own origin, placed by its translation.
    view->mainShape()->setBounds(NSMakeRect(-306, -396, 612, 792));
    // Moves the page's lower-left corner from (-306, -396) to (0, 0) in the view. A click at (100,
    // 100) is then (-206, -296) in the page's own coordinates, so a missing conversion would show
    // in the bounds below.
    view->mainShape()->translateToPoint(NSMakePoint(306, 396));
    pickTool("QLPolygon");
    click({100, 100});
    click({200, 100});
    click({200, 200});
    EXPECT_EQ(0u, shapeCount());
    EXPECT_FALSE(selectToolIsCurrent());
    // Less than 6 from the first point in both directions.
    click({104, 97});
    ASSERT_EQ(1u, shapeCount());
    QLPolygon* polygon = lastPolygon();
    ASSERT_TRUE(polygon);
    Ref<QLPath> path = polygon->path();
    // Three points and a close: the fourth click is used up by the closing and leaves no point of
    // its own.
    EXPECT_EQ((std::vector<int> {QLMoveToElement, QLLineToElement, QLLineToElement, QLClosePathElement}), elementTypes(*path));
    expectRect(NSMakeRect(100, 100, 100, 100), polygon->convertRectToShape(polygon->bounds(), nullptr));
    EXPECT_FALSE(polygon->drawsFill());
    EXPECT_TRUE(polygon->drawsStroke());
    EXPECT_TRUE(view->isShapeSelected(*polygon));
    EXPECT_TRUE(selectToolIsCurrent());
    EXPECT_EQ("Undo Add Polygon", undoTitle());
    // All four clicks together make one undo step, so a single undo removes the polygon.
    EXPECT_EQ(1u, view->undoManager()->undos().size());
    undo();
    EXPECT_EQ(0u, shapeCount());
}

TEST_F(PolygonToolTest, EachPointOfADrawnPolygonGetsATrackOfItsOwn)
{
    documentView();
    Ref<QLAnimationManager> animation = make<QLAnimationManager>();
    view->setAnimManager(animation);
    // This global is shared by the whole program, so it is set here as well as on the view and
    // cleared again at the end of the test.
    ql::animManager = animation.get();
    pickTool("QLPolygon");
    click({100, 100});
    click({200, 100});
    // The third point is moved while the button is down, yet it must still end up with one track.
    drag({{200, 200}, {210, 220}});
    click({102, 101});
    ASSERT_TRUE(lastPolygon());
    Ref<NSMutableDictionary> tracks = animation->recordDictionaryForObject(lastPolygon()->path().get());
    ASSERT_TRUE(tracks);
    // The closing click's point is gone, and so is its track.
    EXPECT_EQ(3u, tracks->count());
    // A track's key is the method's name followed by the point's index, which keeps the tracks of
    // one method on one path apart.
    for (const char* name : {"setPointAtIndex:toPoint:0", "setPointAtIndex:toPoint:1", "setPointAtIndex:toPoint:2"}) {
        SCOPED_TRACE(name);
        auto track = ref_cast<QLAnimateMethod>(tracks->objectForKey(NSString::stringWithUTF8String(name).get()));
        ASSERT_TRUE(track);
        // Arguments are counted as in NSInvocation, where 0 and 1 are the receiver and the
        // selector. Argument 2 is thus the first real one, the point index.
        EXPECT_EQ(2, track->hashArgIndex());
    }
    // A dropped polygon leaves no tracks.
    pickTool("QLPolygon");
    click({300, 300});
    click({400, 300});
    auto& tool = static_cast<QLPolygonTool&>(*manager->currentTool());
    // Taken before the tool changes, and held so that the path object is still there to look up
    // after the tool has dropped it.
    Ref<QLMutablePath> dropped = tool.path();
    pickTool("Select");
    EXPECT_FALSE(animation->recordDictionaryForObject(dropped.get()));
    ql::animManager = nullptr;
}

TEST_F(PolygonToolTest, ClickingTheLastPointAgainEndsItOpen)
{
    documentView();
    pickTool("QLPolygon");
    click({100, 100});
    click({200, 100});
    click({200, 200});
    // Only 2 away from the last point in both directions, so it ends the drawing: no fourth point
    // is added and no closing element either.
    click({202, 198});
    ASSERT_EQ(1u, shapeCount());
    EXPECT_EQ((std::vector<int> {QLMoveToElement, QLLineToElement, QLLineToElement}), elementTypes(*lastPolygon()->path()));
    EXPECT_TRUE(selectToolIsCurrent());
}

TEST_F(PolygonToolTest, APolygonOfTwoPointsIsDroppedWhenTheToolChanges)
{
    documentView();
    pickTool("QLPolygon");
    click({100, 100});
    click({200, 100});
    pickTool("Select");
    EXPECT_EQ(0u, shapeCount());
    EXPECT_EQ("", undoTitle());
    // Three points are a polygon, ended by picking the tool again.
    pickTool("QLPolygon");
    click({100, 100});
    click({200, 100});
    click({150, 200});
    // Picking the tool that is already current counts as a change of tool, and ends the polygon in
    // the same way.
    pickTool("QLPolygon");
    EXPECT_EQ(1u, shapeCount());
    EXPECT_EQ("Undo Add Polygon", undoTitle());
}

TEST_F(PolygonToolTest, DraggingAClickMovesItsPointUntilTheRelease)
{
    documentView();
    pickTool("QLPolygon");
    click({100, 100});
    // The press adds the second point and the drag only moves it, so the count stays at 2 and the
    // point ends at the release, (250, 150).
    drag({{200, 100}, {220, 140}, {250, 150}});
    auto& tool = static_cast<QLPolygonTool&>(*manager->currentTool());
    ASSERT_TRUE(tool.path());
    EXPECT_EQ(2, tool.path()->pointCount());
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(250, 150), tool.path()->currentPoint()));
}

TEST_F(PolygonToolTest, FreehandStrokesAreFittedWithCurvesUnlessAlternateSaysOtherwise)
{
    struct Row {
        const char* tool;
        unsigned modifiers;
        bool curves;
    };
    // Alternate swaps the two ways of drawing: the pencil is freehand without it, the polygon tool
    // with it.
    const Row rows[] = {
        {"QLPencil", 0, true},
        {"QLPencil", NSAlternateKeyMask, false},
        {"QLPolygon", NSAlternateKeyMask, true},
    };
    documentView();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tool << " " << row.modifiers);
        pickTool(row.tool);
        std::vector<NSPoint> stroke;
        // 41 points from x = 100 to x = 300 along a little more than one sine wave, 40 units high
        // to either side of y = 300.
        for (int step = 0; step <= 40; ++step)
            stroke.push_back(NSMakePoint(100 + step * 5.0f, static_cast<float>(300 + 40 * std::sin(step / 6.0))));
        // The events are posted one by one because the press, the drags and the release must all
        // carry the row's modifiers.
        post(NSLeftMouseDown, stroke.front(), row.modifiers, 1);
        for (std::size_t index = 1; index < stroke.size(); ++index)
            post(NSLeftMouseDragged, stroke[index], row.modifiers, 1);
        post(NSLeftMouseUp, stroke.back(), row.modifiers, 1);
        dispatch();
        auto& tool = static_cast<QLPolygonTool&>(*manager->currentTool());
        ASSERT_TRUE(tool.path());
        std::vector<int> types = elementTypes(*tool.path());
        EXPECT_EQ(QLMoveToElement, types.front());
        // Fitting may drop points in between, but the path must still end exactly where the stroke
        // did.
        EXPECT_TRUE(NSEqualPoints(stroke.back(), tool.path()->currentPoint()));
        if (row.curves) {
            // Far fewer curves than the stroke had points.
            EXPECT_EQ(QLCurveToElement, types.back());
            EXPECT_LT(types.size(), 20u);
        } else {
            // Click by click: the segment of the press follows the mouse.
            EXPECT_EQ((std::vector<int> {QLMoveToElement, QLLineToElement}), types);
        }
        // Ends this row's drawing, so that the next row starts with a path of its own.
        pickTool("Select");
    }
}

TEST_F(PolygonToolTest, DraggingAPointOfASuperSelectedPolygonMovesItInOneUndoStep)
{
    documentView();
    Ref<QLPolygon> polygon = polygonThrough({{100, 100}, {200, 100}, {200, 200}});
    view->superSelectShape(polygon.get());
    drag({{200, 200}, {220, 230}, {250, 260}});
    Ref<QLPath> path = polygon->path();
    // The path's coordinates need not match the shape's after the edit. The point's offset from
    // the middle of the path's bounds is therefore added to the middle of the shape's bounds, and
    // the result converted to the page.
    NSPoint moved = polygon->convertPointToShape(
        NSMakePoint(NSMidX(polygon->bounds()) + (path->pointAtIndex(2).x - NSMidX(path->bounds())),
                    NSMidY(polygon->bounds()) + (path->pointAtIndex(2).y - NSMidY(path->bounds()))),
        view->mainShape());
    EXPECT_NEAR(250, moved.x, 1e-3);
    EXPECT_NEAR(260, moved.y, 1e-3);
    // The corner moved from (200, 200) to (250, 260) while the other two points stayed, so the box
    // grows to 150 by 160 from the same origin.
    expectRect(NSMakeRect(100, 100, 150, 160), polygon->boundsInParentCoords());
    EXPECT_EQ(std::string("Undo ") + ql::movePointUndoTitle, undoTitle());
    undo();
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(200, 200), polygon->path()->pointAtIndex(2)));
    expectRect(NSMakeRect(100, 100, 100, 100), polygon->boundsInParentCoords());
}

TEST_F(PolygonToolTest, APolygonOnOneLineStaysFinite)
{
    documentView();
    // All three points have x = 100, so the path has no width, and a scale found by dividing by
    // that width would not be finite.
    Ref<QLPolygon> upright = polygonThrough({{100, 100}, {100, 150}, {100, 200}});
    NSRect bounds = upright->superSelectedBounds();
    EXPECT_TRUE(std::isfinite(NSWidth(bounds)) && std::isfinite(NSMinX(bounds)));
    // The points' one unit of width, and 3 on each side.
    EXPECT_FLOAT_EQ(7, NSWidth(bounds));
    view->superSelectShape(upright.get());
    drag({{100, 150}, {115, 150}, {130, 150}});
    // The middle point is now at x = 130 and the ends are still at 100, which gives a width of 30.
    expectRect(NSMakeRect(100, 100, 30, 100), upright->boundsInParentCoords());
    Ref<QLPolygon> level = polygonThrough({{300, 400}, {350, 400}, {400, 400}});
    view->superSelectShape(level.get());
    drag({{350, 400}, {350, 380}});
    expectRect(NSMakeRect(300, 380, 100, 20), level->boundsInParentCoords());
}

TEST_F(PolygonToolTest, APolygonIsHitOnItsOutlineAndInsideOnlyWhenFilledOrClosed)
{
    documentView();
    Ref<QLPolygon> open = polygonThrough({{100, 100}, {200, 100}, {200, 200}});
    open->setDrawsFill(false);
    open->setDrawsStroke(true);
    // (170, 130) is inside the triangle and about 28 or more from each side, too far to count as
    // the outline. The next point is only 6 above the bottom side.
    NSPoint inside = open->convertPointFromShape(NSMakePoint(170, 130), view->mainShape());
    NSPoint onOutline = open->convertPointFromShape(NSMakePoint(150, 106), view->mainShape());
    EXPECT_FALSE(open->isHitByPoint(inside));
    EXPECT_TRUE(open->isHitByPoint(onOutline));
    open->setDrawsFill(true);
    EXPECT_TRUE(open->isHitByPoint(inside));
}

TEST_F(PolygonToolTest, TheControlPointsShownAreThoseOfTheDraggedPoint)
{
    documentView();
    // A move and one curve whose control points stand 20 above the curve's own top.
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    // The end point comes first in this call, but in the path the points count 0 for the move, 1
    // and 2 for the control points and 3 for the end. The curve itself reaches only about 64, for
    // instance 0.375 * 80 + 0.375 * 90 = 63.75 halfway.
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(100, 0), NSMakePoint(10, 80), NSMakePoint(90, 90));
    Ref<QLPolygon> polygon = make<QLPolygon>();
    polygon->setPath(path);
    polygon->setBoundsInParentCoords(path->bounds());
    struct Row {
        int dragged;
        float top;
    };
    // With -1 no point is being dragged, and the curve's own bounds are all that counts. Dragging
    // the end point, 3, brings in the control point before it, hence 90.
    const Row rows[] = {
        {-1, NSMaxY(path->bounds())},
        // The first control point belongs to the move before the curve.
        {1, 80},
        {2, 90},
        {3, 90},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dragged);
        polygon->setMouseDownPointIndex(row.dragged);
        NSRect bounds = ql::polygonControlPointBounds(*polygon);
        EXPECT_FLOAT_EQ(row.top, NSMaxY(bounds));
        // Both control points have x between 0 and 100, so the sides stay put and only the top
        // tells which of them were included.
        EXPECT_FLOAT_EQ(0, NSMinX(bounds));
        EXPECT_FLOAT_EQ(100, NSMaxX(bounds));
    }
}
