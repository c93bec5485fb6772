// QLPath: the engine's read-only vector path, a sequence of elements (move, line, cubic curve,
// close) over a list of points, with a winding rule and cached bounds. Every shape describes its
// outline as one; QLMutablePath adds construction and editing.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <vector>

class QLArchiver;
class QLMutablePath;

// Element codes: the Display PostScript user-path operators, one byte per element.
enum QLPathElementType : unsigned char {
    QLMoveToElement = 1,    // one point: the new current point
    QLLineToElement = 3,    // one point: the end point
    QLCurveToElement = 5,   // three points: control point 1, control point 2, end point
    QLClosePathElement = 10 // no point
};

// Winding rules; the PDF writer fills with "f" or "f*".
inline constexpr int QLNonZeroWindingRule = 0;
inline constexpr int QLEvenOddWindingRule = 1;

class QL_EXPORT QLPath : public NSObject, public QLArchiving {
    QL_OBJECT(QLPath, NSObject)
protected:
    QLPath();
    // Copies all fields, cached bounds and flags included, with arrays of its own.
    QLPath(const QLPath& other);

public:
    ~QLPath() override;

    static Ref<QLMutablePath> path();
    static Ref<QLMutablePath> pathWithRect(NSRect rect);
    static Ref<QLMutablePath> linePathWithStartPointEndPoint(NSPoint start, NSPoint end);
    // The rectangle and oval in (0, 0, 1, 1), one shared path each for the whole process;
    // writers scale them into a shape's bounds with pathInRect. Never change them.
    static Ref<QLPath> unitRectPath();
    static Ref<QLPath> unitOvalPath();

    // The number of points an element code owns: 1 for move and line, 3 for a curve, else 0.
    static int pointCountForElementType(int elementType);

    int elementCount() const { return static_cast<int>(_elementTypes.size()); }
    int pointCount() const { return static_cast<int>(_points.size()); }
    const unsigned char* elementTypes() const { return _elementTypes.data(); }
    const NSPoint* points() const { return _points.data(); }
    int windingRule() const { return _windingRule; }
    bool cachesPath() const { return _cachesPath; }
    // YES also marks the window-server copy stale.
    void setCachesPath(bool cachesPath);
    // The designer's window-server copy of this path.
    bool pathNeedsRecache() const { return _pathNeedsRecache; }
    void setPathNeedsRecache(bool needsRecache) { _pathNeedsRecache = needsRecache; }
    int dpsUserObjectIndexForCaching() const { return _dpsUserObjectIndexForCaching; }
    void setDpsUserObjectIndexForCaching(int index) { _dpsUserObjectIndexForCaching = index; }

    // Raise "QLPath: Trying to access element type beyond bounds" for an index outside the path.
    int elementTypeAtIndex(int index) const;
    // Copies the element's points (none, one, or three for a curve) into points when it is not null.
    int elementTypeAtIndexAssociatedPoints(int index, NSPoint* points) const;
    // The same, each point mapped from the receiver's bounds into the rectangle.
    int elementTypeAtIndexAssociatedPointsInRect(int index, NSPoint* points, NSRect rect) const;
    // Raises "QLPath: Trying to access point beyond bounds" for an index outside the path.
    NSPoint pointAtIndex(int index) const;
    // The last point; raises on an empty path.
    NSPoint currentPoint() const;
    int pointIndexForPathElementIndex(int elementIndex) const;
    // The element that owns the point; 0x7fffffff for a negative index; raises past the end.
    int pathElementIndexForPointIndex(int pointIndex) const;

    // The exact bounds: curves contribute their extremes, not their control points.
    NSRect bounds() const;
    // The bounds of all points, never thinner than one unit.
    NSRect controlPointBounds() const;
    // Every element with its points mapped from the receiver's bounds into the rectangle.
    Ref<QLMutablePath> pathInRect(NSRect rect) const;

    // "QLPath <0x...>" and one line per element.
    Ref<NSString> description() const override;

    // "PointCount", "ElementTypeCount", "Points", "ElementTypes"; the winding rule and the
    // caching flag are not archived. Reading refuses element codes other than move, line, curve
    // and close, a point count that does not match the elements, and a path that does not start
    // with a move.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    void markCachesStale();

    std::vector<unsigned char> _elementTypes;
    std::vector<NSPoint> _points;
    int _windingRule = QLNonZeroWindingRule;
    mutable NSRect _bounds;
    mutable NSRect _controlPointBounds;
    mutable bool _boundsNeedsRecache = true;
    mutable bool _controlPointBoundsNeedsRecache = true;
    bool _cachesPath = false;
    bool _pathNeedsRecache = true;
    int _dpsUserObjectIndexForCaching = 0;
};
