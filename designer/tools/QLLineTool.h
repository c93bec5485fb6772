// QLLineTool: creates lines (QLLine) by the base tool's click and drag.
#pragma once

#include "designer/tools/Tool.h"

class QLLineTool : public Tool {
    QL_OBJECT(QLLineTool, Tool)
public:
    ~QLLineTool() override;
    Class* shapeClass() const override;

protected:
    QLLineTool();
    QLLineTool(const QLLineTool&) = default;
};
