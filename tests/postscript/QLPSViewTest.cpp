#include "tests/postscript/PostScriptTestSupport.h"

#include "tests/support/FakePrinter.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TestSupport.h"

#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLOval.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSPrintInfo.h"

#include <filesystem>

namespace {

// Three pages of different size and font: upright, wide and small. Each call builds a new
// document, so a test can compare the output of two separate reports.
Ref<QLDocumentInfo> threePageReport()
{
    return documentOfPages({pageOfSize(NSMakeSize(595, 842), {textInBox("First page of the report", NSMakeRect(72, 700, 300, 20))}),
                            pageOfSize(NSMakeSize(842, 595), {textInBox("Second page, turned", NSMakeRect(72, 500, 300, 20), "Times-Roman")}),
                            pageOfSize(NSMakeSize(300, 200), {textInBox("Third page", NSMakeRect(20, 150, 200, 20), "Courier")})});
}

// The pixel string must hold width times height times three bytes. JPEG is lossy, so colours read
// back later are compared with a tolerance.
Ref<QLImage> imageOfJPEG(NSRect frame, const std::string& pixels, unsigned width, unsigned height)
{
    JPEGFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.pixels = pixels;
    Ref<QLImage> image = make<QLImage>();
    image->setBounds(frame);
    image->setImageData(QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(jpegFile(fixture)), *"square"_ns,
                                                               *"jpg"_ns));
    return image;
}

// The count is in pixels, not bytes: 64 gives a string of 192 bytes, enough for an 8 by 8 picture.
std::string solidPixels(unsigned count, std::array<char, 3> rgb)
{
    std::string pixels;
    for (unsigned index = 0; index < count; ++index)
        pixels.append(rgb.data(), 3);
    return pixels;
}

// Each channel must lie within the tolerance by itself, and a difference equal to it still passes.
// With 40, a channel of 215 matches 255 but 214 does not.
bool near(std::array<int, 3> pixel, std::array<int, 3> expected, int tolerance = 40)
{
    for (int index = 0; index < 3; ++index)
        if (std::abs(pixel[index] - expected[index]) > tolerance)
            return false;
    return true;
}

const std::array<int, 3> kWhite = {255, 255, 255};

} // namespace

TEST(QLPSViewTest, ThreePagesReadCleanlyEachOnItsOwnPaper)
{
    Ref<QLDocumentInfo> report = threePageReport();
    std::string postScript = postScriptOf(*report);

    EXPECT_EQ("", ghostscriptErrors(postScript));
    // The line end belongs to the search text, so a count such as 30 would not match.
    EXPECT_NE(std::string::npos, postScript.find("%%Pages: 3\n"));
    // Pages are drawn upright on paper of their own size: a converter that turns pages by their
    // orientation comments must leave the wide page as it is.
    EXPECT_NE(std::string::npos, postScript.find("%%Orientation: Portrait\n"));
    EXPECT_EQ(std::string::npos, postScript.find("Landscape"));
    std::vector<PDFPageBox> pages = pdfPageBoxes(postScript, PageTurning::AsConvertersDo);
    // The loop indexes the three expected sizes by page, so the count has to be right first.
    ASSERT_EQ(3u, pages.size());
    // In page order. Width 842 with rotation 0 tells a page that is really wide from an upright
    // one that was turned.
    const std::array<std::pair<double, double>, 3> sizes = {{{595, 842}, {842, 595}, {300, 200}}};
    for (std::size_t index = 0; index < pages.size(); ++index) {
        EXPECT_NEAR(sizes[index].first, pages[index].width, 1) << index;
        EXPECT_NEAR(sizes[index].second, pages[index].height, 1) << index;
        EXPECT_EQ(0, pages[index].rotation) << index;
    }
}

TEST(QLPSViewTest, TextIsTheTextOfThePDF)
{
    Ref<QLDocumentInfo> report = threePageReport();
    std::string pdf(ql::pdf::PDFData(*report)->view());
    // The same report goes through both writers, and both texts are normalized before the
    // comparison. The literal text checked as well keeps two empty or equally wrong results from
    // passing.
    std::string fromPostScript = normalizedText(pdfText(postScriptOf(*report)));

    EXPECT_EQ(textOfPDF(pdf), fromPostScript);
    EXPECT_EQ("First page of the report Second page, turned Third page", fromPostScript);
}

