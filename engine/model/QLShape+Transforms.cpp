// QLShape(Transforms): points, vectors, sizes and rectangles converted between shapes' coordinates.
#include "engine/model/QLShape.h"

#include "engine/graphics/QLTransform.h"
#include "engine/model/QLModelPrivate.h"

namespace {

// Vectors are passed as NSSize here but as points to QLTransform, so its results are turned back.
NSSize sizeOfPoint(NSPoint point)
{
    return NSMakeSize(point.x, point.y);
}

} // namespace

// As in transformToShape(), a null shape means world coordinates; this holds for every conversion
// below as well.
NSPoint QLShape::convertPointToShape(NSPoint point, QLShape* shape)
{
    return transformToShape(shape)->transformPoint(point);
}

NSPoint QLShape::convertPointFromShape(NSPoint point, QLShape* shape)
{
    return transformFromShape(shape)->transformPoint(point);
}

NSSize QLShape::convertVectorToShape(NSSize vector, QLShape* shape)
{
    return sizeOfPoint(transformToShape(shape)->transformVector(NSMakePoint(vector.width, vector.height)));
}

// Resizing in the parent's coordinates uses this to see a parent axis from within the shape.
NSSize QLShape::convertVectorFromShape(NSSize vector, QLShape* shape)
{
    return sizeOfPoint(transformFromShape(shape)->transformVector(NSMakePoint(vector.width, vector.height)));
}

NSSize QLShape::convertSizeToShape(NSSize size, QLShape* shape)
{
    return transformToShape(shape)->transformSize(size);
}

NSSize QLShape::convertSizeFromShape(NSSize size, QLShape* shape)
{
    return transformFromShape(shape)->transformSize(size);
}

// childrenHitByRect() calls this once per child; for a direct child the transform is simply the
// child's inverse.
NSRect QLShape::convertRectToShape(NSRect rect, QLShape* shape)
{
    return transformToShape(shape)->transformRect(rect);
}

NSRect QLShape::convertRectFromShape(NSRect rect, QLShape* shape)
{
    return transformFromShape(shape)->transformRect(rect);
}
