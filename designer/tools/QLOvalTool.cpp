/*
 * Supplies the shape class; creating and dragging stay in Tool.
 */
#include "designer/tools/QLOvalTool.h"

#include "engine/model/QLOval.h"

QLOvalTool::QLOvalTool() = default;

QLOvalTool::~QLOvalTool() = default;

Class* QLOvalTool::shapeClass() const
{
    return QLOval::staticClass();
}
