/*
 * Runs drawing calls through a DPSPostScriptContext and checks the PostScript document that comes
 * out. Most tests hand a lambda to onePage, which begins one page, lets the lambda draw and
 * returns the text of endDocument. That text is searched for exact comments and operators, run
 * through Ghostscript for errors, and where the result is visual, rendered or turned back into
 * text. The error check stands before the rendering as an assertion, because pixels of a failed
 * document would say nothing. A context serves one document: after endDocument another beginPage
 * raises.
 */
#include "platform/dps/DPSPostScriptContext.h"

#include "tests/support/PostScriptTools.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFontResources.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Copies the bytes out, since the data is often a temporary returned by endDocument and its view
// would not outlive it.
std::string text(const Ref<NSData>& data)
{
    return std::string(data->view());
}

// The title and font resources are set before the first page. The embedding test builds its own
// context instead, because it must call embedFont on the resources beforehand.
Ref<DPSPostScriptContext> makeContext()
{
    Ref<DPSPostScriptContext> context = make<DPSPostScriptContext>();
    context->setTitle("Test document");
    context->setFontResources(make<TestFontResources>());
    return context;
}

// One page of the given size with its drawing.
template <class Drawing>
std::string onePage(NSSize size, Drawing&& drawing)
{
    Ref<DPSPostScriptContext> context = makeContext();
    context->beginPage({size, DPSPageOrientation::Portrait, ""});
    drawing(*context);
    // The page is still open here: endDocument has to finish it, so a drawing lambda need not and
    // must not end the page itself.
    return text(context->endDocument());
}

// Adds the rectangle to the current path and fills it with the current colour. Since fill empties
// the path, calls can follow one another, but a path left open before a call would be filled along
// with it.
void fillRect(DPSContext& context, float x, float y, float width, float height)
{
    context.moveto(x, y);
    context.lineto(x + width, y);
    context.lineto(x + width, y + height);
    context.lineto(x, y + height);
    context.closepath();
    context.fill();
}

// Each channel may differ by up to 24, which absorbs rounding in the rendering: 127 passes for
// 128. A difference of 25 in a single channel is enough to fail.
bool isColor(std::array<int, 3> pixel, std::array<int, 3> expected)
{
    for (int index = 0; index < 3; ++index)
        if (std::abs(pixel[index] - expected[index]) > 24)
            return false;
    return true;
}

// The colour is the variadic part so that one written with commas in it still arrives whole. The
// page and the coordinates are expanded several times, so pass plain values without side effects.
#define EXPECT_PIXEL(page, x, y, ...) \
    EXPECT_TRUE(isColor((page).pixel(x, y), __VA_ARGS__)) \
        << "pixel (" << (x) << ", " << (y) << ") is " << (page).pixel(x, y)[0] << " " << (page).pixel(x, y)[1] \
        << " " << (page).pixel(x, y)[2]

constexpr std::array<int, 3> kWhite {255, 255, 255};
constexpr std::array<int, 3> kBlack {0, 0, 0};
// Its channels are 35, 31 and 32 away from zero, more than the tolerance of 24, so this black and
// kBlack are never taken for each other.
constexpr std::array<int, 3> kRichBlack {35, 31, 32};
constexpr std::array<int, 3> kRed {255, 0, 0};
constexpr std::array<int, 3> kGreen {0, 255, 0};
constexpr std::array<int, 3> kBlue {0, 0, 255};

} // namespace

