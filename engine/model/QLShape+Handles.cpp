// QLShape(Handles): the eight resize handles: where they are, which one a point hits, and dragging one.
#include "engine/model/QLShape.h"

#include "engine/model/QLModelPrivate.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps bounds-changed marking off while a compound change runs, and puts back what was set
// before, so nested compound changes leave the outer one's setting in place.
class BoundsChangedNotificationDisabled {
public:
    // The state is read in the initializer, before the body switches marking off. Read afterwards,
    // it would look disabled each time and the destructor would leave marking off for good.
    BoundsChangedNotificationDisabled() : _wasDisabled(QLShape::boundsChangedNotificationDisabled())
    {
        QLShape::disableBoundsChangedNotification();
    }
    ~BoundsChangedNotificationDisabled()
    {
        // An inner instance finds marking already off and leaves it so; the outermost one turns it
        // on again.
        if (!_wasDisabled)
            QLShape::enableBoundsChangedNotification();
    }
    // A copy would run the destructor twice and could turn marking on before the change is
    // complete.
    BoundsChangedNotificationDisabled(const BoundsChangedNotificationDisabled&) = delete;
    BoundsChangedNotificationDisabled& operator=(const BoundsChangedNotificationDisabled&) = delete;

private:
    bool _wasDisabled;
};

} // namespace

int QLShape::handleCount() const
{
    static const SEL selector("handleCount");
    // An answer from a registered method replaces the built-in result; without one the code falls
    // through to the eight standard handles.
    if (std::optional<Value> answer = ql::answerOfRegisteredMethod(*this, selector, {}))
        return answer->intValue();
    return 8;
}

NSPoint QLShape::centerPointForHandleAtIndexIsSuperSelected(int index, bool superSelected) const
{
    static const SEL selector("centerPointForHandleAtIndex:isSuperSelected:");
    if (std::optional<Value> answer = ql::answerOfRegisteredMethod(*this, selector, {Value::ofInt(index), Value::ofBool(superSelected)}))
        return answer->pointValue();
    NSRect rect = superSelected ? superSelectedBounds() : bounds();
    float centerX = NSMidX(rect);
    float centerY = NSMidY(rect);
    // Handles follow the signs of width and height, so a flipped shape swaps its sides.
    float width = _width < 0 ? -rect.size.width : rect.size.width;
    float height = _height < 0 ? -rect.size.height : rect.size.height;
    if (superSelected) {
        // Six more units in total put each handle three units further out, and the sign keeps that
        // outward for a flipped shape.
        width += _width < 0 ? -6 : 6;
        height += _height < 0 ? -6 : 6;
    }
    float minX = centerX - width / 2;
    float maxX = centerX + width / 2;
    float minY = centerY - height / 2;
    float maxY = centerY + height / 2;
    switch (index) {
    case 0:
        return NSMakePoint(minX, minY);
    case 1:
        return NSMakePoint(maxX, minY);
    case 2:
        return NSMakePoint(minX, maxY);
    case 3:
        return NSMakePoint(maxX, maxY);
    case 4:
        return NSMakePoint(minX, centerY);
    case 5:
        return NSMakePoint(maxX, centerY);
    case 6:
        return NSMakePoint(centerX, minY);
    case 7:
        return NSMakePoint(centerX, maxY);
    default:
        return NSZeroPoint;
    }
}

NSRect QLShape::handleRectForHandleAtIndexIsSuperSelected(int index, bool superSelected)
{
    NSPoint center = convertPointToShape(centerPointForHandleAtIndexIsSuperSelected(index, superSelected), nullptr);
    NSRect rect = NSMakeRect(std::trunc(center.x) - 3, std::trunc(center.y) - 3, 6, 6);
    return superSelected ? NSInsetRect(rect, 1, 1) : rect;
}

int QLShape::indexOfHandleAtPointIsSuperSelected(NSPoint point, bool superSelected)
{
    // The point must be in world coordinates, like the handle rectangles. The count may come from
    // a registered method and differ from 8. Where handles overlap, the lower index wins, so
    // standard corners come before edges.
    int count = handleCount();
    for (int index = 0; index < count; ++index) {
        if (NSPointInRect(point, handleRectForHandleAtIndexIsSuperSelected(index, superSelected)))
            return index;
    }
    return noHandle;
}

int QLShape::opposingHandleIndexForHandleAtIndex(int index)
{
    // A corner's opposite differs in both directions, an edge's in one. Looking up twice leads
    // back: 1 gives 2 and 2 gives 1.
    static constexpr int opposites[] = {3, 2, 1, 0, 5, 4, 7, 6};
    if (index < 0 || index > 7)
        return noHandle;
    return opposites[index];
}

void QLShape::moveHandleAtIndexToPoint(int index, NSPoint point)
{
    static const SEL selector("moveHandleAtIndex:toPoint:");
    // A registered method takes over the whole drag: its answer is not used, and the notification
    // at the end is not posted from here.
    if (ql::answerOfRegisteredMethod(*this, selector, {Value::ofInt(index), Value::ofPoint(point)}))
        return;
    // The opposite handle is the fixed point of the drag. Unlike in the hit test, point is given
    // in the parent's coordinates.
    NSPoint opposite = centerPointForHandleAtIndexIsSuperSelected(opposingHandleIndexForHandleAtIndex(index), false);
    NSPoint moved = convertPointFromShape(point, _parent);
    // An edge handle moves along one axis only.
    switch (index) {
    case 4:
        opposite.y = _locationY + _height / 2;
        moved.y = _locationY - _height / 2;
        break;
    case 5:
        opposite.y = _locationY - _height / 2;
        moved.y = _locationY + _height / 2;
        break;
    case 6:
        opposite.x = _locationX + _width / 2;
        moved.x = _locationX - _width / 2;
        break;
    case 7:
        opposite.x = _locationX - _width / 2;
        moved.x = _locationX + _width / 2;
        break;
    default:
        break;
    }
    float dx = moved.x - opposite.x;
    float dy = moved.y - opposite.y;
    NSPoint center = NSMakePoint(std::min(moved.x, opposite.x) + std::fabs(dx) / 2 - _locationX,
                                 std::min(moved.y, opposite.y) + std::fabs(dy) / 2 - _locationY);
    // Converted before the translation is set, because the transform used here is built from the
    // old one.
    center = convertPointToShape(center, _parent);
    if (index == 0 || index == 4 || index == 6) {
        dx = -dx;
        dy = -dy;
    } else if (index == 1) {
        dy = -dy;
    } else if (index == 2) {
        dx = -dx;
    }
    {
        BoundsChangedNotificationDisabled boundsDisabled;
        setTranslationX(center.x);
        setTranslationY(center.y);
        setWidthDeep(dx);
        setHeightDeep(dy);
    }
    // Posted after the guard's scope has closed, so that marking is back to its earlier setting by
    // then.
    postBoundsChangedNotification();
}