TEST(QLPSViewTest, ShapesAppearWhereTheyAreOnTheRenderedPage)
{
    // Bounds of height 0 give a horizontal line from (50, 600) to (250, 600). It is sampled at its
    // middle, (150, 600).
    Ref<QLShape> line = make<QLLine>();
    line->setBounds(NSMakeRect(50, 600, 200, 0));
    line->setLineWidth(4);
    Ref<QLShape> oval = make<QLOval>();
    oval->setBounds(NSMakeRect(350, 700, 100, 80));
    oval->setColor(QLColor::colorWithDeviceCyanMagentaYellowBlackAlpha(1, 0, 0, 0, 1));
    oval->setDrawsFill(true);
    oval->setDrawsStroke(false);
    Ref<QLShape> page = pageOfSize(NSMakeSize(595, 842),
        {rectangle(NSMakeRect(50, 700, 100, 80), QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1)),
         rectangle(NSMakeRect(200, 700, 100, 80), nullptr, QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 1), 6),
         oval, line,
         imageOfJPEG(NSMakeRect(400, 450, 100, 100), solidPixels(64, {0, char(200), 0}), 8, 8),
         textInBox("Underlined words", NSMakeRect(50, 500, 300, 40), "Helvetica", 24, true),
         textInBox("Shown line\nCut line\nCut line", NSMakeRect(50, 300, 300, 40), "Helvetica", 24)});
    std::string postScript = postScriptOf(*documentOfPages({page}));
    ASSERT_EQ("", ghostscriptErrors(postScript));
    keepPageImage(postScript, 1, "postscript-shapes");
    RenderedPage rendered = renderPage(postScript, 1);

    // Fill, stroke (its inside stays white), CMYK fill, line.
    EXPECT_TRUE(near(rendered.pixel(100, 740), {255, 0, 0})) << "filled rectangle";
    // The sample lies on the left edge of the frame, x = 200, and the next one at the frame's
    // centre, which must show paper.
    EXPECT_TRUE(near(rendered.pixel(200, 740), {0, 0, 255})) << "stroked edge";
    EXPECT_TRUE(near(rendered.pixel(250, 740), kWhite)) << "inside of the stroked rectangle";
    std::array<int, 3> cyan = rendered.pixel(400, 740);
    // Ranges are used instead of one exact colour, because the RGB shown for pure cyan depends on
    // the renderer's conversion.
    EXPECT_TRUE(cyan[0] < 60 && cyan[1] > 120 && cyan[2] > 200) << "CMYK oval";
    // This point is inside the oval's bounds but off the curve. From the centre (400, 740) with
    // half-axes 50 and 40, (48/50)² + (38/40)² is about 1.82, more than 1. An oval drawn as a
    // rectangle would colour it.
    EXPECT_TRUE(near(rendered.pixel(352, 702), kWhite)) << "outside the oval's curve";
    // The ink values must reach the PostScript as CMYK and not as converted RGB.
    EXPECT_NE(std::string::npos, postScript.find("1 0 0 0 k\n"));
    EXPECT_TRUE(near(rendered.pixel(150, 600), {0, 0, 0})) << "line";
    // The picture fills its bounds.
    EXPECT_TRUE(near(rendered.pixel(450, 500), {0, 200, 0})) << "image";
    EXPECT_TRUE(near(rendered.pixel(398, 500), kWhite)) << "left of the image";
    // The underline runs below the baseline under the whole text.
    bool underlineFound = false;
    // Tries each row of the text box. Samples at x = 60, 70 and so on to 190 make 14, and all must
    // be dark in one row. A row through the letters has gaps between them, so it is the underline
    // that can meet this.
    for (int y = 500; y < 540 && !underlineFound; ++y) {
        int dark = 0;
        for (int x = 60; x < 200; x += 10)
            dark += near(rendered.pixel(x, y), {0, 0, 0}, 80) ? 1 : 0;
        underlineFound = dark == 14;
    }
    EXPECT_TRUE(underlineFound) << "an unbroken underline";
    // Only the first line fits the box: nothing shows below it.
    bool inkBelowBox = false;
    // The box ends at y = 300. The scan starts two units lower, and its tolerance of 10 catches
    // even faint traces of a cut line.
    for (int y = 240; y < 298; ++y)
        for (int x = 50; x < 350; x += 2)
            inkBelowBox = inkBelowBox || !near(rendered.pixel(x, y), kWhite, 10);
    EXPECT_FALSE(inkBelowBox);
    std::string text = normalizedText(pdfText(postScript));
    EXPECT_NE(std::string::npos, text.find("Shown line"));
    // The lines that do not fit must be missing from the text itself, not just hidden from view.
    EXPECT_EQ(std::string::npos, text.find("Cut line"));
}

