/*
 * Holds a colour as a space name, a set of components and an alpha, and converts, compares, draws
 * and transfers it. Construction brings the numbers into range, so the other methods use them
 * unchecked. Conversion works on three families (grey, RGB, CMYK), while the name also tells
 * calibrated from device. The component getters answer for the colour's own family alone, so code
 * that wants RGB from an arbitrary colour converts first and then reads, as writeToPasteboard
 * does.
 */
#include "platform/kit/NSColor.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSPasteboard.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

float unitInterval(float value)
{
    // NaN is tested first because std::clamp would hand it back: its comparisons with both limits
    // are false.
    return std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
}

// The colour's value in another space family: CMYK to RGB by the complement rule, RGB to grey
// by luminance, RGB to CMYK with the most black that keeps the colour.
DPSColor convert(const DPSColor& color, DPSColor::Space target)
{
    // A colour already in the target family keeps its exact numbers, with no rounding from a trip
    // through RGB.
    if (color.space == target)
        return color;
    const auto& c = color.components;
    // RGB is the middle step for every conversion below; a colour that is RGB already passes
    // through this copy unchanged.
    DPSColor rgb = color;
    if (color.space == DPSColor::Space::Gray)
        rgb = DPSColor::rgb(c[0], c[0], c[0]);
    else if (color.space == DPSColor::Space::CMYK)
        rgb = DPSColor::rgb((1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3]));
    const auto& v = rgb.components;
    switch (target) {
    case DPSColor::Space::RGB:
        return rgb;
    case DPSColor::Space::Gray:
        // The weights add up to 1, so white stays 1, while pure green becomes 0.587.
        return DPSColor::gray(0.299f * v[0] + 0.587f * v[1] + 0.114f * v[2]);
    case DPSColor::Space::CMYK: {
        // The brightest component sets the black. For RGB 0.2, 0.4, 0.8 black is 0.2, cyan 0.6 /
        // 0.8 = 0.75, magenta 0.4 / 0.8 = 0.5 and yellow 0; going back, red is 0.25 * 0.8 = 0.2
        // again.
        float black = 1 - std::max({v[0], v[1], v[2]});
        // Pure black would divide zero by zero below, so it is answered here.
        if (black >= 1)
            return DPSColor::cmyk(0, 0, 0, 1);
        return DPSColor::cmyk((1 - v[0] - black) / (1 - black), (1 - v[1] - black) / (1 - black),
                              (1 - v[2] - black) / (1 - black), black);
    }
    }
    return rgb;
}

// Calibrated and device names share a family, so moving a colour between them changes its name and
// leaves its numbers alone. An unknown name gives no value, which colorUsingColorSpaceName turns
// into nil.
std::optional<DPSColor::Space> spaceOfName(const NSString& name)
{
    if (name.isEqualToString(NSCalibratedWhiteColorSpace) || name.isEqualToString(NSDeviceWhiteColorSpace))
        return DPSColor::Space::Gray;
    if (name.isEqualToString(NSCalibratedRGBColorSpace) || name.isEqualToString(NSDeviceRGBColorSpace))
        return DPSColor::Space::RGB;
    if (name.isEqualToString(NSDeviceCMYKColorSpace))
        return DPSColor::Space::CMYK;
    return std::nullopt;
}

} // namespace

NSColor::NSColor(Ref<NSString> colorSpaceName, DPSColor color, float alpha)
    : _colorSpaceName(std::move(colorSpaceName)), _color(color), _alpha(unitInterval(alpha))
{
    // The factories and conversions build through here, so a white of 1.5 is stored as 1 and a red
    // of -0.2 as 0.
    for (float& component : _color.components)
        component = unitInterval(component);
}

NSColor::~NSColor() = default;

Ref<NSColor> NSColor::colorWithCalibratedWhiteAlpha(float white, float alpha)
{
    return make<NSColor>(NSString::stringWithUTF8String(NSCalibratedWhiteColorSpace), DPSColor::gray(white), alpha);
}

Ref<NSColor> NSColor::colorWithDeviceWhiteAlpha(float white, float alpha)
{
    return make<NSColor>(NSString::stringWithUTF8String(NSDeviceWhiteColorSpace), DPSColor::gray(white), alpha);
}

