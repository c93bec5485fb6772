// The HTML of a report as a browser shows it: headless chromium prints it to PDF, and each printed
// page holds the same texts in the same order as the same page of the report's own PDF.
#include "tests/engine/html/HTMLTestSupport.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLColor.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "engine/model/QLRect.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSNumber.h"
#include "engine/report/Quillora.h"
#include "platform/foundation/NSData.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PostScriptTools.h"
#include "platform/foundation/NSLog.h"

#include <tiffio.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Looks for the program's name in each folder of PATH and tests that it exists, not that it can be
// run. Empty entries are passed over, and an unset PATH counts as an empty one, so the answer is
// then false.
bool isOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && fs::exists(fs::path(folder) / program))
            return true;
    return false;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on file
// before a program started afterwards opens it. Binary mode keeps PDF bytes from being changed as
// line ends.
void writeFile(const fs::path& path, const NSData& data)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.bytes()),
                                                static_cast<std::streamsize>(data.length()));
}

// Reads the number after the six characters of "Pages:"; atoi skips the blanks between. Without
// that label, as when pdfinfo cannot read the file, the result is -1, which matches no expected
// count.
int pageCount(const fs::path& pdf)
{
    ProgramResult info = runProgram({"pdfinfo", pdf.string()});
    std::size_t at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 6);
}

// The words of one page, separated by single spaces.
std::string pageWords(const fs::path& pdf, int page)
{
    // The same number as first and last page limits the output to that page, and the closing "-"
    // sends it to standard output instead of a file.
    ProgramResult text = runProgram({"pdftotext", "-q", "-enc", "UTF-8", "-f", std::to_string(page), "-l",
                                     std::to_string(page), pdf.string(), "-"});
    // Reading word by word drops line ends, column gaps and the form feed that ends a page, so two
    // printouts compare equal when their words and order agree, whatever the spacing.
    std::istringstream stream(text.output);
    std::string words;
    std::string word;
    while (stream >> word)
        words += (words.empty() ? "" : " ") + word;
    return words;
}

// Three pages: a title with page references, a row of two texts, a group of texts in a framed
// box, non-ASCII text and a footer, each page with its own words.
Ref<QLDocumentInfo> threePageTemplate()
{
    // A different name on each page makes a text that slips onto a neighbouring page show up as a
    // wrong word.
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    Ref<NSMutableArray> pages = NSMutableArray::array();
    for (const char* name : names) {
        std::string word = name;
        Ref<QLShape> frame = make<QLRect>();
        frame->setBounds(NSMakeRect(72, 480, 468, 170));
        Ref<QLShape> group = containerWithChildren(NSMakeRect(72, 480, 468, 170),
                                                   {htmlTestText("Nested first " + word, NSMakeRect(90, 610, 300, 20)),
                                                    htmlTestText("Nested second " + word, NSMakeRect(90, 560, 300, 20))});
        // The placeholders must come out as numbers, "page 1 of 3" on the first page. The
        // ampersand and angle brackets would be taken for markup if the HTML did not escape them,
        // and the two accented letters are written as UTF-8 bytes.
        pages->addObject(pageWithChildren({htmlTestText("Report " + word + " page @Page@ of @PageMax@", NSMakeRect(72, 730, 400, 20)),
                                           htmlTestText("Region " + word, NSMakeRect(72, 690, 200, 20)),
                                           htmlTestText("Total " + word, NSMakeRect(380, 690, 150, 20)), frame, group,
                                           htmlTestText("Z\xC3\xBCrich & <Gen\xC3\xA8ve>", NSMakeRect(72, 300, 300, 20)),
                                           htmlTestText("Footer " + word, NSMakeRect(72, 40, 300, 20))}));
    }
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->setPages(pages);
    return document;
}

