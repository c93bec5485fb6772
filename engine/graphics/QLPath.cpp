/*
 * Stores a path as one code per element beside a flat list of points, and answers queries by
 * walking both in step. An element's points start where the counts of the elements before it end,
 * so the two arrays must agree. Bounds are worked out on first request and kept until
 * markCachesStale, which code changing the points has to call. The bounds also serve as the source
 * rectangle when a path is mapped into another one. Reading an archive checks the codes and counts
 * before any field is replaced.
 */
#include "engine/graphics/QLPath.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLMutablePath.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A range on one axis. It only widens, so it has to start with both ends at a value that belongs
// to the path.
struct Extent {
    double minimum;
    double maximum;

    void include(double value)
    {
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
};

// Gives p0 at t = 0 and p3 at t = 1; p1 and p2 pull the curve without generally lying on it.
double cubicAt(double t, double p0, double p1, double p2, double p3)
{
    double u = 1 - t;
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

// Extends the extent by the curve's interior extremes on one axis: the roots in [0, 1] of the
// derivative divided by 3, a·t² + b·t + c.
void includeCurveExtremes(Extent& extent, double p0, double p1, double p2, double p3)
{
    // For the arch 0, 1, 1, 0 these are a = 0, b = -2, c = 1: one root at t = 0.5, where the curve
    // reaches 0.75 and not the 1 of its control points.
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * p0 - 4 * p1 + 2 * p2;
    double c = p1 - p0;
    auto tryRoot = [&](double t) {
        // A root outside this range lies on the curve's continuation, beyond the drawn part.
        if (t >= 0 && t <= 1)
            extent.include(cubicAt(t, p0, p1, p2, p3));
    };
    // Kept apart because the quadratic formula below divides by 2a. If b is zero as well, the
    // derivative is constant and there is no interior extreme to add.
    if (a == 0) {
        // The derivative is linear: symmetric arches have their one extreme here.
        if (b != 0)
            tryRoot(-c / b);
        return;
    }
    double discriminant = b * b - 4 * a * c;
    // Without a real root the curve runs one way on this axis, so its end points, which bounds()
    // includes itself, are enough.
    if (discriminant < 0)
        return;
    double root = std::sqrt(discriminant);
    tryRoot((-b - root) / (2 * a));
    tryRoot((-b + root) / (2 * a));
}

// Maps a point from one rectangle into another about their centres; a zero extent scales by 1.
NSPoint mapPointFromRectToRect(NSPoint point, NSRect from, NSRect to)
{
    // Mapping (0.25, 1) from the unit square into a rectangle at (10, 20) of size 100 by 50 gives
    // x = 60 + 100 * -0.25 = 35 and y = 45 + 50 * 0.5 = 70. A vertical line has width 0 and lands
    // on the target's horizontal centre.
    float scaleX = from.size.width == 0 ? 1 : to.size.width / from.size.width;
    float scaleY = from.size.height == 0 ? 1 : to.size.height / from.size.height;
    return {NSMidX(to) + scaleX * (point.x - NSMidX(from)), NSMidY(to) + scaleY * (point.y - NSMidY(from))};
}

[[noreturn]] void raiseElementIndex()
{
    NSException::raise(NSGenericException, "QLPath: Trying to access element type beyond bounds");
}

// Archived counts are outside input: each value of a scalar array is one key of the record, so a
// count larger than the record cannot be true and is refused before anything is allocated.
int checkedArchivedCount(QLArchiver& archiver, const char* key, int multiple)
{
    int count = archiver.readIntWithName(key);
    // Without a current record the limit is 0, so only a count of 0 passes.
    NSUInteger keys = archiver.currentDict() ? archiver.currentDict()->count() : 0;
    // Widened before multiplying so the product cannot overflow an int. In a record of 10 keys, 6
    // points would need 12 and are refused.
    if (count < 0 || static_cast<unsigned long long>(count) * multiple > keys)
        NSException::raiseFormat(NSGenericException, "QLPath: archived %s %d does not fit the record", key, count);
    return count;
}

}

QLPath::QLPath() = default;

QLPath::QLPath(const QLPath& other) = default;

QLPath::~QLPath() = default;

Ref<QLMutablePath> QLPath::path()
{
    return make<QLMutablePath>();
}

Ref<QLMutablePath> QLPath::pathWithRect(NSRect rect)
{
    Ref<QLMutablePath> result = path();
    result->appendPathWithRect(rect);
    return result;
}

Ref<QLMutablePath> QLPath::linePathWithStartPointEndPoint(NSPoint start, NSPoint end)
{
    Ref<QLMutablePath> result = path();
    result->moveToPoint(start);
    result->lineToPoint(end);
    return result;
}

Ref<QLPath> QLPath::unitRectPath()
{
    // Shared for the whole process; never released.
    static const Ref<QLPath> unitRect = pathWithRect(NSMakeRect(0, 0, 1, 1));
    return unitRect;
}

Ref<QLPath> QLPath::unitOvalPath()
{
    // Built in a lambda so that the finished oval initialises the static once and is then held as
    // a read-only QLPath.
    static const Ref<QLPath> unitOval = [] {
        Ref<QLMutablePath> oval = path();
        oval->appendPathWithOvalInRect(NSMakeRect(0, 0, 1, 1));
        return Ref<QLPath>(oval);
    }();
    return unitOval;
}

int QLPath::pointCountForElementType(int elementType)
{
    switch (elementType) {
    case QLMoveToElement:
    case QLLineToElement:
        return 1;
    case QLCurveToElement:
        return 3;
    // A close, and any unknown code, owns no points.
    default:
        return 0;
    }
}

void QLPath::setCachesPath(bool cachesPath)
{
    _cachesPath = cachesPath;
    // Switching caching off leaves the flag as it was.
    if (cachesPath)
        _pathNeedsRecache = true;
}

// To be called after changing _points directly; otherwise bounds() and controlPointBounds() go on
// answering the old rectangles.
void QLPath::markCachesStale()
{
    _boundsNeedsRecache = true;
    _controlPointBoundsNeedsRecache = true;
    _pathNeedsRecache = true;
}

int QLPath::elementTypeAtIndex(int index) const
{
    return elementTypeAtIndexAssociatedPoints(index, nullptr);
}

int QLPath::elementTypeAtIndexAssociatedPoints(int index, NSPoint* points) const
{
    if (index < 0 || index >= elementCount())
        raiseElementIndex();
    int elementType = _elementTypes[index];
    if (points) {
        // Adds up the counts from the start on each call, so loops over a whole path keep a
        // running point index instead.
        int first = pointIndexForPathElementIndex(index);
        std::copy_n(_points.begin() + first, pointCountForElementType(elementType), points);
    }
    return elementType;
}

int QLPath::elementTypeAtIndexAssociatedPointsInRect(int index, NSPoint* points, NSRect rect) const
{
    // Three is the most an element can own.
    NSPoint elementPoints[3];
    int elementType = elementTypeAtIndexAssociatedPoints(index, elementPoints);
    if (!points)
        return elementType;
    NSRect from = bounds();
    for (int i = 0; i < pointCountForElementType(elementType); ++i)
        points[i] = mapPointFromRectToRect(elementPoints[i], from, rect);
    return elementType;
}

NSPoint QLPath::pointAtIndex(int index) const
{
    if (index < 0 || index >= pointCount())
        NSException::raise(NSGenericException, "QLPath: Trying to access point beyond bounds");
    return _points[index];
}

NSPoint QLPath::currentPoint() const
{
    // An empty path gives index -1, which pointAtIndex refuses.
    return pointAtIndex(pointCount() - 1);
}

int QLPath::pointIndexForPathElementIndex(int elementIndex) const
{
    // Counts the points before the element, not its own. For move, line, curve, close, element 2
    // starts at 2 and element 3 at 5. An index past the end answers the total number of points, a
    // negative one 0.
    int pointIndex = 0;
    int end = std::min(elementIndex, elementCount());
    for (int i = 0; i < end; ++i)
        pointIndex += pointCountForElementType(_elementTypes[i]);
    return pointIndex;
}

int QLPath::pathElementIndexForPointIndex(int pointIndex) const
{
    if (pointIndex < 0)
        return static_cast<int>(NSNotFound);
    int count = 0;
    // Has no end test of its own: past the last element elementTypeAtIndex raises. For move, line,
    // curve the running count is 1, 2, 5, so point 3 belongs to element 2. A close adds nothing
    // and is therefore never the answer.
    for (int elementIndex = 0;; ++elementIndex) {
        count += pointCountForElementType(elementTypeAtIndex(elementIndex));
        if (count > pointIndex)
            return elementIndex;
    }
}

NSRect QLPath::bounds() const
{
    if (!_boundsNeedsRecache)
        return _bounds;
    // An empty path keeps these zeros; otherwise they are replaced by the first point, so that the
    // origin is not drawn into the bounds.
    Extent x {0, 0};
    Extent y {0, 0};
    NSPoint current {0, 0};
    if (!_points.empty()) {
        current = _points[0];
        x = {current.x, current.x};
        y = {current.y, current.y};
    }
    // Element 0 is the initial move, whose point is already in; it has no start point, so even
    // when it is another element only its last point counts.
    int pointIndex = 0;
    for (int i = 0; i < elementCount(); ++i) {
        int elementType = _elementTypes[i];
        // Works from current, which still holds the end of the previous element, so it must come
        // before current is moved on. A move to (0, 0) and a curve through controls (0, 1), (1, 1)
        // to (1, 0) give a height of 0.75.
        if (i > 0 && elementType == QLCurveToElement) {
            const NSPoint* p = &_points[pointIndex];
            includeCurveExtremes(x, current.x, p[0].x, p[1].x, p[2].x);
            includeCurveExtremes(y, current.y, p[0].y, p[1].y, p[2].y);
        }
        int count = pointCountForElementType(elementType);
        // A close leaves both the extents and the current point alone.
        if (count > 0) {
            current = _points[pointIndex + count - 1];
            x.include(current.x);
            y.include(current.y);
        }
        pointIndex += count;
    }
    _bounds = NSMakeRect(x.minimum, y.minimum, x.maximum - x.minimum, y.maximum - y.minimum);
    _boundsNeedsRecache = false;
    return _bounds;
}

NSRect QLPath::controlPointBounds() const
{
    if (!_controlPointBoundsNeedsRecache)
        return _controlPointBounds;
    NSPoint minimum {0, 0};
    NSPoint maximum {0, 0};
    if (!_points.empty()) {
        minimum = maximum = _points[0];
        for (const NSPoint& point : _points) {
            minimum = {std::min(minimum.x, point.x), std::min(minimum.y, point.y)};
            maximum = {std::max(maximum.x, point.x), std::max(maximum.y, point.y)};
        }
    }
    // The minimum of 1 is added on the far side: a level line from (0, 5) to (10, 5) gives (0, 5,
    // 10, 1), and an empty path gives (0, 0, 1, 1).
    _controlPointBounds = NSMakeRect(minimum.x, minimum.y, std::max(maximum.x - minimum.x, 1.0f),
                                     std::max(maximum.y - minimum.y, 1.0f));
    _controlPointBoundsNeedsRecache = false;
    return _controlPointBounds;
}

Ref<QLMutablePath> QLPath::pathInRect(NSRect rect) const
{
    Ref<QLMutablePath> result = path();
    // Taken once, so that all points, control points included, go through the same scaling and
    // shift and the curves keep their form.
    NSRect from = bounds();
    std::vector<NSPoint> points;
    points.reserve(_points.size());
    for (const NSPoint& point : _points)
        points.push_back(mapPointFromRectToRect(point, from, rect));
    std::size_t pointIndex = 0;
    for (unsigned char elementType : _elementTypes) {
        switch (elementType) {
        case QLMoveToElement:
            result->moveToPoint(points[pointIndex]);
            break;
        case QLLineToElement:
            result->lineToPoint(points[pointIndex]);
            break;
        case QLCurveToElement:
            // Stored order is control 1, control 2, end, while the method wants the end first.
            result->curveToPointControlPoint1ControlPoint2(points[pointIndex + 2], points[pointIndex],
                                                           points[pointIndex + 1]);
            break;
        default:
            result->closePath();
            break;
        }
        pointIndex += pointCountForElementType(elementType);
    }
    return result;
}

Ref<NSString> QLPath::description() const
{
    std::string text = formatText("QLPath <0x%lx>", reinterpret_cast<std::uintptr_t>(this));
    std::size_t pointIndex = 0;
    for (unsigned char elementType : _elementTypes) {
        // Formed with data() because for a final close the index equals the number of points; the
        // close case does not read through it.
        const NSPoint* p = _points.data() + pointIndex;
        switch (elementType) {
        case QLMoveToElement:
            text += formatText("\nMoveTo: %f %f", p[0].x, p[0].y);
            break;
        case QLLineToElement:
            text += formatText("\nLineTo: %f %f", p[0].x, p[0].y);
            break;
        case QLCurveToElement:
            text += formatText("\nCurveTo: %f %f %f %f %f %f", p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        default:
            text += "\nClose";
            break;
        }
        pointIndex += pointCountForElementType(elementType);
    }
    return NSString::stringWithUTF8String(text);
}

void QLPath::writeToArchiver(QLArchiver& archiver)
{
    // The counts are what initWithArchiver sizes its arrays by.
    archiver.writeIntWithName(pointCount(), "PointCount");
    archiver.writeIntWithName(elementCount(), "ElementTypeCount");
    // Flattened to x, y, x, y, the order the reader pairs them up in.
    std::vector<float> coordinates;
    coordinates.reserve(_points.size() * 2);
    for (const NSPoint& point : _points) {
        coordinates.push_back(point.x);
        coordinates.push_back(point.y);
    }
    archiver.writeFloatArrayWithName(coordinates.data(), static_cast<int>(coordinates.size()), "Points");
    archiver.writeUnsignedCharArrayWithName(_elementTypes.data(), elementCount(), "ElementTypes");
}

void QLPath::initWithArchiver(QLArchiver& archiver)
{
    // Two keys per point, as each coordinate is a value of its own; an element code takes one.
    int pointCount = checkedArchivedCount(archiver, "PointCount", 2);
    int elementCount = checkedArchivedCount(archiver, "ElementTypeCount", 1);
    std::vector<unsigned char> elementTypes(elementCount);
    archiver.readUnsignedCharArrayWithName(elementTypes.data(), elementCount, "ElementTypes");
    int pointsOfElements = 0;
    for (int i = 0; i < elementCount; ++i) {
        int elementType = elementTypes[i];
        // Refused here because the rest of the class would treat an unknown code as a close.
        if (elementType != QLMoveToElement && elementType != QLLineToElement && elementType != QLCurveToElement
            && elementType != QLClosePathElement)
            NSException::raiseFormat(NSGenericException, "QLPath: archived element %d has the unknown code %d", i,
                                     elementType);
        pointsOfElements += pointCountForElementType(elementType);
    }
    // bounds() relies on element 0 having no start point. A path without elements is accepted.
    if (elementCount > 0 && elementTypes[0] != QLMoveToElement)
        NSException::raise(NSGenericException, "QLPath: archived path does not start with a move");
    // Too few points would let later walks run past the end of _points: a move and a curve need 4,
    // so an archived count of 3 is refused.
    if (pointsOfElements != pointCount)
        NSException::raiseFormat(NSGenericException,
                                 "QLPath: archived point count %d does not match the %d points of its elements",
                                 pointCount, pointsOfElements);
    std::vector<float> coordinates(static_cast<std::size_t>(pointCount) * 2);
    archiver.readFloatArrayWithName(coordinates.data(), pointCount * 2, "Points");
    // Assigned after the last read and check, so an exception above leaves the path as it was.
    _elementTypes = std::move(elementTypes);
    _points.resize(pointCount);
    for (int i = 0; i < pointCount; ++i)
        _points[i] = NSMakePoint(coordinates[2 * i], coordinates[2 * i + 1]);
    markCachesStale();
}