TEST(DPSPostScriptContextTest, EachPageHasItsOwnSizeAndOrientation)
{
    Ref<DPSPostScriptContext> context = makeContext();
    // Covers the ways a paper gets its name in the document: the name given, a name made from the
    // size when it is empty (300.5x200), and the name with the size added when it is already in
    // use for another size (Letter_612x792).
    const DPSPageMedia pages[] = {
        {NSMakeSize(595, 842), DPSPageOrientation::Portrait, "A4"},
        {NSMakeSize(792, 612), DPSPageOrientation::Landscape, "Letter"},
        {NSMakeSize(300.5f, 200), DPSPageOrientation::Landscape, ""},
        // The same paper turned round is paper of another size.
        {NSMakeSize(612, 792), DPSPageOrientation::Portrait, "Letter"},
    };
    for (const DPSPageMedia& media : pages) {
        context->beginPage(media);
        context->selectfont("Helvetica", 24);
        context->moveto(20, 20);
        context->show("Page");
        context->endPage();
    }
    std::string postScript = text(context->endDocument());

    EXPECT_EQ("", ghostscriptErrors(postScript));
    // The header must be the very first bytes, so the position is compared with 0 rather than
    // searched for.
    EXPECT_EQ(0u, postScript.find("%!PS-Adobe-3.0\n"));
    // The document's bounding box takes the largest width and the largest height over the pages:
    // 792 from the landscape Letter and 842 from the A4, a size no single page has. The box of a
    // page is in whole points rounded up, so 300.5 is written as 301, while the media line keeps
    // the fraction.
    for (const char* comment : {"%%Pages: 4\n", "%%LanguageLevel: 2\n", "%%BoundingBox: 0 0 792 842\n",
                                "%%Title: Test document\n", "%%DocumentMedia: A4 595 842 0 () ()\n",
                                "%%+ Letter 792 612 0 () ()\n", "%%+ 300.5x200 300.5 200 0 () ()\n",
                                "%%+ Letter_612x792 612 792 0 () ()\n", "%%Page: 4 4\n%%PageMedia: Letter_612x792\n",
                                "%%Page: 2 2\n%%PageMedia: Letter\n%%PageOrientation: Landscape\n"
                                "%%PageBoundingBox: 0 0 792 612\n",
                                "%%PageBoundingBox: 0 0 301 200\n", "%%Trailer\n", "%%EOF\n"}) {
        SCOPED_TRACE(comment);
        EXPECT_NE(std::string::npos, postScript.find(comment));
    }
    // Comments do not set the paper by themselves. The boxes show the sizes the page setup asked
    // for when the document was run.
    std::vector<PDFPageBox> boxes = pdfPageBoxes(postScript);
    ASSERT_EQ(4u, boxes.size());
    EXPECT_EQ(595, boxes[0].width);
    EXPECT_EQ(842, boxes[0].height);
    EXPECT_EQ(792, boxes[1].width);
    EXPECT_EQ(612, boxes[1].height);
    // The fraction may be kept or rounded on the way: 300, 300.5 and 301 all pass.
    EXPECT_NEAR(300.5, boxes[2].width, 0.5);
    EXPECT_EQ(200, boxes[2].height);
    EXPECT_EQ(612, boxes[3].width);
    EXPECT_EQ(792, boxes[3].height);
}

TEST(DPSPostScriptContextTest, FillsStrokesClipsAndColoursPaintWhereTheyShould)
{
    std::string postScript = onePage(NSMakeSize(200, 200), [](DPSContext& context) {
        context.setrgbcolor(1, 0, 0);
        fillRect(context, 10, 10, 40, 40);
        // A blue line 6 wide along y = 100.
        context.setrgbcolor(0, 0, 1);
        context.setlinewidth(6);
        context.moveto(10, 100);
        context.rlineto(180, 0);
        context.stroke();
        // Green through a clip of 100..140 x 10..50 only.
        context.gsave();
        context.moveto(100, 10);
        context.lineto(140, 10);
        context.lineto(140, 50);
        context.lineto(100, 50);
        context.closepath();
        // A clip can only shrink, so the gsave before it and the grestore after the fill are what
        // give the later drawings the whole page again.
        context.clip();
        // In PostScript clip leaves its outline as the current path. Without newpath the rectangle
        // drawn next would be added to that outline.
        context.newpath();
        context.setrgbcolor(0, 1, 0);
        fillRect(context, 0, 0, 200, 200);
        context.grestore();
        // An even-odd ring in CMYK black: its hole stays white.
        const float ring[] = {10, 130, 70, 130, 70, 190, 10, 190, 30, 150, 50, 150, 50, 170, 30, 170};
        // Both squares of the ring run in the same direction, so the winding number in the hole is
        // 2. The nonzero rule would fill the hole; just the even-odd rule leaves it open.
        const unsigned char ringOperators[] = {1, 3, 3, 3, 10, 1, 3, 3, 3, 10};
        context.setcmykcolor(0, 0, 0, 1);
        context.doUserPath({ring, ringOperators}, DPSUserPathAction::UEOFill);
        // A translated, scaled square.
        context.gsave();
        context.translate(150, 150);
        // The scale comes after the translation, so the square from 0 to 10 lands on 150 to 170.
        // The other way round the translation would be doubled too, and the square would start at
        // 300, off the page.
        context.scale(2, 2);
        context.setgray(0);
        fillRect(context, 0, 0, 10, 10);
        context.grestore();
    });
    ASSERT_EQ("", ghostscriptErrors(postScript));
    // Pixels are addressed in page coordinates, one to a point with y going up: (30, 30) lies
    // inside the red square that spans 10 to 50.
    RenderedPage page = renderPage(postScript, 1);
    EXPECT_PIXEL(page, 30, 30, kRed);
    EXPECT_PIXEL(page, 5, 5, kWhite);
    // The line covers 97 to 103, half its width on either side of y = 100, so 101 is blue and 106
    // is paper.
    EXPECT_PIXEL(page, 100, 101, kBlue);
    EXPECT_PIXEL(page, 100, 106, kWhite);
    EXPECT_PIXEL(page, 120, 30, kGreen);
    EXPECT_PIXEL(page, 90, 30, kWhite);
    EXPECT_PIXEL(page, 120, 60, kWhite);
    // CMYK black comes out a little warm through Ghostscript's colour management.
    EXPECT_PIXEL(page, 15, 160, kRichBlack);
    EXPECT_PIXEL(page, 40, 160, kWhite);
    EXPECT_PIXEL(page, 165, 165, kBlack);
    EXPECT_PIXEL(page, 175, 175, kWhite);
    // The four components are written as they were given, not turned into grey or RGB first.
    EXPECT_NE(std::string::npos, postScript.find("0 0 0 1 k\n"));
}

