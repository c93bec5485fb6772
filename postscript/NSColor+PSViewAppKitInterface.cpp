/*
 * Carries a kit colour over to the engine by looking at its colour space first, so that only
 * colours outside CMYK go through the calibrated RGB conversion.
 */
#include "postscript/PSViewAppKitInterface.h"

#include "engine/graphics/QLColor.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSGraphics.h"

Ref<QLColor> ql::nonAppKitVersion(const NSColor& color)
{
    // This test has to precede the RGB conversion: a CMYK colour converted first would lose its
    // separate black component.
    if (color.colorSpaceName()->isEqualToString(NSDeviceCMYKColorSpace))
        return QLColor::colorWithDeviceCyanMagentaYellowBlackAlpha(color.cyanComponent(), color.magentaComponent(),
                                                                   color.yellowComponent(), color.blackComponent(),
                                                                   color.alphaComponent());
    Ref<NSColor> rgb = color.colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSCalibratedRGBColorSpace));
    if (!rgb)
        return QLColor::blackColor();
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    rgb->getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    return QLColor::colorWithCalibratedRedGreenBlueAlpha(red, green, blue, alpha);
}
