/*
 * Writes a colour as the PDF operator that sets it for stroking or filling, converting it to
 * calibrated RGB first unless it is calibrated white, calibrated RGB or device CMYK.
 */
#include "engine/pdf/QLColor+PDFEncoding.h"

#include "engine/pdf/PDFFunctions.h"
#include "platform/foundation/NSString.h"

#include <string_view>

namespace ql::pdf {

Ref<NSString> PDFStrokeOperator(const QLColor& colour)
{
    std::string_view space = colour.colorSpaceName();
    if (space == QLCalibratedWhiteColorSpace)
        return NSString::stringWithFormat("%s G", PDFNumberDescription(colour.whiteComponent()));
    if (space == QLCalibratedRGBColorSpace)
        return NSString::stringWithFormat("%s %s %s RG", PDFNumberDescription(colour.redComponent()),
                                          PDFNumberDescription(colour.greenComponent()), PDFNumberDescription(colour.blueComponent()));
    if (space == QLDeviceCMYKColorSpace)
        return NSString::stringWithFormat("%s %s %s %s K", PDFNumberDescription(colour.cyanComponent()),
                                          PDFNumberDescription(colour.magentaComponent()),
                                          PDFNumberDescription(colour.yellowComponent()), PDFNumberDescription(colour.blackComponent()));
    Ref<QLColor> converted = colour.colorUsingColorSpaceName(QLCalibratedRGBColorSpace);
    // Without the identity test, a conversion that returns the same object would recurse without
    // end.
    if (!converted || converted.get() == &colour)
        return NSString::string();
    return PDFStrokeOperator(*converted);
}

Ref<NSString> PDFFillOperator(const QLColor& colour)
{
    // PDF's fill operators are its stroke operators in lower case: "1 0 0 RG" becomes "1 0 0 rg".
    return PDFStrokeOperator(colour)->lowercaseString();
}

} // namespace ql::pdf
