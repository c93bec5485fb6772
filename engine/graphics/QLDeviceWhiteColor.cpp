/*
 * Serves a grey colour by answering the red, green, blue and white queries alike with one stored
 * level. Nothing here alters the receiver: a new alpha or colour space goes through an inherited
 * factory that is handed the level and alpha.
 */
#include "engine/graphics/QLDeviceWhiteColor.h"

QLDeviceWhiteColor::QLDeviceWhiteColor(float white, float alpha)
    : _white(white)
    , _alpha(alpha)
{
}

QLDeviceWhiteColor::~QLDeviceWhiteColor() = default;

const char* QLDeviceWhiteColor::colorSpaceName() const
{
    return QLDeviceWhiteColorSpace;
}

float QLDeviceWhiteColor::redComponent() const
{
    return _white;
}

float QLDeviceWhiteColor::greenComponent() const
{
    return _white;
}

float QLDeviceWhiteColor::blueComponent() const
{
    return _white;
}

float QLDeviceWhiteColor::whiteComponent() const
{
    return _white;
}

// Either pointer may be null; that value is then skipped.
void QLDeviceWhiteColor::getWhiteAlpha(float* white, float* alpha) const
{
    if (white)
        *white = _white;
    if (alpha)
        *alpha = _alpha;
}

float QLDeviceWhiteColor::alphaComponent() const
{
    return _alpha;
}

Ref<QLColor> QLDeviceWhiteColor::colorWithAlphaComponent(float alpha) const
{
    return colorWithDeviceWhiteAlpha(_white, alpha);
}

Ref<QLColor> QLDeviceWhiteColor::colorUsingColorSpaceName(std::string_view name) const
{
    // The base class is asked first, and the name tests below run only when it answers null.
    if (Ref<QLColor> same = QLColor::colorUsingColorSpaceName(name))
        return same;
    if (name == QLCalibratedWhiteColorSpace)
        return colorWithCalibratedWhiteAlpha(_white, _alpha);
    if (name == QLDeviceWhiteColorSpace)
        return colorWithDeviceWhiteAlpha(_white, _alpha);
    if (name == QLCalibratedRGBColorSpace)
        return colorWithCalibratedRedGreenBlueAlpha(_white, _white, _white, _alpha);
    if (name == QLDeviceRGBColorSpace)
        return colorWithDeviceRedGreenBlueAlpha(_white, _white, _white, _alpha);
    // Grey becomes black ink alone: white 0.25 gives black 0.75 with no cyan, magenta or yellow.
    if (name == QLDeviceCMYKColorSpace)
        return colorWithDeviceCyanMagentaYellowBlackAlpha(0, 0, 0, 1 - _white, _alpha);
    return nullptr;
}