TEST(QLPSViewTest, FragmentsOfOneFontSelectItOnce)
{
    Ref<QLShape> page = pageOfSize(NSMakeSize(300, 200), {textInBox("one two\nthree four\nfive", NSMakeRect(10, 10, 200, 150))});
    std::string postScript = postScriptOf(*documentOfPages({page}));
    std::size_t selections = 0;
    // Counts the font selections. Moving on by one after a match keeps the search from finding the
    // same one again.
    for (std::size_t at = 0; (at = postScript.find(" sf\n", at)) != std::string::npos; ++at)
        ++selections;
    EXPECT_EQ(1u, selections);
    // The words of all three lines must still come out, so the single selection is not the result
    // of lost text.
    EXPECT_EQ("one two three four five", normalizedText(pdfText(postScript)));
}

TEST(QLPSViewTest, TextThatCannotBeLaidOutIsMarkedAndThePageStillDraws)
{
    // A run without a font cannot be laid out.
    Ref<QLText> broken = make<QLText>();
    broken->setBounds(NSMakeRect(50, 400, 200, 40));
    broken->setAttributedString(NSAttributedString::attributedStringWithString(*"no font"_ns, nullptr));
    Ref<QLShape> page = pageOfSize(NSMakeSize(595, 842),
        {broken, rectangle(NSMakeRect(300, 400, 50, 50), QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1))});
    // Layout happens during the conversion, so the capture must be in place before it.
    NSLogCapture log;
    std::string postScript = postScriptOf(*documentOfPages({page}));

    EXPECT_TRUE(log.contains("Text Layout Error : No font information in string"));
    ASSERT_EQ("", ghostscriptErrors(postScript));
    keepPageImage(postScript, 1, "postscript-layout-error");
    RenderedPage rendered = renderPage(postScript, 1);
    // This is the centre of the broken text's frame. The narrow tolerance separates the grey from
    // both white paper and black ink.
    EXPECT_TRUE(near(rendered.pixel(150, 420), {170, 170, 170}, 12)) << "the grey box";
    EXPECT_TRUE(near(rendered.pixel(325, 425), {255, 0, 0})) << "the shape after the text";
}

TEST(QLPSViewTest, PrintingHandsThePostScriptToTheSpooler)
{
    // The printer makes its folder before TMPDIR changes. The new temporary folder therefore
    // starts empty and shows what printing leaves behind.
    FakePrinter printer;
    std::string temporaryFolder = makeTemporaryDirectory();
    ScopedEnvironment temporary("TMPDIR", temporaryFolder.c_str());
    Ref<NSPrintInfo> shared = NSPrintInfo::sharedPrintInfo();
    // The shared print settings outlast this test. A copy is kept and put back right after
    // printing, ahead of the checks.
    Ref<NSPrintInfo> saved = ref_cast<NSPrintInfo>(shared->copy());
    shared->setPrinterName("Office"_ns.get());
    shared->setCopies(3);
    Ref<QLDocumentInfo> report = threePageReport();

    report->print();
    NSPrintInfo::setSharedPrintInfo(saved);

    EXPECT_EQ((std::vector<std::string> {"-d", "Office", "-n", "3"}), printer.arguments());
    // The job is compared with the output of a second, newly built report, so the PostScript must
    // not vary from one conversion to the next.
    EXPECT_EQ(postScriptOf(*threePageReport()), printer.job());
    EXPECT_TRUE(std::filesystem::is_empty(temporaryFolder));
    std::filesystem::remove_all(temporaryFolder);
}

TEST(QLPSViewTest, AFailedPrintJobIsAnError)
{
    // The print command exits with status 1, which print() must turn into an exception.
    FakePrinter printer(1);
    Ref<QLDocumentInfo> report = threePageReport();
    NSLogCapture log;
    EXPECT_THROW(report->print(), NSException);
}

TEST(QLPSViewTest, BundleIsLoadedOnceForTwoRequests)
{
    Ref<QLDocumentInfo> report = threePageReport();
    // Called to get the bundle loaded; the result is not needed. The assertion after it makes sure
    // there is a loaded bundle for the second request to find.
    postScriptOf(*report);
    ASSERT_TRUE(NSClassFromString("QLPSView"));
    // Moving the framework away shows whether the second request looks for the bundle again.
    ScopedEnvironment elsewhere("QUILLORA_FRAMEWORK_PATH", "/nonexistent/Quillora.framework");
    EXPECT_NO_THROW(QLDocumentInfo::loadPostScriptBundle());
}
