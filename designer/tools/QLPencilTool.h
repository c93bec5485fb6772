// QLPencilTool: the polygon tool that draws freehand: each press draws one stroke fitted with
// curves, straight segments while Alternate is held.
#pragma once

#include "designer/tools/QLPolygonTool.h"

class QLPencilTool : public QLPolygonTool {
    QL_OBJECT(QLPencilTool, QLPolygonTool)
public:
    ~QLPencilTool() override;
    bool shouldSmoothPathOnMouseUp() const override;

protected:
    QLPencilTool();
    QLPencilTool(const QLPencilTool&) = default;
};