TEST(DPSPostScriptContextTest, TextIsShownInTheNextStepEncodingExceptSymbol)
{
    std::string postScript = onePage(NSMakeSize(400, 100), [](DPSContext& context) {
        context.selectfont("Helvetica", 20);
        context.moveto(10, 60);
        // NEXTSTEP: 0xdd e acute, 0xe1 AE, 0xfb germandbls.
        context.show("Caf\xdd \xe1 \xfb");
        context.selectfont("Symbol", 20);
        context.moveto(10, 20);
        // Symbol keeps the encoding built into it, where these letters are alpha, beta and gamma.
        // Encoding it like a text font would lose the Greek.
        context.show("abg");
    });
    ASSERT_EQ("", ghostscriptErrors(postScript));
    // Fonts are numbered in the order of their first selection. The text font is defined with an
    // encoding vector and Symbol with null in its place.
    EXPECT_NE(std::string::npos, postScript.find("/QLF1 /Helvetica QLEncoding1 QLdefinefont\n"));
    EXPECT_NE(std::string::npos, postScript.find("/QLF2 /Symbol null QLdefinefont\n"));
    EXPECT_NE(std::string::npos, postScript.find("%%DocumentNeededResources: font Helvetica\n%%+ font Symbol\n"));
    // Reading the text back shows that the codes reached the right glyphs: byte 0xdd has to return
    // as é, which the PostScript source alone could not prove.
    std::string shown = pdfText(postScript);
    EXPECT_NE(std::string::npos, shown.find("Café Æ ß")) << shown;
    EXPECT_NE(std::string::npos, shown.find("αβγ")) << shown;
}

TEST(DPSPostScriptContextTest, FontProgramsAreEmbeddedWhenTheResourcesHandThemOver)
{
    Ref<TestFontResources> resources = make<TestFontResources>();
    resources->embedFont("Times-Roman");
    Ref<DPSPostScriptContext> context = make<DPSPostScriptContext>();
    context->setFontResources(resources);
    context->beginPage({NSMakeSize(300, 100), DPSPageOrientation::Portrait, ""});
    context->selectfont("Times-Roman", 30);
    context->moveto(10, 30);
    context->show("Embedded");
    std::string postScript = text(context->endDocument());
    EXPECT_EQ("", ghostscriptErrors(postScript));
    EXPECT_NE(std::string::npos, postScript.find("%%+ font Times-Roman\n"));
    std::size_t resource = postScript.find("%%BeginResource: font Times-Roman\n");
    ASSERT_NE(std::string::npos, resource);
    EXPECT_LT(resource, postScript.find("/FontName /Times-Roman"));
    // An include comment asks whoever prints the document to supply the font, which must not be
    // asked for when its program is already inside.
    EXPECT_EQ(std::string::npos, postScript.find("%%IncludeResource: font Times-Roman"));
    EXPECT_NE(std::string::npos, pdfText(postScript).find("Embedded"));
}

