/*
 * Copies a path's points and element types into a user path and lets the drawing context paint it,
 * clip to it or test points and areas against it. Drawing and clipping need a current context and
 * do nothing without one, while hit tests fall back on a shared null context. Most tests compare
 * bounds first and ask the context only when those meet; the two stroke tests against a rectangle
 * or another path stop at the bounds. The last functions serve shapes, mapping a point into path
 * coordinates before testing it.
 */
#include "designer/editor/QLPath+Cat.h"

#include "engine/foundation/QLGeometry.h"
#include "engine/graphics/QLMutablePath.h"

#include "platform/dps/DPSContext.h"
#include "platform/dps/DPSNullContext.h"
#include "platform/dps/DPSUserPath.h"

#include <cmath>
#include <vector>

namespace ql {

namespace {

// How far outside its outline a point still hits a path.
constexpr float s_outlineTolerance = 1;

// The path's points as the user path takes them.
class UserPath {
public:
    explicit UserPath(const QLPath& path)
    {
        _coordinates.reserve(static_cast<std::size_t>(path.pointCount()) * 2);
        for (int index = 0; index < path.pointCount(); ++index) {
            _coordinates.push_back(path.points()[index].x);
            _coordinates.push_back(path.points()[index].y);
        }
        // Element types go over unchanged as user path operators, so the two numberings have to
        // agree.
        _operators.assign(path.elementTypes(), path.elementTypes() + path.elementCount());
    }
    // This object must outlive the call that the user path is handed to. A temporary does, since
    // it lasts to the end of the full expression.
    DPSUserPath userPath() const { return {_coordinates, _operators}; }

private:
    std::vector<float> _coordinates;
    std::vector<unsigned char> _operators;
};

// The insideness tests need no device: outside drawing (mouse events) a context of no window
// answers them.
DPSContext& hitTestContext()
{
    if (DPSContext* current = DPSGetCurrentContext())
        return *current;
    // Shared by later tests for the life of the process, so a state change made for one test has
    // to be undone.
    static Ref<DPSNullContext> context = make<DPSNullContext>();
    return *context;
}

// Keeps a line width for one test.
class LineWidthScope {
public:
    LineWidthScope(DPSContext& context, float width) : _context(context)
    {
        // Without the save and restore, a hit test made while drawing would leave its width behind
        // for the strokes that follow.
        _context.gsave();
        _context.setlinewidth(width);
    }
    ~LineWidthScope() { _context.grestore(); }
    LineWidthScope(const LineWidthScope&) = delete;
    LineWidthScope& operator=(const LineWidthScope&) = delete;

private:
    DPSContext& _context;
};

bool isFillHit(const QLPath& path, NSPoint point, int windingRule)
{
    if (path.pointCount() < 2)
        return false;
    DPSContext& context = hitTestContext();
    UserPath user(path);
    bool inside = windingRule == QLEvenOddWindingRule ? context.inueofill(point, user.userPath())
                                                      : context.inufill(point, user.userPath());
    if (inside)
        return true;
    // A stroke two units wide reaches one unit to each side. For a line from (0, 0) to (10, 0),
    // which has no area, (5, 0.5) hits here and (5, 3) does not.
    LineWidthScope width(context, 2 * s_outlineTolerance);
    return context.inustroke(point, user.userPath());
}

bool isStrokeHit(const QLPath& path, NSPoint point, float lineWidth)
{
    if (path.pointCount() < 2)
        return false;
    DPSContext& context = hitTestContext();
    LineWidthScope width(context, lineWidth);
    return context.inustroke(point, UserPath(path).userPath());
}

NSPoint truncated(NSPoint point)
{
    // Rounds towards zero: (-2.7, 3.9) becomes (-2, 3).
    return NSMakePoint(std::trunc(point.x), std::trunc(point.y));
}

} // namespace

void doUserPathWithOp(const QLPath& path, DPSUserPathAction action)
{
    DPSContext* context = DPSGetCurrentContext();
    if (path.pointCount() < 2 || !context)
        return;
    context->doUserPath(UserPath(path).userPath(), action);
}

void stroke(const QLPath& path)
{
    doUserPathWithOp(path, DPSUserPathAction::UStroke);
}

void fill(const QLPath& path)
{
    doUserPathWithOp(path, path.windingRule() == QLEvenOddWindingRule ? DPSUserPathAction::UEOFill
                                                                     : DPSUserPathAction::UFill);
}

void addClip(const QLPath& path)
{
    DPSContext* context = DPSGetCurrentContext();
    if (path.pointCount() < 2 || !context)
        return;
    // The clip operators work on the whole current path, so anything left in it would widen or
    // distort the clip.
    context->newpath();
    context->doUserPath(UserPath(path).userPath(), DPSUserPathAction::UAppend);
    if (path.windingRule() == QLEvenOddWindingRule)
        context->eoclip();
    else
        context->clip();
    // Clipping does not consume the path; left in place, it would join whatever is built next.
    context->newpath();
}

void setClip(const QLPath& path)
{
    DPSContext* context = DPSGetCurrentContext();
    if (path.pointCount() < 2 || !context)
        return;
    // The checks come before the reset, so a path too short to clip with leaves the old clip in
    // force. The reset also drops a clip set by the caller, who needs a saved graphics state to
    // get it back.
    context->initclip();
    addClip(path);
}

NSRect widenedBounds(const QLPath& path)
{
    NSRect bounds = path.bounds();
    // The origin stays put, so the extra extent lies on the far side only: a horizontal line at y
    // = 5 gets bounds from 5 to 6.
    bounds.size.width = std::max(bounds.size.width, 1.0f);
    bounds.size.height = std::max(bounds.size.height, 1.0f);
    return bounds;
}

bool isHitByPoint(const QLPath& path, NSPoint point)
{
    if (!NSPointInRect(point, widenedBounds(path)))
        return false;
    return isFillHit(path, truncated(point), path.windingRule());
}

bool isHitByRect(const QLPath& path, NSRect rect)
{
    if (!QLIntersectsRectEvenIfEmpty(rect, widenedBounds(path)))
        return false;
    return isHitByPath(path, *QLPath::pathWithRect(rect));
}

bool isHitByPath(const QLPath& path, const QLPath& other)
{
    if (!QLIntersectsRectEvenIfEmpty(widenedBounds(path), widenedBounds(other)))
        return false;
    if (path.pointCount() < 2 || other.pointCount() < 2)
        return false;
    // The other path is the aperture; only the receiver's winding rule selects the operator. No
    // outline test follows, as one does for a point.
    DPSContext& context = hitTestContext();
    UserPath aperture(other);
    UserPath user(path);
    return path.windingRule() == QLEvenOddWindingRule ? context.inueofill(aperture.userPath(), user.userPath())
                                                      : context.inufill(aperture.userPath(), user.userPath());
}

bool isStrokeHitByPoint(const QLPath& path, NSPoint point)
{
    if (!NSPointInRect(point, widenedBounds(path)))
        return false;
    // The width comes from the same context that does the test, so outside drawing it is the null
    // context's.
    return isStrokeHit(path, truncated(point), hitTestContext().currentlinewidth());
}

bool isStrokeHitByRect(const QLPath& path, NSRect rect)
{
    return QLIntersectsRectEvenIfEmpty(path.bounds(), rect);
}

bool isStrokeHitByPath(const QLPath& path, const QLPath& other)
{
    return QLIntersectsRectEvenIfEmpty(path.bounds(), other.bounds());
}

NSPoint pointInPathCoordsFromPointInBounds(const QLPath& path, NSPoint point, NSRect bounds)
{
    // With path bounds (0, 0, 100, 100) and shape bounds (0, 0, 50, 200) the scales are 2 and 0.5,
    // so the point (35, 150) maps to (70, 75).
    NSRect pathBounds = path.bounds();
    // An empty side of the shape maps with scale 1: a line of points stays where it is.
    float scaleX = NSWidth(bounds) == 0 ? 1 : NSWidth(pathBounds) / NSWidth(bounds);
    float scaleY = NSHeight(bounds) == 0 ? 1 : NSHeight(pathBounds) / NSHeight(bounds);
    return NSMakePoint((point.x - NSMidX(bounds)) * scaleX + NSMidX(pathBounds),
                       (point.y - NSMidY(bounds)) * scaleY + NSMidY(pathBounds));
}

int handleForBoundsAtPoint(const QLPath& path, NSRect bounds, NSPoint point)
{
    NSPoint inPath = pointInPathCoordsFromPointInBounds(path, point, bounds);
    for (int index = 0; index < path.pointCount(); ++index) {
        NSPoint handle = path.points()[index];
        // The square is measured in path units, so its size in the shape varies with the scale: a
        // path 100 wide shown 50 wide has handles 5 wide there. Where squares overlap, the lowest
        // index wins. Control points count as well as end points.
        if (NSPointInRect(inPath, NSMakeRect(handle.x - 5, handle.y - 5, 10, 10)))
            return index;
    }
    return -1;
}

bool isHitByPointForBoundsAndLineWidthDrawsFillDrawsStroke(const QLPath& path, NSPoint point, NSRect bounds,
                                                           float lineWidth, bool drawsFill, bool drawsStroke)
{
    NSPoint inPath = pointInPathCoordsFromPointInBounds(path, point, bounds);
    int count = path.elementCount();
    bool closed = count > 0 && path.elementTypes()[count - 1] == QLClosePathElement;
    if ((drawsFill || closed) && isFillHit(path, inPath, QLNonZeroWindingRule))
        return true;
    // The point is already in path coordinates, so the line width is applied in path units too.
    if (drawsStroke && isStrokeHit(path, inPath, lineWidth))
        return true;
    return handleForBoundsAtPoint(path, bounds, point) >= 0;
}

} // namespace ql
