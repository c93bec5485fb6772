/*
 * Checks colours across the grey, RGB and CMYK spaces: identity of the named colours, component
 * getters, conversion, hue arithmetic, parsing of component strings and archiving. Most checks
 * build a colour through a QLColor factory and read it back through the component getters or the
 * colour space name. A colour that cannot be converted is expected as null, while a getter that a
 * class does not support raises. Archiving goes through calibrated RGB, so a colour may come back
 * in a different space from the one it was written in.
 */
#include "engine/graphics/QLColor.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLCalibratedRGBColor.h"
#include "engine/graphics/QLCalibratedWhiteColor.h"
#include "engine/graphics/QLDeviceCMYKColor.h"
#include "platform/foundation/NSPropertyList.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace {

struct Components {
    float red;
    float green;
    float blue;
    float alpha;
};

// Reads through the single-component getters, which grey and CMYK colours answer too; the combined
// RGB getter raises for grey. The tolerance absorbs float rounding in conversions.
void expectRGBA(const Components& expected, const QLColor& color)
{
    EXPECT_NEAR(expected.red, color.redComponent(), 1e-5);
    EXPECT_NEAR(expected.green, color.greenComponent(), 1e-5);
    EXPECT_NEAR(expected.blue, color.blueComponent(), 1e-5);
    EXPECT_NEAR(expected.alpha, color.alphaComponent(), 1e-5);
}

// Returns a std::string so that EXPECT_EQ compares text and not pointer addresses. A null colour
// becomes "nil", which turns a failed conversion into a readable mismatch instead of a null
// dereference.
std::string spaceOf(const Ref<QLColor>& color)
{
    return color ? color->colorSpaceName() : "nil";
}

}

TEST(QLColorTest, BlackAndWhiteAreSharedOtherNamedColoursAreNew)
{
    EXPECT_EQ(QLColor::blackColor(), QLColor::blackColor());
    EXPECT_EQ(QLColor::whiteColor(), QLColor::whiteColor());
    Ref<QLColor> red = QLColor::redColor();
    Ref<QLColor> otherRed = QLColor::redColor();
    EXPECT_NE(red, otherRed);
    expectRGBA({1, 0, 0, 1}, *otherRed);
    // No value equality: equal components are not equal colours.
    EXPECT_FALSE(red->isEqual(otherRed.get()));
    EXPECT_TRUE(red->isEqual(red.get()));
    // A copy is the same object. With identity as the only equality, a fresh copy would not equal
    // its source.
    EXPECT_EQ(red, red->copy());
}

