/*
 * Builds and edits a path by appending to the two arrays inherited from QLPath: a code per element
 * and a flat list of points. An element's code and its points must be added together, in the
 * number pointCountForElementType gives, because readers locate points by adding up those counts.
 * Relative operations and whole shapes reduce to the absolute move, line, curve and close. Changes
 * to the points mark the cached bounds stale.
 */
#include "engine/graphics/QLMutablePath.h"

#include "engine/foundation/QLGeometry.h"
#include "platform/foundation/NSException.h"

QLMutablePath::QLMutablePath() = default;

QLMutablePath::QLMutablePath(const QLMutablePath& other) = default;

QLMutablePath::~QLMutablePath() = default;

void QLMutablePath::_addElementType(unsigned char elementType)
{
    _elementTypes.push_back(elementType);
}

void QLMutablePath::_addPoint(NSPoint point)
{
    _points.push_back(point);
    markCachesStale();
}

void QLMutablePath::moveToPoint(NSPoint point)
{
    _addElementType(QLMoveToElement);
    _addPoint(point);
}

void QLMutablePath::lineToPoint(NSPoint point)
{
    _addElementType(QLLineToElement);
    _addPoint(point);
}

// The end point comes first in the arguments but is stored last, after both control points, so
// that currentPoint finds it as the last point.
void QLMutablePath::curveToPointControlPoint1ControlPoint2(NSPoint end, NSPoint control1, NSPoint control2)
{
    _addElementType(QLCurveToElement);
    _addPoint(control1);
    _addPoint(control2);
    _addPoint(end);
}

void QLMutablePath::closePath()
{
    // A close owns no point, so the cached bounds remain right.
    _addElementType(QLClosePathElement);
}

void QLMutablePath::relativeMoveToPoint(NSPoint offset)
{
    if (_points.empty())
        NSException::raise(NSGenericException, "QLMutablePath: No current point for relative move");
    // From a current point of (10, 20), an offset of (5, -5) moves to (15, 15).
    moveToPoint(ql::AddPoints(currentPoint(), offset));
}

void QLMutablePath::relativeLineToPoint(NSPoint offset)
{
    if (_points.empty())
        NSException::raise(NSGenericException, "QLMutablePath: No current point for relative line");
    lineToPoint(ql::AddPoints(currentPoint(), offset));
}

void QLMutablePath::relativeCurveToPointControlPoint1ControlPoint2(NSPoint end, NSPoint control1, NSPoint control2)
{
    if (_points.empty())
        NSException::raise(NSGenericException, "QLMutablePath: No current point for relative curve");
    // Read once before appending: all three offsets count from the curve's start, not from one
    // another.
    NSPoint start = currentPoint();
    curveToPointControlPoint1ControlPoint2(ql::AddPoints(start, end), ql::AddPoints(start, control1),
                                           ql::AddPoints(start, control2));
}

// The winding rule and the caching flag survive a reset.
void QLMutablePath::reset()
{
    _elementTypes.clear();
    _points.clear();
    markCachesStale();
}

void QLMutablePath::setWindingRule(int windingRule)
{
    _windingRule = windingRule;
}

void QLMutablePath::removeLastElement()
{
    // Read before the pop, because the type tells how many points go too: three for a curve, none
    // for a close. On an empty path the index is -1 and this raises with nothing changed.
    int lastType = elementTypeAtIndex(elementCount() - 1);
    _elementTypes.pop_back();
    _points.resize(_points.size() - pointCountForElementType(lastType));
    markCachesStale();
}

// The index counts points, not elements, so a curve's control points can be moved one by one.
void QLMutablePath::setPointAtIndexToPoint(int index, NSPoint point)
{
    if (index < 0 || index >= pointCount())
        NSException::raise(NSGenericException, "QLMutablePath: Trying to set point beyond bounds");
    _points[index] = point;
    markCachesStale();
}

void QLMutablePath::appendPath(const QLPath& path)
{
    // Copies first: the path may be the receiver itself.
    std::vector<unsigned char> elementTypes(path.elementTypes(), path.elementTypes() + path.elementCount());
    std::vector<NSPoint> points(path.points(), path.points() + path.pointCount());
    // Runs across the whole copied list, since each element takes its points from where the
    // previous one stopped.
    std::size_t pointIndex = 0;
    for (unsigned char elementType : elementTypes) {
        _addElementType(elementType);
        for (int i = 0; i < pointCountForElementType(elementType); ++i)
            _addPoint(points[pointIndex++]);
    }
}

void QLMutablePath::appendPathWithRect(NSRect rect)
{
    float x = rect.origin.x;
    float y = rect.origin.y;
    float w = rect.size.width;
    float h = rect.size.height;
    // A rectangle at (1, 2) of size 3 by 4 gives (1, 2), (4, 2), (4, 6), (1, 6).
    moveToPoint({x, y});
    lineToPoint({x + w, y});
    lineToPoint({x + w, y + h});
    lineToPoint({x, y + h});
    closePath();
}

void QLMutablePath::appendPathWithPointsCount(const NSPoint* points, int count)
{
    for (int i = 0; i < count; ++i) {
        // On a path that already has elements the first point gets a line too, joining the run to
        // what is there.
        if (i == 0 && _elementTypes.empty())
            moveToPoint(points[i]);
        else
            lineToPoint(points[i]);
    }
}

void QLMutablePath::appendPathWithOvalInRect(NSRect rect)
{
    // The control points lie this fraction of a half-axis from the ends of their curve. In the
    // unit square the first curve runs from (0, 0.5) to (0.5, 1) with control points near (0,
    // 0.776) and (0.224, 1). Neighbouring curves have their controls on one straight line through
    // the joint, which keeps the outline smooth.
    const float k = 0.5523f;
    float x = rect.origin.x;
    float y = rect.origin.y;
    float w = rect.size.width;
    float h = rect.size.height;
    float hw = w / 2;
    float hh = h / 2;
    moveToPoint({x, y + hh});
    curveToPointControlPoint1ControlPoint2({x + hw, y + h}, {x, y + hh + hh * k}, {x + hw - hw * k, y + h});
    curveToPointControlPoint1ControlPoint2({x + w, y + hh}, {x + hw + hw * k, y + h}, {x + w, y + hh + hh * k});
    curveToPointControlPoint1ControlPoint2({x + hw, y}, {x + w, y + hh - hh * k}, {x + hw + hw * k, y});
    curveToPointControlPoint1ControlPoint2({x, y + hh}, {x + hw - hw * k, y}, {x, y + hh - hh * k});
    closePath();
}
