/*
 * Checks how pictures become image objects in a PDF. Most tests take fixture bytes through image
 * data and a shape onto a page, write the whole file, and then judge it by its text, by what the
 * PDF tools list, or by the grey of rendered pixels. The format test, the colour map test and the
 * page naming test call the encoding functions directly, the first two with readers that give
 * fixed answers. Every test that writes a file starts from a new one, because names, colour spaces
 * and colour maps are shared within a file.
 */
#include "engine/pdf/writer/PDFImageXObject.h"

#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFImagePage.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "engine/pdf/writer/QLImageData+PDFEncoding.h"
#include "engine/pdf/writer/QLImageReader+PDFEncoding.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFImageTestSupport.h"
#include "tests/engine/pdf/PDFSourceBuilder.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestSupport.h"

#include <sstream>
#include <tiffio.h>

namespace {

// One row of the pdfimages listing. The colour is the tool's own word for it, such as "gray",
// "index" or "cmyk".
struct ListedImage {
    int width = 0;
    int height = 0;
    std::string color;
    int components = 0;
    int bitsPerComponent = 0;
};

// The images pdfimages lists, after qpdf has checked the file.
std::vector<ListedImage> checkedImages(const std::string& pdf)
{
    TemporaryDirectory directory;
    std::string path = directory.writeFile("images.pdf", pdf);
    // The checks here do not stop the helper, so a file that qpdf rejects is still listed and the
    // test reports both results.
    EXPECT_EQ("", qpdfProblems(pdf));
    ProgramResult list = runProgram({"pdfimages", "-list", path});
    EXPECT_EQ(0, list.status) << list.output;
    std::vector<ListedImage> images;
    std::istringstream lines(list.output);
    std::string line;
    // Two heading lines, then: page num type width height color comp bpc ...
    for (int skipped = 0; skipped < 2 && std::getline(lines, line); ++skipped) {
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string page, number, type;
        ListedImage image;
        // A row counts only when all eight fields can be read; the columns after bpc are ignored.
        // "1 0 image 8 8 rgb 3 8 ..." gives an 8 x 8 picture of three components with 8 bits each.
        if (fields >> page >> number >> type >> image.width >> image.height >> image.color >> image.components
                   >> image.bitsPerComponent)
            images.push_back(image);
    }
    return images;
}

// The pixels must already be packed as the file stores them, each row filled up to whole bytes.
// Callers that need a palette or extra samples set them on the returned page.
TIFFFixturePage tiffPage(unsigned width, unsigned height, unsigned bits, unsigned samples, unsigned photometric,
                         std::string pixels)
{
    TIFFFixturePage page;
    page.width = width;
    page.height = height;
    page.bitsPerSample = bits;
    page.samplesPerPixel = samples;
    page.photometric = photometric;
    page.pixels = std::move(pixels);
    return page;
}

// A TIFF colour map holds all reds, then all greens, then all blues, in 16 bits each. For 2 bits
// every channel gets the four values 0, 21845, 43690 and 65535, twelve values altogether.
std::vector<std::uint16_t> greyRampPalette(unsigned bits)
{
    std::size_t entries = std::size_t(1) << bits;
    std::vector<std::uint16_t> palette;
    for (int channel = 0; channel < 3; ++channel) {
        for (std::size_t entry = 0; entry < entries; ++entry)
            palette.push_back(static_cast<std::uint16_t>(entry * 65535 / (entries - 1)));
    }
    return palette;
}

std::string greyJPEG()
{
    // 64 samples fill 8 x 8 pixels of one component; the RGB picture below needs three times as
    // many.
    JPEGFixture fixture;
    fixture.components = 1;
    fixture.pixels = patternBytes(64);
    return jpegFile(fixture);
}

std::string rgbJPEG()
{
    JPEGFixture fixture;
    fixture.pixels = patternBytes(64 * 3);
    return jpegFile(fixture);
}

// The lengths are passed explicitly because the strings contain zero bytes, at which a plain
// literal would end. An empty map selects four colours: black, red, green and blue, for the
// indices 0 to 3.
std::string smallGIF(const std::string& pixels = std::string("\0\1\2\3", 4), const std::string& map = "")
{
    GIFFixture fixture;
    fixture.width = 2;
    fixture.height = 2;
    fixture.globalColorMap = map.empty() ? std::string("\0\0\0\377\0\0\0\377\0\0\0\377", 12) : map;
    fixture.codeSize = 2;
    fixture.pixels = pixels;
    return gifFile(fixture);
}

// A reader with given answers and bitmap, for the format test.
class FixedReader : public QLImageReader {
    QL_OBJECT(FixedReader, QLImageReader)
protected:
    FixedReader(int bits, int samples, bool color, int wide, int high)
        : _bits(bits), _samples(samples), _color(color), _wide(wide), _high(high)
    {
    }
    FixedReader(const FixedReader&) = default;

public:
    int bitsPerSample() override { return _bits; }
    int samplesPerPixel() override { return _samples; }
    bool isColor() override { return _color; }
    int pixelsWide() override { return _wide; }
    int pixelsHigh() override { return _high; }

private:
    int _bits, _samples;
    bool _color;
    int _wide, _high;
};

} // namespace

