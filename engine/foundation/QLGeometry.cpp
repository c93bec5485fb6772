/*
 * Stateless arithmetic on points, sizes and rectangles passed by value. The two functions at the
 * end treat rectangles without area as real ones, so that lines and points take part in unions and
 * hit tests.
 */
#include "engine/foundation/QLGeometry.h"

#include <algorithm>
#include <cmath>

NSPoint ql::AddPoints(NSPoint a, NSPoint b)
{
    return NSMakePoint(a.x + b.x, a.y + b.y);
}

NSPoint ql::SubtractPoints(NSPoint a, NSPoint b)
{
    return NSMakePoint(a.x - b.x, a.y - b.y);
}

float ql::SizeMagnitude(NSSize size)
{
    // hypot avoids overflow in the squares; a size of 3 by 4 gives 5.
    return std::hypot(size.width, size.height);
}

NSSize ql::SizeNormalize(NSSize size)
{
    float length = ql::SizeMagnitude(size);
    // Guards the divisions below against zero. A size of 3 by 4 becomes 0.6 by 0.8.
    if (length == 0)
        return NSZeroSize;
    return NSMakeSize(size.width / length, size.height / length);
}

// The points may be any two opposite corners: (5, 1) and (2, 3) give origin (2, 1) and size 3 by
// 2.
NSRect ql::RectFromPoints(NSPoint a, NSPoint b)
{
    return NSMakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}

NSRect ql::RectFromPointArray(const NSPoint* points, int count)
{
    if (!points || count <= 0)
        return NSZeroRect;
    // Both corners start at the first point, not at zero, which would draw the origin into the
    // rectangle.
    NSPoint low = points[0];
    NSPoint high = points[0];
    for (int i = 1; i < count; ++i) {
        low.x = std::min(low.x, points[i].x);
        low.y = std::min(low.y, points[i].y);
        high.x = std::max(high.x, points[i].x);
        high.y = std::max(high.y, points[i].y);
    }
    return ql::RectFromPoints(low, high);
}

// The corners go round the outline, so neighbours in the array share an edge. The array must have
// room for four.
void ql::PointsFromRect(NSRect rect, NSPoint points[4])
{
    points[0] = NSMakePoint(NSMinX(rect), NSMinY(rect));
    points[1] = NSMakePoint(NSMaxX(rect), NSMinY(rect));
    points[2] = NSMakePoint(NSMaxX(rect), NSMaxY(rect));
    points[3] = NSMakePoint(NSMinX(rect), NSMaxY(rect));
}

// The zero rectangle counts as a point at the origin: united with origin (10, 10) and size 5 by 0,
// it gives origin (0, 0) and size 15 by 10.
NSRect QLUnionRectEvenIfEmpty(NSRect a, NSRect b)
{
    float minX = std::min(NSMinX(a), NSMinX(b));
    float minY = std::min(NSMinY(a), NSMinY(b));
    float maxX = std::max(NSMaxX(a), NSMaxX(b));
    float maxY = std::max(NSMaxY(a), NSMaxY(b));
    return NSMakeRect(minX, minY, maxX - minX, maxY - minY);
}

namespace {

// "Below 1" includes NaN: the comparison is written so that NaN is raised too.
NSRect atLeastOneByOne(NSRect rect)
{
    // Negative widths are raised too; the origin stays where it is.
    if (!(rect.size.width >= 1))
        rect.size.width = 1;
    if (!(rect.size.height >= 1))
        rect.size.height = 1;
    return rect;
}

} // namespace

bool QLIntersectsRectEvenIfEmpty(NSRect a, NSRect b)
{
    // A line from (0, 0) of size 10 by 0 is tested as 10 by 1, so it meets a rectangle that starts
    // at (5, 0.5).
    return NSIntersectsRect(atLeastOneByOne(a), atLeastOneByOne(b));
}
