// QLShape(Bounds): the shape's rectangle in its own and its parent's coordinates, with and without the stroke.
#include "engine/model/QLShape.h"

#include "engine/foundation/QLGeometry.h"
#include "engine/model/QLModelPrivate.h"

#include <cmath>

// The location is the centre, and a negative width or height counts by its size. Location (0, 0)
// with width -40 and height 20 gives origin (-20, -10) and size 40 by 20.
NSRect QLShape::bounds() const
{
    float width = std::fabs(_width);
    float height = std::fabs(_height);
    return NSMakeRect(_locationX - width / 2, _locationY - height / 2, width, height);
}

void QLShape::setBounds(NSRect rect)
{
    // Stores the rectangle's centre as the location, the inverse of bounds(); the translation is
    // not touched.
    setLocationX(rect.origin.x + rect.size.width / 2);
    setLocationY(rect.origin.y + rect.size.height / 2);
    setWidth(rect.size.width);
    setHeight(rect.size.height);
}

NSRect QLShape::boundsInParentCoords() const
{
    // Rotation, scale or the like needs the full conversion; the shortcut below holds only for a
    // pure translation.
    if (!isOnlyTranslated())
        return const_cast<QLShape*>(this)->convertRectToShape(bounds(), _parent);
    // Most shapes are only moved (a report's rows and cells): the arithmetic of their transform
    // (transform()), corner by corner, without making one.
    float tx = _translationX + 0.0f;
    float ty = _translationY + 0.0f;
    NSPoint corners[4];
    ql::PointsFromRect(bounds(), corners);
    // Bounds with origin (-20, -10) and size 40 by 20, translated by (100, 50), come out at (80,
    // 40) with the same size.
    for (NSPoint& corner : corners)
        corner = NSMakePoint(1.0f * corner.x + 0.0f * corner.y + tx, 0.0f * corner.x + 1.0f * corner.y + ty);
    return ql::RectFromPointArray(corners, 4);
}

void QLShape::setBoundsInParentCoords(NSRect rect)
{
    // Moves the shape by its centre, then sets the size directly.
    translateToPoint(NSMakePoint(NSMidX(rect), NSMidY(rect)));
    setWidth(rect.size.width);
    setHeight(rect.size.height);
}

NSRect QLShape::markedBounds() const
{
    if (!_drawsStroke)
        return bounds();
    // Half of the stroke lies outside the outline, so the negative inset grows each side by that
    // half: a line width of 2 turns a 40 by 20 rectangle into 42 by 22.
    float halfWidth = lineWidth() / 2;
    return NSInsetRect(bounds(), -halfWidth, -halfWidth);
}

void QLShape::setMarkedBounds(NSRect rect)
{
    if (_drawsStroke) {
        float halfWidth = lineWidth() / 2;
        // Takes the stroke's outer half off again, so markedBounds() gives back the rectangle that
        // was passed in.
        rect = NSInsetRect(rect, halfWidth, halfWidth);
    }
    setBounds(rect);
}

NSRect QLShape::superSelectedBounds() const
{
    static const SEL selector("superSelectedBounds");
    // An answer from a registered method takes precedence over the built-in marked bounds.
    if (std::optional<Value> answer = ql::answerOfRegisteredMethod(*this, selector, {}))
        return answer->rectValue();
    return markedBounds();
}

NSRect QLShape::boundsOfChildren() const
{
    return boundsOfChildren(_children.objects());
}

NSRect QLShape::boundsOfChildren(const NSArray& shapes)
{
    if (shapes.count() == 0)
        return NSZeroRect;
    // The union starts from the first shape, because starting from a zero rectangle would draw the
    // origin into the result.
    NSRect united = shapesIn(shapes)[0].boundsInParentCoords();
    for (NSUInteger index = 1; index < shapes.count(); ++index)
        united = QLUnionRectEvenIfEmpty(united, shapesIn(shapes)[index].boundsInParentCoords());
    return united;
}

float QLShape::minX() const
{
    // Uses the normalized bounds, so this is the left edge even when the stored width is negative.
    return NSMinX(bounds());
}

float QLShape::minXInParentCoords() const
{
    // Each of these edge getters works out the whole rectangle anew; code that needs several edges
    // can ask for boundsInParentCoords() once.
    return NSMinX(boundsInParentCoords());
}

float QLShape::midXInParentCoords() const
{
    return NSMidX(boundsInParentCoords());
}

float QLShape::maxXInParentCoords() const
{
    return NSMaxX(boundsInParentCoords());
}

float QLShape::minYInParentCoords() const
{
    return NSMinY(boundsInParentCoords());
}

float QLShape::midYInParentCoords() const
{
    return NSMidY(boundsInParentCoords());
}

float QLShape::maxYInParentCoords() const
{
    return NSMaxY(boundsInParentCoords());
}
