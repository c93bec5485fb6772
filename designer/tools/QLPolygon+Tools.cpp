/*
 * Lets a polygon's points be hit and dragged, and works out the area its visible control points
 * cover. polygonMouseDown stores the index of the point under the mouse in the polygon;
 * polygonMouseDragged moves that point in the path, then shifts and resizes the polygon to follow
 * the path's new bounds. The path has its own coordinates and is scaled to the polygon's bounds,
 * so positions are converted between the two. The bounds functions read the same stored index to
 * decide which control points count.
 */
#include "designer/tools/QLPolygon+Tools.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLMutablePath+Quillora.h"
#include "designer/editor/QLPath+Cat.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/foundation/QLGeometry.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLPolygon.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ql {

namespace {

// However thin the outline, this much of it can be hit.
constexpr float s_minimumHitWidth = 20;

// A new point drag starts: its first step opens the undo group. Process-wide, single-threaded
// by design, as there is one mouse.
bool g_firstMouseDrag = false;

// Null when the path is not a mutable one; a drag then changes nothing.
QLMutablePath* editablePath(QLPolygon& polygon)
{
    return dynamic_cast<QLMutablePath*>(polygon.path().get());
}

// The factor from one extent to another; 1 where the first has none, as the path is drawn.
float scaleBetween(float from, float to)
{
    return from == 0 ? 1 : to / from;
}

} // namespace

void registerPolygonToolMethods()
{
    Class* polygon = QLPolygon::staticClass();
    polygon->addMethod("isHitByPoint:", &polygonIsHitByPoint);
    polygon->addMethod("acceptsEvents", &polygonAcceptsEvents);
    polygon->addMethod("mouseDown:", &polygonMouseDown);
    polygon->addMethod("mouseDragged:", &polygonMouseDragged);
    polygon->addMethod("controlPointBounds", &polygonControlPointBounds);
    polygon->addMethod("superSelectedBounds", &polygonSuperSelectedBounds);
}

bool polygonIsHitByPoint(QLPolygon& polygon, NSPoint point)
{
    if (!NSPointInRect(point, polygon.markedBounds()))
        return false;
    return isHitByPointForBoundsAndLineWidthDrawsFillDrawsStroke(*polygon.path(), point, polygon.bounds(),
                                                                 std::max(polygon.lineWidth(), s_minimumHitWidth),
                                                                 polygon.drawsFill(), polygon.drawsStroke());
}

bool polygonAcceptsEvents(QLPolygon&)
{
    return true;
}

void polygonMouseDown(QLPolygon& polygon, NSEvent*)
{
    DrawView* view = DrawView::mainDrawView();
    if (!view)
        return;
    polygon.setNeedsDisplay(true);
    NSPoint location = view->currentEventLocationInSuperSelectedShapeSnappedToGrid();
    polygon.setMouseDownPointIndex(handleForBoundsAtPoint(*polygon.path(), polygon.bounds(), location));
    g_firstMouseDrag = true;
}

void polygonMouseDragged(QLPolygon& polygon, NSEvent*)
{
    DrawView* view = DrawView::mainDrawView();
    QLMutablePath* path = editablePath(polygon);
    int index = polygon.mouseDownPointIndex();
    // The index was stored at mouse down, so it is checked against the path as it is now; a
    // negative one means there is no point to move.
    if (!view || !path || index < 0 || index >= path->pointCount())
        return;
    Ref<QLPolygon> keepAlive(&polygon);
    polygon.setNeedsDisplay(true);
    // Taken before the point moves: the mouse location has to be mapped through the bounds and
    // path that are still on screen.
    NSRect bounds = polygon.bounds();
    NSPoint point = pointInPathCoordsFromPointInBounds(*path, view->currentEventLocationInSuperSelectedShapeSnappedToGrid(),
                                                       bounds);
    // The path is changed in place, so its old bounds must be saved for the comparison below.
    NSRect before = path->bounds();
    // Only the first step of a drag is recorded: one undo puts the point back where the drag began.
    std::optional<QLUndoGroup> group;
    // Held in an optional outside the if, the group stays open until the function returns and so
    // takes in the move, the shift and the resize.
    if (g_firstMouseDrag)
        group.emplace(movePointUndoTitle);
    structuredSetPointAtIndexToPoint(*path, index, point);
    NSRect after = path->bounds();
    polygon.translateBySize(NSMakeSize(NSMidX(after) - NSMidX(before), NSMidY(after) - NSMidY(before)));
    // An extent the path did not have (all its points on one line) maps one to one.
    polygon.setWidth(NSWidth(before) == 0 ? NSWidth(after) : polygon.width() * scaleBetween(NSWidth(before), NSWidth(after)));
    polygon.setHeight(NSHeight(before) == 0 ? NSHeight(after)
                                            : polygon.height() * scaleBetween(NSHeight(before), NSHeight(after)));
    // Cleared only after a step that moved a point; an early return above leaves it set for the
    // next one.
    g_firstMouseDrag = false;
}

