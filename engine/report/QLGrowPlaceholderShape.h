// QLGrowPlaceholderShape: stands in for a filled child that has grown inside itself while its
// parent grows around it; the grown child then takes the placeholder's frame and place.
#pragma once

#include "engine/model/QLShape.h"

class QLGrowPlaceholderShape : public QLShape {
    QL_OBJECT(QLGrowPlaceholderShape, QLShape)
protected:
    QLGrowPlaceholderShape();
    QLGrowPlaceholderShape(const QLGrowPlaceholderShape&) = default;

public:
    ~QLGrowPlaceholderShape() override;

    const Ref<QLShape>& grownShape() const { return _grownShape; }
    void setGrownShape(Ref<QLShape> shape);
    // The grown shape's height.
    float desiredHeight() override;

private:
    Ref<QLShape> _grownShape;
};
