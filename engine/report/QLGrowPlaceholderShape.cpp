/*
 * Gives the unsigned height of the grown shape it holds, or its own height while none is set.
 */
#include "engine/report/QLGrowPlaceholderShape.h"

#include <cmath>

QLGrowPlaceholderShape::QLGrowPlaceholderShape() = default;

QLGrowPlaceholderShape::~QLGrowPlaceholderShape() = default;

void QLGrowPlaceholderShape::setGrownShape(Ref<QLShape> shape)
{
    _grownShape = std::move(shape);
}

float QLGrowPlaceholderShape::desiredHeight()
{
    return _grownShape ? std::fabs(_grownShape->height()) : std::fabs(height());
}
