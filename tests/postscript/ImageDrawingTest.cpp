// Pictures in PostScript: TIFF pictures of every colour model the reader delivers and placed
// pages of PDF files, drawn by the bundle, rendered by Ghostscript and compared with the PDF
// writer's page of the same report as pdftoppm renders it. At most 1% of the page's pixels may
// differ by more than a quarter of the range: room for edges and the two renderers' colour
// conversions, none for a missing, turned or misplaced picture.
#include "tests/postscript/PostScriptTestSupport.h"

#include "tests/support/ImageFixtures.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TestSupport.h"

#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Passed to differingShare as the largest difference a pixel may show and still count as the same.
// The checks of single pixels use the tighter limit in near instead.
constexpr int kTolerance = 64;
// The share is taken over the whole page, so a picture must cover well over 1% of it for its loss
// to be noticed. On the 400 × 200 page of the transparency test, at one pixel per point, 1% is 800
// pixels, while one 80 × 80 picture covers 6400. Keep that ratio in mind when adding small
// pictures or larger pages.
constexpr double kMostDifferingShare = 0.01;

// The name comes back in the log line about an unreadable picture, and the type is a file
// extension such as "tif" or "pdf". Page numbers count from 1 and matter for files of several
// pages.
Ref<QLImage> picture(const std::string& bytes, const char* name, const char* type, NSRect frame, int pageNumber = 1)
{
    Ref<QLImage> image = make<QLImage>();
    image->setBounds(frame);
    image->setImageData(QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(bytes),
                                                               *NSString::stringWithUTF8String(name),
                                                               *NSString::stringWithUTF8String(type)));
    image->setPageNumber(pageNumber);
    return image;
}

// An 8 × 8 picture whose top four rows hold one pixel value and the bottom four another.
TIFFFixturePage twoBandTIFF(unsigned photometric, unsigned bitsPerSample, unsigned samplesPerPixel,
                            const std::string& topPixel, const std::string& bottomPixel)
{
    // The pixel strings hold whole bytes as they lie in the file, not samples: with 4 bits per
    // sample the byte 0x11 is two pixels of value 1, and with 1 bit per sample 0xff is eight
    // pixels of value 1.
    TIFFFixturePage page;
    page.width = 8;
    page.height = 8;
    page.bitsPerSample = bitsPerSample;
    page.samplesPerPixel = samplesPerPixel;
    page.photometric = photometric;
    // Rows are rounded up to whole bytes. Eight pixels take (8 × 1 × 1 + 7) / 8 = 1 byte when
    // bilevel, 4 bytes at 4 bits, and 24 bytes as 8-bit RGB.
    std::size_t rowBytes = (8 * bitsPerSample * samplesPerPixel + 7) / 8;
    for (const std::string* pixel : {&topPixel, &bottomPixel}) {
        std::string row;
        // The pixel is repeated until the row is full, so it must not be empty or the loop would
        // not end. A pixel whose length does not divide the row overshoots, and the substr below
        // cuts the excess off.
        while (row.size() < rowBytes)
            row += *pixel;
        for (int line = 0; line < 4; ++line)
            page.pixels += row.substr(0, rowBytes);
    }
    return page;
}

// Builds the string value by value, so zero bytes are kept where a C string literal would end at
// the first one. Values run from 0 to 255; those above 127 become the char with the same bits.
std::string bytes(std::initializer_list<int> values)
{
    std::string result;
    for (int value : values)
        result += static_cast<char>(value);
    return result;
}

// Compares channel by channel and allows a difference of exactly 40: for an expected 200, both 160
// and 240 pass and 159 fails. Colours that a test must tell apart therefore need one channel well
// over 40 apart, as 119 and 226 are in the Lab picture.
bool near(std::array<int, 3> pixel, std::array<int, 3> expected)
{
    for (int index = 0; index < 3; ++index)
        if (std::abs(pixel[index] - expected[index]) > 40)
            return false;
    return true;
}

// The PostScript is handed in by the caller, while the PDF is written here from the same report,
// so both must come from one unchanged document. Only the first page is compared. The check is an
// EXPECT, so the calling test carries on after a failure.
void expectSamePageAsThePDF(QLDocumentInfo& report, const std::string& postScript, const std::string& name)
{
    keepPageImage(postScript, 1, name);
    double share = differingShare(renderPage(postScript, 1), renderPDFPage(std::string(ql::pdf::PDFData(report)->view()), 1),
                                  kTolerance);
    EXPECT_LT(share, kMostDifferingShare);
}