TEST(HTMLInBrowser, EachPrintedPageShowsThePDFPagesTexts)
{
    if (!isOnPath("chromium"))
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    fs::path folder = makeTemporaryDirectory();
    std::string templatePath = (folder / "Pages.rpt").string();
    // The template goes to disk first because both reports are made from its path; they therefore
    // start from the same stored document.
    QLArchiver::archiver()->writeObjectToFilePackage(threePageTemplate().get(), *NSString::stringWithUTF8String(templatePath));
    Ref<NSString> path = NSString::stringWithUTF8String(templatePath);
    writeFile(folder / "report.pdf", *Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(path.get(), nullptr, nullptr));
    writeFile(folder / "report.html", *Quillora::HTMLReportWithTemplateNameOrPathObjectsUserInfo(path.get(), nullptr, nullptr));

    // The header and footer are turned off because the browser would otherwise print a date, title
    // and address in the margins, and those words would join the page's own. The profile lies in
    // the test's folder, which keeps a user's settings out of the run.
    ProgramResult browser = runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                                        "--user-data-dir=" + (folder / "profile").string(),
                                        "--print-to-pdf=" + (folder / "browser.pdf").string(),
                                        "file://" + (folder / "report.html").string()});
    // The steps after this read the file, so the test stops here if there is none, showing what
    // the browser wrote.
    ASSERT_TRUE(fs::exists(folder / "browser.pdf")) << browser.output;

    // Both counts are settled before pages are compared by number, since one page more or less
    // would shift the rest.
    ASSERT_EQ(pageCount(folder / "report.pdf"), 3);
    ASSERT_EQ(pageCount(folder / "browser.pdf"), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        std::string expected = pageWords(folder / "report.pdf", page);
        // The report's own PDF is checked against a fixed text first: two printouts that were both
        // empty, or both kept the placeholders, would otherwise agree.
        EXPECT_NE(expected.find("page " + std::to_string(page) + " of 3"), std::string::npos) << expected;
        EXPECT_EQ(pageWords(folder / "browser.pdf", page), expected);
    }
}

// A word as pdftotext places it, in points from the page's top left.
struct PlacedWord {
    // Kept as pdftotext writes it, with characters such as the ampersand still in their escaped
    // form. Both printouts are read this way, so their words stay comparable.
    std::string text;
    double xMin;
    // The y values grow downward, unlike those of the frames given to shapes: yMin is a word's
    // upper edge and yMax its lower.
    double yMin;
    double xMax;
    double yMax;
};

struct PrintedPage {
    double width = 0;
    double height = 0;
    std::vector<PlacedWord> words;
};

// Every page of the PDF with its size and its words' boxes.
std::vector<PrintedPage> printedPages(const fs::path& pdf)
{
    ProgramResult text = runProgram({"pdftotext", "-q", "-bbox", "-enc", "UTF-8", pdf.string(), "-"});
    std::vector<PrintedPage> pages;
    // The patterns expect the attributes in this order and are compiled once. Word coordinates may
    // carry a minus sign, as a word can begin outside the page.
    static const std::regex page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">");
    static const std::regex word("<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>");
    std::istringstream lines(text.output);
    // A page line opens a new record and the word lines after it go to the latest one, so the
    // order of lines decides which page a word belongs to. Lines that match neither pattern are
    // skipped; if none match, the result is empty and the caller's page count fails.
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, page))
            pages.push_back({std::stod(match[1]), std::stod(match[2]), {}});
        else if (std::regex_search(line, match, word) && !pages.empty())
            pages.back().words.push_back({match[5], std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4])});
    }
    return pages;
}

// Joins the runs in the order given into one attributed string, so a change of font or underline
// can fall in the middle of a line. A single pair gives evenly styled text.
Ref<QLText> textWithAttributes(NSRect frame, const std::vector<std::pair<std::string, Ref<NSDictionary>>>& runs)
{
    Ref<QLText> text = make<QLText>();
    text->setBounds(frame);
    Ref<NSMutableAttributedString> string = make<NSMutableAttributedString>();
    for (const auto& [characters, attributes] : runs)
        string->appendAttributedString(*make<NSAttributedString>(NSString::stringWithUTF8String(characters), attributes));
    text->setAttributedString(string);
    return text;
}

