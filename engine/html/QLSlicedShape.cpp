/*
 * Wraps a shape so that key lookup can ask for its row or column; nothing is stored here, and the
 * first request after a list is emptied joins the shape to a slice.
 */
#include "engine/html/QLSlicedShape.h"

#include "engine/html/QLShape+Slices.h"

QLSlicedShape::QLSlicedShape(Ref<QLShape> shape)
    : _shape(std::move(shape))
{
}

QLSlicedShape::~QLSlicedShape() = default;

void QLSlicedShape::setUpClass(Class& record)
{
    record.addProperty("horizontalSlice", &QLSlicedShape::horizontalSlice);
    record.addProperty("verticalSlice", &QLSlicedShape::verticalSlice);
}

Ref<QLSlice> QLSlicedShape::horizontalSlice() const
{
    return ql::html::horizontalSlice(*_shape);
}

Ref<QLSlice> QLSlicedShape::verticalSlice() const
{
    return ql::html::verticalSlice(*_shape);
}
