// Points, sizes, rectangles and ranges, with the platform's rectangle rules.
#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>

using NSUInteger = std::size_t;
using NSInteger = long;

// The platform's "not found" index: the largest signed 32-bit integer.
inline constexpr NSUInteger NSNotFound = 0x7fffffff;

struct QL_EXPORT NSPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const NSPoint&, const NSPoint&) = default;
};

struct QL_EXPORT NSSize {
    float width = 0;
    float height = 0;
    friend bool operator==(const NSSize&, const NSSize&) = default;
};

struct QL_EXPORT NSRect {
    NSPoint origin;
    NSSize size;
    friend bool operator==(const NSRect&, const NSRect&) = default;
};

struct QL_EXPORT NSRange {
    NSUInteger location = 0;
    NSUInteger length = 0;
    friend bool operator==(const NSRange&, const NSRange&) = default;
};

inline constexpr NSPoint NSZeroPoint {};
inline constexpr NSSize NSZeroSize {};
inline constexpr NSRect NSZeroRect {};

inline NSPoint NSMakePoint(float x, float y) { return {x, y}; }
inline NSSize NSMakeSize(float width, float height) { return {width, height}; }
inline NSRect NSMakeRect(float x, float y, float width, float height) { return {{x, y}, {width, height}}; }
inline NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return {location, length}; }

inline float NSMinX(const NSRect& r) { return r.origin.x; }
inline float NSMinY(const NSRect& r) { return r.origin.y; }
inline float NSMaxX(const NSRect& r) { return r.origin.x + r.size.width; }
inline float NSMaxY(const NSRect& r) { return r.origin.y + r.size.height; }
inline float NSMidX(const NSRect& r) { return r.origin.x + r.size.width / 2; }
inline float NSMidY(const NSRect& r) { return r.origin.y + r.size.height / 2; }
inline float NSWidth(const NSRect& r) { return r.size.width; }
inline float NSHeight(const NSRect& r) { return r.size.height; }

inline NSUInteger NSMaxRange(const NSRange& r) { return r.location + r.length; }
inline bool NSLocationInRange(NSUInteger location, const NSRange& r)
{
    return location >= r.location && location - r.location < r.length;
}

QL_EXPORT bool NSEqualPoints(const NSPoint& a, const NSPoint& b);
QL_EXPORT bool NSEqualSizes(const NSSize& a, const NSSize& b);
QL_EXPORT bool NSEqualRects(const NSRect& a, const NSRect& b);
// Empty: a width or height of zero or less.
QL_EXPORT bool NSIsEmptyRect(const NSRect& r);
// Includes the minimum edges, excludes the maximum edges.
QL_EXPORT bool NSPointInRect(const NSPoint& p, const NSRect& r);
QL_EXPORT bool NSMouseInRect(const NSPoint& p, const NSRect& r, bool flipped);
QL_EXPORT bool NSContainsRect(const NSRect& outer, const NSRect& inner);
// Overlap of positive area; an empty rectangle intersects nothing.
QL_EXPORT bool NSIntersectsRect(const NSRect& a, const NSRect& b);
// The zero rectangle when they do not overlap.
QL_EXPORT NSRect NSIntersectionRect(const NSRect& a, const NSRect& b);
// An empty rectangle does not count; both empty gives the zero rectangle.
QL_EXPORT NSRect NSUnionRect(const NSRect& a, const NSRect& b);
QL_EXPORT NSRect NSInsetRect(const NSRect& r, float dx, float dy);
QL_EXPORT NSRect NSOffsetRect(const NSRect& r, float dx, float dy);
// The smallest rectangle of whole numbers that contains r; the zero rectangle for an empty one.
QL_EXPORT NSRect NSIntegralRect(const NSRect& r);
QL_EXPORT NSRange NSUnionRange(const NSRange& a, const NSRange& b);
QL_EXPORT NSRange NSIntersectionRange(const NSRange& a, const NSRange& b);