// Alpha is a mask of the pixels at least half opaque (Level 3, said only then): the grey below
// shows through the others.
TEST(DPSPostScriptContextTest, ImagesPaintThroughTheirAlphaAndDropRowPadding)
{
    // 2 x 2 RGBA, rows padded to 12 bytes: red, green at half / blue, white at 127 of 255.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 9, 9, 9, 9,
                                  0, 0, 255, 255, 255, 255, 255, 127, 9, 9, 9, 9};
    // 2 x 1 grey and alpha at 4 bits: black opaque, white transparent.
    const unsigned char greyAlpha[] = {0x0f, 0xf0};
    // 1-bit grey, 2 x 2, rows padded to a byte: black white / white black.
    const unsigned char bits[] = {0b01000000, 0b10000000};
    // CMYK 1 x 1: full cyan.
    const unsigned char cmyk[] = {255, 0, 0, 0};
    std::string postScript = onePage(NSMakeSize(200, 200), [&](DPSContext& context) {
        // The grey lies under the left half, below the two images with alpha. The two opaque
        // images are placed at x = 100 and beyond, on bare paper.
        context.setgray(0.5f);
        fillRect(context, 0, 0, 100, 200);
        // A row is 2 pixels of 4 bytes, 8 in all, and the 4 bytes of 9 up to 12 are padding; read
        // as pixels they would shift the second row. The first row is the top one, so red comes
        // out at (25, 75).
        context.drawBitmap(NSMakeRect(0, 0, 100, 100), {2, 2, 8, 4, true, DPSColor::Space::RGB, 12, rgba});
        context.drawBitmap(NSMakeRect(0, 100, 100, 100), {2, 1, 4, 2, true, DPSColor::Space::Gray, 2, greyAlpha});
        // One row takes the top two bits of its byte: 01 is black then white, 10 is white then
        // black. The other six bits are padding.
        context.drawBitmap(NSMakeRect(100, 100, 100, 100), {2, 2, 1, 1, false, DPSColor::Space::Gray, 1, bits});
        context.drawBitmap(NSMakeRect(100, 0, 50, 50), {1, 1, 8, 4, false, DPSColor::Space::CMYK, 4, cmyk});
    });
    ASSERT_EQ("", ghostscriptErrors(postScript));
    EXPECT_NE(std::string::npos, postScript.find("%%LanguageLevel: 3\n"));
    RenderedPage page = renderPage(postScript, 1);
    EXPECT_PIXEL(page, 25, 75, kRed);
    // Alpha 128 is over the half and paints full green, not a blend with the grey below; white at
    // 127 is just under it and leaves the grey.
    EXPECT_PIXEL(page, 75, 75, kGreen);
    EXPECT_PIXEL(page, 25, 25, kBlue);
    EXPECT_PIXEL(page, 75, 25, (std::array<int, 3> {127, 127, 127}));
    EXPECT_PIXEL(page, 25, 150, kBlack);
    EXPECT_PIXEL(page, 75, 150, (std::array<int, 3> {127, 127, 127}));
    EXPECT_PIXEL(page, 125, 175, kBlack);
    EXPECT_PIXEL(page, 175, 175, kWhite);
    EXPECT_PIXEL(page, 175, 125, kBlack);
    // Full cyan after Ghostscript's conversion from CMYK, not the 0, 255, 255 of plain arithmetic.
    EXPECT_PIXEL(page, 125, 25, (std::array<int, 3> {0, 174, 239}));

    // The same kind of drawing without alpha stays at level 2, so the level depends on what was
    // drawn in this document.
    std::string opaque = onePage(NSMakeSize(100, 100), [&](DPSContext& context) {
        context.drawBitmap(NSMakeRect(0, 0, 100, 100), {1, 1, 8, 4, false, DPSColor::Space::CMYK, 4, cmyk});
    });
    EXPECT_NE(std::string::npos, opaque.find("%%LanguageLevel: 2\n"));
}

