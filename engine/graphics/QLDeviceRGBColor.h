// QLDeviceRGBColor: red, green, blue and alpha in the "DeviceRGB" colour space.
#pragma once

#include "engine/graphics/QLColor.h"

struct QLRGBComponents {
    float red = 0;
    float green = 0;
    float blue = 0;
};

class QLDeviceRGBColor : public QLColor {
    QL_OBJECT(QLDeviceRGBColor, QLColor)
protected:
    QLDeviceRGBColor(float red, float green, float blue, float alpha);
    QLDeviceRGBColor(const QLDeviceRGBColor&) = default;

public:
    ~QLDeviceRGBColor() override;

    // initWithHue:saturation:brightness:alpha: in two steps: hue, saturation and brightness are
    // clamped to 0..1 and turned into the components a constructor takes.
    static QLRGBComponents componentsWithHueSaturationBrightness(float hue, float saturation, float brightness);

    const char* colorSpaceName() const override;
    float redComponent() const override;
    float greenComponent() const override;
    float blueComponent() const override;
    void getRedGreenBlueAlpha(float* red, float* green, float* blue, float* alpha) const override;
    float hueComponent() const override;
    float saturationComponent() const override;
    float brightnessComponent() const override;
    void getHueSaturationBrightnessAlpha(float* hue, float* saturation, float* brightness,
                                         float* alpha) const override;
    float alphaComponent() const override;
    Ref<QLColor> colorWithAlphaComponent(float alpha) const override;
    Ref<QLColor> colorUsingColorSpaceName(std::string_view name) const override;

protected:
    float _red;
    float _green;
    float _blue;
    float _alpha;
};
