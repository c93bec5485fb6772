// QLLine: a straight line between two opposite corners of the shape's bounds; flipping the width
// or the height selects the other diagonal.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"

class QL_EXPORT QLLine : public QLShape {
    QL_OBJECT(QLLine, QLShape)
protected:
    // A line width of 1.
    QLLine();
    QLLine(const QLLine&) = default;

public:
    ~QLLine() override;

    // A line draws its stroke and never a fill, whatever the fields say.
    bool drawsFill() const override { return false; }
    bool drawsStroke() const override { return true; }
    // From (-width/2, -height/2) to (width/2, height/2), with the signed width and height.
    Ref<QLPath> path() const override;
};
