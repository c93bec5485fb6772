// QLCalibratedRGBColor: red, green, blue and alpha in the "CalRGB" colour space; every colour
// read from a template is one.
#pragma once

#include "engine/graphics/QLDeviceRGBColor.h"

class QLCalibratedRGBColor : public QLDeviceRGBColor {
    QL_OBJECT(QLCalibratedRGBColor, QLDeviceRGBColor)
protected:
    QLCalibratedRGBColor(float red, float green, float blue, float alpha);
    QLCalibratedRGBColor(const QLCalibratedRGBColor&) = default;

public:
    ~QLCalibratedRGBColor() override;

    const char* colorSpaceName() const override;
    Ref<QLColor> colorWithAlphaComponent(float alpha) const override;

};
