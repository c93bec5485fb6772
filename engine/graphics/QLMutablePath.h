// QLMutablePath: a path that is built and edited element by element.
#pragma once

#include "engine/graphics/QLPath.h"
#include "platform/foundation/Export.h"

class QL_EXPORT QLMutablePath : public QLPath {
    QL_OBJECT(QLMutablePath, QLPath)
protected:
    QLMutablePath();
    QLMutablePath(const QLMutablePath& other);

public:
    ~QLMutablePath() override;

    void moveToPoint(NSPoint point);
    void lineToPoint(NSPoint point);
    void curveToPointControlPoint1ControlPoint2(NSPoint end, NSPoint control1, NSPoint control2);
    void closePath();
    // Offsets from the current point; they raise "QLMutablePath: No current point for relative
    // move" (line, curve) on an empty path and append nothing.
    void relativeMoveToPoint(NSPoint offset);
    void relativeLineToPoint(NSPoint offset);
    void relativeCurveToPointControlPoint1ControlPoint2(NSPoint end, NSPoint control1, NSPoint control2);

    // Empties the path.
    void reset();
    void setWindingRule(int windingRule);
    // Raises the element-index exception on an empty path.
    void removeLastElement();
    // Raises "QLMutablePath: Trying to set point beyond bounds" for an index outside the path.
    void setPointAtIndexToPoint(int index, NSPoint point);

    void appendPath(const QLPath& path);
    // Move, three lines and close, counter-clockwise from the origin.
    void appendPathWithRect(NSRect rect);
    // A move for the first point when the path is empty, lines for the others; not closed.
    void appendPathWithPointsCount(const NSPoint* points, int count);
    // A move to the left middle, four curves (left, top, right, bottom), close.
    void appendPathWithOvalInRect(NSRect rect);

protected:
    // Every appending operation goes through these two; only a point marks the caches stale.
    void _addElementType(unsigned char elementType);
    void _addPoint(NSPoint point);
};
