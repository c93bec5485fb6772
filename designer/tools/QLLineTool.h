// QLLineTool: creates lines (QLLine) by click and drag. A drag starts locked to the nearer
// axis until it strays 20 units off it, and from then on follows the mouse; the line keeps the
// signed extent of the drag, so it records its direction.
#pragma once

#include "designer/tools/Tool.h"

class QLLineTool : public Tool {
    QL_OBJECT(QLLineTool, Tool)
public:
    ~QLLineTool() override;
    Class* shapeClass() const override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    // The axis lock is still in force for the current drag.
    bool hysteresis() const { return _hysteresis; }

protected:
    QLLineTool();
    QLLineTool(const QLLineTool&) = default;

private:
    bool _hysteresis = false;
};
