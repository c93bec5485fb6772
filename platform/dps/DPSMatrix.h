// DPSMatrix: an affine transformation in PostScript's form [a b c d tx ty], mapping (x, y) to
// (a x + c y + tx, b x + d y + ty). Kept in double precision so that long chains of concats
// (nested shapes, pages) do not drift.
#pragma once

#include "platform/foundation/NSGeometry.h"

#include <optional>

struct DPSPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const DPSPoint&, const DPSPoint&) = default;
};

struct DPSMatrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static DPSMatrix identity() { return {}; }
    static DPSMatrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static DPSMatrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise, in degrees.
    static DPSMatrix rotation(double degrees);

    // PostScript's concat: the new matrix maps through `first`, then through the receiver.
    DPSMatrix concatenatedWith(const DPSMatrix& first) const;
    DPSPoint transformPoint(DPSPoint point) const;
    // A distance vector: the translation does not apply.
    DPSPoint transformDelta(DPSPoint delta) const;
    // Nothing for a matrix that squeezes the plane onto a line.
    std::optional<DPSMatrix> inverted() const;
    bool isIdentity() const;

    friend bool operator==(const DPSMatrix&, const DPSMatrix&) = default;
};