// The font is always set, while style and underline get a key only when asked for. Without them
// the dictionary has no such entry at all, and the layout uses what it does for plain text.
Ref<NSDictionary> fontAttributes(const char* name, float size, Ref<QLParagraphStyle> style = nullptr, bool underlined = false)
{
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(htmlTestFont(name, size), "NSFont");
    if (style)
        attributes->setObjectForKey(style, "NSParagraphStyle");
    if (underlined)
        attributes->setObjectForKey(NSNumber::numberWithInt(1), "NSUnderline");
    return attributes;
}

struct PrintCase {
    const char* name;
    // Called later, when the document is put together. The lambdas hold the styles and the
    // paragraph by reference, so they may be called only while those locals of the test exist.
    std::function<Ref<QLShape>()> page;
};

// Each case is one page; the browser's printout of the HTML must show each page at the PDF's
// size, with the PDF's words in the PDF's places (boxes within a point and a half, line pitch
// within half a point): line spacing, clipping, alignment, indents, tabs and sizes carried.
TEST(HTMLInBrowser, PrintedPagesMatchThePDFsSizesAndPlaces)
{
    if (!isOnPath("chromium"))
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    Ref<QLParagraphStyle> indented = make<QLParagraphStyle>(0, 6, 24, 0, 40, 0, 0, nullptr);
    // The 1 in seventh place is the only number here that is not zero, and so the one that asks
    // for right alignment.
    Ref<QLParagraphStyle> right = make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, 1, nullptr);
    // Long enough to break into several lines in the boxes below, so a different line break moves
    // words far beyond the allowance.
    const std::string paragraph = "The conditions of this offer hold for thirty days from the date above; prices are in "
                                  "dollars and exclude the taxes of the buyer's state.";
    const std::vector<PrintCase> cases = {
        {"wrapping text in three sizes",
         [&] {
             // Three fonts at 9, 14 and 11 points give three line pitches on one page. The first
             // two boxes stand side by side, from x 72 to 292 and from 320 to 540, so their lines
             // share heights without touching.
             return pageWithChildren({textWithAttributes(NSMakeRect(72, 600, 220, 150), {{paragraph, fontAttributes("Times-Roman", 9)}}),
                                      textWithAttributes(NSMakeRect(320, 500, 220, 250), {{paragraph, fontAttributes("Helvetica", 14)}}),
                                      textWithAttributes(NSMakeRect(72, 300, 220, 150), {{paragraph, fontAttributes("Courier", 11)}})});
         }},
        {"indents, paragraph spacing, tabs, underline, right alignment",
         [&] {
             // The paragraph stands twice, so the gap between paragraphs shows as well as the
             // indents. The tab row gets no style and so tests the stops used without one, and the
             // underlined text changes size and font within its line.
             return pageWithChildren({textWithAttributes(NSMakeRect(72, 550, 300, 200),
                                                         {{paragraph + "\n" + paragraph, fontAttributes("Helvetica", 10, indented)}}),
                                      textWithAttributes(NSMakeRect(72, 400, 400, 40),
                                                         {{"Item\tQty\tPrice\tTotal", fontAttributes("Helvetica", 10)}}),
                                      textWithAttributes(NSMakeRect(72, 300, 400, 40),
                                                         {{"Underlined ", fontAttributes("Helvetica", 12, nullptr, true)},
                                                          {"words", fontAttributes("Helvetica-Bold", 16)}}),
                                      textWithAttributes(NSMakeRect(300, 200, 200, 30), {{"Total 1,097.78", fontAttributes("Helvetica", 12, right)}})});
         }},
        {"vertical alignment and a clipped long value",
         [&] {
             // Both boxes have the same y and the same height of 100, so the two lines differ in
             // height on the page only through their alignment, 2 for the bottom and 1 for the
             // middle.
             Ref<QLText> bottom = textWithAttributes(NSMakeRect(72, 600, 200, 100), {{"Bottom aligned", fontAttributes("Helvetica", 12)}});
             bottom->setVerticalAlignment(2);
             Ref<QLText> middle = textWithAttributes(NSMakeRect(300, 600, 200, 100), {{"Middle aligned", fontAttributes("Helvetica", 12)}});
             middle->setVerticalAlignment(1);
             // The long name cannot fit one line of 120 points. The label's box ends at y 390, ten
             // points under the name's box, so lines that ran on past the bottom would land on it.
             return pageWithChildren({bottom, middle,
                                      textWithAttributes(NSMakeRect(72, 400, 120, 30),
                                                         {{"Bartholomew Fitzgerald-Montgomery of Little Snoring", fontAttributes("Helvetica", 12)}}),
                                      textWithAttributes(NSMakeRect(72, 360, 120, 30), {{"Next label", fontAttributes("Helvetica", 12)}})});
         }},
        // The layout joins "fi" and "fl" into one glyph, narrower than the letters apart in Times.
        {"ligatures",
         [&] {
             // Large type makes the width lost by each joined pair count, and several of them in
             // one line add up in the places of the later words.
             return pageWithChildren({textWithAttributes(NSMakeRect(72, 560, 480, 100),
                                                         {{"The fifty flat files of the final official figures",
                                                           fontAttributes("Times-Roman", 28)}})});
         }},
        {"a landscape page",
         [&] {
             Ref<QLShape> page = pageWithChildren({textWithAttributes(NSMakeRect(72, 500, 500, 40), {{"Landscape heading", fontAttributes("Helvetica-Bold", 20)}})});
             // Replaces the bounds the page was made with by 792 × 612, wider than high. Since it
             // shares the document with the other cases, the HTML has to carry a size for each
             // page rather than one for all.
             page->setBounds(NSMakeRect(0, 0, 792, 612));
             return page;
         }},
    };
    // Pages are added in the order of the cases, so one index later finds a case, its PDF page and
    // its browser page. That holds while each case fills exactly one page, which the two counts
    // below make sure of.
    Ref<NSMutableArray> pages = NSMutableArray::array();
    for (const PrintCase& printCase : cases)
        pages->addObject(printCase.page());
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->setPages(pages);
    fs::path folder = makeTemporaryDirectory();
    std::string templatePath = (folder / "Cases.rpt").string();
    QLArchiver::archiver()->writeObjectToFilePackage(document.get(), *NSString::stringWithUTF8String(templatePath));
    Ref<NSString> path = NSString::stringWithUTF8String(templatePath);
    writeFile(folder / "report.pdf", *Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(path.get(), nullptr, nullptr));
    writeFile(folder / "report.html", *Quillora::HTMLReportWithTemplateNameOrPathObjectsUserInfo(path.get(), nullptr, nullptr));
    ProgramResult browser = runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                                        "--user-data-dir=" + (folder / "profile").string(),
                                        "--print-to-pdf=" + (folder / "browser.pdf").string(),
                                        "file://" + (folder / "report.html").string()});
    ASSERT_TRUE(fs::exists(folder / "browser.pdf")) << browser.output;

    std::vector<PrintedPage> expected = printedPages(folder / "report.pdf");
    std::vector<PrintedPage> printed = printedPages(folder / "browser.pdf");
    ASSERT_EQ(expected.size(), cases.size());
    ASSERT_EQ(printed.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        const PrintedPage& pdf = expected[index];
        const PrintedPage& html = printed[index];
        // Half a point is less than one CSS pixel, which is 0.75 points.
        EXPECT_NEAR(html.width, pdf.width, 0.5);
        EXPECT_NEAR(html.height, pdf.height, 0.5);
        // With equal counts and each browser word used once, the pairing below leaves no word over
        // on either side. It also keeps an extra word in the browser's printout from going
        // unnoticed.
        ASSERT_EQ(html.words.size(), pdf.words.size());
        // The printouts may hold the words in other orders: each word of the PDF is paired with
        // the nearest unpaired one of the same text.
        std::vector<bool> paired(html.words.size());
        // Entry n belongs to word n of the PDF page. The pointers lead into html.words, which must
        // not grow or move while they are in use.
        std::vector<const PlacedWord*> pairs;
        for (const PlacedWord& want : pdf.words) {
            // The size of the list stands for "none found", as no index can reach it.
            std::size_t nearest = html.words.size();
            double distance = INFINITY;
            for (std::size_t at = 0; at < html.words.size(); ++at) {
                // Measured between the lower left corners. Repeated words such as "the" have
                // several candidates, and the distance picks the one on the same line of the same
                // text; those already paired are passed over so that two words never share a
                // partner.
                double apart = std::hypot(html.words[at].xMin - want.xMin, html.words[at].yMax - want.yMax);
                if (!paired[at] && html.words[at].text == want.text && apart < distance) {
                    nearest = at;
                    distance = apart;
                }
            }
            // Ends the whole test, because a missing partner would leave the pairs out of step
            // with the PDF's words.
            ASSERT_LT(nearest, html.words.size()) << want.text << " is not printed";
            paired[nearest] = true;
            pairs.push_back(&html.words[nearest]);
        }
        // Runs after the pairing is complete, since a word is also compared with the one before
        // it. The baseline is taken at 22 hundredths of the box's height above its lower edge: a
        // box from 100 to 110 has it at 110 - 2.2 = 107.8.
        for (std::size_t at = 0; at < pdf.words.size(); ++at) {
            const PlacedWord& want = pdf.words[at];
            const PlacedWord& got = *pairs[at];
            SCOPED_TRACE(want.text);
            EXPECT_NEAR(got.xMin, want.xMin, 1.5);
            // The right edge as well as the left catches letters of another width, which a
            // matching start would hide.
            EXPECT_NEAR(got.xMax, want.xMax, 1.5);
            // The baseline: the boxes' heights follow each file's font metrics.
            EXPECT_NEAR(got.yMax - 0.22 * (got.yMax - got.yMin), want.yMax - 0.22 * (want.yMax - want.yMin), 1.5);
            // Only from one line of a text to the next: boxes of other fonts differ in height.
            const PlacedWord& before = pdf.words[at - (at > 0 ? 1 : 0)];
            // The first word is its own predecessor, which keeps the index in range, and is
            // skipped. So are words on the same line and words whose box height differs from the
            // last. For the rest the steps are compared: 12 points in the PDF and 12.4 in the
            // browser pass, 12.6 does not.
            if (at == 0 || std::fabs(want.yMin - before.yMin) < 0.01
                || std::fabs((want.yMax - want.yMin) - (before.yMax - before.yMin)) > 0.01)
                continue;
            // From one line to the next as far as in the PDF.
            EXPECT_NEAR(got.yMin - pairs[at - 1]->yMin, want.yMin - pdf.words[at - 1].yMin, 0.5);
        }
    }
}

} // namespace

