/*
 * Collects mouse events into a path and turns the finished path into a polygon shape. A press
 * starts the path or adds a point, a drag moves that point or, freehand, adds more, and the
 * release fits the freehand points with curves before testing whether the path has ended. The path
 * stays in _path across presses until createPoly takes it, whether the user ended it or the tool
 * was switched or picked again. Animation tracks are kept per path object and point index, so
 * removing a point or dropping a path has to remove its tracks too.
 */
#include "designer/tools/QLPolygonTool.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLMutablePath+FitCurve.h"
#include "designer/editor/QLPath+Cat.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLToolManager.h"

#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLPolygon.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"

namespace {

// Around each point a box this wide: a click whose box meets the first point's closes the
// polygon, one whose box meets the point before ends it.
constexpr float s_endBoxSize = 6;
// The feedback of the path in progress reaches this far beyond its bounds.
constexpr float s_feedbackMargin = 10;

// Centred on the point, so two boxes meet when the points are less than 6 apart on both axes:
// (10,10) and (15,14) meet, (10,10) and (17,10) do not.
NSRect endBox(NSPoint point)
{
    return NSMakeRect(point.x - s_endBoxSize / 2, point.y - s_endBoxSize / 2, s_endBoxSize, s_endBoxSize);
}

} // namespace

QLPolygonTool::QLPolygonTool() = default;

QLPolygonTool::~QLPolygonTool() = default;

Class* QLPolygonTool::shapeClass() const
{
    return QLPolygon::staticClass();
}

bool QLPolygonTool::alternateKeyDown()
{
    const Ref<NSEvent>& event = NSApp ? NSApp->currentEvent() : Ref<NSEvent>();
    return event && (event->modifierFlags() & NSAlternateKeyMask);
}

bool QLPolygonTool::shouldSmoothPathOnMouseUp() const
{
    return alternateKeyDown();
}

void QLPolygonTool::deactivateTool()
{
    createPoly();
    Tool::deactivateTool();
}

void QLPolygonTool::reactivateTool()
{
    createPoly();
}

// Freehand points are taken as they come, clicked points snap to the grid. The choice rests on the
// flag of the current press, so mouseDown must set the flag before it asks for the location.
NSPoint QLPolygonTool::currentLocation() const
{
    return _shouldSmoothPathOnMouseUp ? _view->currentEventLocation() : _view->currentEventLocationSnappedToGrid();
}

void QLPolygonTool::recordPointForAnimation(int index, NSPoint point)
{
    // The point index (the message's first argument, position 2) names the track.
    ql::recordAnimation(*_path, SEL("setPointAtIndex:toPoint:"), {Value::ofInt(index), Value::ofPoint(point)}, 2);
}

// The key is the selector followed by the index, "setPointAtIndex:toPoint:3" for point 3, and must
// be spelled the way recordPointForAnimation's track is named. Without an animation manager or a
// record for the path there is nothing to forget.
void QLPolygonTool::forgetAnimationOfPoint(int index)
{
    QLAnimationManager* animation = QLAnimationManager::processAnimManager();
    Ref<NSMutableDictionary> tracks = animation ? animation->recordDictionaryForObject(_path.get()) : nullptr;
    if (tracks)
        tracks->removeObjectForKey(NSString::stringWithUTF8String(formatText("setPointAtIndex:toPoint:%d", index)).get());
}

void QLPolygonTool::mouseDown(NSEvent*)
{
    if (!_view)
        return;
    // Read once per press and kept, so letting go of Alternate in the middle of a stroke does not
    // change how its points are placed or fitted.
    _shouldSmoothPathOnMouseUp = shouldSmoothPathOnMouseUp();
    NSPoint point = currentLocation();
    Ref<NSArray> selected = NSArray::arrayWithArray(*_view->selectedShapes());
    for (QLShape& shape : QLShape::shapesIn(*selected))
        shape.setNeedsDisplay(true);
    if (!_path) {
        _path = QLPath::path();
        _path->moveToPoint(point);
    } else {
        _path->lineToPoint(point);
    }
    recordPointForAnimation(_path->pointCount() - 1, point);
    // Points added by dragging get indexes from this count on. With 3 points after the press, the
    // freehand stroke begins at index 3, and mouseUp fits from there.
    _pointCountOnMouseDown = _path->pointCount();
    _view->displayRect(NSInsetRect(_path->bounds(), -s_feedbackMargin, -s_feedbackMargin));
}

