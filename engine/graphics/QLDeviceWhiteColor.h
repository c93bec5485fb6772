// QLDeviceWhiteColor: a grey level and alpha in the "DeviceGray" colour space.
#pragma once

#include "engine/graphics/QLColor.h"

// Has no setters, so a different alpha or colour space means asking for another colour object.
class QLDeviceWhiteColor : public QLColor {
    QL_OBJECT(QLDeviceWhiteColor, QLColor)
protected:
    // Stores both values as given, without clamping them to 0..1.
    QLDeviceWhiteColor(float white, float alpha);
    QLDeviceWhiteColor(const QLDeviceWhiteColor&) = default;

public:
    ~QLDeviceWhiteColor() override;

    const char* colorSpaceName() const override;
    float redComponent() const override;
    float greenComponent() const override;
    float blueComponent() const override;
    float whiteComponent() const override;
    void getWhiteAlpha(float* white, float* alpha) const override;
    float alphaComponent() const override;
    Ref<QLColor> colorWithAlphaComponent(float alpha) const override;
    // Answers null when neither the base class nor the five names tested here match.
    Ref<QLColor> colorUsingColorSpaceName(std::string_view name) const override;

protected:
    float _white;
    float _alpha;
};
