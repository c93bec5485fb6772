// JPEG and GIF pictures decoded by the engine's readers for the screen, chosen by file type;
// the deepest of several bitmaps; a PDF page as EPS made in memory; image shapes on screen.
#include "tests/designer/editor/EditorFixture.h"

#include "tests/support/ImageFixtures.h"

#include "designer/editor/QLGIFImageRep.h"
#include "designer/editor/QLImageData+AppKit.h"
#include "designer/editor/QLJPEGImageRep.h"
#include "designer/editor/QLPDFImageRep.h"
#include "designer/editor/QLTIFFImageRep.h"
#include "designer/editor/PDFPagePostScript.h"

#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSEPSImageRep.h"
#include "platform/kit/NSGraphics.h"

#include <thread>

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// An 8 × 8 JPEG of one colour.
std::string solidJPEG(unsigned char red, unsigned char green, unsigned char blue)
{
    JPEGFixture fixture;
    // 64 pixels of three bytes each, 192 bytes in all; equal neighbours keep JPEG's loss small
    // enough to compare colours after decoding.
    for (int pixel = 0; pixel < 64; ++pixel)
        fixture.pixels += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
    return jpegFile(fixture);
}

// A 2 × 1 GIF: a red pixel and a blue one.
std::string twoPixelGIF()
{
    GIFFixture fixture;
    fixture.width = 2;
    // The explicit length is needed because the bytes contain zeros: built from the literal alone,
    // the string would end after the first byte.
    fixture.globalColorMap = std::string("\xff\x00\x00\x00\x00\xff", 6);
    // GIF's smallest permitted LZW code size is 2, even for a picture of two colours.
    fixture.codeSize = 2;
    fixture.pixels = std::string("\x00\x01", 2);
    return gifFile(fixture);
}

Ref<QLImageData> imageData(const std::string& bytes, const char* name, const char* type)
{
    // The references returned by text() are temporaries that last until the end of this full
    // expression, so both strings stay valid throughout the call.
    return QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(bytes), *text(name), *text(type));
}

Ref<NSBitmapImageRep> bitmap(int samples, bool alpha, int bits)
{
    int width = 1;
    // Bytes for the one-pixel row, rounded up: 3 samples of 16 bits are 48 bits, so 6 bytes. The
    // contents stay zero because the test compares which object is chosen, not its pixels.
    std::string plane(static_cast<std::size_t>((samples * bits + 7) / 8), '\0');
    // Alpha is subtracted before the colour space is chosen: 4 samples with alpha leave 3 colours
    // and give RGB, while a single sample gives white.
    const char* space = samples - (alpha ? 1 : 0) >= 3 ? NSCalibratedRGBColorSpace : NSCalibratedWhiteColorSpace;
    return NSBitmapImageRep::imageRepWithBitmapDataPlane(NSData::dataWithBytes(plane), width, 1, bits, samples, alpha, false,
                                                         *text(space), 0, 0);
}

// A 2 × 1 TIFF of palette indexes: a red pixel and a blue one.
std::string twoPixelPaletteTIFF()
{
    TIFFFixturePage page;
    page.width = 2;
    page.photometric = 3;
    // A TIFF colour map holds all reds, then all greens, then all blues, 256 sixteen-bit entries
    // each. The blue of index 1 is therefore at 2 * 256 + 1 = 513, and 65535 is full intensity.
    page.palette.assign(3 * 256, 0);
    page.palette[0] = 65535;           // index 0: red
    page.palette[2 * 256 + 1] = 65535; // index 1: blue
    page.pixels = std::string("\x00\x01", 2);
    return tiffFile({page});
}

// A PDF of three pages of different sizes, written by the engine.
std::string threePagePDF()
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    // Each page has its own size, so a converted page can be recognised by its bounding box alone.
    for (NSSize size : {NSMakeSize(100, 100), NSMakeSize(200, 150), NSMakeSize(300, 120)}) {
        Ref<QLShape> page = QLShape::shape();
        page->setBounds(NSMakeRect(0, 0, size.width, size.height));
        document->pages()->addObject(page);
    }
    // Copies the bytes into a string of its own, since view() points into data held by a temporary
    // that ends with this statement.
    return std::string(ql::pdf::PDFDescription(*document)->view());
}

} // namespace