// A page of 300 × 200 points: a red band over the left third and a line of text, in two pages
// whose second shows other words.
std::string sourcePDF()
{
    // The band's colour differs from page to page, blue on the first and red on the second, so a
    // wrongly chosen page shows in the pixels as well as in the words.
    auto page = [](const char* words, Ref<QLColor> band) {
        return pageOfSize(NSMakeSize(300, 200), {rectangle(NSMakeRect(0, 0, 100, 200), band),
                                                 textInBox(words, NSMakeRect(120, 90, 170, 30), "Helvetica", 18)});
    };
    Ref<QLDocumentInfo> source = documentOfPages({page("first page", QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 1)),
                                                  page("second page", QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1))});
    return std::string(ql::pdf::PDFData(*source)->view());
}

// The file with its second page shown turned a quarter clockwise (qpdf sets its Rotate).
std::string withSecondPageTurned(const std::string& pdf)
{
    std::string folder = makeTemporaryDirectory();
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // completely written before qpdf opens it.
    std::ofstream(folder + "/in.pdf", std::ios::binary) << pdf;
    // The argument adds 90 degrees to page 2 only; page 1 keeps its direction. The test needs qpdf
    // on the machine.
    ProgramResult result = runProgram({"qpdf", "--rotate=+90:2", folder + "/in.pdf", folder + "/out.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    // The bytes are copied into a string of their own, which outlives both the temporary NSData
    // and the folder removed next.
    std::string turned(NSData::dataWithContentsOfFile(folder + "/out.pdf")->view());
    std::filesystem::remove_all(folder);
    return turned;
}

// Gives a zlib stream, the format that FlateDecode reads, so the result can be placed in a PDF
// stream as it is.
std::string deflated(const std::string& bytes)
{
    // The length has two uses: it goes into compress2 as the room available, which compressBound
    // makes enough for the worst case, and comes out as the bytes really written. The resize then
    // drops the unused tail.
    uLongf length = compressBound(bytes.size());
    std::string compressed(length, '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
              bytes.size(), 9);
    compressed.resize(length);
    return compressed;
}

// The pixel must hold one byte for each component, 1 for grey, 3 for RGB and 4 for CMYK, since it
// is appended 64 × 64 times as the raw samples. One flat colour leaves no edges for JPEG's losses
// to blur, so the centre can be checked against a known value.
JPEGFixture solidJPEG(int components, const std::string& pixel)
{
    JPEGFixture fixture;
    fixture.width = 64;
    fixture.height = 64;
    fixture.components = components;
    for (int count = 0; count < 64 * 64; ++count)
        fixture.pixels += pixel;
    return fixture;
}

} // namespace

// Each case is judged twice: by the filter named in the PostScript, which tells whether the JPEG
// bytes were passed through, and by the pixel at the centre, which tells whether they were drawn
// in the right colour.
TEST(ImageDrawingTest, JPEGFilesAreDrawnFromTheirOwnBytesAndOtherPicturesCompressed)
{
    JPEGFixture progressive = solidJPEG(3, bytes({40, 40, 200}));
    progressive.progressive = true;
    struct Case {
        const char* name;
        std::string file;
        const char* type;
        bool keptAsItIs;
        std::array<int, 3> colour;
    };
    // Both bands have the same colour because the check reads the pixel at the picture's centre,
    // just where two different bands would meet.
    TIFFFixturePage flat = twoBandTIFF(PHOTOMETRIC_RGB, 8, 3, bytes({200, 40, 40}), bytes({200, 40, 40}));
    // The turned JPEG has EXIF orientation 6, so its stored rows are not in the order in which
    // they are shown; it is expected as LZW samples instead of its own bytes. Its flat grey looks
    // the same either way, so there the filter is the telling check.
    const Case cases[] = {
        {"grey", jpegFile(solidJPEG(1, bytes({90}))), "jpg", true, {90, 90, 90}},
        {"rgb", jpegFile(solidJPEG(3, bytes({200, 40, 40}))), "jpg", true, {200, 40, 40}},
        {"progressive", jpegFile(progressive), "jpeg", true, {40, 40, 200}},
        // Adobe's inverted inks: red.
        {"cmyk", jpegFile(solidJPEG(4, bytes({255, 0, 0, 255}))), "jpg", true, {237, 28, 36}},
        {"turned", withEXIFOrientation(jpegFile(solidJPEG(1, bytes({90}))), 6), "jpg", false, {90, 90, 90}},
        {"tiff", tiffFile({flat}), "tif", false, {200, 40, 40}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Ref<QLShape> page = pageOfSize(NSMakeSize(200, 200), {picture(test.file, test.name, test.type, NSMakeRect(50, 50, 100, 100))});
        Ref<QLDocumentInfo> report = documentOfPages({page});
        std::string postScript = postScriptOf(*report);
        // ASSERT leaves the whole test, so an error here also skips the cases after it. There
        // would be no sound page to measure.
        ASSERT_EQ("", ghostscriptErrors(postScript));
        // Together these two lines demand exactly one of the filters: finding both, or neither,
        // fails the case.
        EXPECT_EQ(test.keptAsItIs, postScript.find("/DCTDecode filter") != std::string::npos);
        EXPECT_EQ(!test.keptAsItIs, postScript.find("/LZWDecode filter") != std::string::npos);
        if (test.keptAsItIs) {
            // ASCII85 writes 4 bytes as 5 characters, hence the factor 5 / 4; the 20000 leaves
            // room for the rest of the document. A file of 4000 bytes may give at most 24999 bytes
            // of PostScript.
            EXPECT_LT(postScript.size(), 20000 + test.file.size() * 5 / 4) << "the file in ASCII85, once";
        }
        EXPECT_TRUE(near(renderPage(postScript, 1).pixel(100, 100), test.colour));
    }
    // A flat picture compresses to a small part of its samples.
    TIFFFixturePage large = twoBandTIFF(PHOTOMETRIC_RGB, 8, 3, bytes({200, 40, 40}), bytes({40, 40, 200}));
    // Width, height and pixels must change together, because the fixture was filled for 8 × 8.
    // Each half is 256 × 128 × 3 = 98304 bytes, 0x80 above and 0x20 below, so the two colours
    // given to twoBandTIFF no longer appear.
    large.width = 256;
    large.height = 256;
    large.pixels = std::string(256 * 128 * 3, '\x80') + std::string(256 * 128 * 3, '\x20');
    Ref<QLDocumentInfo> report = documentOfPages({pageOfSize(NSMakeSize(200, 200), {picture(tiffFile({large}), "large", "tif", NSMakeRect(0, 0, 200, 200))})});
    std::string postScript = postScriptOf(*report);
    ASSERT_EQ("", ghostscriptErrors(postScript));
    // Written uncompressed in ASCII85 the samples would take 196608 × 5 / 4 = 245760 bytes, so the
    // limit can only be met if they are compressed.
    EXPECT_LT(postScript.size(), 100000u) << "196608 bytes of samples";
    expectSamePageAsThePDF(*report, postScript, "postscript-lzw");
}

TEST(ImageDrawingTest, TIFFPicturesOfEveryColourModelAreDrawnAsThePDFShowsThem)
{
    struct Case {
        const char* name;
        TIFFFixturePage page;
        std::array<int, 3> top;
        std::array<int, 3> bottom;
    };
    TIFFFixturePage palette = twoBandTIFF(PHOTOMETRIC_PALETTE, 4, 1, bytes({0x00}), bytes({0x11}));
    // A TIFF colour map stores 16-bit values, first the reds of all entries, then the greens, then
    // the blues. Four bits give 16 entries, so the greens begin at 16 and the blues at 32.
    palette.palette.assign(48, 0);
    palette.palette[0] = 0xffff;      // entry 0 red
    palette.palette[32 + 1] = 0xffff; // entry 1 blue
    // The stored values mean different things by model. With MINISWHITE a 1 bit is black, so 0xff
    // gives the black band. In Lab the first byte is the lightness scaled to 255: 128 is about 50
    // of 100, a middle grey of 119. Full cyan and full yellow are expected as their printed look,
    // not as pure screen colours.
    const Case cases[] = {
        {"grey", twoBandTIFF(PHOTOMETRIC_MINISBLACK, 8, 1, bytes({40}), bytes({200})), {40, 40, 40}, {200, 200, 200}},
        {"bilevel", twoBandTIFF(PHOTOMETRIC_MINISWHITE, 1, 1, bytes({0xff}), bytes({0x00})), {0, 0, 0}, {255, 255, 255}},
        {"palette", palette, {255, 0, 0}, {0, 0, 255}},
        {"rgb", twoBandTIFF(PHOTOMETRIC_RGB, 8, 3, bytes({200, 40, 40}), bytes({40, 40, 200})), {200, 40, 40}, {40, 40, 200}},
        {"cmyk", twoBandTIFF(PHOTOMETRIC_SEPARATED, 8, 4, bytes({255, 0, 0, 0}), bytes({0, 0, 255, 0})), {0, 174, 239}, {255, 242, 0}},
        {"lab", twoBandTIFF(PHOTOMETRIC_CIELAB, 8, 3, bytes({128, 0, 0}), bytes({230, 0, 0})), {119, 119, 119}, {226, 226, 226}},
    };
    Ref<QLShape> page = pageOfSize(NSMakeSize(600, 200), {});
    // The pictures stand 95 points apart and are 80 wide, leaving gaps of 15. The sixth begins at
    // 20 + 95 × 5 = 495 and ends at 575, within the page's 600; a seventh would not fit.
    for (std::size_t index = 0; index < std::size(cases); ++index)
        page->addChild(picture(tiffFile({cases[index].page}), cases[index].name, "tif",
                               NSMakeRect(20 + 95 * static_cast<float>(index), 50, 80, 80)));
    Ref<QLDocumentInfo> report = documentOfPages({page});
    std::string postScript = postScriptOf(*report);
    ASSERT_EQ("", ghostscriptErrors(postScript));

    RenderedPage rendered = renderPage(postScript, 1);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].name);
        // The middle of the picture, 40 points right of its left edge. Rows are counted from the
        // bottom of the page: the picture spans y 50 to 130 and its bands meet at 90, so 110 lies
        // in the top band and 70 in the bottom one.
        int x = 60 + 95 * static_cast<int>(index);
        EXPECT_TRUE(near(rendered.pixel(x, 110), cases[index].top));
        EXPECT_TRUE(near(rendered.pixel(x, 70), cases[index].bottom));
    }
    expectSamePageAsThePDF(*report, postScript, "postscript-tiff");
}

