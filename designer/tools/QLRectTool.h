// QLRectTool: creates rectangles (QLRect) by the base tool's click and drag.
#pragma once

#include "designer/tools/Tool.h"

class QLRectTool : public Tool {
    QL_OBJECT(QLRectTool, Tool)
public:
    ~QLRectTool() override;
    Class* shapeClass() const override;

protected:
    QLRectTool();
    QLRectTool(const QLRectTool&) = default;
};
