/*
 * Makes a shade of a colour by scaling its calibrated RGB components.
 */
#include "designer/widgets/NSColor+Scale.h"

#include "platform/kit/NSColor.h"
#include "platform/kit/NSGraphics.h"

#include <algorithm>

Ref<NSColor> ql::rgbColorScaledByFloatValue(const NSColor& color, float factor)
{
    Ref<NSColor> rgb = color.colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSCalibratedRGBColorSpace));
    // Without an RGB form these zeros stay, so the result is opaque black at any factor.
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    if (rgb)
        rgb->getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    // A component of 0.8 with factor 1.5 would reach 1.2 and is held at 1.
    auto scaled = [factor](float component) { return std::min(component * factor, 1.0f); };
    return NSColor::colorWithCalibratedRedGreenBlueAlpha(scaled(red), scaled(green), scaled(blue), 1);
}