TEST(ImageDrawingTest, APlacedPDFPageIsDrawnAsVectorsAndTextAsThePDFShowsIt)
{
    std::string source = sourcePDF();
    // The frames keep the proportions of the pages: 300 × 200 for the page as written, 200 × 300
    // once it is turned. The third picture has no pixel checked by itself; the words found and the
    // comparison with the PDF cover it.
    Ref<QLShape> page = pageOfSize(NSMakeSize(595, 842),
        {picture(source, "source", "pdf", NSMakeRect(50, 550, 300, 200), 2),
         picture(withSecondPageTurned(source), "turned", "pdf", NSMakeRect(380, 450, 200, 300), 2),
         // A page number below 1 (an archive without one) shows the first page.
         picture(source, "source", "pdf", NSMakeRect(50, 100, 300, 200), 0)});
    Ref<QLDocumentInfo> report = documentOfPages({page});
    std::string postScript = postScriptOf(*report);
    ASSERT_EQ("", ghostscriptErrors(postScript));

    // Text stays text: the page was not made a picture.
    EXPECT_EQ("second page second page first page", normalizedText(pdfText(postScript)));
    RenderedPage rendered = renderPage(postScript, 1);
    // The first picture begins at x 50, so its band, a third of 300 points, spans x 50 to 150 and
    // y 550 to 750.
    EXPECT_TRUE(near(rendered.pixel(100, 650), {255, 0, 0})) << "the band on the left of the page";
    EXPECT_TRUE(near(rendered.pixel(200, 600), {255, 255, 255})) << "right of the band";
    // Turned clockwise, the band runs along the top.
    EXPECT_TRUE(near(rendered.pixel(480, 700), {255, 0, 0})) << "the band of the turned page";
    // The turned picture spans y 450 to 750 and its band takes the top 100 points, from 650 up, so
    // 700 lies inside it and 500 below it.
    EXPECT_TRUE(near(rendered.pixel(480, 500), {255, 255, 255})) << "below the band of the turned page";
    expectSamePageAsThePDF(*report, postScript, "postscript-pdf-page");
}

