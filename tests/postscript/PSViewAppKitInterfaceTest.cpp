// What the loaded bundle adds to the window system, reached by name as the engine reaches it:
// engine forms of the kit's colours, fonts and paragraph styles, and the JPEG and GIF image
// representations.
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"

#include "engine/graphics/QLColor.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSParagraphStyle.h"
#include "platform/kit/NSTextTab.h"

namespace {

// The bundle's additions are found by name at run time, so each test needs the bundle loaded
// first. SetUp runs before every test, which means loading is requested repeatedly in one process.
class PSViewAppKitInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { QLDocumentInfo::loadPostScriptBundle(); }

    // Sends the selector by name, so the test compiles without a declaration from the bundle. T is
    // the engine class the caller expects back. Callers assert the result before reading from it.
    template <class T>
    static Ref<T> engineVersion(NSObject& kitObject)
    {
        return ref_cast<T>(kitObject.performSelector(SEL("nonAppKitVersion")).objectValue());
    }
};

} // namespace

TEST_F(PSViewAppKitInterfaceTest, ColoursKeepTheirComponents)
{
    // A device colour goes in and a calibrated one is expected out. Red, green and blue differ
    // from one another, so two swapped channels would fail.
    Ref<QLColor> rgb = engineVersion<QLColor>(*NSColor::colorWithDeviceRedGreenBlueAlpha(0.25f, 0.5f, 0.75f, 0.5f));
    ASSERT_TRUE(rgb);
    EXPECT_STREQ(QLCalibratedRGBColorSpace, rgb->colorSpaceName());
    EXPECT_FLOAT_EQ(0.25f, rgb->redComponent());
    EXPECT_FLOAT_EQ(0.5f, rgb->greenComponent());
    EXPECT_FLOAT_EQ(0.75f, rgb->blueComponent());
    EXPECT_FLOAT_EQ(0.5f, rgb->alphaComponent());

    // A grey of white 0.4 is expected to answer as an RGB colour, with its white value as the red
    // component.
    Ref<QLColor> grey = engineVersion<QLColor>(*NSColor::colorWithCalibratedWhiteAlpha(0.4f, 1));
    ASSERT_TRUE(grey);
    EXPECT_FLOAT_EQ(0.4f, grey->redComponent());

    // CMYK has no calibrated RGB form here: it stays CMYK rather than turning black.
    Ref<QLColor> cmyk = engineVersion<QLColor>(*NSColor::colorWithDeviceCyanMagentaYellowBlackAlpha(0.1f, 0.2f, 0.3f, 0.4f, 1));
    ASSERT_TRUE(cmyk);
    EXPECT_STREQ(QLDeviceCMYKColorSpace, cmyk->colorSpaceName());
    // Yellow is 0.3 and the other inks are 0.1, 0.2 and 0.4, so reading the wrong ink cannot pass.
    EXPECT_FLOAT_EQ(0.3f, cmyk->yellowComponent());
}

TEST_F(PSViewAppKitInterfaceTest, FontsAreTheEngineFontOfTheSameKey)
{
    Ref<NSFont> font = NSFont::fontWithNameSize(*"Times-Bold"_ns, 14);
    ASSERT_TRUE(font);
    Ref<QLFont> engineFont = engineVersion<QLFont>(*font);
    ASSERT_TRUE(engineFont);
    // The expected font comes from the engine's own lookup with the same name and size, so the
    // converted font must equal what engine code gets for that key.
    EXPECT_EQ(QLFont::fontWithNameSize(*"Times-Bold"_ns, 14), engineFont);
}

TEST_F(PSViewAppKitInterfaceTest, ParagraphStylesKeepSpacingTabsAndRightOrCentredAlignment)
{
    struct Row {
        NSTextAlignment alignment;
        int expected;
    };
    // Fixes the mapping to the engine's numbers: right is 1 and centred is 2, while left,
    // justified and natural all become 0.
    const Row rows[] = {{NSLeftTextAlignment, 0}, {NSRightTextAlignment, 1}, {NSCenterTextAlignment, 2},
                        {NSJustifiedTextAlignment, 0}, {NSNaturalTextAlignment, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alignment);
        Ref<NSMutableParagraphStyle> style = NSMutableParagraphStyle::paragraphStyle();
        style->setAlignment(row.alignment);
        // The spacing and the two indents have different values (2, 10 and 20), so exchanging the
        // head indent with the first-line indent would show.
        style->setLineSpacing(2);
        style->setHeadIndent(10);
        style->setFirstLineHeadIndent(20);
        style->setTabStops(NSArray::arrayWithObjects({NSTextTab::textTabWithTypeLocation(NSLeftTabStopType, 36),
                                                      NSTextTab::textTabWithTypeLocation(NSRightTabStopType, 144)})
                               .get());
        Ref<QLParagraphStyle> engineStyle = engineVersion<QLParagraphStyle>(*style);
        ASSERT_TRUE(engineStyle);
        EXPECT_EQ(row.expected, engineStyle->alignment());
        EXPECT_FLOAT_EQ(2, engineStyle->lineSpacing());
        EXPECT_FLOAT_EQ(10, engineStyle->headIndent());
        EXPECT_FLOAT_EQ(20, engineStyle->firstLineHeadIndent());
        // The engine's tab stops are compared as plain locations in order, here 36 then 144. The
        // kit's tab objects carry a type as well, which plays no part in this comparison.
        EXPECT_EQ((std::vector<float> {36, 144}),
                  std::vector<float>(engineStyle->getTabStops().begin(), engineStyle->getTabStops().end()));
    }
}

