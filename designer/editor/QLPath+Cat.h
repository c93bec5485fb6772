// QLPath(Cat): paths drawn, clipped and hit-tested through the drawing context's user paths,
// in the path's own coordinates unless a function says otherwise. Hit tests are geometric (the
// context's insideness tests); a point within one unit of the outline hits, so a path with no
// area, such as a straight line, can be hit at all.
#pragma once

#include "platform/dps/DPSTypes.h"
#include "platform/foundation/NSGeometry.h"

class QLPath;

namespace ql {

// Paint the path in the current context (fill by its winding rule); a path of fewer than two
// points draws nothing.
void stroke(const QLPath& path);
void fill(const QLPath& path);
// Intersects the clip with the path's area; setClip resets the clip first.
void addClip(const QLPath& path);
void setClip(const QLPath& path);
void doUserPathWithOp(const QLPath& path, DPSUserPathAction action);

// The bounds with a width or height under one raised to one.
NSRect widenedBounds(const QLPath& path);
// Whether the point (truncated to whole units) lies in the filled area by the path's winding rule.
bool isHitByPoint(const QLPath& path, NSPoint point);
bool isHitByRect(const QLPath& path, NSRect rect);
// Whether the receiver's filled area meets the other path's.
bool isHitByPath(const QLPath& path, const QLPath& other);
// A stroke at the current line width covers the point.
bool isStrokeHitByPoint(const QLPath& path, NSPoint point);
// Bounds only: the path's bounds meet the rectangle or the other path's bounds.
bool isStrokeHitByRect(const QLPath& path, NSRect rect);
bool isStrokeHitByPath(const QLPath& path, const QLPath& other);

// A point of a shape's bounds mapped onto the path's bounds about the two centres.
NSPoint pointInPathCoordsFromPointInBounds(const QLPath& path, NSPoint point, NSRect bounds);
// The first stored point whose 10 by 10 square holds the point (of the bounds); -1 when none.
int handleForBoundsAtPoint(const QLPath& path, NSRect bounds, NSPoint point);
// A shape's hit test of its outline: filled (always by the nonzero rule) when it draws its
// fill or the path ends closed, then stroked at the width when it draws its stroke, then its
// point handles.
bool isHitByPointForBoundsAndLineWidthDrawsFillDrawsStroke(const QLPath& path, NSPoint point, NSRect bounds,
                                                           float lineWidth, bool drawsFill, bool drawsStroke);

} // namespace ql
