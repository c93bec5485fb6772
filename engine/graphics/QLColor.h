// QLColor: the engine's colour value, abstract; one concrete subclass per colour space holds the
// components. Colours are immutable and have no value equality: two colours are equal only when
// they are the same object, and stroke and fill interning inherit this.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

#include <string_view>

class QLArchiver;

// The colour-space names, which are the PDF colour-space names.
inline constexpr const char* QLDeviceWhiteColorSpace = "DeviceGray";
inline constexpr const char* QLCalibratedWhiteColorSpace = "CalGray";
inline constexpr const char* QLDeviceRGBColorSpace = "DeviceRGB";
inline constexpr const char* QLCalibratedRGBColorSpace = "CalRGB";
inline constexpr const char* QLDeviceCMYKColorSpace = "DeviceCMYK";

class QL_EXPORT QLColor : public NSObject, public QLArchiving {
    QL_OBJECT(QLColor, NSObject)
public:
    ~QLColor() override;
    // Registers "newWithArchiver:": a colour record reads as a new calibrated RGB colour.
    static void setUpClass(Class& record);

    static Ref<QLColor> colorWithCalibratedWhiteAlpha(float white, float alpha);
    static Ref<QLColor> colorWithDeviceWhiteAlpha(float white, float alpha);
    static Ref<QLColor> colorWithCalibratedRedGreenBlueAlpha(float red, float green, float blue, float alpha);
    static Ref<QLColor> colorWithDeviceRedGreenBlueAlpha(float red, float green, float blue, float alpha);
    static Ref<QLColor> colorWithCalibratedHueSaturationBrightnessAlpha(float hue, float saturation,
                                                                        float brightness, float alpha);
    static Ref<QLColor> colorWithDeviceHueSaturationBrightnessAlpha(float hue, float saturation,
                                                                    float brightness, float alpha);
    static Ref<QLColor> colorWithDeviceCyanMagentaYellowBlackAlpha(float cyan, float magenta, float yellow,
                                                                   float black, float alpha);

    // Black and white are one shared object each; every other named colour is new per call.
    static Ref<QLColor> blackColor();
    static Ref<QLColor> darkGrayColor();
    static Ref<QLColor> lightGrayColor();
    static Ref<QLColor> whiteColor();
    static Ref<QLColor> grayColor();
    static Ref<QLColor> redColor();
    static Ref<QLColor> greenColor();
    static Ref<QLColor> blueColor();
    static Ref<QLColor> cyanColor();
    static Ref<QLColor> yellowColor();
    static Ref<QLColor> magentaColor();
    static Ref<QLColor> orangeColor();
    static Ref<QLColor> purpleColor();
    static Ref<QLColor> brownColor();
    static Ref<QLColor> clearColor();

    // Components a colour space does not hold raise "Class %@ does not have a concrete
    // implementation of %@"; the getters accept null for the parts not wanted.
    virtual const char* colorSpaceName() const;
    virtual float redComponent() const;
    virtual float greenComponent() const;
    virtual float blueComponent() const;
    virtual void getRedGreenBlueAlpha(float* red, float* green, float* blue, float* alpha) const;
    virtual float whiteComponent() const;
    virtual void getWhiteAlpha(float* white, float* alpha) const;
    virtual float hueComponent() const;
    virtual float saturationComponent() const;
    virtual float brightnessComponent() const;
    virtual void getHueSaturationBrightnessAlpha(float* hue, float* saturation, float* brightness,
                                                 float* alpha) const;
    virtual float cyanComponent() const;
    virtual float magentaComponent() const;
    virtual float yellowComponent() const;
    virtual float blackComponent() const;
    virtual void getCyanMagentaYellowBlackAlpha(float* cyan, float* magenta, float* yellow, float* black,
                                                float* alpha) const;
    virtual float alphaComponent() const;
    // nil when the colour space cannot express the change.
    virtual Ref<QLColor> colorWithAlphaComponent(float alpha) const;
    // The receiver for its own space; nil for a space it cannot convert to.
    virtual Ref<QLColor> colorUsingColorSpaceName(std::string_view name) const;
    Ref<QLColor> nonAppKitVersion() const;
    // Colours are immutable: a copy is the colour itself, so it stays equal to the original.
    Ref<NSObject> copyWithZone() const override;

    // Writes the designer's colour record: class "NSCalibratedRGBColor" with "Components".
    void writeToArchiver(QLArchiver& archiver) override;
    // The colour a record's "Components" text names: missing red, green or blue read as 0,
    // a missing alpha as 1.
    static Ref<QLColor> colorWithComponentsString(std::string_view components);

protected:
    QLColor() = default;
    QLColor(const QLColor&) = default;

    [[noreturn]] void raiseAbstract(const char* method) const;
    Ref<QLColor> self() const { return Ref<QLColor>(const_cast<QLColor*>(this)); }
};
