/*
 * Imports pages of existing PDF files as form XObjects and checks the result at two levels. The
 * direct tests pass a built one-page source through formOf() and compare the form's stream and
 * dictionary entries. The others wrap a source as image data, place it in a document, and examine
 * the written file with qpdf, text extraction or grey values of the rendered page. A page that
 * cannot be imported raises when the importer is called directly, but is logged and left out when
 * a whole document is written.
 */
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLText.h"
#include "engine/pdf/reader/PDFPageImporter.h"
#include "engine/pdf/reader/PDFReader.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFImageTestSupport.h"
#include "tests/engine/pdf/PDFSourceBuilder.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestSupport.h"

#include <zlib.h>

namespace {

// Gives a zlib stream, the format FlateDecode expects. The buffer starts at the worst-case size
// and is cut to the length compress2 reports.
std::string deflated(const std::string& text)
{
    uLongf length = compressBound(text.size());
    std::string bytes(length, '\0');
    compress2(reinterpret_cast<Bytef*>(bytes.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), 9);
    bytes.resize(length);
    return bytes;
}

// A one-page file: catalog 1, pages 2, page 3 with the given entries and the font resource F1
// (object 7), content streams from object 5 on.
std::string onePageSource(const std::string& pageEntries, const std::vector<std::pair<std::string, std::string>>& streams)
{
    PDFSourceBuilder source;
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 7 0 R >> >> " + pageEntries + " >>")
        .object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // Content streams get the numbers 5, 8, 11 and so on. The step of 3 skips object 7, the font;
    // callers must use the same numbers in their /Contents entry.
    for (std::size_t index = 0; index < streams.size(); ++index)
        source.stream(static_cast<int>(5 + index * 3), streams[index].first, streams[index].second);
    source.table("/Size 20 /Root 1 0 R");
    return source.bytes();
}

Ref<PDFReader> readerFor(const std::string& bytes)
{
    Ref<PDFReader> reader = make<PDFReader>();
    reader->initWithData(NSData::dataWithBytes(bytes));
    return reader;
}

// The page index counts from 0 here, while the page numbers given to imageShape count from 1.
Ref<PDFStream> formOf(const std::string& source, PDFFile& file, int page = 0)
{
    Ref<PDFReader> reader = readerFor(source);
    return PDFPageImporter::importerForReaderInFile(*reader, file)->formXObjectForPage(page, *"form"_ns);
}

// A dictionary entry as the file writes it.
std::string entry(const PDFStream& stream, const char* key)
{
    Ref<NSObject> value = stream.dictionary()->objectForKey(key);
    if (!value)
        return "(none)";
    // A file made just for this call is enough, since the entries looked up are names and arrays
    // of numbers.
    Ref<PDFFile> file = makeDatedFile();
    return written([&](NSMutableData& bytes) { ql::pdf::writePDF(*value, *file, bytes); });
}

bool run(const std::vector<std::string>& arguments)
{
    return runProgram(arguments).status == 0;
}

// The test of other producers searches the extracted text for both shown strings, so change them
// together.
constexpr const char* s_twoPagePostScript = R"(%!PS
/Helvetica findfont 24 scalefont setfont
72 700 moveto (Hello from page one) show
showpage
/Times-Roman findfont 18 scalefont setfont
72 650 moveto (Second page text) show
showpage
)";

} // namespace

TEST(PDFPageImporterTest, OneEncodedStreamIsKeptByteForByte)
{
    std::string encoded = deflated("BT /F1 12 Tf 10 50 Td (kept) Tj ET");
    std::string source = onePageSource("/MediaBox [0 0 200 100] /Contents 5 0 R",
                                       {{"/Filter /FlateDecode", encoded}});
    Ref<PDFFile> file = makeDatedFile();
    Ref<PDFStream> form = formOf(source, *file);
    // The data stays deflated, so the form must carry the page's filter along; without it a viewer
    // would read compressed bytes as operators.
    EXPECT_EQ(encoded, std::string(form->data()->view()));
    EXPECT_EQ("/FlateDecode", entry(*form, "Filter"));
    EXPECT_EQ("/form", entry(*form, "Name"));
    EXPECT_EQ("[0 0 200 100]", entry(*form, "BBox"));
    // The form is drawn into a unit square as an image is, so the scale is one over the box size:
    // 1/200 = 0.005 and 1/100 = 0.01.
    EXPECT_EQ("[0.005 0 0 0.01 0 0]", entry(*form, "Matrix"));
}