// Pages that wait in a temporary file make the same document as pages kept in memory, written
// to a file or to data; the temporary file has no name at any time, and a failed write says why.
TEST(DPSPostScriptContextTest, SpooledPagesMakeTheSameDocumentAndLeaveNoFile)
{
    std::string folder = makeTemporaryDirectory();
    // The output goes into a second directory, because the first one, used as TMPDIR, is checked
    // to be empty after each page.
    std::string path = makeTemporaryDirectory() + "/spooled.ps";
    ScopedEnvironment temporary("TMPDIR", folder.c_str());
    std::vector<unsigned char> samples(64 * 64 * 3);
    for (std::size_t index = 0; index < samples.size(); ++index)
        samples[index] = static_cast<unsigned char>(index * 7);
    auto draw = [&](DPSPostScriptContext& context, bool spools) {
        if (spools)
            context.spoolPages();
        for (int page = 0; page < 3; ++page) {
            // The heights are 300, 301 and 302, so pages that were swapped, lost or repeated in
            // the spool would change the text.
            context.beginPage({NSMakeSize(200, 300 + page), DPSPageOrientation::Portrait, ""});
            context.selectfont("Helvetica", 12);
            context.moveto(20, 20);
            context.show("Page");
            context.drawBitmap(NSMakeRect(10, 50, 100, 100), {64, 64, 8, 3, false, DPSColor::Space::RGB, 64 * 3, samples});
            context.endPage();
            // Looks while the document is still unfinished: a spool file with a name would be
            // listed in the folder now, even if it were removed at the end.
            EXPECT_TRUE(std::filesystem::is_empty(folder));
        }
    };
    Ref<DPSPostScriptContext> inMemory = makeContext();
    draw(*inMemory, false);
    std::string expected = text(inMemory->endDocument());
    // The document kept in memory is the reference and the one run through Ghostscript. The
    // spooled ones are compared with it byte for byte, so they need no run of their own.
    ASSERT_EQ("", ghostscriptErrors(expected));
    EXPECT_NE(std::string::npos, expected.find("%%Pages: 3\n"));

    Ref<DPSPostScriptContext> toData = makeContext();
    draw(*toData, true);
    EXPECT_EQ(expected, text(toData->endDocument()));

    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    Ref<DPSPostScriptContext> toFile = makeContext();
    draw(*toFile, true);
    // Writes to a descriptor that stays the caller's: the test closes it afterwards.
    toFile->endDocumentWritingTo(file);
    ::close(file);
    EXPECT_EQ(expected, NSData::dataWithContentsOfFile(path)->view());
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // On Linux this device opens normally and fails writes with ENOSPC, so the error first appears
    // while the document is being written.
    int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Ref<DPSPostScriptContext> toFullDevice = makeContext();
    draw(*toFullDevice, true);
    EXPECT_RAISES(toFullDevice->endDocumentWritingTo(full), NSFileHandleOperationException, "No space left on device");
    ::close(full);
}

// A colour is left out only when the state already has it: a grestore brings back the colour
// saved, so the same colour set again after it must be written again.
TEST(DPSPostScriptContextTest, ColoursRepeatedAcrossSavedStatesStillPaint)
{
    std::string postScript = onePage(NSMakeSize(100, 100), [](DPSContext& context) {
        context.setgray(0);
        context.gsave();
        context.setrgbcolor(1, 0, 0);
        fillRect(context, 0, 0, 50, 50);
        context.grestore();
        // The red set inside the gsave went with the grestore and the colour is grey 0 again. A
        // context that still remembered red would leave this out, and the square would be black.
        context.setrgbcolor(1, 0, 0);
        fillRect(context, 50, 0, 50, 50);
        context.setrgbcolor(1, 0, 0);
        context.gsave();
        context.setgray(0);
        context.grestore();
        // No colour is set before this fill. It must take the red that the grestore brought back,
        // not the grey set between the two.
        fillRect(context, 0, 50, 50, 50);
        context.gsave();
        context.translate(0, 0);
        // Grey 0 was also the last colour set before the previous grestore, but the state is red
        // now, so it has to be written once more.
        context.setgray(0);
        fillRect(context, 50, 50, 50, 50);
        context.grestore();
    });
    ASSERT_EQ("", ghostscriptErrors(postScript));
    RenderedPage page = renderPage(postScript, 1);
    EXPECT_PIXEL(page, 25, 25, kRed);
    EXPECT_PIXEL(page, 75, 25, kRed);
    EXPECT_PIXEL(page, 25, 75, kRed);
    EXPECT_PIXEL(page, 75, 75, kBlack);
}

