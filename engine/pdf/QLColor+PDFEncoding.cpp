#include "engine/graphics/QLColor.h"

#include "engine/pdf/PDFFunctions.h"
#include "platform/foundation/NSString.h"

#include <string_view>

Ref<NSString> QLColor::PDFStrokeOperator() const
{
    std::string_view space = colorSpaceName();
    if (space == QLCalibratedWhiteColorSpace)
        return NSString::stringWithFormat("%s G", PDFNumberDescription(whiteComponent()));
    if (space == QLCalibratedRGBColorSpace)
        return NSString::stringWithFormat("%s %s %s RG", PDFNumberDescription(redComponent()),
                                          PDFNumberDescription(greenComponent()), PDFNumberDescription(blueComponent()));
    if (space == QLDeviceCMYKColorSpace)
        return NSString::stringWithFormat("%s %s %s %s K", PDFNumberDescription(cyanComponent()),
                                          PDFNumberDescription(magentaComponent()),
                                          PDFNumberDescription(yellowComponent()), PDFNumberDescription(blackComponent()));
    Ref<QLColor> converted = colorUsingColorSpaceName(QLCalibratedRGBColorSpace);
    if (!converted || converted.get() == this)
        return NSString::string();
    return converted->PDFStrokeOperator();
}

Ref<NSString> QLColor::PDFFillOperator() const
{
    return PDFStrokeOperator()->lowercaseString();
}
