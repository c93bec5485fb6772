/*
 * Writes whole report documents as PDF and examines the result, partly by searching the bytes and
 * partly by running qpdf and the poppler command line tools on a temporary file. The helpers build
 * shapes, styled texts and pages, and sampleDocument joins them into the two-page report that most
 * tests start from. From there the tests take the bytes from PDFDescription, from PDFData, which
 * resolves page numbers first, or from the calls that save to a file. Several expected strings are
 * worked out from the frames in sampleDocument, so a change there has to be carried into the
 * tests.
 */
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLOval.h"
#include "engine/model/QLPolygon.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLText.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

using namespace ql::pdf;

namespace {

// A shape's location is its centre, so the frame's midpoint goes in, not its origin. The frame
// (72, 650, 200, 60) gives the location (172, 680).
template <class Shape>
Ref<Shape> placed(Ref<Shape> shape, NSRect frame)
{
    shape->setLocationX(NSMidX(frame));
    shape->setLocationY(NSMidY(frame));
    shape->setWidth(frame.size.width);
    shape->setHeight(frame.size.height);
    return shape;
}

// Joins the runs into one attributed string, each with its own font. Nothing is put between runs,
// so a caller that wants a space has to include it, as "Hello Helvetica " does.
Ref<QLText> text(NSRect frame, std::vector<std::pair<const char*, Ref<QLFont>>> runs)
{
    Ref<NSMutableAttributedString> string = make<NSMutableAttributedString>();
    for (const auto& [characters, font] : runs) {
        Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
        attributes->setObjectForKey(font, "NSFont");
        string->appendAttributedString(
            *NSAttributedString::attributedStringWithString(*NSString::stringWithUTF8String(characters), attributes));
    }
    Ref<QLText> shape = placed(make<QLText>(), frame);
    shape->setAttributedString(string);
    return shape;
}

Ref<QLShape> page(std::initializer_list<Ref<QLShape>> shapes)
{
    // The root shape covers 612 by 792 points from the origin, and the media box is expected to
    // show exactly these numbers.
    Ref<QLShape> root = placed(QLShape::shape(), NSMakeRect(0, 0, 612, 792));
    for (const Ref<QLShape>& shape : shapes)
        root->addChild(shape);
    return root;
}

// Two pages: every simple element, texts in two standard fonts and one that is embedded when
// the document asks for it, a link to a URL and one to the second page.
Ref<QLDocumentInfo> sampleDocument(unsigned pdfFlags)
{
    Ref<QLRect> box = placed(make<QLRect>(), NSMakeRect(72, 650, 200, 60));
    box->setStrokeColor(QLColor::colorWithCalibratedRedGreenBlueAlpha(0.8f, 0, 0, 1));
    box->setLineWidth(2.5f);
    box->setDrawsFill(true);
    box->setColor(QLColor::colorWithCalibratedWhiteAlpha(0.9f, 1));
    // Parentheses delimit strings in PDF, so this URL shows whether the writer escapes them.
    box->setUrl("http://example.com/(docs)"_ns);
    Ref<QLOval> oval = placed(make<QLOval>(), NSMakeRect(320, 650, 120, 60));
    oval->setDrawsFill(true);
    oval->setColor(QLColor::colorWithDeviceCyanMagentaYellowBlackAlpha(1, 0, 0, 0, 1));
    // A horizontal line has a frame of height 0. The minimum size of one point applies to pages,
    // not to the shapes on them.
    Ref<QLLine> line = placed(make<QLLine>(), NSMakeRect(72, 620, 468, 0));
    Ref<QLPolygon> triangle = placed(make<QLPolygon>(), NSMakeRect(460, 640, 80, 80));
    Ref<QLMutablePath> outline = QLPath::path();
    // The outline is given in the unit square, while the frame carries the real size of 80 by 80.
    outline->moveToPoint(NSMakePoint(0, 0));
    outline->lineToPoint(NSMakePoint(1, 0));
    outline->lineToPoint(NSMakePoint(0.5f, 1));
    outline->closePath();
    triangle->setPath(outline);
    triangle->setColor(QLColor::colorWithDeviceRedGreenBlueAlpha(0, 0.6f, 0, 1));
    Ref<QLText> fonts = text(NSMakeRect(72, 500, 468, 40), {{"Hello Helvetica ", drawingTestFont("Helvetica", 14)},
                                                            {"and Times Bold", drawingTestFont("Times-Bold", 14)}});
    Ref<QLText> embedded = text(NSMakeRect(72, 440, 468, 40), {{"Palatino travels along", drawingTestFont("Palatino-Roman", 12)}});
    Ref<QLRect> next = placed(make<QLRect>(), NSMakeRect(72, 380, 100, 20));
    // The target counts from 1, so the document needs its second page for this link to lead
    // anywhere.
    next->setUrl("Page:2"_ns);
    Ref<QLText> second = text(NSMakeRect(72, 700, 300, 30), {{"Second page", drawingTestFont("Helvetica", 12)}});

    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<NSMutableArray> pages = NSMutableArray::array();
    pages->addObject(page({box, oval, line, triangle, fonts, embedded, next}));
    pages->addObject(page({second}));
    document->setPages(pages);
    document->setPdfFlags(pdfFlags);
    return document;
}

} // namespace

