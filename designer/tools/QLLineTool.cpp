#include "designer/tools/QLLineTool.h"

#include "engine/model/QLLine.h"

QLLineTool::QLLineTool() = default;

QLLineTool::~QLLineTool() = default;

Class* QLLineTool::shapeClass() const
{
    return QLLine::staticClass();
}
