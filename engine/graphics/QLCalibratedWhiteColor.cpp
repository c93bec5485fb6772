/*
 * Names its space CalGray and answers an alpha change with a new calibrated colour, so the result
 * keeps the receiver's space and grey level.
 */
#include "engine/graphics/QLCalibratedWhiteColor.h"

QLCalibratedWhiteColor::QLCalibratedWhiteColor(float white, float alpha)
    : QLDeviceWhiteColor(white, alpha)
{
}

QLCalibratedWhiteColor::~QLCalibratedWhiteColor() = default;

const char* QLCalibratedWhiteColor::colorSpaceName() const
{
    return QLCalibratedWhiteColorSpace;
}

Ref<QLColor> QLCalibratedWhiteColor::colorWithAlphaComponent(float alpha) const
{
    return colorWithCalibratedWhiteAlpha(_white, alpha);
}