TEST(QLDocumentInfoPDFEncodingTest, ReportsPassThePDFTools)
{
    struct Row {
        unsigned flags;
        bool compressed;
        bool embedded;
    };
    // The two options are independent, so all four combinations are written. With embedding alone,
    // no "/FlateDecode" may appear at all, which means that the font program has to be written
    // uncompressed too.
    const Row rows[] = {{0, false, false}, {PDFCompressOption, true, false}, {PDFEmbedFontsOption, false, true},
                        {PDFEmbedFontsOption | PDFCompressOption, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(formatText("flags %u", row.flags));
        // The data object is a temporary of this statement, so its bytes are copied into a string
        // that the later checks can keep using.
        std::string pdf(PDFDescription(*sampleDocument(row.flags))->view());
        EXPECT_TRUE(hasValidCrossReferences(pdf));
        EXPECT_EQ(row.compressed, pdf.find("/FlateDecode") != std::string::npos);
        std::string path = writeTemporaryFile(pdf, "report.pdf");

        ToolResult check = runTool("qpdf --check " + path);
        EXPECT_EQ(0, check.status) << check.output << check.errors;
        EXPECT_EQ(std::string::npos, check.output.find("WARNING")) << check.output;

        ToolResult text = runTool("pdftotext -layout " + path + " -");
        EXPECT_EQ(0, text.status) << text.errors;
        // The first text crosses a change of font in the middle of a line, so it is found only if
        // both runs are placed on one line with the space between them kept.
        for (const char* shown : {"Hello Helvetica and Times Bold", "Palatino travels along", "Second page"})
            EXPECT_NE(std::string::npos, text.output.find(shown)) << shown << "\n" << text.output;

        ToolResult render = runTool("pdftoppm -r 30 -png " + path + " " + makeTemporaryDirectory() + "/page");
        EXPECT_EQ(0, render.status);
        // A renderer can complain about a page and still exit with 0, so its error output has to
        // be empty as well.
        EXPECT_EQ("", render.errors);

        ToolResult fonts = runTool("pdffonts " + path);
        EXPECT_EQ(0, fonts.status) << fonts.errors;
        std::istringstream lines(fonts.output);
        for (std::string line; std::getline(lines, line);) {
            bool embedded = line.find(" yes ") != std::string::npos;
            // Searching backwards from position 0 tests for a prefix. The space at the end of the
            // name keeps a longer name, such as "Helvetica-Bold", from matching "Helvetica ".
            if (line.rfind("Palatino-Roman ", 0) == 0) {
                EXPECT_EQ(row.embedded, embedded) << fonts.output;
            }
            if (line.rfind("Helvetica ", 0) == 0 || line.rfind("Times-Bold ", 0) == 0) {
                EXPECT_FALSE(embedded) << "standard fonts are never embedded\n" << fonts.output;
            }
        }
        // The trailing space excludes the keys FontFile2 and FontFile3, so this finds Type 1 font
        // programs. Such a program has three sections, hence the three lengths looked for below.
        EXPECT_EQ(row.embedded, pdf.find("/FontFile ") != std::string::npos);
        if (row.embedded) {
            std::string program = objectBody(pdf, referenceAfter(pdf, "/FontFile"));
            for (const char* length : {"/Length1 ", "/Length2 ", "/Length3 "})
                EXPECT_NE(std::string::npos, program.find(length)) << length;
        }
    }
}

TEST(QLDocumentInfoPDFEncodingTest, PagesGetTheirBoxCommentAndLinks)
{
    std::string pdf(PDFDescription(*sampleDocument(0))->view());
    EXPECT_EQ(2u, occurrences(pdf, "/MediaBox [0 0 612 792]\n"));
    // The page comments count from 0, unlike page links and page numbers in texts, which count
    // from 1.
    EXPECT_NE(std::string::npos, pdf.find("\n% ------ page 0 -----\nq\n"));
    EXPECT_NE(std::string::npos, pdf.find("\n% ------ page 1 -----\nq\n"));
    EXPECT_NE(std::string::npos, pdf.find("/URI (http://example.com/\\(docs\\))"));
    // These are the corners of the box in sampleDocument: 72 + 200 = 272 and 650 + 60 = 710.
    EXPECT_NE(std::string::npos, pdf.find("/Rect [72 650 272 710]"));
    EXPECT_NE(std::string::npos, pdf.find("/Creator (Quillora Object Reporting System 1.2)"));
    EXPECT_NE(std::string::npos, pdf.find("/Author ("));
    // The rectangle: stroke colour and width, fill colour, the path, one painting operator.
    EXPECT_NE(std::string::npos, pdf.find("0.8 0 0 RG 2.5 w 0.9 g 72 650 m ")) << pdf;
}

TEST(QLDocumentInfoPDFEncodingTest, DocumentsThatReadersWouldRejectAreRefused)
{
    // Readers reject a file without pages and a page without a size.
    Ref<QLDocumentInfo> empty = make<QLDocumentInfo>();
    empty->setFilename("/templates/Empty.rpt"_ns);
    EXPECT_RAISES(PDFDescription(*empty), NSGenericException, "The report template /templates/Empty.rpt has no pages");
    // A page below a point once got a media box of [0 0 612 0].
    for (float height : {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f, 0.5f}) {
        SCOPED_TRACE(height);
        Ref<QLDocumentInfo> document = sampleDocument(0);
        // The second page is the one changed, so looking at the first page alone would not be
        // enough to refuse the document.
        static_cast<QLShape&>(*document->pages()->objectAtIndex(1)).setHeight(height);
        EXPECT_RAISES(PDFData(*document), NSGenericException);
    }
    // This document has no file name, so the message has to use its substitute text, and here the
    // width is at fault instead of the height.
    Ref<QLDocumentInfo> flat = sampleDocument(0);
    static_cast<QLShape&>(*flat->pages()->objectAtIndex(0)).setWidth(0);
    EXPECT_RAISES(PDFData(*flat), NSGenericException,
                  "The report template (without a file) has a page of width 0 and height 792; pages need to be at least 1 "
                  "point wide and high");
}

TEST(QLDocumentInfoPDFEncodingTest, PDFDataResolvesPageNumbersFirst)
{
    Ref<QLDocumentInfo> document = sampleDocument(0);
    Ref<QLShape> secondPage = static_ref_cast<QLShape>(document->pages()->objectAtIndex(1));
    Ref<QLText> numbered = text(NSMakeRect(72, 100, 300, 30), {{"Page @Page@ of @PageMax@", drawingTestFont("Helvetica", 12)}});
    secondPage->addChild(numbered);
    // The text is registered once for each kind of placeholder it holds: the number of its own
    // page and the total.
    document->addShapeWithPageReference(numbered);
    document->addShapeWithPageMaxReference(numbered);

    // PDFDescription writes the document as it stands, placeholders included. It runs before
    // PDFData so that its output cannot owe anything to the resolving done there.
    ToolResult unresolved = runTool("pdftotext " + writeTemporaryFile(std::string(PDFDescription(*document)->view()), "a.pdf") + " -");
    EXPECT_NE(std::string::npos, unresolved.output.find("Page @Page@ of @PageMax@")) << unresolved.output;
    ToolResult resolved = runTool("pdftotext " + writeTemporaryFile(std::string(PDFData(*document)->view()), "b.pdf") + " -");
    EXPECT_NE(std::string::npos, resolved.output.find("Page 2 of 2")) << resolved.output;
}

TEST(QLDocumentInfoPDFEncodingTest, TheModelReachesTheWriterByName)
{
    Ref<QLDocumentInfo> document = sampleDocument(0);
    ASSERT_TRUE(document->respondsToSelector(SEL("PDFData"))) << "added when the PDF layer registers";
    EXPECT_TRUE(document->respondsToSelector(SEL("writePDF:")));
    Ref<NSData> byName = ref_cast<NSData>(document->performSelector(SEL("PDFData")).objectValue());
    ASSERT_TRUE(byName);
    EXPECT_EQ(0u, byName->view().find("%PDF-1.2\n"));
    // Lengths are compared instead of bytes because the creation date may differ between the two
    // writes. They can agree because the sample has no page placeholders for PDFData to resolve.
    EXPECT_EQ(PDFDescription(*document)->length(), byName->length());
}

TEST(QLDocumentInfoPDFEncodingTest, SavingWritesTheFileOrAnswersNo)
{
    Ref<QLDocumentInfo> document = sampleDocument(PDFCompressOption);
    std::string path = makeTemporaryDirectory() + "/saved.pdf";
    ASSERT_TRUE(savePDFToFile(*document, *NSString::stringWithUTF8String(path)));
    EXPECT_EQ(0u, readFile(path).find("%PDF-1.2\n"));
    // The directory "missing" was never created, so the file cannot be opened. The caller learns
    // this from the result, not from an exception.
    EXPECT_FALSE(savePDFToFile(*document, *NSString::stringWithUTF8String(makeTemporaryDirectory() + "/missing/x.pdf")));
}

// With null as the second argument, writePDF chooses the path itself, returns it and logs it. Two
// calls have to give two different files, so one debugging dump does not overwrite another.
TEST(QLDocumentInfoPDFEncodingTest, DebuggingWriterUsesAFreshPrivateFile)
{
    // The capture has to exist before the writes, since the paths are logged while they run.
    NSLogCapture log;
    Ref<NSString> first = writePDF(*sampleDocument(0), nullptr);
    Ref<NSString> second = writePDF(*sampleDocument(0), nullptr);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->isEqualToString(second.get()));
    for (const Ref<NSString>& path : {first, second}) {
        SCOPED_TRACE(path->UTF8String());
        struct stat status {};
        ASSERT_EQ(0, stat(path->UTF8String().c_str(), &status));
        // The mask drops the file type bits from the mode. What remains has to be 0600: the owner
        // may read and write, nobody else has access.
        EXPECT_EQ(0600u, status.st_mode & 0777);
        EXPECT_EQ(0u, readFile(path->UTF8String()).find("%PDF-1.2\n"));
        EXPECT_TRUE(log.contains(path->UTF8String())) << log.text();
        std::remove(path->UTF8String().c_str());
    }
}