Ref<NSColor> NSColor::colorWithCalibratedRedGreenBlueAlpha(float red, float green, float blue, float alpha)
{
    return make<NSColor>(NSString::stringWithUTF8String(NSCalibratedRGBColorSpace), DPSColor::rgb(red, green, blue),
                         alpha);
}

Ref<NSColor> NSColor::colorWithDeviceRedGreenBlueAlpha(float red, float green, float blue, float alpha)
{
    return make<NSColor>(NSString::stringWithUTF8String(NSDeviceRGBColorSpace), DPSColor::rgb(red, green, blue), alpha);
}

Ref<NSColor> NSColor::colorWithDeviceCyanMagentaYellowBlackAlpha(float cyan, float magenta, float yellow, float black,
                                                                 float alpha)
{
    return make<NSColor>(NSString::stringWithUTF8String(NSDeviceCMYKColorSpace),
                         DPSColor::cmyk(cyan, magenta, yellow, black), alpha);
}

Ref<NSColor> NSColor::blackColor()
{
    return colorWithCalibratedWhiteAlpha(0, 1);
}

Ref<NSColor> NSColor::whiteColor()
{
    return colorWithCalibratedWhiteAlpha(1, 1);
}

Ref<NSColor> NSColor::grayColor()
{
    return colorWithCalibratedWhiteAlpha(0.5f, 1);
}

Ref<NSColor> NSColor::lightGrayColor()
{
    return colorWithCalibratedWhiteAlpha(2.0f / 3, 1);
}

Ref<NSColor> NSColor::darkGrayColor()
{
    return colorWithCalibratedWhiteAlpha(1.0f / 3, 1);
}

Ref<NSColor> NSColor::colorUsingColorSpaceName(const NSString& name) const
{
    // The colour itself is returned when the name already matches. Sharing it is sound because no
    // method changes a colour once made; the const_cast only satisfies the reference type.
    if (_colorSpaceName->isEqualToString(&name))
        return Ref<NSColor>(const_cast<NSColor*>(this));
    std::optional<DPSColor::Space> space = spaceOfName(name);
    if (!space)
        return nullptr;
    // The alpha goes along unchanged, as it belongs to no colour space.
    return make<NSColor>(copyObject(name), convert(_color, *space), _alpha);
}

// The one gate behind the named component getters. The index follows the order of the space's
// components, so the space must be checked first: index 0 is white, red or cyan depending on it.
float NSColor::component(DPSColor::Space space, std::size_t index, const char* name) const
{
    if (_color.space != space)
        NSException::raiseFormat(NSInternalInconsistencyException, "*** -%s not valid for the NSColor %@; use "
                                 "colorUsingColorSpaceName: first", name, description());
    return _color.components[index];
}

float NSColor::whiteComponent() const
{
    return component(DPSColor::Space::Gray, 0, "whiteComponent");
}

float NSColor::redComponent() const
{
    return component(DPSColor::Space::RGB, 0, "redComponent");
}

float NSColor::greenComponent() const
{
    return component(DPSColor::Space::RGB, 1, "greenComponent");
}

float NSColor::blueComponent() const
{
    return component(DPSColor::Space::RGB, 2, "blueComponent");
}

float NSColor::cyanComponent() const
{
    return component(DPSColor::Space::CMYK, 0, "cyanComponent");
}

float NSColor::magentaComponent() const
{
    return component(DPSColor::Space::CMYK, 1, "magentaComponent");
}

float NSColor::yellowComponent() const
{
    return component(DPSColor::Space::CMYK, 2, "yellowComponent");
}

float NSColor::blackComponent() const
{
    return component(DPSColor::Space::CMYK, 3, "blackComponent");
}

void NSColor::getRedGreenBlueAlpha(float* red, float* green, float* blue, float* alpha) const
{
    // A null pointer skips its component. Each colour value goes through its getter, so a grey or
    // CMYK colour raises as soon as one of the three is asked for, while asking for alpha alone
    // works in any space.
    if (red)
        *red = redComponent();
    if (green)
        *green = greenComponent();
    if (blue)
        *blue = blueComponent();
    if (alpha)
        *alpha = _alpha;
}

