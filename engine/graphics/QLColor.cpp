/*
 * Creates colours, reads and writes their archive records, and supplies the base behaviour that
 * the classes for the colour spaces override. The factory methods pick the concrete class. The
 * component readers here raise, so a class answers only for components it overrides. Writing asks
 * the virtual red, green, blue and alpha readers for four numbers, and reading turns that text
 * into a calibrated RGB colour, whatever space was written. Because colours do not change, self()
 * can hand out the receiver where no new value is needed.
 */
#include "engine/graphics/QLColor.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLCalibratedRGBColor.h"
#include "engine/graphics/QLCalibratedWhiteColor.h"
#include "engine/graphics/QLDeviceCMYKColor.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"

#include <cctype>
#include <cmath>
#include <string>

QLColor::~QLColor() = default;

void QLColor::setUpClass(Class& record)
{
    record.addClassMethod(SEL("newWithArchiver:"), [](std::span<const Value> arguments) {
        // The cast to a reference throws std::bad_cast when the first argument's object is not a
        // QLArchiver.
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        Ref<NSString> components = archiver.readNSStringWithName("Components");
        // A record without Components gives a null string, which must not be dereferenced, so
        // empty text is passed on instead.
        Ref<QLColor> color = colorWithComponentsString(components ? components->UTF8String() : std::string());
        archiver.rememberObject(color.get());
        return Value::ofObject(color);
    });
}

Ref<QLColor> QLColor::colorWithCalibratedWhiteAlpha(float white, float alpha)
{
    return make<QLCalibratedWhiteColor>(white, alpha);
}

Ref<QLColor> QLColor::colorWithDeviceWhiteAlpha(float white, float alpha)
{
    return make<QLDeviceWhiteColor>(white, alpha);
}

Ref<QLColor> QLColor::colorWithCalibratedRedGreenBlueAlpha(float red, float green, float blue, float alpha)
{
    return make<QLCalibratedRGBColor>(red, green, blue, alpha);
}

Ref<QLColor> QLColor::colorWithDeviceRedGreenBlueAlpha(float red, float green, float blue, float alpha)
{
    return make<QLDeviceRGBColor>(red, green, blue, alpha);
}

Ref<QLColor> QLColor::colorWithCalibratedHueSaturationBrightnessAlpha(float hue, float saturation, float brightness,
                                                                      float alpha)
{
    // Only the resulting red, green and blue are kept. Hue 0.5 with saturation 0 and brightness
    // 0.7 becomes the grey 0.7, 0.7, 0.7, and its hue then reads back as 0.
    QLRGBComponents rgb = QLDeviceRGBColor::componentsWithHueSaturationBrightness(hue, saturation, brightness);
    return make<QLCalibratedRGBColor>(rgb.red, rgb.green, rgb.blue, alpha);
}

Ref<QLColor> QLColor::colorWithDeviceHueSaturationBrightnessAlpha(float hue, float saturation, float brightness,
                                                                  float alpha)
{
    QLRGBComponents rgb = QLDeviceRGBColor::componentsWithHueSaturationBrightness(hue, saturation, brightness);
    return make<QLDeviceRGBColor>(rgb.red, rgb.green, rgb.blue, alpha);
}

Ref<QLColor> QLColor::colorWithDeviceCyanMagentaYellowBlackAlpha(float cyan, float magenta, float yellow, float black,
                                                                 float alpha)
{
    return make<QLDeviceCMYKColor>(cyan, magenta, yellow, black, alpha);
}

Ref<QLColor> QLColor::blackColor()
{
    // Shared for the whole process; never released.
    static const Ref<QLColor> black = colorWithCalibratedWhiteAlpha(0, 1);
    return black;
}

Ref<QLColor> QLColor::whiteColor()
{
    // Colours are equal only by identity, so sharing makes the results of two calls equal. The
    // static is built once, on the first call, even when several threads arrive together.
    static const Ref<QLColor> white = colorWithCalibratedWhiteAlpha(1, 1);
    return white;
}

Ref<QLColor> QLColor::darkGrayColor() { return colorWithCalibratedWhiteAlpha(0.333f, 1); }
Ref<QLColor> QLColor::lightGrayColor() { return colorWithCalibratedWhiteAlpha(0.6667f, 1); }
Ref<QLColor> QLColor::grayColor() { return colorWithCalibratedWhiteAlpha(0.5f, 1); }
Ref<QLColor> QLColor::redColor() { return colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1); }
Ref<QLColor> QLColor::greenColor() { return colorWithCalibratedRedGreenBlueAlpha(0, 1, 0, 1); }
Ref<QLColor> QLColor::blueColor() { return colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 1); }
Ref<QLColor> QLColor::cyanColor() { return colorWithCalibratedRedGreenBlueAlpha(0, 1, 1, 1); }
Ref<QLColor> QLColor::yellowColor() { return colorWithCalibratedRedGreenBlueAlpha(1, 1, 0, 1); }
Ref<QLColor> QLColor::magentaColor() { return colorWithCalibratedRedGreenBlueAlpha(1, 0, 1, 1); }
Ref<QLColor> QLColor::orangeColor() { return colorWithCalibratedRedGreenBlueAlpha(1, 0.5f, 0, 1); }
Ref<QLColor> QLColor::purpleColor() { return colorWithCalibratedRedGreenBlueAlpha(0.5f, 0, 0.5f, 1); }
Ref<QLColor> QLColor::brownColor() { return colorWithCalibratedRedGreenBlueAlpha(0.6f, 0.4f, 0.2f, 1); }
Ref<QLColor> QLColor::clearColor() { return colorWithCalibratedWhiteAlpha(0, 0); }

