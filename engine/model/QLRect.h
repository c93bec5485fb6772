// QLRect: a rectangle, with rounded corners when it has a radius.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"

class QL_EXPORT QLRect : public QLShape {
    QL_OBJECT(QLRect, QLShape)
protected:
    // Draws its stroke.
    QLRect();
    QLRect(const QLRect&) = default;

public:
    ~QLRect() override;
    static void setUpClass(Class& record);

    float radius() const { return _radius; }
    // An animatable attribute: ignored on a locked shape.
    void setRadius(float radius);
    // The unit rectangle, or the rounded outline in the shape's own coordinates when the radius
    // is above 0.0001.
    Ref<QLPath> path() const override;

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    float _radius = 0;
};
