/*
 * Checks colours, fonts and paragraph styles as values, and what colours and fonts do to a drawing
 * context. Conversions are followed from one colour space to another and back, with the numbers
 * worked out by hand. Setting a colour or font acts on whichever context is current, so that test
 * first makes a null context current and reads its graphics state. The font test swaps the shared
 * window server and has to put a plain one back.
 */
#include "platform/kit/NSColor.h"

#include "tests/platform/kit/KitTestSupport.h"
#include "tests/support/TestFontResources.h"
#include "tests/support/TestSupport.h"

#include "platform/dps/DPSNullContext.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSParagraphStyle.h"
#include "platform/kit/NSTextTab.h"
#include "platform/kit/back/HeadlessWindowServer.h"

TEST(NSColorTest, ConversionsBetweenSpaces)
{
    // Full cyan leaves no red, and half black leaves green and blue at 0.5. Alpha is not part of
    // the conversion and stays 0.25.
    Ref<NSColor> cmyk = NSColor::colorWithDeviceCyanMagentaYellowBlackAlpha(1, 0, 0, 0.5f, 0.25f);
    Ref<NSColor> rgb = cmyk->colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSCalibratedRGBColorSpace));
    ASSERT_TRUE(rgb);
    float red, green, blue, alpha;
    rgb->getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    EXPECT_FLOAT_EQ(0, red);
    EXPECT_FLOAT_EQ(0.5f, green);
    EXPECT_FLOAT_EQ(0.5f, blue);
    EXPECT_FLOAT_EQ(0.25f, alpha);
    Ref<NSColor> gray = NSColor::colorWithCalibratedRedGreenBlueAlpha(1, 1, 1, 1)->colorUsingColorSpaceName(
        *NSString::stringWithUTF8String(NSDeviceWhiteColorSpace));
    EXPECT_FLOAT_EQ(1, gray->whiteComponent());
    // On the way back black is 1 - 0.5 = 0.5, from the largest component. Cyan is what is left,
    // scaled by the rest: (1 - 0 - 0.5) / (1 - 0.5) = 1.
    Ref<NSColor> back = rgb->colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSDeviceCMYKColorSpace));
    EXPECT_FLOAT_EQ(1, back->cyanComponent());
    EXPECT_FLOAT_EQ(0.5f, back->blackComponent());
    EXPECT_FALSE(rgb->colorUsingColorSpaceName(*"NSPatternColorSpace"_ns));
    // An impossible conversion returns null, but asking a colour for a component its space lacks
    // raises; callers must convert before they read red.
    EXPECT_RAISES(cmyk->redComponent(), NSInternalInconsistencyException);
    // Components are held to 0 through 1, so white 2 with alpha -1 equals white 1 with alpha 0.
    EXPECT_TRUE(NSColor::colorWithCalibratedWhiteAlpha(2, -1)->isEqual(NSColor::colorWithCalibratedWhiteAlpha(1, 0).get()));
}

TEST(NSColorTest, SettingAColourAndAFontChangesTheCurrentContext)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    // Makes the context current until the end of the test; set() takes no context and relies on
    // this.
    DPSContext::CurrentScope focus(*context);
    NSColor::colorWithDeviceCyanMagentaYellowBlackAlpha(0, 1, 0, 0, 0.5f)->set();
    EXPECT_EQ(DPSColor::cmyk(0, 1, 0, 0), context->graphicsState().color);
    EXPECT_EQ(0.5f, context->graphicsState().alpha);
    NSFont::fontWithNameSize(*"Times-Roman"_ns, 11)->set();
    EXPECT_EQ("Times-Roman", context->graphicsState().fontName);
    EXPECT_EQ(11, context->graphicsState().fontSize);
}

TEST(NSFontTest, FontsAreSharedAndDescribedByTheirKey)
{
    Ref<NSFont> font = NSFont::fontWithNameSize(*"Helvetica"_ns, 12);
    ASSERT_TRUE(font);
    // Asking again for the same name and size must give the same font object.
    EXPECT_EQ(font, NSFont::fontWithNameSize(*"Helvetica"_ns, 12));
    EXPECT_TRUE(font->description()->isEqualToString("Helvetica 12.000 pt. [] (-1)"));
    EXPECT_FALSE(NSFont::fontWithNameSize(*""_ns, 12));

    auto server = std::make_unique<HeadlessWindowServer>();
    // The resources go in before the server is installed, since ownership moves away on
    // installation. With them in place an unknown font name gives null.
    server->setFontResources(make<TestFontResources>());
    WindowServer::installServer(std::move(server));
    EXPECT_FALSE(NSFont::fontWithNameSize(*"NoSuchFont"_ns, 12));
    EXPECT_TRUE(NSFont::fontWithNameSize(*"Courier"_ns, 9));
    // The server is shared by the whole program, so a fresh one replaces it and later tests do not
    // see the test fonts.
    WindowServer::installServer(std::make_unique<HeadlessWindowServer>());
}

TEST(NSParagraphStyleTest, DefaultsCopiesAndTabStops)
{
    Ref<NSParagraphStyle> style = NSParagraphStyle::defaultParagraphStyle();
    EXPECT_EQ(NSNaturalTextAlignment, style->alignment());
    ASSERT_EQ(12u, style->tabStops()->count());
    EXPECT_EQ(28, ref_cast<NSTextTab>(style->tabStops()->objectAtIndex(0))->location());

    auto mutableStyle = ref_cast<NSMutableParagraphStyle>(style->mutableCopy());
    ASSERT_TRUE(mutableStyle);
    EXPECT_TRUE(mutableStyle->isEqual(style.get()));
    mutableStyle->setAlignment(NSCenterTextAlignment);
    // The list is out of order and holds a string. The string is dropped and the stops are sorted
    // by location, so two remain and the one at 10 comes first.
    Ref<NSArray> tabs = NSArray::arrayWithObjects({NSTextTab::textTabWithTypeLocation(NSRightTabStopType, 90),
                                                   "not a tab"_ns, NSTextTab::textTabWithTypeLocation(NSLeftTabStopType, 10)});
    mutableStyle->setTabStops(tabs.get());
    // The original keeps its alignment, which shows that the mutable copy shares no state with the
    // default style.
    EXPECT_EQ(NSNaturalTextAlignment, style->alignment());
    ASSERT_EQ(2u, mutableStyle->tabStops()->count());
    EXPECT_EQ(10, ref_cast<NSTextTab>(mutableStyle->tabStops()->objectAtIndex(0))->location());

    // Copying a mutable style gives an immutable one that still compares equal to its source.
    Ref<NSObject> copy = mutableStyle->copy();
    EXPECT_FALSE(ref_cast<NSMutableParagraphStyle>(copy));
    EXPECT_TRUE(copy->isEqual(mutableStyle.get()));
}
