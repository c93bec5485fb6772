/*
 * Implements comparison and set operations on rectangles and index ranges as free functions that
 * keep no state. Rectangle operations that combine two shapes work on their edges and convert back
 * to origin and size at the end. Emptiness is tested first where a zero or negative size would
 * give a false overlap or stretch a union.
 */
#include "platform/foundation/NSGeometry.h"

#include <algorithm>
#include <cmath>

bool NSEqualPoints(const NSPoint& a, const NSPoint& b) { return a == b; }
bool NSEqualSizes(const NSSize& a, const NSSize& b) { return a == b; }
bool NSEqualRects(const NSRect& a, const NSRect& b) { return a == b; }

bool NSIsEmptyRect(const NSRect& r)
{
    // Written as a negation so that a NaN width or height also counts as empty.
    return !(r.size.width > 0 && r.size.height > 0);
}

bool NSPointInRect(const NSPoint& p, const NSRect& r)
{
    return p.x >= NSMinX(r) && p.x < NSMaxX(r) && p.y >= NSMinY(r) && p.y < NSMaxY(r);
}

bool NSMouseInRect(const NSPoint& p, const NSRect& r, bool flipped)
{
    if (!flipped)
        return NSPointInRect(p, r);
    // The y test takes the opposite edge here: with y 0 and height 10, a point at 10 is inside and
    // one at 0 is not.
    return p.x >= NSMinX(r) && p.x < NSMaxX(r) && p.y > NSMinY(r) && p.y <= NSMaxY(r);
}

bool NSContainsRect(const NSRect& outer, const NSRect& inner)
{
    if (NSIsEmptyRect(inner))
        return false;
    // Shared edges are allowed, so a rectangle that is not empty contains itself.
    return NSMinX(outer) <= NSMinX(inner) && NSMinY(outer) <= NSMinY(inner)
        && NSMaxX(outer) >= NSMaxX(inner) && NSMaxY(outer) >= NSMaxY(inner);
}

bool NSIntersectsRect(const NSRect& a, const NSRect& b)
{
    if (NSIsEmptyRect(a) || NSIsEmptyRect(b))
        return false;
    // Strict comparisons keep touching rectangles apart: x spans 0 to 10 and 10 to 20 fail on 10 <
    // 10.
    return NSMinX(a) < NSMaxX(b) && NSMinX(b) < NSMaxX(a) && NSMinY(a) < NSMaxY(b) && NSMinY(b) < NSMaxY(a);
}

NSRect NSIntersectionRect(const NSRect& a, const NSRect& b)
{
    if (!NSIntersectsRect(a, b))
        return NSZeroRect;
    float minX = std::max(NSMinX(a), NSMinX(b));
    float minY = std::max(NSMinY(a), NSMinY(b));
    float maxX = std::min(NSMaxX(a), NSMaxX(b));
    float maxY = std::min(NSMaxY(a), NSMaxY(b));
    return NSMakeRect(minX, minY, maxX - minX, maxY - minY);
}

NSRect NSUnionRect(const NSRect& a, const NSRect& b)
{
    if (NSIsEmptyRect(a))
        return NSIsEmptyRect(b) ? NSZeroRect : b;
    if (NSIsEmptyRect(b))
        return a;
    float minX = std::min(NSMinX(a), NSMinX(b));
    float minY = std::min(NSMinY(a), NSMinY(b));
    float maxX = std::max(NSMaxX(a), NSMaxX(b));
    float maxY = std::max(NSMaxY(a), NSMaxY(b));
    return NSMakeRect(minX, minY, maxX - minX, maxY - minY);
}

NSRect NSInsetRect(const NSRect& r, float dx, float dy)
{
    // The size is not clamped: width 10 with dx 6 gives -2, which NSIsEmptyRect reports as empty.
    // A negative dx widens the rectangle.
    return NSMakeRect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

NSRect NSOffsetRect(const NSRect& r, float dx, float dy)
{
    return NSMakeRect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

NSRect NSIntegralRect(const NSRect& r)
{
    if (NSIsEmptyRect(r))
        return NSZeroRect;
    // Edges are rounded, not the size: x 0.5 with width 1 has edges 0.5 and 1.5, which become 0
    // and 2, so the width is 2.
    float minX = std::floor(NSMinX(r));
    float minY = std::floor(NSMinY(r));
    float maxX = std::ceil(NSMaxX(r));
    float maxY = std::ceil(NSMaxY(r));
    return NSMakeRect(minX, minY, maxX - minX, maxY - minY);
}

NSRange NSUnionRange(const NSRange& a, const NSRange& b)
{
    // The result also covers any gap, and a range of length zero still counts: {2, 3} and {10, 1}
    // give {2, 9}.
    NSUInteger start = std::min(a.location, b.location);
    NSUInteger end = std::max(NSMaxRange(a), NSMaxRange(b));
    return NSMakeRange(start, end - start);
}

NSRange NSIntersectionRange(const NSRange& a, const NSRange& b)
{
    NSUInteger start = std::max(a.location, b.location);
    NSUInteger end = std::min(NSMaxRange(a), NSMaxRange(b));
    // Must come before the subtraction: the values are unsigned, so end - start would wrap to a
    // huge length for separate ranges.
    if (end <= start)
        return NSMakeRange(0, 0);
    return NSMakeRange(start, end - start);
}