namespace {

// The bytes are handed over as they are with the type that names their format, and nothing here
// checks that they can be read; the test below relies on this for its two unreadable pictures. The
// name is what the log message shows.
Ref<QLImage> pictureShape(const std::string& bytes, const char* name, const char* type, NSRect frame)
{
    Ref<QLImage> image = make<QLImage>();
    image->setBounds(frame);
    image->setImageData(QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(bytes), *NSString::stringWithUTF8String(name),
                                                               *NSString::stringWithUTF8String(type)));
    return image;
}

// Takes values from 0 to 255, zeros included, which a plain C string would end at. The cast keeps
// the bits of values above 127 where char is signed.
std::string byteString(std::initializer_list<int> values)
{
    std::string result;
    for (int value : values)
        result += static_cast<char>(value);
    return result;
}

// An 8 × 8 picture: the top four rows of one pixel, the bottom four of another.
TIFFFixturePage twoBands(unsigned photometric, unsigned samples, const std::string& top, const std::string& bottom)
{
    TIFFFixturePage page;
    page.width = 8;
    page.height = 8;
    page.samplesPerPixel = samples;
    page.photometric = photometric;
    // Top and bottom must each hold as many bytes as there are samples per pixel. Pixel 32 is the
    // first of the fifth row, 4 · 8, so the colour changes exactly halfway down.
    for (int pixel = 0; pixel < 64; ++pixel)
        page.pixels += pixel < 32 ? top : bottom;
    return page;
}

} // namespace

