/*
 * Stores red, green and blue and converts them to and from hue, saturation and brightness, and to
 * the other colour spaces. The single hue, saturation and brightness readers all go through
 * getHueSaturationBrightnessAlpha, so the formula exists once. Conversions between spaces are
 * plain arithmetic on the stored numbers and return new colours.
 */
#include "engine/graphics/QLDeviceRGBColor.h"

#include <algorithm>

QLDeviceRGBColor::QLDeviceRGBColor(float red, float green, float blue, float alpha)
    : _red(red)
    , _green(green)
    , _blue(blue)
    , _alpha(alpha)
{
}

QLDeviceRGBColor::~QLDeviceRGBColor() = default;

QLRGBComponents QLDeviceRGBColor::componentsWithHueSaturationBrightness(float hue, float saturation, float brightness)
{
    float h = std::clamp(hue, 0.0f, 1.0f);
    float s = std::clamp(saturation, 0.0f, 1.0f);
    float v = std::clamp(brightness, 0.0f, 1.0f);
    if (s == 0)
        return {v, v, v};
    // Hue 1 is the same red as hue 0. Left at 1 it would give sector 6 and fall into the default
    // case with q equal to v, which is magenta.
    if (h == 1)
        h = 0;
    // Hue 0.25 at full saturation and brightness gives 1.5, so sector 1 and f 0.5; then p is 0, q
    // is 0.5, and the result is 0.5, 1, 0.
    int sector = static_cast<int>(h * 6);
    float f = h * 6 - sector;
    float p = v * (1 - s);
    float q = v * (1 - s * f);
    float t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

const char* QLDeviceRGBColor::colorSpaceName() const
{
    return QLDeviceRGBColorSpace;
}

float QLDeviceRGBColor::redComponent() const
{
    return _red;
}

float QLDeviceRGBColor::greenComponent() const
{
    return _green;
}

float QLDeviceRGBColor::blueComponent() const
{
    return _blue;
}

void QLDeviceRGBColor::getRedGreenBlueAlpha(float* red, float* green, float* blue, float* alpha) const
{
    if (red)
        *red = _red;
    if (green)
        *green = _green;
    if (blue)
        *blue = _blue;
    if (alpha)
        *alpha = _alpha;
}

float QLDeviceRGBColor::hueComponent() const
{
    float hue;
    // The local needs no initial value because the getter writes through each pointer that is not
    // null.
    getHueSaturationBrightnessAlpha(&hue, nullptr, nullptr, nullptr);
    return hue;
}

float QLDeviceRGBColor::saturationComponent() const
{
    float saturation;
    getHueSaturationBrightnessAlpha(nullptr, &saturation, nullptr, nullptr);
    return saturation;
}

float QLDeviceRGBColor::brightnessComponent() const
{
    float brightness;
    getHueSaturationBrightnessAlpha(nullptr, nullptr, &brightness, nullptr);
    return brightness;
}

void QLDeviceRGBColor::getHueSaturationBrightnessAlpha(float* hue, float* saturation, float* brightness,
                                                       float* alpha) const
{
    float maximum = std::max({_red, _green, _blue});
    float minimum = std::min({_red, _green, _blue});
    // Black would divide zero by zero, so its saturation is set to 0. A saturation other than 0
    // also means that delta below is not 0.
    float s = maximum == 0 ? 0 : (maximum - minimum) / maximum;
    float h = 0;
    if (s != 0) {
        float delta = maximum - minimum;
        float rc = (maximum - _red) / delta;
        float gc = (maximum - _green) / delta;
        float bc = (maximum - _blue) / delta;
        // For 0.5, 1, 0 green is the maximum, rc is 0.5 and bc is 1, so h is 1.5 and the hue 0.25.
        if (_red == maximum)
            h = bc - gc;
        else if (_green == maximum)
            h = 2 + rc - bc;
        else
            h = 4 + gc - rc;
        h /= 6;
        // Reds leaning to blue come out negative: 1, 0, 0.5 gives -0.5 / 6, which wraps to about
        // 0.917.
        if (h < 0)
            h += 1;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = s;
    if (brightness)
        *brightness = maximum;
    if (alpha)
        *alpha = _alpha;
}

float QLDeviceRGBColor::alphaComponent() const
{
    return _alpha;
}

Ref<QLColor> QLDeviceRGBColor::colorWithAlphaComponent(float alpha) const
{
    return colorWithDeviceRedGreenBlueAlpha(_red, _green, _blue, alpha);
}

Ref<QLColor> QLDeviceRGBColor::colorUsingColorSpaceName(std::string_view name) const
{
    // The base class compares with the virtual space name, so a calibrated receiver returns itself
    // for CalRGB and reaches the DeviceRGB case below.
    if (Ref<QLColor> same = QLColor::colorUsingColorSpaceName(name))
        return same;
    // A plain average without weights: 1, 0.5, 0 becomes grey 0.5.
    float white = (_red + _green + _blue) / 3;
    if (name == QLDeviceWhiteColorSpace)
        return colorWithDeviceWhiteAlpha(white, _alpha);
    if (name == QLCalibratedWhiteColorSpace)
        return colorWithCalibratedWhiteAlpha(white, _alpha);
    if (name == QLCalibratedRGBColorSpace)
        return colorWithCalibratedRedGreenBlueAlpha(_red, _green, _blue, _alpha);
    if (name == QLDeviceRGBColorSpace)
        return colorWithDeviceRedGreenBlueAlpha(_red, _green, _blue, _alpha);
    if (name == QLDeviceCMYKColorSpace)
        return colorWithDeviceCyanMagentaYellowBlackAlpha(1 - _red, 1 - _green, 1 - _blue, 0, _alpha);
    return nullptr;
}
