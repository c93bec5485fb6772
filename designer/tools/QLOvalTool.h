// QLOvalTool: creates ovals (QLOval) by the base tool's click and drag.
#pragma once

#include "designer/tools/Tool.h"

class QLOvalTool : public Tool {
    QL_OBJECT(QLOvalTool, Tool)
public:
    ~QLOvalTool() override;
    Class* shapeClass() const override;

protected:
    QLOvalTool();
    QLOvalTool(const QLOvalTool&) = default;
};