TEST_F(EditorTest, PicturesAreDecodedByTheEngineReadersChosenByFileType)
{
    Ref<QLImageData> jpeg = imageData(solidJPEG(200, 30, 40), "solid", "jpg");
    Ref<NSImageRep> rep = ql::imageRep(*jpeg);
    ASSERT_TRUE(rep);
    EXPECT_TRUE(rep->isMemberOfClass(QLJPEGImageRep::staticClass()));
    EXPECT_EQ(rep->pixelsWide(), 8);
    // Compares the references, not the pixels: the second call has to return the very same object.
    EXPECT_EQ(ql::imageRep(*jpeg), rep) << "made once and cached";

    Ref<NSImageRep> gif = ql::imageRep(*imageData(twoPixelGIF(), "pair", "gif"));
    ASSERT_TRUE(gif);
    EXPECT_TRUE(gif->isMemberOfClass(QLGIFImageRep::staticClass()));
    auto gifBitmap = ref_cast<NSBitmapImageRep>(gif);
    // Palette indexes 0 and 1 come out expanded to RGB, red then blue, three bytes a pixel without
    // padding.
    EXPECT_EQ(std::string(gifBitmap->bitmapPlane()->view()), std::string("\xff\x00\x00\x00\x00\xff", 6));

    // Without a type the bytes choose, and these classes never accept bytes by themselves.
    for (Class* repClass : {QLJPEGImageRep::staticClass(), QLGIFImageRep::staticClass(), QLPDFImageRep::staticClass()})
        EXPECT_FALSE(NSImageRep::canClassInitWithData(*repClass, *jpeg->data())) << repClass->name();
    EXPECT_EQ(NSImageRep::imageRepClassForFileType(*text("jpeg")), QLJPEGImageRep::staticClass());
    // The upper-case spelling checks that the lookup by file type ignores case.
    EXPECT_EQ(NSImageRep::imageRepClassForFileType(*text("GIF")), QLGIFImageRep::staticClass());
    EXPECT_EQ(NSImageRep::imageRepClassForFileType(*text("pdf")), QLPDFImageRep::staticClass());
}

TEST_F(EditorTest, EachBitmapClassOffersItsPasteboardType)
{
    auto typesOf = [](Class* repClass) {
        // Sends the message by selector to the class object, so a single lambda serves both
        // classes; the result comes back as a plain object and has to be cast to an array.
        return ref_cast<NSArray>(repClass->performClassSelector(SEL("imageUnfilteredPasteboardTypes")).objectValue());
    };
    Ref<NSArray> jpeg = typesOf(QLJPEGImageRep::staticClass());
    Ref<NSArray> gif = typesOf(QLGIFImageRep::staticClass());
    ASSERT_EQ(jpeg->count(), 1u);
    ASSERT_EQ(gif->count(), 1u);
    EXPECT_TRUE(jpeg->containsObject(text("JPEG Image Data").get()));
    EXPECT_TRUE(gif->containsObject(text("GIF Image Data").get()));
}

TEST_F(EditorTest, UndecodableBytesGiveNoRepresentationAndNothingIsCached)
{
    Ref<QLImageData> broken = imageData("not a picture", "broken", "jpg");
    EXPECT_FALSE(ql::imageRep(*broken));
    // Either outcome is accepted, no cache dictionary or an empty one; what matters is that the
    // failed decode left no entry behind.
    EXPECT_TRUE(!broken->imageRepDict() || broken->imageRepDict()->count() == 0);
    EXPECT_FALSE(ql::imageRep(*imageData("whatever", "unknown", "xyz")));
}

