// The engine's exported functions on points, sizes and rectangles.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSGeometry.h"

namespace ql {

NSPoint AddPoints(NSPoint a, NSPoint b);
NSPoint SubtractPoints(NSPoint a, NSPoint b);
float SizeMagnitude(NSSize size);
// The size scaled to length 1; a zero size stays (0, 0).
NSSize SizeNormalize(NSSize size);
// Origin at the smaller coordinates, size the absolute differences.
NSRect RectFromPoints(NSPoint a, NSPoint b);
// The rectangle around all the points; the zero rectangle for none.
QL_EXPORT NSRect RectFromPointArray(const NSPoint* points, int count);
// (x, y), (x + w, y), (x + w, y + h), (x, y + h).
void PointsFromRect(NSRect rect, NSPoint points[4]);

} // namespace ql
// Unlike NSUnionRect, a rectangle of zero width or height still counts.
QL_EXPORT NSRect QLUnionRectEvenIfEmpty(NSRect a, NSRect b);
// NSIntersectsRect after every width and height below 1 is raised to 1, so lines and points hit.
QL_EXPORT bool QLIntersectsRectEvenIfEmpty(NSRect a, NSRect b);