// Pages compressed on worker threads: the file is the same byte for byte whatever the number of
// workers (none, one, several), and every page reads back.
TEST(QLDocumentInfoPDFEncodingTest, TheBytesDoNotDependOnTheNumberOfCompressionWorkers)
{
    Ref<NSMutableArray> pages = NSMutableArray::array();
    // There are far more pages than workers, so each worker has to take several and pages may
    // finish out of order.
    for (int number = 1; number <= 24; ++number) {
        // The number of x's runs from 1 to 7, so that neighbouring pages differ in length: page 6
        // gets seven, page 7 one. The x right after the number also lets the search below tell
        // "Page 1x" from "Page 10xxxx".
        std::string caption = "Page " + std::to_string(number) + std::string(number % 7 + 1, 'x');
        pages->addObject(page({text(NSMakeRect(72, 700, 468, 30), {{caption.c_str(), drawingTestFont("Helvetica", 12)}}),
                               placed(make<QLRect>(), NSMakeRect(72, 600 - number * 10, 100 + number, 20))}));
    }
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->setPages(pages);
    document->setPdfFlags(PDFCompressOption);
    // The creation date may change between two writes.
    auto withoutDate = [](std::string pdf) {
        // Cuts from the key up to the end of its line and leaves the newline. Text without a date
        // is returned unchanged.
        std::size_t date = pdf.find("/CreationDate");
        return date == std::string::npos ? pdf : pdf.erase(date, pdf.find('\n', date) - date);
    };
    std::string first;
    for (const char* workers : {"0", "1", "3"}) {
        SCOPED_TRACE(workers);
        ScopedEnvironment setting("QUILLORA_COMPRESSION_THREADS", workers);
        std::string pdf = withoutDate(std::string(PDFDescription(*document)->view()));
        // The round without workers supplies the reference that the other two are compared with.
        if (first.empty())
            first = pdf;
        EXPECT_EQ(first, pdf);
    }
    EXPECT_NE(std::string::npos, first.find("/FlateDecode"));
    // The tools get a newly written file because removing the date shifts the bytes after it, and
    // the offsets in the cross-reference table would no longer fit.
    std::string path = writeTemporaryFile(std::string(PDFDescription(*document)->view()), "workers.pdf");
    ToolResult check = runTool("qpdf --check " + path);
    EXPECT_EQ(0, check.status) << check.output << check.errors;
    ToolResult text = runTool("pdftotext " + path + " -");
    for (int number = 1; number <= 24; ++number)
        EXPECT_NE(std::string::npos, text.output.find("Page " + std::to_string(number) + "x")) << number;
}