TEST(DPSPostScriptContextTest, AlphaZeroPaintsNothingAndOtherAlphaPaintsOpaque)
{
    std::string postScript = onePage(NSMakeSize(100, 100), [](DPSContext& context) {
        context.setgray(0);
        context.setalpha(0);
        fillRect(context, 0, 0, 50, 100);
        context.compositerect(NSMakeRect(0, 0, 50, 100), DPSCompositingOperation::SourceOver);
        context.selectfont("Helvetica", 10);
        context.moveto(5, 5);
        context.show("hidden");
        // A relative line needs a current point. The hidden text before it must therefore still
        // leave one, or Ghostscript would report an error.
        context.rlineto(10, 0);
        // PostScript paint has no partial transparency, so half alpha gives plain black, as the
        // pixel at (75, 50) shows.
        context.setalpha(0.5f);
        context.compositerect(NSMakeRect(50, 0, 50, 100), DPSCompositingOperation::SourceOver);
    });
    ASSERT_EQ("", ghostscriptErrors(postScript));
    RenderedPage page = renderPage(postScript, 1);
    EXPECT_PIXEL(page, 25, 50, kWhite);
    EXPECT_PIXEL(page, 75, 50, kBlack);
    EXPECT_EQ(std::string::npos, pdfText(postScript).find("hidden"));
}

TEST(DPSPostScriptContextTest, EncapsulatedPostScriptIsPlacedAndIsolated)
{
    // A red square over its whole bounding box that leaves an operand and a dictionary behind.
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 10 20 20\n1 0 0 setrgbcolor\n"
                      "10 10 10 10 rectfill 42 5 dict begin /q { } def\nshowpage\n%%EOF";
    std::string postScript = onePage(NSMakeSize(100, 100), [&](DPSContext& context) {
        // Maps the source box, 10 to 20, onto 50 to 90, a scale of 4. The program's showpage must
        // not eject the page, and its dictionary must not stay on the stack, where a later use of
        // the name q would find the empty procedure.
        context.drawEncapsulatedPostScript(NSMakeRect(50, 50, 40, 40), NSMakeRect(10, 10, 10, 10), eps);
        context.setgray(0);
        // Drawn after the program, so it lands on page 1 in the right place only if the graphics
        // state and the page survived.
        fillRect(context, 0, 0, 20, 20);
    });
    ASSERT_EQ("", ghostscriptErrors(postScript));
    RenderedPage page = renderPage(postScript, 1);
    EXPECT_PIXEL(page, 70, 70, kRed);
    EXPECT_PIXEL(page, 45, 70, kWhite);
    EXPECT_PIXEL(page, 10, 10, kBlack);
}

TEST(DPSPostScriptContextTest, HostileFontNamesStayInsideTheirToken)
{
    std::string postScript = onePage(NSMakeSize(100, 100), [](DPSContext& context) {
        context.selectfont("Evil) show (\n%%EOF", 10);
    });
    EXPECT_EQ(std::string::npos, postScript.find("\n%%EOF\n%%"));
    // The parentheses are escaped and the line end becomes \012, so the name stays one string on
    // one line and its %%EOF cannot begin a line.
    EXPECT_NE(std::string::npos, postScript.find("(Evil\\) show \\(\\012%%EOF) cvn"));
    // Looks for the word Error and not for empty output, as Ghostscript may well remark on a font
    // it does not have.
    EXPECT_EQ(std::string::npos, ghostscriptErrors(postScript).find("Error"));
}

TEST(DPSPostScriptContextTest, DrawingOutsideAPageRaises)
{
    Ref<DPSPostScriptContext> context = makeContext();
    EXPECT_RAISES(context->moveto(0, 0), NSInternalInconsistencyException, "PostScript output: drawing outside a page");
    // A page of zero width is refused, and the refusal leaves the context usable: the next
    // beginPage succeeds.
    EXPECT_RAISES(context->beginPage({NSMakeSize(0, 100), DPSPageOrientation::Portrait, ""}),
                  NSInternalInconsistencyException);
    context->beginPage({NSMakeSize(100, 100), DPSPageOrientation::Portrait, ""});
    // Left without its grestore on purpose. endDocument has to finish both the page and the saved
    // state in a form Ghostscript accepts.
    context->gsave();
    std::string postScript = text(context->endDocument());
    EXPECT_EQ(1, context->pageCount());
    EXPECT_EQ("", ghostscriptErrors(postScript));
    EXPECT_RAISES(context->beginPage({NSMakeSize(100, 100), DPSPageOrientation::Portrait, ""}),
                  NSInternalInconsistencyException);
}

TEST(DPSPostScriptContextTest, EmptyDocumentIsValid)
{
    std::string postScript = text(makeContext()->endDocument());
    EXPECT_NE(std::string::npos, postScript.find("%%Pages: 0\n"));
    EXPECT_EQ("", ghostscriptErrors(postScript));
}