TEST(ImageDrawingTest, APictureThatCannotBeReadIsLeftOutOnceWithItsNameAndThePagePrints)
{
    std::string tiff = tiffFile({twoBandTIFF(PHOTOMETRIC_RGB, 8, 3, bytes({200, 40, 40}), bytes({40, 40, 200}))});
    // Pages of which Kids lead back up, and contents of ten times 100 MB of spaces (deflated
    // three times over): refused as PDF output refuses them, before Poppler sees them.
    std::string loop = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                       "2 0 obj\n<< /Type /Pages /Kids [2 0 R] /Count 1 >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n";
    std::string spaces(100 << 20, ' ');
    // Three passes match the three FlateDecode entries of object 4. Expanded once, the stream
    // already holds 104857600 bytes, more than the 67108864 named in the expected message, and the
    // page lists it ten times.
    std::string bomb = deflated(deflated(deflated(spaces)));
    spaces.clear();
    std::string bombSource = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                             "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                             "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents [4 0 R 4 0 R 4 0 R 4 0 R "
                             "4 0 R 4 0 R 4 0 R 4 0 R 4 0 R 4 0 R] >>\nendobj\n"
                             "4 0 obj\n<< /Filter [/FlateDecode /FlateDecode /FlateDecode] /Length " + std::to_string(bomb.size())
                             + " >>\nstream\n" + bomb + "\nendstream\nendobj\ntrailer\n<< /Root 1 0 R >>\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
        int pageNumber;
        const char* reason;
    };
    // The reason is a piece of text that must stand in the same log line as the picture's name.
    // The message for the missing page counts from 0: page 3 was asked for, which is number 2, and
    // the source has pages 0 and 1.
    const Case cases[] = {
        {"cut-tiff", tiff.substr(0, tiff.size() / 2), "tif", 1, ""},
        {"not-a-pdf", "%PDF-1.4\nno objects, no cross-reference table\n", "pdf", 1, "An error occurred while reading PDF file"},
        {"missing-page", sourcePDF(), "pdf", 3, "Page number 2 out of range 0-1 for PDF file"},
        {"bad-jpeg", "\xFF\xD8\xFF\xE0 not a JPEG", "jpg", 1, ""},
        {"page-loop", loop, "pdf", 1, "Pages tree loops"},
        {"bomb", bombSource, "pdf", 1, "exceeds 67108864 bytes"},
        {"no-reader", "\x89PNG\r\n", "png", 1, "no reader for pictures of type \"png\""},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.name);
        NSRect frame = NSMakeRect(50, 50, 100, 100);
        // The same broken picture is placed twice, so a message for every attempt would be counted
        // as two. The blue rectangle comes after both and shows that drawing went on.
        Ref<QLShape> page = pageOfSize(NSMakeSize(300, 200),
            {picture(broken.bytes, broken.name, broken.type, frame, broken.pageNumber),
             picture(broken.bytes, broken.name, broken.type, frame, broken.pageNumber),
             rectangle(NSMakeRect(200, 50, 50, 50), QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 1))});
        // Must exist before the PostScript is made, as the messages are written during that call.
        // A new one for each case keeps the counts apart.
        NSLogCapture log;
        std::string postScript = postScriptOf(*documentOfPages({page}));

        // Told once, by the picture's name, with the reason.
        std::string message = std::string("Error reading ") + broken.name + " : ";
        // The count must be exactly 1, so both silence and a repeated message fail.
        EXPECT_EQ(1, std::count_if(log.lines().begin(), log.lines().end(),
                                   [&](const std::string& line) {
                                       return line.find(message) != std::string::npos
                                              && line.find(broken.reason) != std::string::npos;
                                   }))
            << log.text();
        EXPECT_FALSE(log.contains("(data)")) << log.text();
        ASSERT_EQ("", ghostscriptErrors(postScript));
        RenderedPage rendered = renderPage(postScript, 1);
        EXPECT_TRUE(near(rendered.pixel(100, 100), {255, 255, 255})) << "no picture";
        EXPECT_TRUE(near(rendered.pixel(225, 75), {0, 0, 255})) << "the shape after it";
    }
}

