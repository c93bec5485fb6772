// QLDeviceCMYKColor: cyan, magenta, yellow, black and alpha in the "DeviceCMYK" colour space.
#pragma once

#include "engine/graphics/QLColor.h"

// Stores ink amounts and computes red, green and blue from them, which is also what the base class
// writes to an archive for such a colour. The white, hue, saturation and brightness readers are
// not overridden, so they raise.
class QLDeviceCMYKColor : public QLColor {
    QL_OBJECT(QLDeviceCMYKColor, QLColor)
protected:
    QLDeviceCMYKColor(float cyan, float magenta, float yellow, float black, float alpha);
    QLDeviceCMYKColor(const QLDeviceCMYKColor&) = default;

public:
    ~QLDeviceCMYKColor() override;

    const char* colorSpaceName() const override;
    // 1 - cyan, 1 - magenta, 1 - yellow: black is not used.
    float redComponent() const override;
    float greenComponent() const override;
    float blueComponent() const override;
    float cyanComponent() const override;
    float magentaComponent() const override;
    float yellowComponent() const override;
    float blackComponent() const override;
    void getCyanMagentaYellowBlackAlpha(float* cyan, float* magenta, float* yellow, float* black,
                                        float* alpha) const override;
    float alphaComponent() const override;

protected:
    // Not limited to 0 to 1: a cyan of 1.2 is kept and gives a red of about -0.2.
    float _cyan;
    float _magenta;
    float _yellow;
    float _black;
    float _alpha;
};