TEST(PDFPageImporterTest, SeveralStreamsAreDecodedAndJoinedWithoutMergingTokens)
{
    std::string source = onePageSource("/MediaBox [0 0 200 100] /Contents [5 0 R 8 0 R 11 0 R]",
                                       {{"/Filter /FlateDecode", deflated("BT /F1 12 Tf 10 50 Td (one) Tj")},
                                        {"", "ET q"},
                                        {"/Filter [/ASCIIHexDecode]", "51>"}});
    Ref<PDFFile> file = makeDatedFile();
    Ref<PDFStream> form = formOf(source, *file);
    // A line feed goes between the parts, or "Tj" and "ET" would run together as "TjET". The hex
    // digits 51 decode to "Q". As the joined data is plain, the form must have no filter left.
    EXPECT_EQ("BT /F1 12 Tf 10 50 Td (one) Tj\nET q\nQ", std::string(form->data()->view()));
    EXPECT_EQ("(none)", entry(*form, "Filter"));
}

TEST(PDFPageImporterTest, BoxAndRotationMapThePageOntoTheUnitSquare)
{
    // A matrix [a b c d e f] takes (x, y) to (ax + cy + e, bx + dy + f). The crop box is 300 by
    // 400 and starts at (10, 20), which gives 1/300, 1/400, -10/300 and -20/400. With /Rotate 90
    // the corner (0, 0) goes to (0, 1) and (200, 0) to (0, 0), a quarter turn clockwise. A box
    // with swapped corners is put in order first, and 1/20000 has to be written without an
    // exponent.
    struct Case {
        const char* entries;
        const char* box;
        const char* matrix;
    } cases[] = {
        {"/MediaBox [0 0 612 792] /CropBox [10 20 310 420]", "[10 20 310 420]",
         "[0.0033333333 0 0 0.0025 -0.0333333333 -0.05]"},
        {"/MediaBox [200 100 0 0]", "[0 0 200 100]", "[0.005 0 0 0.01 0 0]"},
        {"/MediaBox [0 0 200 100] /Rotate 90", "[0 0 200 100]", "[0 -0.005 0.01 0 0 1]"},
        {"/MediaBox [0 0 200 100] /Rotate -90", "[0 0 200 100]", "[0 0.005 -0.01 0 1 0]"},
        {"/MediaBox [0 0 200 100] /Rotate 180", "[0 0 200 100]", "[-0.005 0 0 -0.01 1 1]"},
        {"/MediaBox [0 0 20000 100]", "[0 0 20000 100]", "[0.00005 0 0 0.01 0 0]"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.entries);
        Ref<PDFFile> file = makeDatedFile();
        Ref<PDFStream> form = formOf(onePageSource(std::string(test.entries) + " /Contents 5 0 R", {{"", "q Q"}}), *file);
        EXPECT_EQ(test.box, entry(*form, "BBox"));
        EXPECT_EQ(test.matrix, entry(*form, "Matrix"));
    }
}

TEST(PDFPageImporterTest, RotatedPagesLookAsViewersShowThem)
{
    // A page 200 wide, 100 high, black on its left quarter; turned a quarter clockwise, the black
    // is on top.
    std::string source = onePageSource("/MediaBox [0 0 200 100] /Rotate 90 /Contents 5 0 R", {{"", "0 g 0 0 50 100 re f"}});
    Ref<PDFFile> file = makeDatedFile();
    // The turned page is 100 wide and 200 high, so the frame has these sides swapped against the
    // media box.
    std::string pdf = documentWithImages(*file, {imageShape(testImageData(source, "turned", "pdf"), NSMakeRect(0, 0, 100, 200))});
    EXPECT_EQ("", qpdfProblems(pdf));
    // The y of greyAt runs downward from the top. The black quarter covers the top 50 of 200 units
    // after the turn, so 20 lies inside it and 100 and 180 lie outside.
    EXPECT_LT(greyAt(pdf, 50, 20), 50) << "top";
    EXPECT_GT(greyAt(pdf, 50, 100), 200) << "middle";
    EXPECT_GT(greyAt(pdf, 50, 180), 200) << "bottom";
}

