// NSColor: a colour of the window system in one of its colour spaces (calibrated or device
// white, calibrated or device RGB, device CMYK) with an alpha; setting it makes it the current
// context's colour. Colours are immutable values.
#pragma once

#include "platform/dps/DPSTypes.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <array>

class NSPasteboard;

class NSColor : public NSObject {
    QL_OBJECT(NSColor, NSObject)
public:
    ~NSColor() override;

    // Components are kept within 0 to 1.
    static Ref<NSColor> colorWithCalibratedWhiteAlpha(float white, float alpha);
    static Ref<NSColor> colorWithDeviceWhiteAlpha(float white, float alpha);
    static Ref<NSColor> colorWithCalibratedRedGreenBlueAlpha(float red, float green, float blue, float alpha);
    static Ref<NSColor> colorWithDeviceRedGreenBlueAlpha(float red, float green, float blue, float alpha);
    static Ref<NSColor> colorWithDeviceCyanMagentaYellowBlackAlpha(float cyan, float magenta, float yellow, float black,
                                                                   float alpha);
    static Ref<NSColor> blackColor();
    static Ref<NSColor> whiteColor();
    static Ref<NSColor> grayColor();
    static Ref<NSColor> lightGrayColor();
    static Ref<NSColor> darkGrayColor();

    const Ref<NSString>& colorSpaceName() const { return _colorSpaceName; }
    // The colour in another of the spaces above; nil for a name this kit does not know.
    Ref<NSColor> colorUsingColorSpaceName(const NSString& name) const;

    // A component of the colour's own space; asking for one of another space raises
    // NSInternalInconsistencyException, as the platform does.
    float whiteComponent() const;
    float redComponent() const;
    float greenComponent() const;
    float blueComponent() const;
    float cyanComponent() const;
    float magentaComponent() const;
    float yellowComponent() const;
    float blackComponent() const;
    float alphaComponent() const { return _alpha; }
    void getRedGreenBlueAlpha(float* red, float* green, float* blue, float* alpha) const;

    // The colour under NSColorPboardType (as calibrated RGB); nil when there is none or the
    // bytes are no colour.
    static Ref<NSColor> colorFromPasteboard(const NSPasteboard& pasteboard);
    // Declares nothing: the type must be declared first.
    void writeToPasteboard(NSPasteboard& pasteboard) const;

    // Makes it the colour (and alpha) of the current context.
    void set() const;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    // "<space name> <components> <alpha>".
    Ref<NSString> description() const override;
    Ref<NSObject> copyWithZone() const override;

protected:
    NSColor(Ref<NSString> colorSpaceName, DPSColor color, float alpha);
    NSColor(const NSColor&) = default;

private:
    float component(DPSColor::Space space, std::size_t index, const char* name) const;

    Ref<NSString> _colorSpaceName;
    DPSColor _color;
    float _alpha;
};
