/*
 * Records path elements beside a flat list of their points, and answers hit tests on polylines
 * made from them. Every recorded subpath begins with a MoveTo, which the flattening relies on when
 * it appends to the last polyline. Each test takes the bounds of the control points first, derives
 * a flattening tolerance and a comparison slack from their size, flattens the curves, and then
 * works on straight edges alone. Filling treats each polyline as closed, while stroking uses just
 * the segments that were drawn.
 */
#include "platform/dps/DPSPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Curves split at most this deep: 4096 lines per curve.
constexpr int kMaximumFlatteningDepth = 12;

using Polylines = std::vector<DPSPath::Polyline>;

// Starts inside out, with the minimum above the maximum, so the first included point sets all four
// sides and a box without points is recognised by minX > maxX.
struct Bounds {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void include(DPSPoint point)
    {
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
    }
    bool isEmpty() const { return minX > maxX; }
    double extent() const { return isEmpty() ? 0 : std::max(maxX - minX, maxY - minY); }
    bool meets(const Bounds& other, double slack) const
    {
        return minX <= other.maxX + slack && other.minX <= maxX + slack && minY <= other.maxY + slack
            && other.minY <= maxY + slack;
    }
};

DPSPoint midpoint(DPSPoint a, DPSPoint b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Positive when b lies counter-clockwise of a as seen from the origin argument, negative when
// clockwise, zero when the three are in line: (0,0), (1,0), (0,1) gives 1.
double cross(DPSPoint origin, DPSPoint a, DPSPoint b)
{
    return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
}

double distanceToSegment(DPSPoint point, DPSPoint start, DPSPoint end)
{
    double dx = end.x - start.x;
    double dy = end.y - start.y;
    double lengthSquared = dx * dx + dy * dy;
    // The projection onto the segment as a fraction of its length, clamped so that points beyond
    // an end measure to that end. A segment of no length uses its start, which avoids dividing by
    // zero.
    double t = lengthSquared == 0 ? 0 : ((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(point.x - (start.x + t * dx), point.y - (start.y + t * dy));
}

double distanceFromLine(DPSPoint point, DPSPoint start, DPSPoint end)
{
    double length = std::hypot(end.x - start.x, end.y - start.y);
    // A curve may end where it starts, leaving no line to measure from; the distance to that point
    // then keeps a loop from passing as flat.
    if (length == 0)
        return std::hypot(point.x - start.x, point.y - start.y);
    return std::fabs(cross(start, end, point)) / length;
}

void flattenCurve(DPSPoint p0, DPSPoint p1, DPSPoint p2, DPSPoint p3, double tolerance, int depth,
                  std::vector<DPSPoint>& output)
{
    // A Bézier curve stays within the hull of its four points, so when both controls are this near
    // the line through the ends, so is the curve. Only the end is stored, because the start is
    // already the last point of the output.
    if (depth >= kMaximumFlatteningDepth
        || std::max(distanceFromLine(p1, p0, p3), distanceFromLine(p2, p0, p3)) <= tolerance) {
        output.push_back(p3);
        return;
    }
    // Halves the curve by repeated midpoints. With (0,0), (0,4), (4,4), (4,0) the second round
    // gives (1,3) and (3,3), and the halves join at (2,3). The first half must be output before
    // the second to keep the points in order.
    DPSPoint p01 = midpoint(p0, p1);
    DPSPoint p12 = midpoint(p1, p2);
    DPSPoint p23 = midpoint(p2, p3);
    DPSPoint p012 = midpoint(p01, p12);
    DPSPoint p123 = midpoint(p12, p23);
    DPSPoint middle = midpoint(p012, p123);
    flattenCurve(p0, p01, p012, middle, tolerance, depth + 1, output);
    flattenCurve(middle, p123, p23, p3, tolerance, depth + 1, output);
}

Bounds boundsOf(const Polylines& polylines)
{
    Bounds bounds;
    for (const auto& polyline : polylines)
        for (DPSPoint point : polyline.points)
            bounds.include(point);
    return bounds;
}

// Calls the visitor with every edge of the polylines, each closed for filling.
template <class Visitor>
bool anyFillEdge(const Polylines& polylines, Visitor&& visitor)
{
    for (const auto& polyline : polylines) {
        const auto& points = polyline.points;
        // A lone moveto encloses nothing.
        if (points.size() < 2)
            continue;
        for (std::size_t index = 0; index < points.size(); ++index) {
            // The index wraps to join the last point to the first. A polyline that already repeats
            // its start yields one edge of no length there, which adds no crossing.
            if (visitor(points[index], points[(index + 1) % points.size()]))
                return true;
        }
    }
    return false;
}

bool fillContains(const Polylines& polylines, DPSPoint point, DPSWindingRule rule, double epsilon)
{
    // The boundary is settled before counting, since the sign tests below cannot be relied on for
    // a point lying on an edge.
    if (anyFillEdge(polylines, [&](DPSPoint a, DPSPoint b) { return distanceToSegment(point, a, b) <= epsilon; }))
        return true;
    // Winding number by signed crossings of a ray to the right.
    int winding = 0;
    anyFillEdge(polylines, [&](DPSPoint a, DPSPoint b) {
        // An edge counts when one end is at or below the point's height and the other strictly
        // above, so a vertex level with the point is not counted twice. For (1,1) in the
        // counter-clockwise square from (0,0) to (2,2), only the right edge counts, and the
        // winding is 1.
        if (a.y <= point.y) {
            if (b.y > point.y && cross(a, b, point) > 0)
                ++winding;
        } else if (b.y <= point.y && cross(a, b, point) < 0) {
            --winding;
        }
        // Answering false keeps the walk going, as the winding needs every edge.
        return false;
    });
    // The remainder of a negative odd winding is -1, so it is compared with zero and not with 1.
    return rule == DPSWindingRule::EvenOdd ? (winding % 2) != 0 : winding != 0;
}

bool segmentsMeet(DPSPoint a1, DPSPoint a2, DPSPoint b1, DPSPoint b2, double epsilon)
{
    double d1 = cross(b1, b2, a1);
    double d2 = cross(b1, b2, a2);
    double d3 = cross(a1, a2, b1);
    double d4 = cross(a1, a2, b2);
    // A proper crossing: each segment has its ends strictly on opposite sides of the other's line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // Touching and collinear overlaps put an end of one segment on the other.
    return distanceToSegment(a1, b1, b2) <= epsilon || distanceToSegment(a2, b1, b2) <= epsilon
        || distanceToSegment(b1, a1, a2) <= epsilon || distanceToSegment(b2, a1, a2) <= epsilon;
}

// A ten-thousandth of the extent, so a path 500 units across is flattened to within 0.05; the
// floor keeps the tolerance above zero for tiny or single-point paths.
double toleranceFor(const Bounds& bounds)
{
    return std::max(bounds.extent() * 1e-4, 1e-6);
}

// The slack grows with the coordinates' spread because rounding errors do; the added 1 keeps it
// positive when the extent is zero.
double epsilonFor(const Bounds& bounds)
{
    return 1e-9 * (1 + bounds.extent());
}

// Curves lie within the hull of their control points, so this box encloses the path without
// flattening it, though it may be larger than needed.
Bounds controlBounds(const std::vector<DPSPoint>& points)
{
    Bounds bounds;
    for (DPSPoint point : points)
        bounds.include(point);
    return bounds;
}

} // namespace

void DPSPath::moveTo(DPSPoint point)
{
    if (!_elements.empty() && _elements.back() == Element::MoveTo) {
        _points.back() = point;
    } else {
        _elements.push_back(Element::MoveTo);
        _points.push_back(point);
    }
    _currentPoint = point;
    // Remembered because closePath returns the current point here, and a segment drawn after that
    // starts here again.
    _subpathStart = point;
}

bool DPSPath::startSegment()
{
    if (!_currentPoint)
        return false;
    // A current point implies at least one element, so back() is valid. The MoveTo added after a
    // close gives the next segment a subpath of its own.
    if (_elements.back() == Element::ClosePath) {
        _elements.push_back(Element::MoveTo);
        _points.push_back(_subpathStart);
    }
    return true;
}

bool DPSPath::lineTo(DPSPoint point)
{
    if (!startSegment())
        return false;
    _elements.push_back(Element::LineTo);
    _points.push_back(point);
    _currentPoint = point;
    return true;
}

bool DPSPath::curveTo(DPSPoint control1, DPSPoint control2, DPSPoint end)
{
    if (!startSegment())
        return false;
    _elements.push_back(Element::CurveTo);
    _points.insert(_points.end(), {control1, control2, end});
    _currentPoint = end;
    return true;
}

void DPSPath::closePath()
{
    // Closing twice, or before any moveto, adds nothing.
    if (!_currentPoint || _elements.back() == Element::ClosePath)
        return;
    _elements.push_back(Element::ClosePath);
    _currentPoint = _subpathStart;
}

void DPSPath::removeAllElements()
{
    _elements.clear();
    _points.clear();
    _currentPoint.reset();
}

void DPSPath::appendPath(const DPSPath& other)
{
    // Replays the other path through the public calls, so the current point and subpath start
    // follow along and a leading moveto replaces a trailing one here. The point iterator advances
    // by as many points as each element owns.
    auto point = other._points.begin();
    for (Element element : other._elements) {
        switch (element) {
        case Element::MoveTo:
            moveTo(*point++);
            break;
        case Element::LineTo:
            lineTo(*point++);
            break;
        case Element::CurveTo:
            curveTo(point[0], point[1], point[2]);
            point += 3;
            break;
        case Element::ClosePath:
            closePath();
            break;
        }
    }
}

DPSPath DPSPath::transformed(const DPSMatrix& matrix) const
{
    DPSPath result = *this;
    for (DPSPoint& point : result._points)
        point = matrix.transformPoint(point);
    // The current point and the subpath start are mapped too, so that drawing can continue on the
    // result in the new coordinates.
    if (result._currentPoint)
        result._currentPoint = matrix.transformPoint(*result._currentPoint);
    result._subpathStart = matrix.transformPoint(result._subpathStart);
    return result;
}

std::vector<DPSPath::Polyline> DPSPath::flattened(double tolerance) const
{
    std::vector<Polyline> result;
    auto point = _points.begin();
    for (Element element : _elements) {
        switch (element) {
        case Element::MoveTo:
            result.push_back({{*point++}, false});
            break;
        case Element::LineTo:
            result.back().points.push_back(*point++);
            break;
        case Element::CurveTo: {
            auto& points = result.back().points;
            // The start is passed by value, so it stays good while the same vector grows.
            flattenCurve(points.back(), point[0], point[1], point[2], tolerance, 0, points);
            point += 3;
            break;
        }
        case Element::ClosePath: {
            auto& polyline = result.back();
            // The start is repeated only if the subpath has not already come back to it, which
            // avoids a closing edge of no length.
            if (!(polyline.points.back() == polyline.points.front()))
                polyline.points.push_back(polyline.points.front());
            polyline.closed = true;
            break;
        }
        }
    }
    return result;
}

bool DPSPath::containsPoint(DPSPoint point, DPSWindingRule rule) const
{
    Bounds bounds = controlBounds(_points);
    if (bounds.isEmpty())
        return false;
    return fillContains(flattened(toleranceFor(bounds)), point, rule, epsilonFor(bounds));
}

bool DPSPath::strokeContainsPoint(DPSPoint point, double halfWidth) const
{
    Bounds bounds = controlBounds(_points);
    if (bounds.isEmpty())
        return false;
    double reach = halfWidth + epsilonFor(bounds);
    for (const auto& polyline : flattened(toleranceFor(bounds))) {
        const auto& points = polyline.points;
        for (std::size_t index = 1; index < points.size(); ++index) {
            // Segments of no length cover nothing, even when the point lies on them.
            if (points[index - 1] == points[index])
                continue;
            if (distanceToSegment(point, points[index - 1], points[index]) <= reach)
                return true;
        }
    }
    return false;
}

bool DPSPath::fillIntersectsAperture(const DPSPath& aperture, DPSWindingRule rule) const
{
    Bounds ownBounds = controlBounds(_points);
    Bounds apertureBounds = controlBounds(aperture._points);
    if (ownBounds.isEmpty() || apertureBounds.isEmpty())
        return false;
    Bounds both = ownBounds;
    // Two opposite corners are enough to take in the aperture's whole box. Both paths then share
    // one tolerance and one slack, sized for the two together.
    both.include({apertureBounds.minX, apertureBounds.minY});
    both.include({apertureBounds.maxX, apertureBounds.maxY});
    double epsilon = epsilonFor(both);
    // Boxes that stay apart settle the answer before any curve is flattened.
    if (!ownBounds.meets(apertureBounds, epsilon))
        return false;

    Polylines own = flattened(toleranceFor(both));
    Polylines other = aperture.flattened(toleranceFor(both));
    Bounds otherBounds = boundsOf(other);
    // Boundaries that cross or touch meet; otherwise one area lies wholly inside the other or
    // they are apart, and a vertex of one tells which.
    bool edgesMeet = anyFillEdge(own, [&](DPSPoint a1, DPSPoint a2) {
        // Each edge is first held against the box of the whole aperture, which spares most distant
        // edges the comparison with every aperture edge.
        Bounds edge;
        edge.include(a1);
        edge.include(a2);
        if (!edge.meets(otherBounds, epsilon))
            return false;
        return anyFillEdge(other, [&](DPSPoint b1, DPSPoint b2) { return segmentsMeet(a1, a2, b1, b2, epsilon); });
    });
    if (edgesMeet)
        return true;
    auto anyVertexInside = [epsilon](const Polylines& vertices, const Polylines& area, DPSWindingRule areaRule) {
        for (const auto& polyline : vertices)
            if (polyline.points.size() > 1 && fillContains(area, polyline.points.front(), areaRule, epsilon))
                return true;
        return false;
    };
    // With no boundaries meeting, a subpath is wholly inside or wholly outside the other area, so
    // its first point speaks for all of it. Both directions are tried because either path may
    // enclose the other.
    return anyVertexInside(other, own, rule) || anyVertexInside(own, other, DPSWindingRule::NonZero);
}