TEST(PDFPageImporterTest, SharedResourcesAreCopiedOncePerFile)
{
    PDFSourceBuilder source = minimalTwoPageSource();
    source.table("/Size 8 /Root 1 0 R");
    Ref<QLImageData> data = testImageData(source.bytes(), "twopages", "pdf");
    // The same image data goes into two files in turn. Whatever is remembered about copied objects
    // has to belong to one file, or the second file would lack its own font and forms.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Ref<PDFFile> file = makeDatedFile();
        std::string content;
        // Three shapes show two pages: page 2 appears twice, so its form is written once and drawn
        // twice.
        std::string pdf = documentWithImages(*file,
                                             {imageShape(data, NSMakeRect(0, 0, 200, 100), 1),
                                              imageShape(data, NSMakeRect(0, 100, 200, 100), 2),
                                              imageShape(data, NSMakeRect(0, 100, 100, 50), 2)},
                                             &content);
        EXPECT_EQ(1u, occurrences(pdf, "/BaseFont /Helvetica")) << pdf;
        EXPECT_EQ(2u, occurrences(pdf, "/Subtype /Form"));
        // A form is named after the image and the page index from 0, so page 1 becomes
        // "twopages.0".
        EXPECT_EQ(1u, occurrences(content, "/twopages.0 Do"));
        EXPECT_EQ(2u, occurrences(content, "/twopages.1 Do"));
        EXPECT_EQ("", qpdfProblems(pdf));
        std::string text = textOfPDF(pdf);
        EXPECT_NE(std::string::npos, text.find("one")) << text;
        EXPECT_NE(std::string::npos, text.find("two")) << text;
    }
}

TEST(PDFPageImporterTest, ValuesKeepTheirKinds)
{
    // The source mixes booleans, a null, a name with an escape and a reference to object 9, which
    // is never defined. Each has to come out of the copy as the same kind of value, for example
    // true and not 1.
    PDFSourceBuilder source;
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 5 0 R"
                   " /Resources << /XObject << /Mask#20One 4 0 R >> /Properties << /P null /Q 9 0 R >> >> >>")
        .stream(4, "/Type /XObject /Subtype /Image /Width 8 /Height 1 /ImageMask true /Interpolate false"
                   " /BitsPerComponent 1 /Decode [1 0]",
                "\x0F")
        .stream(5, "", "q 10 0 0 10 0 0 cm /Mask#20One Do Q");
    source.table("/Size 10 /Root 1 0 R");
    Ref<PDFFile> file = makeDatedFile();
    std::string pdf = documentWithImages(*file, {imageShape(testImageData(source.bytes(), "kinds", "pdf"), NSMakeRect(0, 0, 10, 10))});
    EXPECT_NE(std::string::npos, pdf.find("/ImageMask true")) << pdf;
    EXPECT_NE(std::string::npos, pdf.find("/Interpolate false"));
    // Escaping the name a second time would turn its '#' into #23 and give /Mask#2320One.
    EXPECT_NE(std::string::npos, pdf.find("/Mask#20One ")) << "names escaped again";
    EXPECT_NE(std::string::npos, pdf.find("/P null"));
    EXPECT_NE(std::string::npos, pdf.find("/Q null")) << "a reference to a missing object is null";
    EXPECT_EQ("", qpdfProblems(pdf));
}