TEST_F(PSViewAppKitInterfaceTest, PicturesDecodeThroughTheEngineReadersByFileTypeOnly)
{
    Class* jpegClass = NSImageRep::imageRepClassForFileType(*"jpg"_ns);
    Class* gifClass = NSImageRep::imageRepClassForFileType(*"gif"_ns);
    // Both classes are dereferenced below, so a file type without a class must end the test here.
    ASSERT_TRUE(jpegClass && gifClass);
    EXPECT_EQ("JPEGImageRepPSBundle", jpegClass->name());
    EXPECT_EQ("GIFImageRepPSBundle", gifClass->name());

    // Eight pixels of three bytes make 24 bytes of mid-grey. Width and height differ, so a reader
    // that exchanges them fails the size checks.
    JPEGFixture fixture;
    fixture.width = 4;
    fixture.height = 2;
    fixture.pixels = std::string(4 * 2 * 3, '\x80');
    Ref<NSData> jpeg = NSData::dataWithBytes(jpegFile(fixture));
    // The class declines even valid JPEG data and lists no pasteboard types. It is therefore
    // chosen by file type and not by content, and the next call has to name the class explicitly.
    EXPECT_FALSE(NSImageRep::canClassInitWithData(*jpegClass, *jpeg));
    EXPECT_EQ(0u, ref_cast<NSArray>(jpegClass->performClassSelector(SEL("imageUnfilteredPasteboardTypes")).objectValue())->count());
    Ref<NSImageRep> rep = NSImageRep::imageRepOfClassWithData(*jpegClass, jpeg);
    ASSERT_TRUE(rep);
    EXPECT_EQ(4, rep->pixelsWide());
    EXPECT_EQ(2, rep->pixelsHigh());
    // A copy keeps the decoded bytes after the original has gone.
    Ref<NSImageRep> copy = ref_cast<NSImageRep>(rep->copy());
    rep = nullptr;
    EXPECT_EQ(4, copy->pixelsWide());
    // The copy must keep the bundle's class and not fall back to a plain representation.
    EXPECT_EQ("JPEGImageRepPSBundle", copy->classObject()->name());

    // The colour map has two entries, red and blue, and the pixels 0, 1, 1, 0 set them crosswise.
    // Both strings contain zero bytes, so their lengths are passed: without them the map would end
    // after one byte and the pixels would be empty.
    GIFFixture gif;
    gif.width = 2;
    gif.height = 2;
    gif.globalColorMap = std::string("\xff\x00\x00\x00\x00\xff", 6);
    gif.codeSize = 2;
    gif.pixels = std::string("\x00\x01\x01\x00", 4);
    Ref<NSImageRep> gifRep = NSImageRep::imageRepOfClassWithData(*gifClass, NSData::dataWithBytes(gifFile(gif)));
    ASSERT_TRUE(gifRep);
    EXPECT_EQ(2, gifRep->pixelsWide());
}

TEST_F(PSViewAppKitInterfaceTest, UnreadablePicturesGiveNoRepresentation)
{
    // The capture has to exist before the reads that log. It stays in place for both, and the
    // second check looks for "holiday", which the first message cannot satisfy.
    NSLogCapture log;
    Class* jpegClass = NSImageRep::imageRepClassForFileType(*"jpeg"_ns);
    ASSERT_TRUE(jpegClass);
    EXPECT_FALSE(NSImageRep::imageRepOfClassWithData(*jpegClass, NSData::dataWithBytes(std::string("not a JPEG"))));
    EXPECT_TRUE(log.contains("Error reading (data) : ")) << log.text();
    // Given a name, the messages use it.
    const Value arguments[] = {Value::ofObject(NSData::dataWithBytes(std::string("not a JPEG"))), Value::ofInt(1),
                               Value::ofObject("holiday"_ns)};
    // The arguments follow the parts of the selector: data, page number, name.
    EXPECT_FALSE(jpegClass->performClassSelector(SEL("imageRepWithData:pageNumber:name:"), arguments).objectValue());
    EXPECT_TRUE(log.contains("Error reading holiday : ")) << log.text();
}