TEST(PDFImageXObjectTest, FormatTestChecksRowsDepthsAndSamples)
{
    // The length must match the rows exactly, with every row filled up to whole bytes: 10 pixels
    // of 1 bit take (10 + 7) / 8 = 2 bytes, so three rows take 6. The colour flag has to agree
    // with the sample count as well, which is why grey with three samples fails although its 12
    // bytes would fit.
    struct Case {
        const char* what;
        int bits, samples;
        bool color;
        int wide, high;
        std::size_t length;
        bool valid;
    } cases[] = {
        {"8-bit grey 3 x 2 in 6 bytes", 8, 1, false, 3, 2, 6, true},
        {"one byte too many", 8, 1, false, 3, 2, 7, false},
        {"1-bit grey rows of 10 pixels take 2 bytes", 1, 1, false, 10, 3, 6, true},
        {"RGB", 8, 3, true, 2, 2, 12, true},
        {"four samples that are no CMYK", 8, 4, true, 2, 2, 16, false},
        {"16 bits per sample", 16, 1, false, 2, 2, 8, false},
        {"grey with three samples", 8, 3, false, 2, 2, 12, false},
        {"no pixels", 8, 1, false, 0, 2, 0, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Ref<FixedReader> reader = make<FixedReader>(test.bits, test.samples, test.color, test.wide, test.high);
        // The bitmap is all zeros, since only its length is varied here.
        EXPECT_EQ(test.valid, ql::isValidPDFImageFormat(*reader, *NSData::dataWithBytes(std::string(test.length, '\0'))));
    }
}

TEST(PDFImageXObjectTest, EachColourSpaceIsWrittenAsPDFToolsReadIt)
{
    // The expected values are those of the written image, which can differ from the source: the
    // GIF has four colours but is listed with 8 bits per index, and the Lab picture arrives as
    // RGB.
    struct Case {
        const char* what;
        std::string bytes;
        const char* type;
        int width, height;
        const char* color;
        int components, bitsPerComponent;
    } cases[] = {
        {"grey JPEG", greyJPEG(), "jpg", 8, 8, "gray", 1, 8},
        {"RGB JPEG", rgbJPEG(), "jpg", 8, 8, "rgb", 3, 8},
        {"GIF", smallGIF(), "gif", 2, 2, "index", 1, 8},
        {"CMYK TIFF", tiffFile({tiffPage(2, 1, 8, 4, PHOTOMETRIC_SEPARATED, std::string(8, '\x40'))}), "tif", 2, 1,
         "cmyk", 4, 8},
        {"1-bit min-is-white TIFF", tiffFile({tiffPage(8, 1, 1, 1, PHOTOMETRIC_MINISWHITE, "\x0F")}), "tif", 8, 1,
         "gray", 1, 1},
        {"Lab TIFF", tiffFile({tiffPage(1, 1, 8, 3, PHOTOMETRIC_CIELAB, std::string("\x80\0\0", 3))}), "tif", 1, 1,
         "rgb", 3, 8},
    };
    for (unsigned bits : {1u, 2u, 4u, 8u}) {
        // Four pixels take (4 * bits + 7) / 8 bytes: one byte for 1 or 2 bits, two for 4 bits and
        // four for 8 bits.
        TIFFFixturePage page = tiffPage(4, 1, bits, 1, PHOTOMETRIC_PALETTE, std::string((4 * bits + 7) / 8, '\x5A'));
        page.palette = greyRampPalette(bits);
        std::string file = tiffFile({page});
        SCOPED_TRACE(bits);
        Ref<PDFFile> pdf = makeDatedFile();
        std::string bytes = documentWithImages(*pdf, {imageShape(testImageData(file, "palette", "tif"), NSMakeRect(0, 0, 40, 10))});
        std::vector<ListedImage> images = checkedImages(bytes);
        // This has to stop the test when it fails, because the lines below read the first element.
        ASSERT_EQ(1u, images.size());
        EXPECT_EQ("index", images[0].color);
        // A palette picture keeps its depth instead of being widened to 8 bits.
        EXPECT_EQ(static_cast<int>(bits), images[0].bitsPerComponent);
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Ref<PDFFile> pdf = makeDatedFile();
        std::string bytes = documentWithImages(*pdf, {imageShape(testImageData(test.bytes, test.what, test.type),
                                                           NSMakeRect(10, 10, 80, 80))});
        std::vector<ListedImage> images = checkedImages(bytes);
        ASSERT_EQ(1u, images.size());
        EXPECT_EQ(test.width, images[0].width);
        EXPECT_EQ(test.height, images[0].height);
        EXPECT_EQ(test.color, images[0].color);
        EXPECT_EQ(test.components, images[0].components);
        EXPECT_EQ(test.bitsPerComponent, images[0].bitsPerComponent);
    }
}

TEST(PDFImageXObjectTest, CalibratedColoursAndCompressionFollowTheFileOptions)
{
    // An RGB photo and an indexed icon are put in one file, so that both need the calibrated
    // space, one directly and the other as the base of its colour map.
    Ref<PDFFile> pdf = makeDatedFile(PDFCalibratedColorsOption | PDFCompressOption);
    std::string bytes = documentWithImages(*pdf, {imageShape(testImageData(rgbJPEG(), "photo", "jpg"), NSMakeRect(0, 0, 50, 50)),
                                            imageShape(testImageData(smallGIF(), "icon", "gif"), NSMakeRect(60, 0, 50, 50))});
    EXPECT_EQ(1u, occurrences(bytes, "/CalRGB")) << "one calibrated space for the file";
    std::size_t space = bytes.find(" 0 obj\n[/CalRGB");
    ASSERT_NE(std::string::npos, space);
    // The match starts at the blank after the object number, and the number begins after the line
    // break before it. From "\n12 0 obj\n[/CalRGB" this cuts out "12".
    std::string number = bytes.substr(bytes.rfind('\n', space) + 1, space - bytes.rfind('\n', space) - 1);
    EXPECT_EQ(1u, occurrences(bytes, "/ColorSpace " + number + " 0 R\n")) << "the photo";
    // 255 is the highest index of the map, not the number of its colours.
    EXPECT_EQ(1u, occurrences(bytes, "[/Indexed " + number + " 0 R 255 ")) << "the icon";
    EXPECT_NE(std::string::npos, bytes.find("/FlateDecode"));
    std::vector<ListedImage> images = checkedImages(bytes);
    ASSERT_EQ(2u, images.size());
}

TEST(PDFImageXObjectTest, MinIsWhiteGreyDrawsAsItLooks)
{
    // Samples 0 then 1: white then black in a min-is-white picture.
    std::string file = tiffFile({tiffPage(2, 1, 1, 1, PHOTOMETRIC_MINISWHITE, "\x40")});
    Ref<PDFFile> pdf = makeDatedFile();
    std::string bytes = documentWithImages(*pdf, {imageShape(testImageData(file, "scan", "tif"), NSMakeRect(0, 0, 200, 200))});
    // The byte 0x40 is 01000000, so the two pixels are 0 and 1. Stretched over the page's 200
    // points, each covers 100, and x = 50 and x = 150 lie in the middle of them. If the samples
    // were taken as ordinary grey, the halves would be swapped.
    EXPECT_GT(greyAt(bytes, 50, 100), 200) << "left half white";
    EXPECT_LT(greyAt(bytes, 150, 100), 50) << "right half black";
}

TEST(PDFImageXObjectTest, EqualColourMapsAreWrittenOnce)
{
    Ref<PDFFile> pdf = makeDatedFile();
    // The pictures have the same colours but opposite pixel orders, so two images must be written
    // while the map can be shared.
    std::string bytes = documentWithImages(
        *pdf, {imageShape(testImageData(smallGIF(std::string("\0\1\2\3", 4)), "first", "gif"), NSMakeRect(0, 0, 20, 20)),
               imageShape(testImageData(smallGIF(std::string("\3\2\1\0", 4)), "second", "gif"), NSMakeRect(30, 0, 20, 20))});
    EXPECT_EQ(2u, occurrences(bytes, "/Subtype /Image"));
    // The reference after the first colour space is looked up and the whole text is then counted.
    // Two matches mean that both images name the same map object; a second copy would have another
    // number and leave one match.
    EXPECT_EQ(2u, occurrences(bytes, "[/Indexed /DeviceRGB 255 " + referenceAfter(bytes, "/Indexed /DeviceRGB 255")));
    EXPECT_EQ(2u, checkedImages(bytes).size());
}

TEST(PDFImageXObjectTest, SameNamesOfDifferentTypesGetDifferentEscapedNames)
{
    Ref<PDFFile> pdf = makeDatedFile();
    std::string content;
    // The first and third pictures are separate image data with equal name, type and bytes, and
    // share one image. The JPEG has the same name but another type, so its type is appended to
    // keep the names apart.
    std::string bytes = documentWithImages(*pdf,
                                     {imageShape(testImageData(smallGIF(), "my logo (1)", "gif"), NSMakeRect(0, 0, 20, 20)),
                                      imageShape(testImageData(rgbJPEG(), "my logo (1)", "jpg"), NSMakeRect(30, 0, 20, 20)),
                                      imageShape(testImageData(smallGIF(), "my logo (1)", "gif"), NSMakeRect(60, 0, 20, 20))},
                                     &content);
    // Blanks and parentheses cannot stand in a PDF name, so they are written as # and their
    // hexadecimal code: #20, #28 and #29.
    EXPECT_EQ(2u, occurrences(content, "/my#20logo#20#281#29 Do")) << content;
    EXPECT_EQ(1u, occurrences(content, "/my#20logo#20#281#29.jpg Do")) << content;
    // Three placements need only two image objects, while the tool's list below has a row for each
    // placement.
    EXPECT_EQ(2u, occurrences(bytes, "/Subtype /Image"));
    EXPECT_EQ(3u, checkedImages(bytes).size()) << "pdfimages lists every placement";
}

TEST(PDFImageXObjectTest, UndecodablePicturesAreLoggedAndLeftOut)
{
    std::string cutJPEG = rgbJPEG().substr(0, 20);
    // A little-endian TIFF header that points to a directory at offset 8, where a count of 65535
    // entries follows and then the file ends.
    std::string badTIFF("II*\0\x08\0\0\0\xff\xff", 10);
    std::string badMapGIF = smallGIF();
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
        const char* logged;
    } cases[] = {
        {"cut", cutJPEG, "jpg", "Error reading cut : "},
        {"broken", badTIFF, "tif", "Error reading broken : "},
        {"noise", std::string("GIF89a"), "gif", "Error reading noise : "},
        {"twoSamples", tiffFile({tiffPage(1, 1, 8, 2, PHOTOMETRIC_RGB, std::string(2, '\0'))}), "tif",
         "Unhandled tiff format : bitsPerSample = 8, samplesPerPixel = 2"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        NSLogCapture log;
        Ref<PDFFile> pdf = makeDatedFile();
        std::string content;
        // The bad picture is placed twice, as two separate image data, beside a good one. This
        // shows that its failure is remembered within the file and does not keep the good one from
        // being drawn.
        std::string bytes = documentWithImages(*pdf,
                                         {imageShape(testImageData(test.bytes, test.name, test.type), NSMakeRect(0, 0, 20, 20)),
                                          imageShape(testImageData(test.bytes, test.name, test.type), NSMakeRect(0, 30, 20, 20)),
                                          imageShape(testImageData(smallGIF(), "fine", "gif"), NSMakeRect(30, 0, 20, 20))},
                                         &content);
        EXPECT_TRUE(log.contains(test.logged)) << log.text();
        EXPECT_EQ(1u, occurrences(log.text(), std::string("Error reading ") + test.name)) << "once per file: " << log.text();
        EXPECT_EQ(1u, occurrences(content, " Do")) << content;
        // Only the good GIF may be registered; an entry for the bad picture would name an image
        // that was never drawn.
        EXPECT_EQ(1u, pdf->imageDict()->count());
        EXPECT_TRUE(hasValidCrossReferences(bytes));
        EXPECT_EQ(1u, checkedImages(bytes).size());
    }
}

TEST(PDFImageXObjectTest, AColourMapOfTheWrongSizeIsLoggedAndLeavesNothingBehind)
{
    // With 8 bits per index the map needs 256 * 3 = 768 bytes, and 765 is one colour short. The
    // single bitmap byte does match the 1 x 1 size, so the map is what gets refused.
    class ShortMapReader : public FixedReader {
        QL_OBJECT(ShortMapReader, FixedReader)
    protected:
        ShortMapReader() : FixedReader(8, 1, true, 1, 1) {}
        ShortMapReader(const ShortMapReader&) = default;

    public:
        bool usesIndexedColor() override { return true; }
        int samplesPerColor() override { return 3; }
        Ref<NSData> colorMap() override { return NSData::dataWithBytes(std::string(765, '\0')); }
        Ref<NSData> bitmapData() override { return NSData::dataWithBytes(std::string(1, '\0')); }
    };
    Ref<PDFFile> pdf = makeDatedFile();
    Ref<ShortMapReader> reader = make<ShortMapReader>();
    // The count is taken before the call and compared after the exception, so a refused picture
    // must not leave an object number behind in the file.
    NSUInteger before = pdf->crossRefTable().entryCount();
    try {
        ql::PDFImageStream(*reader, *pdf, *"bad"_ns);
        // Reached only when the call returns normally, which would otherwise let the test pass
        // without checking the message.
        ADD_FAILURE() << "no exception";
    } catch (const NSException& exception) {
        EXPECT_EQ("Image with 256 colors with 3 samples has bad color map size (765 bytes)\n", exception.reason());
    }
    EXPECT_EQ(before, pdf->crossRefTable().entryCount());
}

TEST(PDFImageXObjectTest, PagesOfMultiPageSourcesAreNamedByIndexAndKept)
{
    PDFSourceBuilder source = minimalTwoPageSource();
    source.table("/Size 8 /Root 1 0 R");
    Ref<QLImageData> data = testImageData(source.bytes(), "brochure", "pdf");
    // The page index counts from zero, so 1 is the second page, and the same index forms the end
    // of its name.
    Ref<PDFImagePage> second = ql::imagePageForPageNumber(*data, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ("brochure.1", second->PDFName()->UTF8String());
    // The first result is still held here, so an equal address really means the same object and
    // not a new one in reused memory.
    EXPECT_EQ(second.get(), ql::imagePageForPageNumber(*data, 1).get());
    Ref<PDFImagePage> first = ql::imagePageForPageNumber(*data, 0);
    EXPECT_EQ(first->imageReader().get(), second->imageReader().get()) << "the pages share one reader";
}

namespace {

// The pixel string must hold one byte per component; it is repeated 256 times for 16 x 16 pixels.
// A single colour loses very little in JPEG compression, which makes the rendered grey
// predictable.
JPEGFixture solidJPEG(int components, const std::string& pixel, bool progressive = false)
{
    JPEGFixture fixture;
    fixture.width = 16;
    fixture.height = 16;
    fixture.components = components;
    fixture.progressive = progressive;
    for (int count = 0; count < 16 * 16; ++count)
        fixture.pixels += pixel;
    return fixture;
}

} // namespace

TEST(PDFImageXObjectTest, JPEGFilesThatNeedNoConversionKeepTheirBytes)
{
    // A kept file must appear in the PDF byte for byte, even though compression is switched on.
    // The picture turned by EXIF cannot be copied, as its pixels have to be rearranged first. The
    // version follows the content: a progressive JPEG needs PDF 1.3.
    struct Case {
        const char* what;
        std::string file;
        bool keptAsItIs;
        const char* version;
        // The page's grey where the picture is, as pdftoppm paints it.
        int grey;
    } cases[] = {
        {"grey", jpegFile(solidJPEG(1, "\x64")), true, "%PDF-1.2", 100},
        // Blue, grey 29; red, grey 76.
        {"RGB", jpegFile(solidJPEG(3, std::string("\0\0\xFF", 3))), true, "%PDF-1.2", 29},
        {"progressive RGB", jpegFile(solidJPEG(3, std::string("\0\0\xFF", 3), true)), true, "%PDF-1.3", 29},
        // Adobe's inverted inks: cyan 0, magenta and yellow full, black 0 is red.
        {"Adobe CMYK", jpegFile(solidJPEG(4, std::string("\xFF\0\0\xFF", 4))), true, "%PDF-1.2", 76},
        {"turned by EXIF", withEXIFOrientation(jpegFile(solidJPEG(1, "\x64")), 6), false, "%PDF-1.2", 100},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The options a new document has: fonts embedded, compressed, "ASCII only" (which no
        // stream follows).
        Ref<PDFFile> pdf = makeDatedFile(13);
        std::string bytes = documentWithImages(*pdf, {imageShape(testImageData(test.file, "photo", "jpg"), NSMakeRect(0, 0, 100, 100))});
        EXPECT_EQ(test.keptAsItIs, bytes.find(test.file) != std::string::npos);
        EXPECT_EQ(test.keptAsItIs, bytes.find("/DCTDecode") != std::string::npos);
        EXPECT_EQ(0u, bytes.find(test.version)) << bytes.substr(0, 9);
        ASSERT_EQ(1u, checkedImages(bytes).size());
        // The picture covers the lower left 100 x 100 points, and pixel rows count from the top,
        // so (50, 150) is its centre. The tolerance of 6 leaves room for JPEG loss and colour
        // conversion.
        EXPECT_NEAR(test.grey, greyAt(bytes, 50, 150), 6);
    }
}

TEST(PDFImageXObjectTest, TransparentPixelsShowThePageThrough)
{
    // Index 1 (black) is transparent in the GIF; alpha 0 on the TIFF's left pixel.
    GIFFixture gif;
    gif.width = 2;
    gif.height = 1;
    // Both entries are black, so the left pixel can look white only if it is left out and the page
    // shows. With different colours a wrong index could pass unnoticed.
    gif.globalColorMap = std::string("\0\0\0\0\0\0", 6);
    gif.codeSize = 2;
    gif.pixels = std::string("\1\0", 2);
    gif.transparentIndex = 1;
    TIFFFixturePage rgba = tiffPage(2, 1, 8, 4, PHOTOMETRIC_RGB, std::string("\0\0\0\0\0\0\0\xFF", 8));
    rgba.extraSamples = 1;
    // Copied once the GIF is complete, so the two differ in transparency alone. It proves that the
    // left pixel is black when nothing is masked.
    GIFFixture opaque = gif;
    opaque.transparentIndex = -1;
    struct Case {
        const char* what;
        std::string file;
        const char* type;
        // In a GIF the transparent index is a range of masked values, here from 1 to 1, which PDF
        // knows since 1.3. Alpha needs a soft mask and therefore 1.4.
        const char* mask;
        const char* version;
        // The grey of the picture's left and right halves.
        int left, right;
    } cases[] = {
        {"GIF", gifFile(gif), "gif", "/Mask [1 1]", "%PDF-1.3", 255, 0},
        {"TIFF with alpha", tiffFile({rgba}), "tif", "/SMask ", "%PDF-1.4", 255, 0},
        {"opaque GIF", gifFile(opaque), "gif", nullptr, "%PDF-1.2", 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Ref<PDFFile> pdf = makeDatedFile();
        std::string bytes = documentWithImages(*pdf, {imageShape(testImageData(test.file, "icon", test.type), NSMakeRect(0, 0, 100, 100))});
        EXPECT_EQ("", qpdfProblems(bytes));
        EXPECT_EQ(0u, bytes.find(test.version)) << bytes.substr(0, 9);
        // A row without a mask searches for the bare word, which rules out both kinds of mask at
        // once.
        if (test.mask)
            EXPECT_NE(std::string::npos, bytes.find(test.mask));
        else
            EXPECT_EQ(std::string::npos, bytes.find("Mask"));
        // x = 25 and x = 75 are the middles of the two halves of a picture 100 points wide.
        EXPECT_NEAR(test.left, greyAt(bytes, 25, 150), 2);
        EXPECT_NEAR(test.right, greyAt(bytes, 75, 150), 2);
    }
}

TEST(PDFImageXObjectTest, PictureTypesMatchWithoutRegardToCaseAndOthersAreLoggedByName)
{
    struct Case {
        const char* type;
        bool placed;
    } cases[] = {{"JPEG", true}, {"Jpg", true}, {"jpe", true}, {"png", false}, {"bmp", false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        NSLogCapture log;
        Ref<PDFFile> pdf = makeDatedFile();
        std::string content;
        // Every row uses the same valid JPEG bytes, so the type name alone decides whether it is
        // drawn. Both shapes share this one image data.
        Ref<QLImageData> data = testImageData(greyJPEG(), "logo", test.type);
        documentWithImages(*pdf, {imageShape(data, NSMakeRect(0, 0, 20, 20)), imageShape(data, NSMakeRect(30, 0, 20, 20))},
                           &content);
        EXPECT_EQ(test.placed ? 2u : 0u, occurrences(content, " Do"));
        std::string message = std::string("Error reading logo : no reader for pictures of type \"") + test.type + "\"";
        // Two placements of a refused picture give a single message, which quotes the type as it
        // was passed in.
        EXPECT_EQ(test.placed ? 0u : 1u, occurrences(log.text(), message)) << log.text();
    }
}
