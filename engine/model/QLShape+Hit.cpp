// QLShape(Hit): hit testing of points and rectangles against the shape and its children.
#include "engine/model/QLShape.h"

#include "engine/foundation/QLGeometry.h"
#include "engine/model/QLModelPrivate.h"

// The point is in the shape's own coordinates. A method registered under the selector answers
// first; without one the bounds decide, and a line of 40 by 0 is then tested as 40 by 1.
bool QLShape::isHitByPoint(NSPoint point) const
{
    static const SEL selector("isHitByPoint:");
    if (std::optional<Value> answer = ql::answerOfRegisteredMethod(*this, selector, {Value::ofPoint(point)}))
        return answer->boolValue();
    NSRect rect = bounds();
    // Lines and points have empty bounds: a unit of extent keeps them hittable.
    if (NSIsEmptyRect(rect)) {
        if (rect.size.width <= 1)
            rect.size.width = 1;
        if (rect.size.height <= 1)
            rect.size.height = 1;
    }
    return NSPointInRect(point, rect);
}

bool QLShape::isHitByRect(NSRect rect) const
{
    static const SEL selector("isHitByRect:");
    if (std::optional<Value> answer = ql::answerOfRegisteredMethod(*this, selector, {Value::ofRect(rect)}))
        return answer->boolValue();
    return QLIntersectsRectEvenIfEmpty(rect, bounds());
}

// Searches from the end of the array, since children are kept in drawing order and the last drawn
// lies on top. Direct children alone are tried, and null means that none was hit.
Ref<QLShape> QLShape::childHitByPoint(NSPoint point)
{
    for (NSUInteger index = _children.count(); index > 0; --index) {
        QLShape& child = childAtIndex(index - 1);
        if (child.isHitByPoint(convertPointToShape(point, &child)))
            return Ref<QLShape>(&child);
    }
    return nullptr;
}

// Gives the hits in drawing order, and an empty array rather than null when there are none.
Ref<NSMutableArray> QLShape::childrenHitByRect(NSRect rect)
{
    Ref<NSMutableArray> hit = NSMutableArray::array();
    for (const Ref<NSObject>& child : _children.objects()) {
        auto& shape = static_cast<QLShape&>(*child);
        if (shape.isHitByRect(convertRectToShape(rect, &shape)))
            hit->addObject(child);
    }
    return hit;
}
