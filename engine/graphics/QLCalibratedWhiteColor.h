// QLCalibratedWhiteColor: a grey level and alpha in the "CalGray" colour space.
#pragma once

#include "engine/graphics/QLDeviceWhiteColor.h"

class QLCalibratedWhiteColor : public QLDeviceWhiteColor {
    QL_OBJECT(QLCalibratedWhiteColor, QLDeviceWhiteColor)
protected:
    QLCalibratedWhiteColor(float white, float alpha);
    QLCalibratedWhiteColor(const QLCalibratedWhiteColor&) = default;

public:
    ~QLCalibratedWhiteColor() override;

    const char* colorSpaceName() const override;
    Ref<QLColor> colorWithAlphaComponent(float alpha) const override;

};
