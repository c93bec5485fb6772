/*
 * Turns a colour into the text of a PDF colour operator, in a stroking or a filling form. One
 * recursive helper serves the three entry points: it picks the operator by the name of the
 * colour's space, and takes a colour of another space through calibrated RGB first.
 */
#include "engine/pdf/writer/QLColor+PDFEncoding.h"

#include "engine/pdf/writer/PDFFunctions.h"
#include "platform/foundation/NSString.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// The components, each followed by a space.
std::string components(std::initializer_list<float> values)
{
    std::string text;
    for (float value : values) {
        text += PDFNumberDescription(value);
        // The space after the last number also parts it from the operator name that colourOperator
        // joins on.
        text += ' ';
    }
    return text;
}

// The operator of either kind: the components, then the stroking name or its lower-case
// non-stroking twin.
std::string colourOperator(const QLColor& colour, bool fill)
{
    std::string_view space = colour.colorSpaceName();
    if (space == QLCalibratedWhiteColorSpace)
        return components({colour.whiteComponent()}) + (fill ? "g" : "G");
    if (space == QLCalibratedRGBColorSpace)
        return components({colour.redComponent(), colour.greenComponent(), colour.blueComponent()}) + (fill ? "rg" : "RG");
    if (space == QLDeviceCMYKColorSpace)
        return components({colour.cyanComponent(), colour.magentaComponent(), colour.yellowComponent(),
                           colour.blackComponent()})
               + (fill ? "k" : "K");
    Ref<QLColor> converted = colour.colorUsingColorSpaceName(QLCalibratedRGBColorSpace);
    // A failed conversion ends in empty text. So does one that hands back the same object, on
    // which the recursion below would never end.
    if (!converted || converted.get() == &colour)
        return {};
    return colourOperator(*converted, fill);
}

} // namespace

namespace ql::pdf {

Ref<NSString> PDFStrokeOperator(const QLColor& colour)
{
    return NSString::stringWithUTF8String(colourOperator(colour, false));
}

Ref<NSString> PDFFillOperator(const QLColor& colour)
{
    return NSString::stringWithUTF8String(colourOperator(colour, true));
}

void appendFillOperator(NSMutableData& data, const QLColor& colour)
{
    data.appendBytes(colourOperator(colour, true));
}

} // namespace ql::pdf