TEST(QLColorTest, NamedColoursHaveTheirComponents)
{
    struct Row {
        const char* name;
        Ref<QLColor> color;
        const char* space;
        Components components;
    };
    const Row rows[] = {
        {"black", QLColor::blackColor(), "CalGray", {0, 0, 0, 1}},
        {"darkGray", QLColor::darkGrayColor(), "CalGray", {0.333f, 0.333f, 0.333f, 1}},
        {"lightGray", QLColor::lightGrayColor(), "CalGray", {0.6667f, 0.6667f, 0.6667f, 1}},
        {"clear", QLColor::clearColor(), "CalGray", {0, 0, 0, 0}},
        {"orange", QLColor::orangeColor(), "CalRGB", {1, 0.5f, 0, 1}},
        {"purple", QLColor::purpleColor(), "CalRGB", {0.5f, 0, 0.5f, 1}},
        {"brown", QLColor::brownColor(), "CalRGB", {0.6f, 0.4f, 0.2f, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.space, spaceOf(row.color));
        expectRGBA(row.components, *row.color);
    }
}

TEST(QLColorTest, CMYKColourAnswersItsComponentsAndOnlyItsOwnSpace)
{
    Ref<QLColor> cmyk = QLColor::colorWithDeviceCyanMagentaYellowBlackAlpha(0.1f, 0.2f, 0.3f, 0.4f, 1);
    EXPECT_STREQ("DeviceCMYK", cmyk->colorSpaceName());
    // Red, green and blue are one minus cyan, magenta and yellow: 1 - 0.1 = 0.9. The black value
    // of 0.4 has no effect here; subtracting it would give 0.5.
    EXPECT_NEAR(0.9f, cmyk->redComponent(), 1e-6);
    EXPECT_NEAR(0.8f, cmyk->greenComponent(), 1e-6);
    EXPECT_NEAR(0.7f, cmyk->blueComponent(), 1e-6);
    EXPECT_FLOAT_EQ(0.4f, cmyk->blackComponent());
    // A CMYK colour does not convert to RGB, and the result is null, so callers must test it.
    // Asking for the space it already has returns the same object.
    EXPECT_EQ(nullptr, cmyk->colorUsingColorSpaceName(QLDeviceRGBColorSpace));
    EXPECT_EQ(cmyk, cmyk->colorUsingColorSpaceName(QLDeviceCMYKColorSpace));
    // Alpha 1, which this colour already has, gives back the same object; 0.5 gives null instead
    // of a translucent CMYK colour.
    EXPECT_EQ(cmyk, cmyk->colorWithAlphaComponent(1));
    EXPECT_EQ(nullptr, cmyk->colorWithAlphaComponent(0.5f));
    EXPECT_RAISES(cmyk->whiteComponent(), NSGenericException,
                  "Class QLDeviceCMYKColor does not have a concrete implementation of whiteComponent");
}

TEST(QLColorTest, ConvertsBetweenSpaces)
{
    struct Row {
        const char* name;
        Ref<QLColor> from;
        const char* space;
        Components expected;
    };
    Ref<QLColor> deviceGray = QLColor::colorWithDeviceWhiteAlpha(0.25f, 0.5f);
    Ref<QLColor> calibratedGray = QLColor::colorWithCalibratedWhiteAlpha(0.25f, 0.5f);
    Ref<QLColor> deviceRGB = QLColor::colorWithDeviceRedGreenBlueAlpha(0.2f, 0.4f, 0.6f, 0.5f);
    Ref<QLColor> calibratedRGB = QLColor::colorWithCalibratedRedGreenBlueAlpha(0.2f, 0.4f, 0.6f, 0.5f);
    // The RGB to grey rows expect 0.4, the plain mean of 0.2, 0.4 and 0.6. Weighting by perceived
    // brightness (0.3, 0.59, 0.11) would give about 0.36 and fail. Alpha stays 0.5 through every
    // conversion.
    const Row rows[] = {
        {"device grey to CalGray", deviceGray, "CalGray", {0.25f, 0.25f, 0.25f, 0.5f}},
        {"calibrated grey to DeviceGray", calibratedGray, "DeviceGray", {0.25f, 0.25f, 0.25f, 0.5f}},
        {"grey to CalRGB", deviceGray, "CalRGB", {0.25f, 0.25f, 0.25f, 0.5f}},
        {"grey to DeviceRGB", calibratedGray, "DeviceRGB", {0.25f, 0.25f, 0.25f, 0.5f}},
        // Grey becomes black ink only, and a CMYK colour's red, green and blue ignore black.
        {"grey to DeviceCMYK", deviceGray, "DeviceCMYK", {1, 1, 1, 0.5f}},
        {"RGB to CalGray", deviceRGB, "CalGray", {0.4f, 0.4f, 0.4f, 0.5f}},
        {"RGB to DeviceGray", calibratedRGB, "DeviceGray", {0.4f, 0.4f, 0.4f, 0.5f}},
        {"device RGB to CalRGB", deviceRGB, "CalRGB", {0.2f, 0.4f, 0.6f, 0.5f}},
        {"calibrated RGB to DeviceRGB", calibratedRGB, "DeviceRGB", {0.2f, 0.4f, 0.6f, 0.5f}},
        {"RGB to DeviceCMYK", deviceRGB, "DeviceCMYK", {0.2f, 0.4f, 0.6f, 0.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLColor> converted = row.from->colorUsingColorSpaceName(row.space);
        // This must be an ASSERT: after a failed conversion the pointer is null, and the next line
        // dereferences it.
        ASSERT_EQ(row.space, spaceOf(converted));
        expectRGBA(row.expected, *converted);
    }
    Ref<QLColor> cmyk = deviceRGB->colorUsingColorSpaceName(QLDeviceCMYKColorSpace);
    float c, m, y, k;
    // The getter accepts null for a component the caller does not want, here alpha.
    cmyk->getCyanMagentaYellowBlackAlpha(&c, &m, &y, &k, nullptr);
    // Each ink is one minus its RGB partner: 1 - 0.2 = 0.8 for cyan. No shared part is moved into
    // black, which stays exactly 0; taking it out would leave 0.4 cyan and 0.4 black.
    EXPECT_NEAR(0.8f, c, 1e-6);
    EXPECT_NEAR(0.6f, m, 1e-6);
    EXPECT_NEAR(0.4f, y, 1e-6);
    EXPECT_EQ(0, k);
    // From grey the black ink is one minus white, 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(0.75f, deviceGray->colorUsingColorSpaceName(QLDeviceCMYKColorSpace)->blackComponent());
    EXPECT_EQ(deviceRGB, deviceRGB->colorUsingColorSpaceName(QLDeviceRGBColorSpace));
    // Both an RGB and a grey source answer null for a space name they do not convert to; nothing
    // is raised.
    EXPECT_EQ(nullptr, deviceRGB->colorUsingColorSpaceName("Pattern"));
    EXPECT_EQ(nullptr, deviceGray->colorUsingColorSpaceName("Lab"));
}

TEST(QLColorTest, GreyAnswersRedButRaisesForRGBGetter)
{
    // The single getter treats grey as equal red, green and blue, but the combined getter raises
    // even when one output is wanted. Code that handles mixed colours should convert to an RGB
    // space before using the combined getter.
    Ref<QLColor> grey = QLColor::grayColor();
    EXPECT_FLOAT_EQ(0.5f, grey->redComponent());
    float red;
    EXPECT_RAISES(grey->getRedGreenBlueAlpha(&red, nullptr, nullptr, nullptr), NSGenericException,
                  "Class QLCalibratedWhiteColor does not have a concrete implementation of getRed:green:blue:alpha:");
    EXPECT_RAISES(grey->hueComponent(), NSGenericException,
                  "Class QLCalibratedWhiteColor does not have a concrete implementation of hueComponent");
    // The message names the concrete class and the selector called, so renaming either one changes
    // this text.
    EXPECT_RAISES(QLColor::redColor()->cyanComponent(), NSGenericException,
                  "Class QLCalibratedRGBColor does not have a concrete implementation of cyanComponent");
}

TEST(QLColorTest, AlphaVariantKeepsTheClass)
{
    EXPECT_STREQ("CalGray", QLColor::blackColor()->colorWithAlphaComponent(0.5f)->colorSpaceName());
    EXPECT_STREQ("DeviceGray", QLColor::colorWithDeviceWhiteAlpha(0, 1)->colorWithAlphaComponent(0.5f)->colorSpaceName());
    Ref<QLColor> translucent = QLColor::redColor()->colorWithAlphaComponent(0.25f);
    EXPECT_STREQ("CalRGB", translucent->colorSpaceName());
    expectRGBA({1, 0, 0, 0.25f}, *translucent);
}

TEST(QLColorTest, HueSaturationBrightnessToRGB)
{
    struct Row {
        const char* name;
        float hue, saturation, brightness;
        Components expected;
    };
    // A hue of 0.25 is 1.5 sixths of the circle, halfway from yellow to green, so red has dropped
    // to 0.5 while green is still 1. For the magenta row the smallest component is brightness * (1
    // - saturation) = 0.8 * 0.5 = 0.4. Out-of-range input is clamped, not wrapped: wrapping -0.5
    // would give cyan.
    const Row rows[] = {
        {"red", 0, 1, 1, {1, 0, 0, 1}},
        {"hue 1 is hue 0", 1, 1, 1, {1, 0, 0, 1}},
        {"negative hue clamps to 0", -0.5f, 1, 1, {1, 0, 0, 1}},
        {"saturation 0 is grey", 0.3f, 0, 0.7f, {0.7f, 0.7f, 0.7f, 1}},
        {"brightness above 1 clamps", 0, 0, 2, {1, 1, 1, 1}},
        {"yellow-green", 0.25f, 1, 1, {0.5f, 1, 0, 1}},
        {"cyan", 0.5f, 1, 1, {0, 1, 1, 1}},
        {"blue", 4.0f / 6, 1, 1, {0, 0, 1, 1}},
        {"half-saturated magenta", 5.0f / 6, 0.5f, 0.8f, {0.8f, 0.4f, 0.8f, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectRGBA(row.expected,
                   *QLColor::colorWithCalibratedHueSaturationBrightnessAlpha(row.hue, row.saturation, row.brightness, 1));
    }
    EXPECT_STREQ("DeviceRGB", QLColor::colorWithDeviceHueSaturationBrightnessAlpha(0, 1, 1, 1)->colorSpaceName());
}

TEST(QLColorTest, RGBToHueSaturationBrightnessAndBack)
{
    // The samples have red, green and blue in turn as the largest component, since the hue formula
    // differs for each. In the second red one, blue exceeds green, so the raw hue is (0.1 - 0.5) /
    // 0.8 = -0.5 sixths and has to wrap to 5.5. Grey has no spread between components and black
    // has no brightness, so both would divide by zero if the formula were applied blindly.
    const Components colors[] = {{1, 0, 0, 1}, {0.2f, 0.4f, 0.6f, 1}, {0.9f, 0.1f, 0.5f, 1}, {0.3f, 0.8f, 0.2f, 1},
                                 {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}};
    for (const Components& rgb : colors) {
        SCOPED_TRACE(testing::Message() << rgb.red << " " << rgb.green << " " << rgb.blue);
        Ref<QLColor> color = QLColor::colorWithDeviceRedGreenBlueAlpha(rgb.red, rgb.green, rgb.blue, 1);
        float hue, saturation, brightness, alpha;
        color->getHueSaturationBrightnessAlpha(&hue, &saturation, &brightness, &alpha);
        EXPECT_GE(hue, 0);
        // Hue 1 is the same colour as hue 0, so the getter's range leaves it out.
        EXPECT_LT(hue, 1);
        expectRGBA(rgb, *QLColor::colorWithDeviceHueSaturationBrightnessAlpha(hue, saturation, brightness, alpha));
    }
    Ref<QLColor> blue = QLColor::colorWithDeviceRedGreenBlueAlpha(0.2f, 0.4f, 0.6f, 1);
    // Blue is largest, so hue is (4 + (0.2 - 0.4) / (0.6 - 0.2)) / 6 = 3.5 / 6 = 7/12. Saturation
    // is the spread over the maximum, 0.4 / 0.6 = 2/3.
    EXPECT_NEAR(7.0f / 12, blue->hueComponent(), 1e-6);
    EXPECT_NEAR(2.0f / 3, blue->saturationComponent(), 1e-6);
    EXPECT_FLOAT_EQ(0.6f, blue->brightnessComponent());
}

TEST(QLColorTest, ComponentsStringReadsAsScanfWould)
{
    struct Row {
        const char* text;
        Components expected;
    };
    // Parsing stops at the first word that is not a number. Components not reached keep their
    // defaults: 0 for red, green and blue, 1 for alpha. "nan" also stops it; if it merely counted
    // as 0, the last row would give 0 1 1.
    const Row rows[] = {
        {"1 0 0 1", {1, 0, 0, 1}},
        {"0.250000 0.500000 0.750000 0.500000", {0.25f, 0.5f, 0.75f, 0.5f}},
        {"  0.5\t0.25 1 ", {0.5f, 0.25f, 1, 1}},
        {"0.5", {0.5f, 0, 0, 1}},
        {"", {0, 0, 0, 1}},
        {"0.5 red 1 1", {0.5f, 0, 0, 1}},
        {"nan 1 1 1", {0, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Ref<QLColor> color = QLColor::colorWithComponentsString(row.text);
        EXPECT_STREQ("CalRGB", color->colorSpaceName());
        expectRGBA(row.expected, *color);
    }
}

TEST(QLColorTest, ReadsTheDesignersColourRecord)
{
    // The record carries the class name NSCalibratedRGBColor, yet it has to be read as
    // QLCalibratedRGBColor, so the reader must map one name to the other.
    Ref<NSDictionary> archive = ref_cast<NSDictionary>(ql::propertyListFromString(
        *NSString::stringWithUTF8String("{ version = 1; Root = { Class = NSCalibratedRGBColor; Id = 7; "
                                        "Components = \"1 0 0 1\"; }; }")));
    ASSERT_TRUE(archive);
    Ref<QLColor> color = ref_cast<QLColor>(QLArchiver::archiver()->readObjectFromDictionary(*archive));
    ASSERT_TRUE(color);
    EXPECT_TRUE(color->isMemberOfClass(QLCalibratedRGBColor::staticClass()));
    expectRGBA({1, 0, 0, 1}, *color);
}

TEST(QLColorTest, WritesCalibratedRGBComponentsUnderTheDesignersClassName)
{
    // The black ink of 1 does not reach the archive. Red, green and blue are written as 1 - 0.25,
    // 1 - 0.5 and 1 - 0, each with six decimals, followed by alpha.
    Ref<QLColor> cmyk = QLColor::colorWithDeviceCyanMagentaYellowBlackAlpha(0.25f, 0.5f, 0, 1, 0.5f);
    Ref<NSDictionary> archive = QLArchiver::archiver()->dictionaryForObject(cmyk.get());
    Ref<NSDictionary> root = ref_cast<NSDictionary>(archive->objectForKey("Root"));
    ASSERT_TRUE(root);
    EXPECT_EQ("NSCalibratedRGBColor", ref_cast<NSString>(root->objectForKey("Class"))->UTF8String());
    EXPECT_EQ("0.750000 0.500000 1.000000 0.500000", ref_cast<NSString>(root->objectForKey("Components"))->UTF8String());

    Ref<QLColor> read = ref_cast<QLColor>(QLArchiver::archiver()->readObjectFromDictionary(*archive));
    ASSERT_TRUE(read);
    // The device CMYK space is not restored: the colour read is calibrated RGB and looks like the
    // original only through its red, green, blue and alpha.
    EXPECT_STREQ("CalRGB", read->colorSpaceName());
    expectRGBA({0.75f, 0.5f, 1, 0.5f}, *read);
}
