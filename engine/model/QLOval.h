// QLOval: an ellipse filling the shape's bounds.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"

class QL_EXPORT QLOval : public QLShape {
    QL_OBJECT(QLOval, QLShape)
protected:
    // Draws its stroke.
    QLOval();
    QLOval(const QLOval&) = default;

public:
    ~QLOval() override;

    // The unit oval; renderers map it onto the bounds.
    Ref<QLPath> path() const override;
};