// Transparent pixels of GIF and TIFF pictures show the green box below them, as in the PDF; they
// were drawn in their stored colour (often black). An alpha of at least half paints.
TEST(ImageDrawingTest, TransparentPicturesShowWhatLiesBelowThem)
{
    // 8 × 8: the top four rows index 0 (black, transparent), the bottom four index 1 (red); the
    // palette repeats black as index 2, which stays opaque in the bottom-right quarter.
    GIFFixture gif;
    gif.width = 8;
    gif.height = 8;
    gif.codeSize = 2;
    // Four entries of three bytes, matching the 2-bit codes: black, red, black, white. The second
    // black catches a reader that finds transparent pixels by colour instead of by index, for it
    // would let the green box through at the bottom right.
    gif.globalColorMap = bytes({0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255});
    gif.transparentIndex = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            gif.pixels += static_cast<char>(row < 4 ? 0 : column < 4 ? 1 : 2);
    // The fourth sample is the extra one. Its type tells the reader whether the colours are stored
    // as they are or already multiplied by the alpha.
    auto withAlpha = [](unsigned extraSampleType, const std::string& top, const std::string& bottom) {
        TIFFFixturePage page = twoBandTIFF(PHOTOMETRIC_RGB, 8, 4, top, bottom);
        page.extraSamples = 1;
        page.extraSampleType = extraSampleType;
        return page;
    };
    struct Case {
        const char* name;
        std::string file;
        const char* type;
        std::array<int, 3> top;
        std::array<int, 3> bottomLeft;
        std::array<int, 3> bottomRight;
    };
    const std::array<int, 3> green {0, 200, 0};
    // An alpha of 200 is above half, so the stored colour is expected at full strength and not
    // mixed with the green below; the premultiplied one is first divided by its alpha. An alpha of
    // 0 or 40 is below half and leaves the box visible.
    const Case cases[] = {
        {"gif", gifFile(gif), "gif", green, {255, 0, 0}, {0, 0, 0}},
        {"alpha", tiffFile({withAlpha(EXTRASAMPLE_UNASSALPHA, bytes({0, 0, 0, 0}), bytes({40, 40, 200, 200}))}), "tif",
         green, {40, 40, 200}, {40, 40, 200}},
        // Colours multiplied by their alpha: 80 of 200 is 102 of 255; an alpha below half paints nothing.
        {"premultiplied", tiffFile({withAlpha(EXTRASAMPLE_ASSOCALPHA, bytes({0, 0, 0, 40}), bytes({80, 80, 200, 200}))}),
         "tif", green, {102, 102, 255}, {102, 102, 255}},
    };
    Ref<QLShape> page = pageOfSize(NSMakeSize(400, 200), {});
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        NSRect frame = NSMakeRect(20 + 120 * static_cast<float>(index), 50, 80, 80);
        // The box is added before the picture and in the same frame, so it lies beneath it and
        // shows wherever the picture does not paint.
        page->addChild(rectangle(frame, QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 200 / 255.0f, 0, 1)));
        page->addChild(picture(cases[index].file, cases[index].name, cases[index].type, frame));
    }
    Ref<QLDocumentInfo> report = documentOfPages({page});
    std::string postScript = postScriptOf(*report);
    ASSERT_EQ("", ghostscriptErrors(postScript));
    // Masked images belong to LanguageLevel 3 of PostScript, so the document has to declare that
    // level.
    EXPECT_NE(std::string::npos, postScript.find("%%LanguageLevel: 3\n"));

    RenderedPage rendered = renderPage(postScript, 1);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].name);
        // Left edge of the frame: 20, 140 and 260. The samples 20 and 60 points further right fall
        // in the left and right halves of the 80-point picture, which only the GIF fills
        // differently.
        int left = 20 + 120 * static_cast<int>(index);
        EXPECT_TRUE(near(rendered.pixel(left + 40, 110), cases[index].top));
        EXPECT_TRUE(near(rendered.pixel(left + 20, 70), cases[index].bottomLeft));
        EXPECT_TRUE(near(rendered.pixel(left + 60, 70), cases[index].bottomRight));
    }
    expectSamePageAsThePDF(*report, postScript, "postscript-transparency");
}