TEST_F(EditorTest, ACopyOfABitmapOutlivesItsOriginal)
{
    Ref<NSBitmapImageRep> copy;
    {
        // The original is released at the end of this block, so the checks after it read the
        // copy's plane when the copy is the only one left.
        Ref<NSBitmapImageRep> original = QLJPEGImageRep::imageRepWithData(NSData::dataWithBytes(solidJPEG(10, 20, 30)));
        ASSERT_TRUE(original);
        copy = static_ref_cast<NSBitmapImageRep>(original->copy());
        EXPECT_TRUE(copy->isMemberOfClass(QLJPEGImageRep::staticClass()));
    }
    ASSERT_EQ(copy->bitmapPlane()->length(), 8u * 8u * 3u);
    // JPEG is lossy, so the red value 10 may be off by up to 8. The cast to unsigned char keeps
    // bytes above 127 from turning negative where char is signed.
    EXPECT_NEAR(static_cast<unsigned char>(copy->bitmapPlane()->view()[0]), 10, 8);
}

TEST_F(EditorTest, TheDeepestBitmapWinsAndTheFirstWinsATie)
{
    Ref<NSBitmapImageRep> grey = bitmap(1, false, 8);
    Ref<NSBitmapImageRep> rgba = bitmap(4, true, 8);
    Ref<NSBitmapImageRep> rgb = bitmap(3, false, 8);
    Ref<NSBitmapImageRep> rgb16 = bitmap(3, false, 16);
    struct Case {
        std::vector<Ref<NSBitmapImageRep>> reps;
        // A plain pointer is enough for identity, as the four local references keep the bitmaps
        // alive through the loop.
        NSBitmapImageRep* deepest;
    };
    // The rows show what depth counts. RGB beats grey at equal bits per sample, so the number of
    // colours matters; RGBA and RGB tie, so alpha adds nothing and the earlier one wins; 16-bit
    // RGB beats 8-bit RGB although it comes first here. An empty list gives null.
    const Case cases[] = {
        {{}, nullptr},
        {{grey, rgba, rgb}, rgba.get()},
        {{rgb, rgba}, rgb.get()},
        {{grey, rgb16, rgb}, rgb16.get()},
    };
    for (const Case& each : cases) {
        Ref<NSMutableArray> reps = NSMutableArray::array();
        for (const Ref<NSBitmapImageRep>& rep : each.reps)
            reps->addObject(rep);
        EXPECT_EQ(ql::deepestRep(*reps).get(), each.deepest);
    }
}

TEST_F(EditorTest, APDFPageBecomesEPSOfThatPageOnly)
{
    Ref<QLImageData> pdf = imageData(threePagePDF(), "pages", "pdf");
    Ref<NSImageRep> third = ql::imageRepForPageNumber(*pdf, 3);
    ASSERT_TRUE(third);
    auto eps = ref_cast<NSEPSImageRep>(third);
    ASSERT_TRUE(eps);
    // 300 × 120 is the size of the third page alone, which shows that the number picks the page
    // and that counting starts at 1.
    EXPECT_EQ(eps->boundingBox().size.width, 300);
    EXPECT_EQ(eps->boundingBox().size.height, 120);
    // One past the last page has to give null rather than the nearest page.
    EXPECT_FALSE(ql::imageRepForPageNumber(*pdf, 4));
    EXPECT_FALSE(ql::imageRep(*imageData("%PDF-1.4 broken", "bad", "pdf")));
}

TEST_F(EditorTest, TwoPDFPagesConvertAtOnce)
{
    std::string pdf = threePagePDF();
    std::optional<std::string> first;
    std::optional<std::string> second;
    // Each thread writes its own optional and both only read the shared PDF string, so the test
    // itself needs no lock. A conversion that kept its state in common could mix up the two pages.
    std::thread one([&] { first = ql::postScriptOfPDFPage(pdf, 1); });
    std::thread two([&] { second = ql::postScriptOfPDFPage(pdf, 2); });
    one.join();
    two.join();
    // Read only after both joins, which make the threads' results visible here; the boxes then
    // tell whether each thread got its own page.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->find("%%BoundingBox: 0 0 100 100"), std::string::npos);
    EXPECT_NE(second->find("%%BoundingBox: 0 0 200 150"), std::string::npos);
}