// Pictures print where and as the PDF shows them, over what lies below them where they are
// transparent; each picture is in the document once however often it is shown. A picture the
// browser cannot be given (a placed PDF page, one without a reader) is left out and logged once.
TEST(HTMLInBrowser, PicturesPrintAsThePDFShowsThem)
{
    if (!isOnPath("chromium"))
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    JPEGFixture photo;
    photo.width = 16;
    photo.height = 16;
    // Half of the 256 pixels are the top eight rows, reddish above and bluish below. JPEG is
    // lossy, so these values come back only roughly.
    for (int pixel = 0; pixel < 256; ++pixel)
        photo.pixels += pixel < 128 ? byteString({200, 40, 40}) : byteString({40, 40, 200});
    GIFFixture gif;
    gif.width = 8;
    gif.height = 8;
    gif.codeSize = 2;
    // Four colours of three bytes: black, red, blue, white. Index 0 is the transparent one, so the
    // top half shows what lies below it and never its black; the bottom half uses index 1, red.
    gif.globalColorMap = byteString({0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255});
    gif.transparentIndex = 0;
    for (int pixel = 0; pixel < 64; ++pixel)
        gif.pixels += static_cast<char>(pixel < 32 ? 0 : 1);
    TIFFFixturePage alpha = twoBands(PHOTOMETRIC_RGB, 4, byteString({0, 0, 0, 0}), byteString({40, 40, 200, 255}));
    // Marks the fourth sample as premultiplied alpha, so that it is not taken for a colour. With
    // alpha at 0 or 255 the colours are the same before and after multiplying.
    alpha.extraSamples = 1;
    struct Case {
        const char* name;
        std::string file;
        const char* type;
        // The colours expected on the printed page, after the picture has been laid over the green
        // rectangle, not those stored in the file.
        std::array<int, 3> top;
        std::array<int, 3> bottom;
    };
    const std::array<int, 3> green {0, 200, 0};
    // The transparent top halves of the icon and the alpha picture expect the green below them.
    // For the last picture full cyan is expected as (0, 173, 239), the look of ink on paper; plain
    // subtraction would give (0, 255, 255).
    const Case cases[] = {
        {"photo", jpegFile(photo), "jpg", {200, 40, 40}, {40, 40, 200}},
        {"icon", gifFile(gif), "gif", green, {255, 0, 0}},
        {"alpha", tiffFile({alpha}), "tif", green, {40, 40, 200}},
        {"grey", tiffFile({twoBands(PHOTOMETRIC_MINISBLACK, 1, byteString({40}), byteString({220}))}), "tif", {40, 40, 40},
         {220, 220, 220}},
        {"cmyk", tiffFile({twoBands(PHOTOMETRIC_SEPARATED, 4, byteString({255, 0, 0, 0}), byteString({0, 0, 255, 0}))}), "tif",
         {0, 173, 239}, {255, 242, 0}},
    };
    Ref<QLShape> first = pageWithChildren({});
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        // Frames are 90 wide with gaps of 20. The fifth starts at 40 + 440 = 480 and ends at 570.
        NSRect frame = NSMakeRect(40 + 110 * static_cast<float>(index), 600, 90, 120);
        Ref<QLShape> below = make<QLRect>();
        below->setBounds(frame);
        below->setColor(QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 200 / 255.0f, 0, 1));
        below->setDrawsFill(true);
        below->setDrawsStroke(false);
        // Added before the picture and so drawn beneath it, in the same frame. It has no stroke,
        // so no outline shows around an opaque picture.
        first->addChild(below);
        first->addChild(pictureShape(cases[index].file, cases[index].name, cases[index].type, frame));
    }
    // Just the first bytes of a PDF and, in the next line, of a PNG: enough to name a format, with
    // no picture to draw.
    first->addChild(pictureShape("%PDF-1.4\n", "placed", "pdf", NSMakeRect(40, 300, 100, 100)));
    first->addChild(pictureShape("\x89PNG\r\n", "unread", "png", NSMakeRect(200, 300, 100, 100)));
    // A second call with the same bytes makes this shape, at a larger size, so the single copy in
    // the HTML cannot depend on both pages holding one shape.
    Ref<QLShape> second = pageWithChildren({pictureShape(cases[0].file, "photo", "jpg", NSMakeRect(100, 100, 300, 300))});
    Ref<NSMutableArray> pages = NSMutableArray::array();
    pages->addObject(first);
    pages->addObject(second);
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->setPages(pages);

    fs::path folder = makeTemporaryDirectory();
    // Has to exist before the HTML is made to catch its messages. The log is counted before the
    // PDF is written, so only the HTML's messages count.
    NSLogCapture log;
    std::string html = htmlOf(*document);
    for (const char* name : {"placed", "unread"})
        EXPECT_EQ(1u, occurrences(log.text(), std::string("Error reading ") + name + " : ")) << log.text();
    EXPECT_EQ(1u, occurrences(html, "data:image/jpeg;base64,")) << "the photo once, as its own bytes";
    // The icon, the alpha picture, the grey one and the CMYK one are embedded as PNG; the two
    // unreadable pictures add nothing.
    EXPECT_EQ(4u, occurrences(html, "data:image/png;base64,"));
    std::ofstream(folder / "report.html", std::ios::binary) << html;
    // The view points into data held by a temporary, so it is copied into a string before the
    // statement ends.
    std::string pdf(ql::pdf::PDFData(*document)->view());
    ProgramResult browser = runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                                        "--user-data-dir=" + (folder / "profile").string(),
                                        "--print-to-pdf=" + (folder / "browser.pdf").string(),
                                        "file://" + (folder / "report.html").string()});
    ASSERT_TRUE(fs::exists(folder / "browser.pdf")) << browser.output;
    std::string printed(NSData::dataWithContentsOfFile((folder / "browser.pdf").string())->view());
    // For a person to look at: both printouts.
    if (const char* keep = std::getenv("QUILLORA_SCREENSHOTS")) {
        // Done before the comparisons, so the printouts are there to look at when those fail. The
        // folder must already exist, as copying into a missing one throws.
        fs::copy_file(folder / "browser.pdf", fs::path(keep) / "html-pictures-browser.pdf", fs::copy_options::overwrite_existing);
        std::ofstream(fs::path(keep) / "html-pictures-report.pdf", std::ios::binary) << pdf;
    }
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        RenderedPage shown = renderPDFPage(printed, page);
        RenderedPage expected = renderPDFPage(pdf, page);
        // Compares the whole page with the PDF and lets through a small share of differing pixels,
        // as along edges. Two equally wrong pages would pass, which is why page 1 is also checked
        // against fixed colours.
        EXPECT_LT(differingShare(shown, expected, 64), 0.01);
        if (page == 2)
            continue;
        for (std::size_t index = 0; index < std::size(cases); ++index) {
            SCOPED_TRACE(cases[index].name);
            // The centre of a frame: 40 + 45 = 85 for the first. The frames reach from y 600 to
            // 720, so 690 and 630 lie in the middle of the upper and lower halves, 30 points from
            // the line where the colours meet.
            int middle = 85 + 110 * static_cast<int>(index);
            for (auto [y, colour] : {std::pair {690, cases[index].top}, std::pair {630, cases[index].bottom}}) {
                std::array<int, 3> pixel = shown.pixel(middle, y);
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(pixel[channel], colour[channel], 40) << "at y " << y;
            }
        }
    }
}