void QLPolygonTool::mouseDragged(NSEvent*)
{
    if (!_view || !_path)
        return;
    NSPoint point = currentLocation();
    // Taken before the point moves and united with the new bounds below, so the area the segment
    // has left is redrawn as well.
    NSRect before = _path->bounds();
    // Click by click the last segment follows the mouse; freehand, every step adds a point.
    if (!_shouldSmoothPathOnMouseUp && _path->pointCount() > 1) {
        int last = _path->pointCount() - 1;
        _path->setPointAtIndexToPoint(last, point);
        recordPointForAnimation(last, point);
    } else {
        // A clicked path that has only its first point comes here too: dragging from the first
        // press adds the segment's end once, and later steps move it.
        _path->lineToPoint(point);
    }
    _view->setNeedsDisplayInRect(NSInsetRect(NSUnionRect(before, _path->bounds()), -s_feedbackMargin, -s_feedbackMargin));
}

void QLPolygonTool::mouseUp(NSEvent*)
{
    if (!_view || !_path)
        return;
    if (_shouldSmoothPathOnMouseUp && _path->pointCount() > _pointCountOnMouseDown) {
        ql::fitCurveFromPointIndex(*_path, _pointCountOnMouseDown);
        _view->setNeedsDisplay(true);
    }
    // Has to follow the fitting, because finishIfEnded reads the type of the last element to find
    // the point before it, and fitting can put a curve there.
    finishIfEnded();
}

void QLPolygonTool::finishIfEnded()
{
    int count = _path->pointCount();
    // Two points cannot end a polygon, so a second click on the first point leaves the path in
    // progress.
    if (count <= 2)
        return;
    int lastType = _path->elementTypeAtIndex(_path->elementCount() - 1);
    NSRect current = endBox(_path->pointAtIndex(count - 1));
    // A line adds one point, a curve three (two control points and its end). With 7 points the
    // last is index 6, and its segment starts at index 5 after a line or 3 after a curve.
    int previous = count - (lastType == QLCurveToElement ? 4 : 2);
    bool closes = NSIntersectsRect(current, endBox(_path->pointAtIndex(0)));
    bool repeats = previous >= 0 && NSIntersectsRect(current, endBox(_path->pointAtIndex(previous)));
    if (!closes && !repeats)
        return;
    // The click that ends the polygon adds no point of its own, nor a track to play.
    if (lastType == QLLineToElement) {
        forgetAnimationOfPoint(count - 1);
        _path->removeLastElement();
    }
    // After a removed line the path ends at the point before it, so clicks on A, B, C and A again
    // leave A, B, C, and closing supplies the side from C to A. A final curve is kept and closed
    // from its end.
    if (closes)
        _path->closePath();
    // Adding the shape and switching tools run code that may let go of this tool, so it is
    // retained, and the view is held in a local for use after createPoly.
    Ref<QLPolygonTool> keepAlive(this);
    DrawView* view = _view;
    createPoly();
    view->setNeedsDisplay(true);
    QLToolManager::sharedManager()->setCurrentToolToSelectTool();
}

// Empties _path before doing anything else, so a further call, such as one from deactivateTool
// when finishIfEnded switches tools, finds nil and adds no second polygon.
void QLPolygonTool::createPoly()
{
    Ref<QLMutablePath> path = std::move(_path);
    _path = nullptr;
    if (!path)
        return;
    QLAnimationManager* animation = QLAnimationManager::processAnimManager();
    // A dropped path leaves no tracks behind to be played or saved.
    if (path->pointCount() <= 2 || !_view) {
        if (animation)
            animation->removeRecordDictionaryForObject(path);
        return;
    }
    QLShape* parent = _view->superSelectedShape();
    if (!parent)
        return;
    _view->setNeedsDisplayInRect(NSInsetRect(path->bounds(), -s_feedbackMargin, -s_feedbackMargin));
    Ref<QLPolygon> polygon = make<QLPolygon>();
    {
        // The shape is set up and added inside this group; the block ends before selectShape, so
        // the selection changes after the group has closed.
        QLUndoGroup group("Add Polygon");
        // The path is in the view's coordinates, which are the pages' world coordinates.
        polygon->setBoundsInParentCoords(parent->convertRectFromShape(path->bounds(), nullptr));
        polygon->setDrawsFill(false);
        polygon->setDrawsStroke(true);
        polygon->setPath(path);
        parent->addChild(polygon);
    }
    _view->selectShape(polygon.get());
}

void QLPolygonTool::drawInView(DrawView*)
{
    if (!_path)
        return;
    PSsetgray(0);
    PSsetlinewidth(1);
    ql::stroke(*_path);
}
