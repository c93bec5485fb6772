/*
 * Gives lines their hit tests and end handles. All of it rests on one picture of a line: it passes
 * through the centre of its bounds, and its signed width and height give its direction. The helper
 * end() turns these into two points, which the hit tests, handle positions and dragging share.
 */
#include "designer/tools/QLLine+Tools.h"

#include "designer/editor/QLPath+Cat.h"

#include "engine/foundation/QLGeometry.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLLine.h"

#include <algorithm>
#include <cmath>

namespace ql {

namespace {

// However thin the line, this much of it can be hit.
constexpr float s_minimumHitWidth = 8;

float hitWidth(const QLLine& line)
{
    return std::max(line.lineWidth(), s_minimumHitWidth);
}

// With bounds centred on (50, 50), width 40 and height -20, end 0 is (30, 60) and end 1 is (70,
// 40).
NSPoint end(const QLLine& line, int index)
{
    NSRect bounds = line.bounds();
    float sign = index == 0 ? -1 : 1;
    return NSMakePoint(NSMidX(bounds) + sign * line.width() / 2, NSMidY(bounds) + sign * line.height() / 2);
}

double distanceToSegment(NSPoint point, NSPoint start, NSPoint finish)
{
    double dx = static_cast<double>(finish.x) - start.x;
    double dy = static_cast<double>(finish.y) - start.y;
    double px = static_cast<double>(point.x) - start.x;
    double py = static_cast<double>(point.y) - start.y;
    double squaredLength = dx * dx + dy * dy;
    // The nearest place on the segment as a fraction of its length, clamped so that points beyond
    // an end measure to that end: from (0, 0) to (10, 0), the point (13, 4) gives 1.3, clamped to
    // 1, and a distance of 5. A segment without length would divide by zero, so its start is used.
    double along = squaredLength == 0 ? 0 : std::clamp((px * dx + py * dy) / squaredLength, 0.0, 1.0);
    return std::hypot(px - along * dx, py - along * dy);
}

} // namespace

void registerLineToolMethods()
{
    Class* line = QLLine::staticClass();
    line->addMethod("isHitByPoint:", &lineIsHitByPoint);
    line->addMethod("isHitByRect:", &lineIsHitByRect);
    line->addMethod("handleCount", &lineHandleCount);
    line->addMethod("centerPointForHandleAtIndex:isSuperSelected:", &lineCenterPointForHandleAtIndexIsSuperSelected);
    line->addMethod("opposingHandleIndexForHandleAtIndex:", &lineOpposingHandleIndexForHandleAtIndex);
    line->addMethod("moveHandleAtIndex:toPoint:", &lineMoveHandleAtIndexToPoint);
}

bool lineIsHitByPoint(QLLine& line, NSPoint point)
{
    float width = hitWidth(line);
    // A quick rejection. The negative inset grows the bounds, since a level line has no height of
    // its own to hit.
    if (!NSPointInRect(point, NSInsetRect(line.bounds(), -width / 2, -width / 2)))
        return false;
    return distanceToSegment(point, end(line, 0), end(line, 1)) <= width / 2;
}

bool lineIsHitByRect(QLLine& line, NSRect rect)
{
    float width = hitWidth(line);
    // The test for empty rectangles lets a selection rectangle without width or height still hit.
    if (!QLIntersectsRectEvenIfEmpty(rect, NSInsetRect(line.bounds(), -width / 2, -width / 2)))
        return false;
    return isHitByRect(*QLPath::linePathWithStartPointEndPoint(end(line, 0), end(line, 1)), rect);
}

int lineHandleCount(QLLine&)
{
    return 2;
}

NSPoint lineCenterPointForHandleAtIndexIsSuperSelected(QLLine& line, int index, bool)
{
    return end(line, index == 0 ? 0 : 1);
}

int lineOpposingHandleIndexForHandleAtIndex(QLLine&, int index)
{
    return index == 0 ? 1 : 0;
}

void lineMoveHandleAtIndexToPoint(QLLine& line, int index, NSPoint point)
{
    NSPoint moved = line.convertPointFromShape(point, line.parent());
    // Read before the line changes, as end() depends on the width, height and bounds altered
    // below.
    NSPoint fixed = end(line, index == 0 ? 1 : 0);
    // If the fixed end 1 is (70, 40) and end 0 goes to (20, 60), the difference (-50, 20) is
    // negated to (50, -20), which keeps the line's direction.
    NSSize size = NSMakeSize(moved.x - fixed.x, moved.y - fixed.y);
    // Handle 0 sits at minus half the size: the size runs from the moved end to the fixed one.
    if (index == 0)
        size = NSMakeSize(-size.width, -size.height);
    // The line's centre moves to the middle of its new ends.
    NSPoint centre = line.convertPointToShape(NSMakePoint((moved.x + fixed.x) / 2, (moved.y + fixed.y) / 2), line.parent());
    // Both centres are converted to the parent's coordinates before the line moves, because moving
    // it changes that conversion.
    NSRect bounds = line.bounds();
    NSPoint oldCentre = line.convertPointToShape(NSMakePoint(NSMidX(bounds), NSMidY(bounds)), line.parent());
    line.translateBySize(NSMakeSize(centre.x - oldCentre.x, centre.y - oldCentre.y));
    line.setWidth(size.width);
    line.setHeight(size.height);
}

} // namespace ql
