// DPSPath: a path of move, line, curve and close elements, and the geometry behind the
// insideness tests: curves flattened to lines, fill insideness by the nonzero or even-odd rule,
// stroke hits within half the line width, and whether two filled areas meet. The tests need no
// window server and count the boundary as inside, as a painted pixel would.
#pragma once

#include "platform/dps/DPSMatrix.h"
#include "platform/dps/DPSTypes.h"

#include <optional>
#include <vector>

class DPSPath {
public:
    enum class Element : unsigned char { MoveTo, LineTo, CurveTo, ClosePath };

    // One subpath as a polyline; closed subpaths end where they started.
    struct Polyline {
        std::vector<DPSPoint> points;
        bool closed = false;
    };

    bool isEmpty() const { return _elements.empty(); }
    const std::vector<Element>& elements() const { return _elements; }
    // Move and line elements own one point, curves three (two controls, then the end).
    const std::vector<DPSPoint>& points() const { return _points; }
    // Nothing before the first moveto.
    std::optional<DPSPoint> currentPoint() const { return _currentPoint; }

    // A moveto right after a moveto replaces it. Drawing after a closepath starts a new subpath
    // at the closed subpath's start. Line and curve elements need a current point: without one
    // they answer NO and add nothing.
    void moveTo(DPSPoint point);
    bool lineTo(DPSPoint point);
    bool curveTo(DPSPoint control1, DPSPoint control2, DPSPoint end);
    void closePath();
    void removeAllElements();
    void appendPath(const DPSPath& other);
    DPSPath transformed(const DPSMatrix& matrix) const;

    // Subpaths with curves flattened so that no line strays further than the tolerance from its
    // curve; every subpath with at least one point is listed.
    std::vector<Polyline> flattened(double tolerance) const;

    // Insideness: a point on the boundary is inside.
    bool containsPoint(DPSPoint point, DPSWindingRule rule) const;
    // Whether a stroke of that half width through every segment covers the point (subpaths
    // of one point are not stroked).
    bool strokeContainsPoint(DPSPoint point, double halfWidth) const;
    // Whether the area this path fills by the rule meets the area the aperture fills by the
    // nonzero rule; touching counts.
    bool fillIntersectsAperture(const DPSPath& aperture, DPSWindingRule rule) const;

private:
    bool startSegment();

    std::vector<Element> _elements;
    std::vector<DPSPoint> _points;
    std::optional<DPSPoint> _currentPoint;
    DPSPoint _subpathStart;
};