TEST(PDFPageImporterTest, PagesThatCannotBeImportedAreLoggedAndLeftOut)
{
    // Page numbers count from 1, but the importer's message counts from 0: page 5 of a one-page
    // file is reported as 4, outside 0-0.
    struct Case {
        const char* what;
        std::string source;
        const char* logged;
        int page = 1;
    } cases[] = {
        {"zero width", onePageSource("/MediaBox [0 0 0 100] /Contents 5 0 R", {{"", "q Q"}}), "zero width"},
        {"no box", onePageSource("/Contents 5 0 R", {{"", "q Q"}}), "MediaBox"},
        {"contents a number", onePageSource("/MediaBox [0 0 10 10] /Contents 12", {}),
         "Page's contents (a direct value) is a number, not a stream."},
        {"contents a dictionary", onePageSource("/MediaBox [0 0 10 10] /Contents 7 0 R", {}),
         "Page's contents (object 7) is a dictionary, not a stream."},
        {"part not a stream", onePageSource("/MediaBox [0 0 10 10] /Contents [5 0 R 7 0 R]", {{"", "q"}}),
         "Element 1 of page's contents array (object 7) is a dictionary, not a stream."},
        {"not a PDF", "%!PS-Adobe", "PDF header not found"},
        {"page beyond the end", onePageSource("/MediaBox [0 0 10 10] /Contents 5 0 R", {{"", "q Q"}}),
         "Page number 4 out of range 0-0 for PDF file", 5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The capture is made anew for each row, so the count of messages below covers one source
        // only.
        NSLogCapture log;
        Ref<PDFFile> file = makeDatedFile();
        std::string content;
        Ref<QLImageData> data = testImageData(test.source, "broken", "pdf");
        // Both shapes use the same broken page. The failure has to be remembered after the first,
        // because a single log line is expected for the two.
        std::string pdf = documentWithImages(*file,
                                             {imageShape(data, NSMakeRect(0, 0, 10, 10), test.page),
                                              imageShape(data, NSMakeRect(20, 0, 10, 10), test.page)},
                                             &content);
        EXPECT_TRUE(log.contains("Error reading broken : ")) << log.text();
        EXPECT_TRUE(log.contains(test.logged)) << log.text();
        EXPECT_EQ(1u, occurrences(log.text(), "Error reading broken")) << log.text();
        EXPECT_EQ(std::string::npos, content.find(" Do"));
        // The font is a resource of the page, so finding its name would mean that objects copied
        // before the failure were still written.
        EXPECT_EQ(std::string::npos, pdf.find("/Helvetica")) << "nothing copied stays";
        EXPECT_EQ(0u, file->imageDict()->count());
        EXPECT_EQ("", qpdfProblems(pdf));
    }
}

TEST(PDFPageImporterTest, PagesOfOtherProducersKeepTheirText)
{
    TemporaryDirectory directory;
    std::string original = directory.file("gs.pdf");
    // The later files are all derived from this one, so a failing tool ends the test here instead
    // of causing misleading errors further down.
    ASSERT_TRUE(run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-sOutputFile=" + original,
                     directory.writeFile("pages.ps", s_twoPagePostScript)}));
    // The variants cover different file structures: objects packed into object streams, streams
    // without compression, and a file written anew by cairo. The encrypted copy is kept out of the
    // loop, since it must be refused.
    ASSERT_TRUE(run({"qpdf", "--object-streams=generate", original, directory.file("objstm.pdf")}));
    ASSERT_TRUE(run({"qpdf", "--stream-data=uncompress", original, directory.file("plain.pdf")}));
    ASSERT_TRUE(run({"pdftocairo", "-pdf", original, directory.file("cairo.pdf")}));
    ASSERT_TRUE(run({"qpdf", "--encrypt", "", "owner", "256", "--", original, directory.file("locked.pdf")}));
    for (const char* name : {"gs", "objstm", "plain", "cairo"}) {
        SCOPED_TRACE(name);
        Ref<QLImageData> data = testImageData(directory.readFile(std::string(name) + ".pdf"), name, "pdf");
        Ref<PDFFile> file = makeDatedFile(PDFCompressOption);
        std::string pdf = documentWithImages(*file, {imageShape(data, NSMakeRect(0, 0, 100, 130), 1),
                                                     imageShape(data, NSMakeRect(100, 0, 100, 130), 2)});
        EXPECT_EQ("", qpdfProblems(pdf));
        std::string text = textOfPDF(pdf);
        EXPECT_NE(std::string::npos, text.find("Hello from page one")) << text;
        EXPECT_NE(std::string::npos, text.find("Second page text")) << text;
    }
    // Capturing starts after the loop, so the messages checked here come from the encrypted file
    // alone.
    NSLogCapture log;
    Ref<PDFFile> file = makeDatedFile();
    std::string content;
    std::string pdf = documentWithImages(
        *file, {imageShape(testImageData(directory.readFile("locked.pdf"), "locked", "pdf"), NSMakeRect(0, 0, 10, 10))},
        &content);
    EXPECT_TRUE(log.contains("Error reading locked : ")) << log.text();
    EXPECT_TRUE(log.contains("encrypted")) << log.text();
    EXPECT_EQ(std::string::npos, content.find(" Do"));
    EXPECT_EQ("", qpdfProblems(pdf));
}

TEST(PDFPageImporterTest, AReportOfOurOwnIsPlacedInAnother)
{
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(drawingTestFont("Helvetica", 14), "NSFont");
    Ref<QLText> text = make<QLText>();
    text->setLocationX(200);
    text->setLocationY(700);
    text->setWidth(300);
    text->setHeight(30);
    text->setAttributedString(NSAttributedString::attributedStringWithString(*"Written by Quillora"_ns, attributes));
    Ref<QLShape> page = QLShape::shape();
    // The location is half of the page size, so the page is placed by its centre.
    page->setLocationX(306);
    page->setLocationY(396);
    page->setWidth(612);
    page->setHeight(792);
    page->addChild(text);
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<NSMutableArray> pages = NSMutableArray::array();
    pages->addObject(page);
    document->setPages(pages);
    document->setPdfFlags(PDFCompressOption | PDFEmbedFontsOption);
    // The bytes are copied into a string, so they outlast the temporary data object.
    std::string inner(ql::pdf::PDFDescription(*document)->view());

    Ref<PDFFile> file = makeDatedFile(PDFCompressOption);
    // The frame is a quarter of 612 by 792 in each direction, which keeps the page's proportions.
    std::string pdf = documentWithImages(*file, {imageShape(testImageData(inner, "inner", "pdf"), NSMakeRect(0, 0, 153, 198))});
    EXPECT_EQ("", qpdfProblems(pdf));
    EXPECT_NE(std::string::npos, textOfPDF(pdf).find("Written by Quillora")) << textOfPDF(pdf);
}