NSRect polygonControlPointBounds(QLPolygon& polygon)
{
    Ref<QLPath> path = polygon.path();
    int count = path->elementCount();
    // The code below reads point 0 without a test, so a path without elements or points leaves
    // here.
    if (count == 0 || path->pointCount() == 0)
        return path->bounds();
    int dragged = polygon.mouseDownPointIndex();
    int selected = -1;
    if (dragged >= 0 && dragged < path->pointCount()) {
        // Finds the element whose end joint is being edited. In a move followed by two curves, the
        // points are 0, then 1 to 3, then 4 to 6. Dragging point 4 first finds element 2 and steps
        // back to element 1, whose end, point 3, is the joint that point 4 belongs to; points 5
        // and 6 stay with element 2.
        selected = path->pathElementIndexForPointIndex(dragged);
        // A curve's first control point belongs to the joint before it.
        if (path->elementTypeAtIndex(selected) == QLCurveToElement && path->pointIndexForPathElementIndex(selected) == dragged)
            --selected;
    }
    std::vector<NSPoint> shown {path->pointAtIndex(0)};
    for (int element = 1; element < count; ++element) {
        NSPoint points[3];
        int type = path->elementTypeAtIndexAssociatedPoints(element, points);
        if (type == QLMoveToElement || type == QLLineToElement) {
            shown.push_back(points[0]);
        } else if (type == QLCurveToElement) {
            // The first control point belongs to the joint where the previous element ends, the
            // second to the joint where this one ends. With element 1 selected above, points 2 and
            // 4 are added, one on each side of point 3.
            if (selected == element - 1)
                shown.push_back(points[0]);
            if (selected == element)
                shown.push_back(points[1]);
            shown.push_back(points[2]);
        }
    }
    NSRect rect = RectFromPointArray(shown.data(), static_cast<int>(shown.size()));
    // Points on one straight line would give a rectangle without width or height; each side is
    // kept to at least 1.
    rect.size.width = std::max(rect.size.width, 1.0f);
    rect.size.height = std::max(rect.size.height, 1.0f);
    // A curve can bulge past the points collected here while its control points are left out, so
    // the path's own bounds are joined in.
    return QLUnionRectEvenIfEmpty(rect, path->bounds());
}

NSRect polygonSuperSelectedBounds(QLPolygon& polygon)
{
    NSRect control = polygonControlPointBounds(polygon);
    NSRect shape = polygon.bounds();
    NSRect pathBounds = polygon.path()->bounds();
    // Path coordinates map to the polygon's about the two centres: with a path 100 wide centred on
    // 50 and a polygon 200 wide centred on 0, a left edge at -10 lands at -120.
    float scaleX = scaleBetween(NSWidth(pathBounds), NSWidth(shape));
    float scaleY = scaleBetween(NSHeight(pathBounds), NSHeight(shape));
    NSRect mapped = NSMakeRect((NSMinX(control) - NSMidX(pathBounds)) * scaleX + NSMidX(shape),
                               (NSMinY(control) - NSMidY(pathBounds)) * scaleY + NSMidY(shape),
                               NSWidth(control) * scaleX, NSHeight(control) * scaleY);
    return NSInsetRect(mapped, -3, -3);
}

} // namespace ql
