// The bridge between the engine's colours, fonts and paragraph styles and the window system's.
#include "tests/designer/DesignerFixture.h"

#include "designer/editor/QLColor+AppKitInterface.h"

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextTab.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSParagraphStyle.h"
#include "platform/kit/NSTextTab.h"

namespace {

// Components are read only once the colour is known to be calibrated RGB, since NSColor does not
// give red, green and blue for every colour space. A failed ASSERT leaves just this helper, so the
// calling test goes on with its next colour.
void expectComponents(const NSColor& colour, float red, float green, float blue, float alpha)
{
    ASSERT_TRUE(colour.colorSpaceName()->isEqualToString(NSCalibratedRGBColorSpace));
    EXPECT_FLOAT_EQ(colour.redComponent(), red);
    EXPECT_FLOAT_EQ(colour.greenComponent(), green);
    EXPECT_FLOAT_EQ(colour.blueComponent(), blue);
    EXPECT_FLOAT_EQ(colour.alphaComponent(), alpha);
}

} // namespace

TEST(AppKitInterfaceTest, ColoursCrossInCalibratedRGB)
{
    // Four different values, so that two components changing places would show.
    expectComponents(*ql::appKitVersion(*QLColor::colorWithCalibratedRedGreenBlueAlpha(0.1f, 0.2f, 0.3f, 0.4f)), 0.1f,
                     0.2f, 0.3f, 0.4f);
    // A grey becomes three equal components of the same value, whether it began as device white or
    // calibrated white.
    expectComponents(*ql::appKitVersion(*QLColor::colorWithDeviceWhiteAlpha(0.5f, 1)), 0.5f, 0.5f, 0.5f, 1);
    expectComponents(*ql::appKitVersion(*QLColor::colorWithCalibratedWhiteAlpha(0.25f, 1)), 0.25f, 0.25f, 0.25f, 1);

    Ref<QLColor> back = ql::nonAppKitVersion(*NSColor::colorWithCalibratedWhiteAlpha(0.75f, 0.5f));
    // The engine names its colour spaces with C strings, so they are compared by content and not
    // by address.
    EXPECT_STREQ(back->colorSpaceName(), QLCalibratedRGBColorSpace);
    EXPECT_FLOAT_EQ(back->redComponent(), 0.75f);
    EXPECT_FLOAT_EQ(back->alphaComponent(), 0.5f);
}

TEST(AppKitInterfaceTest, FontsCrossByNameAndSize)
{
    // A size with a fraction shows that crossing does not round it.
    Ref<QLFont> engine = QLFont::fontWithNameSize(*NSString::stringWithUTF8String("Times-Bold"), 13.5f);
    ASSERT_TRUE(engine);
    Ref<NSFont> screen = ql::appKitVersion(*engine);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->fontName()->isEqualToString("Times-Bold"));
    EXPECT_FLOAT_EQ(screen->pointSize(), 13.5f);
    // Compares the references, so the way back has to find the same font object and not an equal
    // one.
    EXPECT_EQ(ql::nonAppKitVersion(*screen), engine) << "fonts are shared per name and size";
}

TEST(AppKitInterfaceTest, ParagraphStylesKeepSpacingAlignmentAndTabLocations)
{
    // The way back has its own column because the trip is not lossless: justified and natural text
    // both become 0 in the engine and return as left-aligned.
    struct Case {
        NSTextAlignment screen;
        int engine;
        NSTextAlignment back;
    };
    const Case cases[] = {
        {NSLeftTextAlignment, 0, NSLeftTextAlignment},
        {NSRightTextAlignment, 1, NSRightTextAlignment},
        {NSCenterTextAlignment, 2, NSCenterTextAlignment},
        {NSJustifiedTextAlignment, 0, NSLeftTextAlignment},
        {NSNaturalTextAlignment, 0, NSLeftTextAlignment},
    };
    for (const Case& each : cases) {
        Ref<NSMutableParagraphStyle> style = NSMutableParagraphStyle::paragraphStyle();
        style->setAlignment(each.screen);
        style->setLineSpacing(2);
        style->setHeadIndent(5);
        // AppKit counts a negative tail indent from the trailing margin, so losing the sign would
        // change what it means.
        style->setTailIndent(-7);
        Ref<NSMutableArray> tabs = NSMutableArray::array();
        // A right tab on purpose: only locations cross over, so it returns as a left tab, still at
        // 40.
        tabs->addObject(NSTextTab::textTabWithTypeLocation(NSRightTabStopType, 40));
        tabs->addObject(NSTextTab::textTabWithTypeLocation(NSLeftTabStopType, 90));
        style->setTabStops(tabs.get());
        Ref<QLParagraphStyle> engine = ql::nonAppKitVersion(*style);
        EXPECT_EQ(engine->alignment(), each.engine);
        EXPECT_FLOAT_EQ(engine->lineSpacing(), 2);
        EXPECT_FLOAT_EQ(engine->headIndent(), 5);
        EXPECT_FLOAT_EQ(engine->tailIndent(), -7);
        // Has to hold before the second tab is indexed below.
        ASSERT_EQ(engine->getTabStops().size(), 2u);
        EXPECT_FLOAT_EQ(engine->getTabStops()[1], 90);
        Ref<NSParagraphStyle> back = ql::appKitVersion(*engine);
        EXPECT_EQ(back->alignment(), each.back);
        EXPECT_FLOAT_EQ(back->tailIndent(), -7);
        ASSERT_EQ(back->tabStops()->count(), 2u);
        auto first = ref_cast<NSTextTab>(back->tabStops()->objectAtIndex(0));
        EXPECT_EQ(first->tabStopType(), NSLeftTabStopType);
        EXPECT_FLOAT_EQ(first->location(), 40);
    }
    // Any engine alignment but 0 and 1 shows centred.
    Ref<QLParagraphStyle> odd = make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, 7, nullptr);
    EXPECT_EQ(ql::appKitVersion(*odd)->alignment(), NSCenterTextAlignment);
}