void QLColor::raiseAbstract(const char* method) const
{
    NSException::raiseFormat(NSGenericException, "Class %@ does not have a concrete implementation of %@",
                             className(), method);
}

// raiseAbstract is declared noreturn, which is why these bodies have no return statement. If it
// could come back, each value-returning reader here would have undefined behaviour.
const char* QLColor::colorSpaceName() const { raiseAbstract("colorSpaceName"); }
float QLColor::redComponent() const { raiseAbstract("redComponent"); }
float QLColor::greenComponent() const { raiseAbstract("greenComponent"); }
float QLColor::blueComponent() const { raiseAbstract("blueComponent"); }

void QLColor::getRedGreenBlueAlpha(float*, float*, float*, float*) const
{
    raiseAbstract("getRed:green:blue:alpha:");
}

float QLColor::whiteComponent() const { raiseAbstract("whiteComponent"); }
void QLColor::getWhiteAlpha(float*, float*) const { raiseAbstract("getWhite:alpha:"); }
float QLColor::hueComponent() const { raiseAbstract("hueComponent"); }
float QLColor::saturationComponent() const { raiseAbstract("saturationComponent"); }
float QLColor::brightnessComponent() const { raiseAbstract("brightnessComponent"); }

void QLColor::getHueSaturationBrightnessAlpha(float*, float*, float*, float*) const
{
    raiseAbstract("getHue:saturation:brightness:alpha:");
}

float QLColor::cyanComponent() const { raiseAbstract("cyanComponent"); }
float QLColor::magentaComponent() const { raiseAbstract("magentaComponent"); }
float QLColor::yellowComponent() const { raiseAbstract("yellowComponent"); }
float QLColor::blackComponent() const { raiseAbstract("blackComponent"); }

void QLColor::getCyanMagentaYellowBlackAlpha(float*, float*, float*, float*, float*) const
{
    raiseAbstract("getCyan:magenta:yellow:black:alpha:");
}

float QLColor::alphaComponent() const
{
    // Opaque, unless a subclass stores an alpha and overrides this.
    return 1;
}

Ref<QLColor> QLColor::colorWithAlphaComponent(float alpha) const
{
    if (alpha != 1)
        return nullptr;
    return self();
}

Ref<QLColor> QLColor::colorUsingColorSpaceName(std::string_view name) const
{
    // The comparison is by characters, not by address. As colorSpaceName is virtual, a subclass
    // that leaves this method alone converts to its own space and no other.
    if (name != colorSpaceName())
        return nullptr;
    return self();
}

Ref<QLColor> QLColor::nonAppKitVersion() const
{
    return self();
}

Ref<NSObject> QLColor::copyWithZone() const
{
    return self();
}

void QLColor::writeToArchiver(QLArchiver& archiver)
{
    // The designer reads colours under the window system's class name, so the record carries that
    // name rather than ours; the engine maps it back to QLColor when reading.
    archiver.currentDict()->setObjectForKey(NSString::stringWithUTF8String("NSCalibratedRGBColor"), "Class");
    // Six decimals are kept, so a red of 1/3 is written as 0.333333 and reads back very slightly
    // changed. A colour whose class does not override the red, green and blue readers raises here.
    std::string components = formatText("%f %f %f %f", redComponent(), greenComponent(), blueComponent(),
                                        alphaComponent());
    archiver.writeStringWithName(NSString::stringWithUTF8String(components).get(), "Components");
}

Ref<QLColor> QLColor::colorWithComponentsString(std::string_view components)
{
    // Read as the platform's scanf would: numbers separated by white space, up to the first one
    // that does not parse.
    float values[4] = {0, 0, 0, 1};
    // Components that are not reached keep the defaults above: "0.5 0.25" gives red 0.5, green
    // 0.25, blue 0 and alpha 1.
    std::size_t position = 0;
    for (float& value : values) {
        while (position < components.size() && std::isspace(static_cast<unsigned char>(components[position])))
            ++position;
        // The token runs up to the next white space. At the end of the text it is empty, and
        // substr still accepts the position because it may equal the size.
        std::size_t end = position;
        while (end < components.size() && !std::isspace(static_cast<unsigned char>(components[end])))
            ++end;
        std::optional<double> number = ql::parseDouble(components.substr(position, end - position));
        // A bad token ends the whole reading and is not skipped: "1 x 0.5 0.2" gives red 1 and
        // leaves 0, 0 and 1 for the rest. An infinity or NaN ends it in the same way.
        if (!number || !std::isfinite(*number))
            break;
        value = static_cast<float>(*number);
        // Continue after the number just read; otherwise the next component would parse the same
        // token again.
        position = end;
    }
    return colorWithCalibratedRedGreenBlueAlpha(values[0], values[1], values[2], values[3]);
}
