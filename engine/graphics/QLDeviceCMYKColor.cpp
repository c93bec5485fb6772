/*
 * Keeps the ink amounts and alpha as given, without clamping, and works out red, green and blue
 * from cyan, magenta and yellow on each call.
 */
#include "engine/graphics/QLDeviceCMYKColor.h"

QLDeviceCMYKColor::QLDeviceCMYKColor(float cyan, float magenta, float yellow, float black, float alpha)
    : _cyan(cyan)
    , _magenta(magenta)
    , _yellow(yellow)
    , _black(black)
    , _alpha(alpha)
{
}

QLDeviceCMYKColor::~QLDeviceCMYKColor() = default;

const char* QLDeviceCMYKColor::colorSpaceName() const
{
    return QLDeviceCMYKColorSpace;
}

float QLDeviceCMYKColor::redComponent() const
{
    // Cyan 0.2 gives red 0.8. The RGB class converts to CMYK with cyan as 1 - red and black 0, so
    // a colour converted there reads back with the same red, apart from rounding.
    return 1 - _cyan;
}

float QLDeviceCMYKColor::greenComponent() const
{
    return 1 - _magenta;
}

float QLDeviceCMYKColor::blueComponent() const
{
    return 1 - _yellow;
}

float QLDeviceCMYKColor::cyanComponent() const
{
    return _cyan;
}

float QLDeviceCMYKColor::magentaComponent() const
{
    return _magenta;
}

float QLDeviceCMYKColor::yellowComponent() const
{
    return _yellow;
}

float QLDeviceCMYKColor::blackComponent() const
{
    return _black;
}

void QLDeviceCMYKColor::getCyanMagentaYellowBlackAlpha(float* cyan, float* magenta, float* yellow, float* black,
                                                       float* alpha) const
{
    // Outputs are tested one by one, so a caller can ask for black alone and pass null for the
    // others.
    if (cyan)
        *cyan = _cyan;
    if (magenta)
        *magenta = _magenta;
    if (yellow)
        *yellow = _yellow;
    if (black)
        *black = _black;
    if (alpha)
        *alpha = _alpha;
}

float QLDeviceCMYKColor::alphaComponent() const
{
    return _alpha;
}
