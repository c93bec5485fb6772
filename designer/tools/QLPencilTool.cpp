/*
 * Asks for smoothing unless Alternate is down at that moment.
 */
#include "designer/tools/QLPencilTool.h"

QLPencilTool::QLPencilTool() = default;

QLPencilTool::~QLPencilTool() = default;

bool QLPencilTool::shouldSmoothPathOnMouseUp() const
{
    return !alternateKeyDown();
}