TEST(PDFPageImporterTest, ContentsThatDecodeBeyondThePageBudgetAreRefusedWithTheLimit)
{
    // Eight streams of 40 MB of spaces each: the page's budget of 64 MB ends at the second.
    std::string spaces = deflated(std::string(40 << 20, ' '));
    // Every stream shares the same compressed bytes, so the source stays small although it would
    // decode to 320 MB.
    std::vector<std::pair<std::string, std::string>> streams(8, {"/Filter /FlateDecode", spaces});
    std::string references;
    for (int index = 0; index < 8; ++index)
        references += std::to_string(5 + index * 3) + " 0 R ";
    std::string source = onePageSource("/MediaBox [0 0 10 10] /Contents [" + references + "]", streams);
    Ref<PDFFile> file = makeDatedFile();
    // The limit of 67108864 is 64 times 1024 times 1024. One stream decodes to 41943040 bytes,
    // which fits; two make 83886080, which does not.
    EXPECT_RAISES(formOf(source, *file), PDFParseErrorException, "The page's contents decode to more than 67108864 bytes");
    // Despite its name this source has two streams. Neither passes the limit alone, so the budget
    // has to be summed over the page.
    std::string one = onePageSource("/MediaBox [0 0 10 10] /Contents [5 0 R 8 0 R]", {streams[0], streams[1]});
    Ref<PDFFile> other = makeDatedFile();
    EXPECT_RAISES(formOf(one, *other), PDFParseErrorException, "The page's contents decode to more than 67108864 bytes");
    // One stream alone is carried over still encoded: nothing is decoded.
    std::string single = onePageSource("/MediaBox [0 0 10 10] /Contents [5 0 R]", {streams[0]});
    // An array with one element is treated like a single stream. The file is the one in which the
    // import before was refused, so it has to remain usable after the exception.
    EXPECT_TRUE(formOf(single, *other));
}

TEST(PDFPageImporterTest, GraphicsStatesAndAnnotationAppearancesArePlaced)
{
    // A black square painted 30 % opaque through a graphics state, and a stamp annotation whose
    // appearance (a black square in a box of its own scale) covers the page's right half.
    PDFSourceBuilder source;
    // The appearance box of 10 by 20 is stretched by 5 onto the 50 by 100 rectangle of the stamp.
    // The hidden annotation covers the whole page with the same black form, so drawing it would
    // blacken the left half too.
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R "
                   "/Resources << /ExtGState << /Light 6 0 R >> >> /Annots [7 0 R 9 0 R] >>")
        .stream(5, "", "/Light gs 0 g 0 0 50 100 re f")
        .object(6, "<< /Type /ExtGState /ca 0.3 >>")
        .object(7, "<< /Type /Annot /Subtype /Stamp /Rect [50 0 100 100] /AP << /N 8 0 R >> >>")
        .stream(8, "/Type /XObject /Subtype /Form /BBox [0 0 10 20] /Matrix [1 0 0 1 0 0]", "0 g 0 0 10 20 re f")
        // A hidden annotation draws nothing.
        .object(9, "<< /Type /Annot /Subtype /Stamp /F 2 /Rect [0 0 100 100] /AP << /N 8 0 R >> >>");
    source.table("/Size 10 /Root 1 0 R");
    Ref<PDFFile> file = makeDatedFile();
    std::string pdf = documentWithImages(*file, {imageShape(testImageData(source.bytes(), "stamped", "pdf"),
                                                            NSMakeRect(0, 0, 200, 200))});
    EXPECT_EQ("", qpdfProblems(pdf));
    // The page is drawn at twice its size, so x = 50 is page x 25, in the left half, and 150 is
    // page x 75, under the stamp. Black at 30 % leaves 70 % of 255, about 178.
    EXPECT_NEAR(178, greyAt(pdf, 50, 100), 4) << "30 % black over white";
    EXPECT_NEAR(0, greyAt(pdf, 150, 100), 4) << "the stamp";
}
