/*
 * Overrides the alpha change as well as the space name, because the inherited version would return
 * a DeviceRGB colour instead of a CalRGB one.
 */
#include "engine/graphics/QLCalibratedRGBColor.h"

QLCalibratedRGBColor::QLCalibratedRGBColor(float red, float green, float blue, float alpha)
    : QLDeviceRGBColor(red, green, blue, alpha)
{
}

QLCalibratedRGBColor::~QLCalibratedRGBColor() = default;

const char* QLCalibratedRGBColor::colorSpaceName() const
{
    return QLCalibratedRGBColorSpace;
}

Ref<QLColor> QLCalibratedRGBColor::colorWithAlphaComponent(float alpha) const
{
    return colorWithCalibratedRedGreenBlueAlpha(_red, _green, _blue, alpha);
}