void NSColor::set() const
{
    const auto& c = _color.components;
    switch (_color.space) {
    case DPSColor::Space::Gray:
        PSsetgray(c[0]);
        break;
    case DPSColor::Space::RGB:
        PSsetrgbcolor(c[0], c[1], c[2]);
        break;
    case DPSColor::Space::CMYK:
        PSsetcmykcolor(c[0], c[1], c[2], c[3]);
        break;
    }
    // The colour operators above carry no alpha, so it is set on its own. It stays in force for
    // later drawing, and a caller that goes on with opaque shapes has to set it back to 1.
    PSsetalpha(_alpha);
}

bool NSColor::isEqual(const NSObject* other) const
{
    const auto* color = dynamic_cast<const NSColor*>(other);
    // The space name counts too: calibrated white 1 and device white 1 are different colours here,
    // although their numbers agree.
    return color && _colorSpaceName->isEqualToString(color->_colorSpaceName.get()) && _color == color->_color
        && _alpha == color->_alpha;
}

std::size_t NSColor::hash() const
{
    // Mixes the name, the components and the alpha, the same parts isEqual compares; a field added
    // to one must be added to the other, or equal colours could hash apart.
    std::size_t value = _colorSpaceName->hash();
    for (float component : _color.components)
        value = value * 31 + std::hash<float>()(component);
    return value * 31 + std::hash<float>()(_alpha);
}

Ref<NSString> NSColor::description() const
{
    const auto& c = _color.components;
    switch (_color.space) {
    case DPSColor::Space::Gray:
        return NSString::stringWithFormat("%@ %g %g", _colorSpaceName, c[0], _alpha);
    case DPSColor::Space::RGB:
        return NSString::stringWithFormat("%@ %g %g %g %g", _colorSpaceName, c[0], c[1], c[2], _alpha);
    case DPSColor::Space::CMYK:
        // Leaves the switch for the return below, which prints the four CMYK components and the
        // alpha.
        break;
    }
    return NSString::stringWithFormat("%@ %g %g %g %g %g", _colorSpaceName, c[0], c[1], c[2], c[3], _alpha);
}

Ref<NSObject> NSColor::copyWithZone() const
{
    // A copy is the same object, which holds only as long as colours stay immutable; a method that
    // changed one would change its copies as well.
    return Ref<NSObject>(const_cast<NSColor*>(this));
}

Ref<NSColor> NSColor::colorFromPasteboard(const NSPasteboard& pasteboard)
{
    Ref<NSData> data = pasteboard.dataForType(NSColorPboardType);
    // The format is exactly four 16-bit values, red, green, blue and alpha, so any other length is
    // rejected before a byte is read.
    if (!data || data->length() != 8)
        return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(data->bytes());
    float parts[4];
    for (int i = 0; i < 4; ++i)
        parts[i] = static_cast<float>(bytes[2 * i] | (bytes[2 * i + 1] << 8)) / 65535.0f;
    return colorWithCalibratedRedGreenBlueAlpha(parts[0], parts[1], parts[2], parts[3]);
}

void NSColor::writeToPasteboard(NSPasteboard& pasteboard) const
{
    // Black with the colour's own alpha is what gets written if the conversion gives nil.
    float parts[4] = {0, 0, 0, alphaComponent()};
    Ref<NSColor> rgb = colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSCalibratedRGBColorSpace));
    if (rgb)
        rgb->getRedGreenBlueAlpha(&parts[0], &parts[1], &parts[2], &parts[3]);
    unsigned char bytes[8];
    for (int i = 0; i < 4; ++i) {
        // Rounds to the nearest step instead of cutting off: 0.5 becomes 32767.5, then 32768,
        // stored as bytes 0x00 0x80 and read back as about 0.500008.
        auto value = static_cast<unsigned>(std::lround(std::clamp(parts[i], 0.0f, 1.0f) * 65535.0f));
        bytes[2 * i] = static_cast<unsigned char>(value & 0xff);
        bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    pasteboard.setDataForType(NSData::dataWithBytes(bytes, sizeof bytes), NSColorPboardType);
}
