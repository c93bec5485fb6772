/*
 * Stretches a line from the press point to the mouse. mouseDown arms the axis lock after the base
 * tool's own work, and mouseDragged releases it for the rest of the drag.
 */
#include "designer/tools/QLLineTool.h"

#include "designer/editor/DrawView.h"

#include "engine/model/QLLine.h"

#include <cmath>

namespace {

// How far off its axis a locked line must be dragged to be free.
constexpr float s_axisLock = 20;

} // namespace

QLLineTool::QLLineTool() = default;

QLLineTool::~QLLineTool() = default;

Class* QLLineTool::shapeClass() const
{
    return QLLine::staticClass();
}

void QLLineTool::mouseDown(NSEvent* event)
{
    Tool::mouseDown(event);
    _hysteresis = true;
}

void QLLineTool::mouseDragged(NSEvent*)
{
    if (!_view || !_shape)
        return;
    NSPoint point = _view->currentEventLocationInSuperSelectedShapeSnappedToGrid();
    NSSize extent = NSMakeSize(point.x - _downPoint.x, point.y - _downPoint.y);
    if (_hysteresis) {
        // A drag of (60, 12) is flattened to (60, 0); at (60, 25) the lock ends, and returning to
        // the axis does not restore it.
        bool horizontal = std::fabs(extent.height) < std::fabs(extent.width);
        float across = horizontal ? extent.height : extent.width;
        if (std::fabs(across) >= s_axisLock)
            _hysteresis = false;
        else if (horizontal)
            extent.height = 0;
        else
            extent.width = 0;
    }
    _shape->setBoundsInParentCoords(NSMakeRect(_downPoint.x, _downPoint.y, extent.width, extent.height));
}
