// The engine's exported functions on points, sizes and rectangles.
#pragma once

#include "platform/foundation/NSGeometry.h"

NSPoint AddPoints(NSPoint a, NSPoint b);
NSPoint SubtractPoints(NSPoint a, NSPoint b);
float SizeMagnitude(NSSize size);
// The size scaled to length 1; a zero size stays (0, 0).
NSSize SizeNormalize(NSSize size);
// Origin at the smaller coordinates, size the absolute differences.
NSRect RectFromPoints(NSPoint a, NSPoint b);
// The rectangle around all the points; the zero rectangle for none.
NSRect RectFromPointArray(const NSPoint* points, int count);
// (x, y), (x + w, y), (x + w, y + h), (x, y + h).
void PointsFromRect(NSRect rect, NSPoint points[4]);
// Unlike NSUnionRect, a rectangle of zero width or height still counts.
NSRect QLUnionRectEvenIfEmpty(NSRect a, NSRect b);
// NSIntersectsRect after every width and height below 1 is raised to 1, so lines and points hit.
bool QLIntersectsRectEvenIfEmpty(NSRect a, NSRect b);
