/*
 * Checks what a PDFPage writes for its boxes and contents, and how links to pages are resolved
 * when the file is assembled. Pages mostly come from newPage(), are filled, and are then written
 * by fileBytes(), which puts the whole file into one string. Contents can be appended until the
 * page has its compressed stream; after that, further data raises. Links hold only a page number
 * at first and get their destination from the pages tree and the cross-reference table before they
 * are written.
 */
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFPagesTree.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

using namespace ql::pdf;

namespace {

// Writes the page object alone, without assembling the file, so a search for "Box" meets no other
// object.
std::string written(const PDFPage& page, PDFFile& file)
{
    Ref<NSMutableData> stream = NSMutableData::data();
    page.writePDF(file, *stream);
    return std::string(stream->view());
}

// A link to a page number, resolved when the file is assembled; it records the order in
// which links are resolved.
class TestPageLink : public NSObject {
    QL_OBJECT(TestPageLink, NSObject)
protected:
    TestPageLink(NSInteger pageNumber, std::vector<NSInteger>* resolved)
        : _dict(NSMutableDictionary::dictionary()), _pageNumber(pageNumber), _resolved(resolved)
    {
        _dict->setObjectForKey("/Annot"_ns, "Type");
    }
    TestPageLink(const TestPageLink&) = default;

public:
    static void setUpClass(Class& record)
    {
        // The method is found by this selector when the file is assembled. An annotation that does
        // not answer to it, such as the plain string in the link test, is written as it stands.
        record.addMethod("resolvePageReferences:xrefTable:", &TestPageLink::resolvePageReferencesXrefTable);
    }
    void resolvePageReferencesXrefTable(PDFPagesTree* tree, PDFXRefTable* table)
    {
        // The number is recorded before the lookup, so a link to a page that does not exist
        // appears in the list as well.
        _resolved->push_back(_pageNumber);
        // Links count pages from 1 and the tree counts from 0. For a number past the end the tree
        // answers its last page, so there is still a page to refer to.
        Ref<PDFPage> page = tree->pageNumber(_pageNumber - 1);
        // The destination is entered only here; a link written before it was resolved would have
        // no /Dest.
        _dict->setObjectForKey(NSString::stringWithFormat("[%@ /XYZ null null null]", table->objectReference(page.get())),
                               "Dest");
    }
    void writePDF(PDFFile& file, NSMutableData& stream) const { writeDictionaryPDF(*_dict, file, stream); }

private:
    Ref<NSMutableDictionary> _dict;
    NSInteger _pageNumber;
    std::vector<NSInteger>* _resolved; // not retained: the test owns the record
};

TEST(PDFPageTest, MediaBoxIsTruncatedAndLeftOutWhenEmpty)
{
    struct Row {
        NSRect box;
        const char* expected;  // nullptr: no /MediaBox
    };
    // Sizes are cut and not rounded: 612.9 becomes 612 and 841.9 becomes 841. A width of zero or a
    // negative height is enough to leave the box out.
    const Row rows[] = {
        {NSMakeRect(0, 0, 612.9f, 792), "/MediaBox [0 0 612 792]\n"},
        {NSMakeRect(0, 0, 595.3f, 841.9f), "/MediaBox [0 0 595 841]\n"},
        {NSMakeRect(0, 0, 0, 792), nullptr},
        {NSMakeRect(0, 0, 612, -1), nullptr},
        {NSZeroRect, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected ? row.expected : "no box");
        Ref<PDFFile> file = makeDatedFile();
        Ref<PDFPage> page = file->newPage();
        page->setMediaBox(row.box);
        page->setCropBox(row.box);
        std::string text = written(*page, *file);
        if (row.expected) {
            EXPECT_NE(std::string::npos, text.find(row.expected)) << text;
            // "/MediaBox" has 9 characters, so substr(9) keeps the numbers and the line end, and
            // the crop box must show the same ones.
            EXPECT_NE(std::string::npos, text.find("/CropBox" + std::string(row.expected).substr(9))) << text;
        } else {
            EXPECT_EQ(std::string::npos, text.find("Box")) << text;
        }
    }
}

TEST(PDFPageTest, ContentPiecesAreJoinedByOneSpace)
{
    Ref<PDFFile> file = makeDatedFile();
    Ref<PDFPage> page = file->newPage();
    page->appendPDFString(*"q 0 0 m"_ns);
    page->appendPDFData(*NSData::dataWithBytes("100 100 l S Q"));

    std::string pdf = fileBytes(*file);

    // The pieces have 7 and 13 bytes, and one space between them makes 21. No space follows the
    // last piece.
    EXPECT_NE(std::string::npos, pdf.find("<<\n/Length 21\n>>\nstream\nq 0 0 m 100 100 l S Q\nendstream"));
}

TEST(PDFPageTest, ContentsCompressedEarlyAreWrittenAsAtWritingAndTakeNoMore)
{
    std::string content;
    for (int line = 0; line < 10; ++line)
        content += "0 0 m 100 100 l S ";
    // Declared outside the lambda so that the page survives it. The last call sets it, so the
    // exception below is tested on the page that was compressed early.
    Ref<PDFPage> page;
    auto writtenFile = [&](bool early) {
        Ref<PDFFile> file = makeDatedFile(PDFCompressOption);
        page = file->newPage();
        page->appendPDFString(*NSString::stringWithUTF8String(content));
        if (early)
            page->compressContents();
        return fileBytes(*file);
    };

    std::string atWriting = writtenFile(false);
    std::string early = writtenFile(true);

    EXPECT_EQ(atWriting, early);
    EXPECT_NE(std::string::npos, early.find("/Filter /FlateDecode"));
    EXPECT_RAISES(page->appendPDFData(*NSData::dataWithBytes("Q")), NSInternalInconsistencyException);
}

// Compressing data where it lies, or bytes the page takes over, must give the file that
// appending it and compressing gives, with compression on or off, on a fresh page and on one
// that already holds contents (which the data then joins) or already has its stream (which
// takes no more).
TEST(PDFPageTest, DataCompressedWhereItLiesGivesTheFileOfAppendingAndCompressing)
{
    std::string lines;
    for (int line = 0; line < 40; ++line)
        lines += "0 0 m 100 " + std::to_string(line) + " l S\n";
    struct Row {
        const char* name;
        std::string data;
        const char* before;
        bool compresses;
    };
    // The short rows matter because compression may not make such data smaller; the choice between
    // plain and compressed has to be the same in all three ways.
    const Row rows[] = {
        {"empty", "", nullptr, true},
        {"short", "q 0 0 m Q", nullptr, true},
        {"long", lines, nullptr, true},
        {"long, uncompressed file", lines, nullptr, false},
        {"after contents", lines, "q", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        enum class Way { AppendThenCompress, FromData, FromBytes };
        // Builds the same one-page file in each way, so that the results can be compared byte for
        // byte, stream lengths and offsets included.
        auto fileOf = [&](Way way) {
            Ref<PDFFile> file = makeDatedFile(row.compresses ? PDFCompressOption : 0);
            Ref<PDFPage> page = file->newPage();
            if (row.before)
                page->appendPDFString(*NSString::stringWithUTF8String(row.before));
            Ref<NSData> data = NSData::dataWithBytes(row.data);
            if (way == Way::FromData) {
                page->compressContentsFromData(*data);
            } else if (way == Way::FromBytes) {
                page->compressContentsFromBytes(row.data);
            } else {
                page->appendPDFData(*data);
                page->compressContents();
            }
            return fileBytes(*file);
        };
        const std::string appended = fileOf(Way::AppendThenCompress);
        EXPECT_EQ(appended, fileOf(Way::FromData));
        EXPECT_EQ(appended, fileOf(Way::FromBytes));
    }
    Ref<PDFFile> file = makeDatedFile();
    Ref<PDFPage> page = file->newPage();
    // This call already gives the page its stream, so both direct ways must refuse the next data.
    page->compressContentsFromData(*NSData::dataWithBytes("q"));
    EXPECT_RAISES(page->compressContentsFromData(*NSData::dataWithBytes("Q")), NSInternalInconsistencyException);
    EXPECT_RAISES(page->compressContentsFromBytes("Q"), NSInternalInconsistencyException);
}

TEST(PDFPageTest, PageLinksAreResolvedLastFirstBeforeWriting)
{
    // Makes the writePDF member of the test's link class known to the writer; this has to happen
    // before a file with such a link is written.
    registerMemberValueEncoder<TestPageLink>();
    Ref<PDFFile> file = makeDatedFile();
    std::vector<NSInteger> resolved;
    Ref<PDFPage> first = file->newPage();
    Ref<PDFPage> second = file->newPage();
    first->addAnnotation(make<TestPageLink>(2, &resolved));
    first->addAnnotation("<<\n/Type /Annot\n/Subtype /Link\n>>"_ns);  // answers no resolving message
    first->addAnnotation(make<TestPageLink>(1, &resolved));
    second->addAnnotation(make<TestPageLink>(3, &resolved));

    std::string pdf;
    {
        NSLogCapture log;
        pdf = fileBytes(*file);
        // The link to page 3 asks the tree for index 2, while the two pages have indices 0 and 1.
        // That is the only message expected.
        EXPECT_EQ(std::vector<std::string> {"Invalid Page Number: Page (2) beyond bounds(2)"}, log.lines());
    }

    // The second page comes first, with its link 3. The first page follows with its annotations
    // from last to first, so 1 comes before 2.
    EXPECT_EQ((std::vector<NSInteger> {3, 1, 2}), resolved);
    EXPECT_NE(std::string::npos, pdf.find("/Annots 9 0 R\n"));
    // Resolving backwards does not change the order in the file: the array lists the annotations
    // as they were added. Objects 6 and 7 are the first and second page, so the link to page 2
    // points to 7.
    EXPECT_NE(std::string::npos, pdf.find("9 0 obj\n[<<\n/Type /Annot\n/Dest [7 0 R /XYZ null null null]\n>> "
                                          "<<\n/Type /Annot\n/Subtype /Link\n>> "
                                          "<<\n/Type /Annot\n/Dest [6 0 R /XYZ null null null]\n>>]\nendobj\n"));
    EXPECT_NE(std::string::npos, pdf.find("/Dest [7 0 R /XYZ null null null]\n>>]\nendobj\n"))
        << "a page beyond the document links to the last page";
    EXPECT_TRUE(hasValidCrossReferences(pdf));
}

TEST(PDFPageTest, PageNumberOutsideTheTreeLogsAndAnswersTheLastPage)
{
    Ref<PDFFile> file = makeDatedFile();
    Ref<PDFPagesTree> tree = make<PDFPagesTree>();
    NSLogCapture log;
    // With no pages there is no last page to fall back on, so the answer is null, and the message
    // is logged all the same.
    EXPECT_FALSE(tree->pageNumber(0));

    Ref<PDFPage> first = make<PDFPage>(*tree, *file);
    Ref<PDFPage> last = make<PDFPage>(*tree, *file);
    tree->addPage(first);
    tree->addPage(last);
    EXPECT_EQ(first, tree->pageNumber(0));
    EXPECT_EQ(last, tree->pageNumber(1));
    EXPECT_EQ(last, tree->pageNumber(2));
    // A negative index is treated like one past the end and gives the last page, not the first.
    EXPECT_EQ(last, tree->pageNumber(-1));
    // Only the three failed lookups appear, in the order of the calls; the bound grows from 0 to 2
    // once the pages are added.
    EXPECT_EQ((std::vector<std::string> {"Invalid Page Number: Page (0) beyond bounds(0)",
                                         "Invalid Page Number: Page (2) beyond bounds(2)",
                                         "Invalid Page Number: Page (-1) beyond bounds(2)"}),
              log.lines());
}

} // namespace