TEST_F(EditorTest, ImageShapesShowTheirPictureScaledIntoTheirBounds)
{
    Ref<QLImage> image = make<QLImage>();
    image->setBounds(NSMakeRect(100, 100, 200, 100));
    image->setImageData(imageData(twoPixelGIF(), "pair", "gif"));
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    page->addChild(image);
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->pages()->addObject(page);
    // The view's temporary reference lasts until render returns, and the fixture keeps its window
    // open until TearDown.
    QImage shown = render(*viewShowing(document));
    keep(shown, "image-shape");
    // Left half red, right half blue; rows run downwards.
    auto near = [&](int x, QColor expected) {
        // The page's y runs upwards and the image's downwards, so y = 150, halfway up the shape,
        // is row 792 - 150 = 642.
        QColor pixel = shown.pixelColor(x, 792 - 150);
        return std::abs(pixel.red() - expected.red()) < 8 && std::abs(pixel.green() - expected.green()) < 8 &&
               std::abs(pixel.blue() - expected.blue()) < 8;
    };
    // The shape spans x from 100 to 300, so each GIF pixel is stretched to 100 units: 150 and 250
    // are the middles of the two halves, far from any blending at the seam. x = 50 lies outside
    // and shows the bare page.
    EXPECT_TRUE(near(150, Qt::red));
    EXPECT_TRUE(near(250, Qt::blue));
    EXPECT_TRUE(near(50, Qt::white));
}

TEST_F(EditorTest, TIFFPicturesAreDecodedByTheEngineReaderInEveryLayout)
{
    EXPECT_EQ(NSImageRep::imageRepClassForFileType(*text("tiff")), QLTIFFImageRep::staticClass());
    EXPECT_EQ(NSImageRep::imageRepClassForFileType(*text("TIF")), QLTIFFImageRep::staticClass());
    TIFFFixturePage grey;
    grey.width = 2;
    grey.pixels = std::string("\x00\xff", 2);
    TIFFFixturePage separated;
    separated.samplesPerPixel = 4;
    separated.photometric = 5;
    // Four samples for a single CMYK pixel, with unequal values so that swapped or inverted
    // channels would show in the comparison.
    separated.pixels = std::string("\x00\xff\xff\x00", 4);
    struct Row {
        const char* name;
        std::string bytes;
        int samples;
        std::string plane;
    };
    // Palette indexes are expanded to three samples, while grey and CMYK keep their own sample
    // count and bytes, with no conversion to RGB in the representation.
    const Row rows[] = {
        {"palette", twoPixelPaletteTIFF(), 3, std::string("\xff\x00\x00\x00\x00\xff", 6)},
        {"grey", tiffFile({grey}), 1, std::string("\x00\xff", 2)},
        {"cmyk", tiffFile({separated}), 4, std::string("\x00\xff\xff\x00", 4)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rep = ref_cast<NSBitmapImageRep>(ql::imageRep(*imageData(row.bytes, row.name, "tiff")));
        ASSERT_TRUE(rep);
        EXPECT_TRUE(rep->isMemberOfClass(QLTIFFImageRep::staticClass()));
        EXPECT_EQ(rep->samplesPerPixel(), row.samples);
        EXPECT_EQ(std::string(rep->bitmapPlane()->view()), row.plane);
    }
    EXPECT_FALSE(ql::imageRep(*imageData("II*\0 broken", "broken", "tif")));
}

TEST_F(EditorTest, ATIFFImageShapeShowsItsPictureInsteadOfThePlaceholder)
{
    Ref<QLImage> image = make<QLImage>();
    image->setBounds(NSMakeRect(100, 100, 200, 100));
    image->setImageData(imageData(twoPixelPaletteTIFF(), "pair", "tiff"));
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    page->addChild(image);
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->pages()->addObject(page);
    QImage shown = render(*viewShowing(document));
    keep(shown, "tiff-image-shape");
    // The same places as in the GIF test, the middles of the left and right halves. Checking red
    // and blue on both sides catches swapped pixels as well as swapped channels, and a picture
    // that was never drawn.
    QColor left = shown.pixelColor(150, 792 - 150);
    QColor right = shown.pixelColor(250, 792 - 150);
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.blue(), 16);
    EXPECT_GT(right.blue(), 240);
    EXPECT_LT(right.red(), 16);
}
