#include "designer/tools/QLRectTool.h"

#include "engine/model/QLRect.h"

QLRectTool::QLRectTool() = default;

QLRectTool::~QLRectTool() = default;

Class* QLRectTool::shapeClass() const
{
    return QLRect::staticClass();
}
