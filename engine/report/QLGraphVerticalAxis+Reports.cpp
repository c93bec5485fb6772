// QLGraphVerticalAxis(Reports): the scale a graph's bars are drawn to, chosen from their largest
// value, and the filled axis that shows it.
#include "engine/model/QLGraphVerticalAxis.h"

#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLText.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <cmath>

namespace {

// Tops and steps are counted in tenths of a power of ten, so every label value is one integer
// scaled once and prints as "0.6", not "0.6000000000000001".
struct Scale {
    long long topTenths;
    long long stepTenths;
    int exponent;
};

struct DecadeTop {
    long long topTenths;
    long long stepTenths;
};

// The tops within one decade, smallest first, with the steps that divide them into four or five;
// above the last, the next decade starts again at 1.
constexpr DecadeTop decadeTops[] = {{10, 2}, {20, 5}, {25, 5}, {50, 10}};

// Beyond these the scale's values would leave the range of doubles.
constexpr double smallestTop = 1e-300;
constexpr double largestTop = 1e300;

// The length of the ticks and the room left of them, in the units of the axis's path.
constexpr float tickLength = 10;
constexpr float pathLeftEdge = -30;
constexpr float labelWidth = 50;
constexpr float labelHeight = 15;
constexpr float labelFontSize = 10;

double tenthsOfPowerOfTen(long long tenths, int exponent)
{
    int shift = exponent - 1;
    double scaled = static_cast<double>(tenths);
    return shift >= 0 ? scaled * std::pow(10.0, shift) : scaled / std::pow(10.0, -shift);
}

Scale scaleForMaxValue(double maxValue)
{
    if (!(maxValue > 0) || !std::isfinite(maxValue))
        maxValue = 1;
    maxValue = std::clamp(maxValue, smallestTop, largestTop);
    int exponent = static_cast<int>(std::floor(std::log10(maxValue)));
    // log10 may land one decade off next to a power of ten.
    if (tenthsOfPowerOfTen(10, exponent) > maxValue)
        --exponent;
    else if (tenthsOfPowerOfTen(100, exponent) <= maxValue)
        ++exponent;
    for (DecadeTop top : decadeTops) {
        if (tenthsOfPowerOfTen(top.topTenths, exponent) >= maxValue)
            return {top.topTenths, top.stepTenths, exponent};
    }
    return {10, 2, exponent + 1};
}

Ref<NSAttributedString> labelString(const NSString& text)
{
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    if (Ref<QLFont> font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), labelFontSize))
        attributes->setObjectForKey(font, "NSFont");
    // Right-aligned, so that every value ends next to its tick.
    attributes->setObjectForKey(make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, 1, nullptr), "NSParagraphStyle");
    return make<NSAttributedString>(text, attributes);
}

// The usual label box, or one wide enough for a long value (nine digits and more), which the
// usual box would leave out: the text's side insets and a point to spare around the value.
float labelWidthFor(const NSString& text)
{
    Ref<QLFont> font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), labelFontSize);
    if (!font)
        return labelWidth;
    float needed = font->AFMFile()->widthOfStringSize(text, labelFontSize) + 6;
    return std::isfinite(needed) ? std::max(labelWidth, std::ceil(needed)) : labelWidth;
}

} // namespace

Ref<NSArray> QLGraphVerticalAxis::intervalsForMaxValue(double maxValue)
{
    Scale scale = scaleForMaxValue(maxValue);
    Ref<NSMutableArray> intervals = NSMutableArray::array();
    for (long long tenths = scale.topTenths; tenths >= 0; tenths -= scale.stepTenths)
        intervals->addObject(NSNumber::numberWithDouble(tenthsOfPowerOfTen(tenths, scale.exponent)));
    return intervals;
}

Ref<QLGraphVerticalAxis> QLGraphVerticalAxis::filledCopyWithMaxValue(double maxValue)
{
    Ref<NSArray> intervals = intervalsForMaxValue(maxValue);
    double top = static_cast<const NSNumber&>(*intervals->objectAtIndex(0)).doubleValue();
    Ref<QLGraphVerticalAxis> axis = make<QLGraphVerticalAxis>();
    axis->setAttributesFromShape(*this);
    NSRect frame = axis->bounds();
    float height = frame.size.height;
    // The path spans the axis's height in its own units, so that fitting it into the bounds
    // keeps each tick at its value's height; the ticks take the right third of the width.
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(pathLeftEdge, 0));
    path->moveToPoint(NSMakePoint(0, 0));
    path->lineToPoint(NSMakePoint(0, height));
    float tickStart = NSMaxX(frame) - frame.size.width * tickLength / -pathLeftEdge;
    for (const Ref<NSObject>& interval : *intervals) {
        const auto& value = static_cast<const NSNumber&>(*interval);
        auto y = static_cast<float>(height * value.doubleValue() / top);
        path->moveToPoint(NSMakePoint(0, y));
        path->lineToPoint(NSMakePoint(-tickLength, y));
        Ref<QLText> label = make<QLText>();
        Ref<NSString> text = value.stringValue();
        label->setAttributedString(labelString(*text));
        // Right-aligned text in a box that ends at the tick.
        float width = labelWidthFor(*text);
        label->setTranslationX(tickStart - width / 2);
        // Centred on its tick, box and line alike, whatever the font's box.
        label->setTranslationY(NSMinY(frame) + y);
        label->setWidth(width);
        label->setHeight(labelHeight);
        label->setVerticalAlignment(1);
        axis->addChild(label);
    }
    axis->setPath(path);
    return axis;
}
