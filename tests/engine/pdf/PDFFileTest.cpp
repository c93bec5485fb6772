/*
 * Builds small PDF files with the writer and checks them at two levels. Exact text and object
 * numbers are compared where the layout is fixed, and qpdf and the pdfinfo, pdftotext and pdftoppm
 * tools judge whether whole files can be read. Most files carry a fixed creation date so that
 * their bytes can be compared. Objects get their numbers as they are registered, so the order of
 * the calls in a test decides the numbers it expects.
 */
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>

using namespace ql::pdf;

namespace {

// A font resource as the font writer would give it: a standard font under a resource name.
class TestFont : public NSObject {
    QL_OBJECT(TestFont, NSObject)
protected:
    // Leaves the name null; the resource test uses such a font to show that it is refused.
    TestFont() = default;
    explicit TestFont(const char* name) : _name(NSString::stringWithUTF8String(name)) {}
    TestFont(const TestFont&) = default;

public:
    const Ref<NSString>& name() const { return _name; }

private:
    Ref<NSString> _name;
};

void writeTestFont(const TestFont& font, PDFFile&, NSMutableData& stream)
{
    appendFormat(stream, "<</Type /Font /Subtype /Type1 /Name /%@\n/BaseFont /Helvetica\n>>", font.name());
}

Ref<NSString> testFontName(const TestFont& font)
{
    return font.name();
}

// A test font as the PDF writer's tables know it, like the engine's fonts.
Ref<TestFont> makeTestFont(const char* name = nullptr)
{
    // The writer finds both functions by the type of their first argument. They are registered
    // here so that no test can hold a font that the file cannot write or name.
    registerValueEncoder(&writeTestFont);
    registerResourceNamer(&testFontName);
    return name ? make<TestFont>(name) : make<TestFont>();
}

std::string pageContent(int pageIndex)
{
    // The format turns "%%" into a single "%", which makes the page heading a PDF comment.
    std::string content = formatText("\n%% ------ page %d -----\nq\n0 0 m 100 100 l S\n", pageIndex);
    for (int line = 1; line <= 5; ++line)
        content += formatText("%d 20 m 300 %d l S\n", line * 10, line * 50);
    // The text uses /F1, so the page needs a font added under that name to show it.
    return content + "Q\nBT /F1 24 Tf 72 700 Td (Hello) Tj ET\n";
}

Ref<PDFFile> twoPageFile(unsigned options)
{
    Ref<PDFFile> file = makeDatedFile(options);
    // The quote, the parentheses and the backslash must survive both the escaping in the file and
    // the reading by pdfinfo.
    file->setAuthor(*NSString::stringWithUTF8String("o'brien (ops)\\x"));
    file->setCreator(*"Quillora Object Reporting System 1.2"_ns);
    for (int index = 0; index < 2; ++index) {
        Ref<PDFPage> page = file->newPage();
        page->setMediaBox(NSMakeRect(0, 0, 612, 792));
        // Each page gets its own font object with the same name, so the file has to cope with the
        // repeated name.
        page->addFont(makeTestFont("F1"));
        page->appendPDFString(*NSString::stringWithUTF8String(pageContent(index)));
    }
    return file;
}

// The value of a "Name:   value" line of pdfinfo's output.
std::string infoField(const std::string& info, const std::string& name)
{
    // The newline in front lets the first line match too, and keeps a name from matching in the
    // middle of a line.
    std::string output = "\n" + info;
    std::size_t start = output.find("\n" + name + ":");
    if (start == std::string::npos)
        return {};
    // The match is the newline, the name and the colon, hence size + 2; the padding spaces after
    // it are skipped.
    start = output.find_first_not_of(' ', start + name.size() + 2);
    return output.substr(start, output.find('\n', start) - start);
}

// "(dd Month yyyy hh:mm)".
bool isCreationDate(const std::string& text)
{
    // Checks the size first, so a text that is too short gives false instead of a read past its
    // end.
    auto digits = [&](std::size_t from, std::size_t count) {
        return text.size() >= from + count &&
               std::all_of(text.begin() + from, text.begin() + from + count, [](char c) { return c >= '0' && c <= '9'; });
    };
    std::size_t monthEnd = text.find(' ', 4);
    if (text.size() < 4 || text[0] != '(' || !digits(1, 2) || text[3] != ' ' || monthEnd == std::string::npos)
        return false;
    // In "(01 January 2000 00:00)" monthEnd is 11, the year starts at 12, the hour at 17, the
    // minute at 20 and the parenthesis is at 22. The order matters: each digits check proves the
    // text long enough for the substr after it, which would throw beyond the end. The month name
    // itself is not compared.
    return digits(monthEnd + 1, 4) && text.substr(monthEnd + 5, 1) == " " && digits(monthEnd + 6, 2) &&
           text.substr(monthEnd + 8, 1) == ":" && digits(monthEnd + 9, 2) && text.substr(monthEnd + 11) == ")";
}

TEST(PDFFileTest, FileWithoutPagesHasThreeObjects)
{
    Ref<PDFFile> file = makeDatedFile();
    std::string pdf = fileBytes(*file);

    // The offsets follow from the text. The two header lines take 9 + 6 = 15 bytes, and the
    // objects take 59, 68 and 52, which gives 74, 142 and the table at 194. Any change to the
    // written layout moves them. Size 4 counts the free entry 0 as well as the three objects.
    EXPECT_EQ(std::string("%PDF-1.2\n%\xA2\xA3\xA5\xA8\n"
                          "1 0 obj\n<<\n/CreationDate (01 January 2000 00:00)\n>>\nendobj\n"
                          "2 0 obj\n<<\n/Type /Catalog\n/PageMode /UseNone\n/Pages 3 0 R\n>>\nendobj\n"
                          "3 0 obj\n<<\n/Type /Pages\n/Kids []\n/Count 0\n>>\nendobj\n"
                          "xref\n0 4\n"
                          "0000000000 65535 f \n"
                          "0000000015 00000 n \n"
                          "0000000074 00000 n \n"
                          "0000000142 00000 n \n"
                          "\ntrailer\n<<\n/Size 4\n/Root 2 0 R\n/Info 1 0 R\n>>\n"
                          "startxref\n194\n%%EOF"),
              pdf);
    ToolResult check = runTool("qpdf --check " + writeTemporaryFile(pdf, "empty.pdf"));
    EXPECT_EQ(0, check.status) << check.output << check.errors;
}

TEST(PDFFileTest, ObjectsAreNumberedInRegistrationOrder)
{
    Ref<PDFFile> file = makeDatedFile();
    PDFXRefTable& table = file->crossRefTable();
    Ref<PDFPage> first = file->newPage();
    Ref<PDFPage> second = file->newPage();

    // Information, catalog and page tree hold 1 to 3, so the shared image and font dictionaries
    // come next, ahead of both pages.
    EXPECT_EQ(4u, table.indexOfEntry(file->imageDict().get()));
    EXPECT_EQ(5u, table.indexOfEntry(file->fontDict().get()));
    EXPECT_EQ(6u, table.indexOfEntry(first.get()));
    EXPECT_EQ(7u, table.indexOfEntry(second.get()));
    first->appendPDFString(*"0 0 m 100 100 l S"_ns);
    // The fraction shows that the media box is cut to whole numbers, not rounded: 612.9 is written
    // as 612.
    first->setMediaBox(NSMakeRect(0, 0, 612.9f, 792));

    std::string pdf = fileBytes(*file);

    EXPECT_NE(std::string::npos, pdf.find("3 0 obj\n<<\n/Type /Pages\n/Kids [6 0 R 7 0 R]\n/Count 2\n>>\nendobj\n"));
    // Contents and resources are numbered after the pages: 8 and 9 for the first page, and just 10
    // for the second, which has no content.
    EXPECT_NE(std::string::npos, pdf.find("6 0 obj\n<< /Type /Page\n/Parent 3 0 R\n/Contents 8 0 R\n"
                                          "/MediaBox [0 0 612 792]\n/Resources 9 0 R\n>>\nendobj\n"));
    EXPECT_NE(std::string::npos, pdf.find("7 0 obj\n<< /Type /Page\n/Parent 3 0 R\n/Resources 10 0 R\n>>\nendobj\n"))
        << "an empty page has no content and no media box";
    EXPECT_NE(std::string::npos, pdf.find("9 0 obj\n<<\n/ProcSet [/PDF /Text /ImageC]\n/XObject 4 0 R\n/Font 5 0 R\n>>"));
    // Ten objects and the free entry 0.
    EXPECT_NE(std::string::npos, pdf.find("/Size 11\n"));
    EXPECT_TRUE(hasValidCrossReferences(pdf));
}

TEST(PDFFileTest, TwoPagesPassQpdfAndRenderWithAndWithoutCompression)
{
    for (unsigned options : {0u, PDFCompressOption}) {
        SCOPED_TRACE(options);
        std::string pdf = fileBytes(*twoPageFile(options));
        std::string path = writeTemporaryFile(pdf, "two-pages.pdf");

        EXPECT_TRUE(hasValidCrossReferences(pdf));
        // The filter entry must be there with compression and absent without it.
        EXPECT_EQ(options == PDFCompressOption, pdf.find("/Filter /FlateDecode") != std::string::npos);
        // Each stream's declared length has to equal the number of bytes really found in it.
        for (const std::string& content : streamContents(pdf))
            EXPECT_NE(std::string::npos, pdf.find(formatText("/Length %d\n", content.size())));

        ToolResult check = runTool("qpdf --check " + path);
        EXPECT_EQ(0, check.status) << check.output << check.errors;
        EXPECT_NE(std::string::npos, check.output.find("No syntax or stream encoding errors found")) << check.output;

        ToolResult info = runTool("pdfinfo " + path);
        EXPECT_EQ(0, info.status) << info.errors;
        EXPECT_EQ("2", infoField(info.output, "Pages"));
        EXPECT_EQ("o'brien (ops)\\x", infoField(info.output, "Author"));
        EXPECT_EQ("Quillora Object Reporting System 1.2", infoField(info.output, "Creator"));
        EXPECT_EQ(0u, infoField(info.output, "Page size").find("612 x 792 pts")) << info.output;

        ToolResult text = runTool("pdftotext " + path + " -");
        // pdftotext ends every page with a form feed, so two of them mean two pages.
        EXPECT_EQ(2, std::count(text.output.begin(), text.output.end(), '\f')) << text.output;
        EXPECT_NE(std::string::npos, text.output.find("Hello")) << text.output;

        // The path serves as the prefix of the image names too. Ten dots per inch is enough, since
        // only the status and the error output are checked, not the pixels.
        ToolResult render = runTool("pdftoppm -r 10 -png " + path + " " + path);
        EXPECT_EQ(0, render.status);
        EXPECT_EQ("", render.errors);
    }
}

TEST(PDFFileTest, AsciiOnlyOptionChangesNothing)
{
    for (unsigned options : {0u, PDFEmbedFontsOption | PDFCompressOption, PDFCalibratedColorsOption}) {
        SCOPED_TRACE(options);
        // Both files have the same fixed date and content, so the option is the one thing that
        // could make their bytes differ.
        EXPECT_EQ(fileBytes(*twoPageFile(options)), fileBytes(*twoPageFile(options | PDFASCIIOnlyOption)));
        EXPECT_FALSE(makeDatedFile(options)->generateASCIIOnly());
        EXPECT_TRUE(makeDatedFile(options | PDFASCIIOnlyOption)->generateASCIIOnly());
    }
}

TEST(PDFFileTest, InformationStringsAreEscapedLiteralStrings)
{
    Ref<PDFFile> file = makeDatedFile();
    file->setAuthor(*NSString::stringWithUTF8String("a(b)c\\d"));
    file->setCreator(*"Quillora Object Reporting System 1.2"_ns);
    // The author and creator are given as plain text and escaped by the file, but this value is
    // passed already written as a literal, with its parentheses.
    file->addInfoObjectForKey("(Invoice 7)"_ns, "Title");

    EXPECT_NE(std::string::npos, fileBytes(*file).find("1 0 obj\n<<\n/CreationDate (01 January 2000 00:00)\n"
                                                       "/Author (a\\(b\\)c\\\\d)\n"
                                                       "/Creator (Quillora Object Reporting System 1.2)\n"
                                                       "/Title (Invoice 7)\n>>"));
}

TEST(PDFFileTest, CreationDateIsLocalTimeWithEnglishMonthNames)
{
    {
        // The first time falls on a leap day, and 0 is the start of the Unix epoch.
        ScopedTimeZone zone("UTC");
        EXPECT_EQ("(29 February 2000 00:00)", PDFFile::creationDateDescription(951782400)->UTF8String());
        EXPECT_EQ("(14 November 2023 22:13)", PDFFile::creationDateDescription(1700000000)->UTF8String());
        EXPECT_EQ("(01 January 1970 00:00)", PDFFile::creationDateDescription(0)->UTF8String());
    }
    {
        // EST5 is five hours behind UTC, so time 0 falls on the evening before, in another month
        // and year.
        ScopedTimeZone zone("EST5");
        EXPECT_EQ("(31 December 1969 19:00)", PDFFile::creationDateDescription(0)->UTF8String());
    }
    // This file has no fixed date, so its date can be checked for its form but not for its value.
    Ref<PDFFile> file = make<PDFFile>();
    std::string pdf = fileBytes(*file);
    // 14 is the length of "/CreationDate " with its space, so the text starts at the parenthesis.
    std::size_t start = pdf.find("/CreationDate ") + 14;
    EXPECT_TRUE(isCreationDate(pdf.substr(start, pdf.find('\n', start) - start))) << pdf;
}

TEST(PDFFileTest, ResourcesAreListedOncePerName)
{
    Ref<PDFFile> file = makeDatedFile();
    Ref<PDFPage> page = file->newPage();
    Ref<TestFont> font = makeTestFont("F1");

    page->addFont(font);
    // A different object under a name already taken gets no number: F1 stays 7, the image gets 8,
    // and the total of 9 includes entry 0.
    page->addFont(makeTestFont("F1"));
    // A test font can stand in for an image, because here just its resource name matters.
    file->addImage(makeTestFont("Logo"));

    EXPECT_EQ(1u, file->fontDict()->count());
    EXPECT_EQ("7 0 R", file->fontDict()->objectForKey("F1")->description()->UTF8String());
    EXPECT_EQ("8 0 R", file->imageDict()->objectForKey("Logo")->description()->UTF8String());
    EXPECT_EQ(9u, file->crossRefTable().totalEntries());
    EXPECT_RAISES(file->addFont(makeTestFont()), NSInvalidArgumentException);
}

TEST(PDFFileTest, CalibratedRGBIsOneObjectPerFile)
{
    Ref<PDFFile> file = makeDatedFile();
    // Without the option the device color space is named directly and no object is registered, so
    // the table keeps its four entries.
    EXPECT_EQ("/DeviceRGB", file->calibratedRGBResource()->description()->UTF8String());
    EXPECT_EQ(4u, file->crossRefTable().totalEntries());

    file->setPDFOptions(PDFCalibratedColorsOption);
    EXPECT_EQ("4 0 R", file->calibratedRGBResource()->description()->UTF8String());
    // Asking again returns the same reference instead of registering a second object.
    EXPECT_EQ("4 0 R", file->calibratedRGBResource()->description()->UTF8String());
    // Another file gets 4 as well, because each file numbers its own color space object.
    EXPECT_EQ("4 0 R", makeDatedFile(PDFCalibratedColorsOption)->calibratedRGBResource()->description()->UTF8String());
    EXPECT_NE(std::string::npos, fileBytes(*file).find("4 0 obj\n[/CalRGB <</WhitePoint [0.9505 1 1.089] /Matrix "
                                                       "[0.4124 0.2126 0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 "
                                                       "0.9505]>>]\nendobj\n"));
}

} // namespace
