/*
 * Checks the link annotations of a written PDF as text, since their effect is visible only in the
 * bytes. Single annotations are written through a small helper, while page links go through a
 * complete three-page file because their destination is a reference to a page object. The page
 * link rows also compare the log, so a bad page number has to be reported as well as redirected.
 */
#include "engine/pdf/writer/PDFHyperlink.h"

#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

#include <vector>

namespace {

std::string dictionaryText(const PDFAnnotation& annotation)
{
    // The annotation is written straight to a stream and never added to a page, so the text holds
    // its dictionary without the rest of a file.
    Ref<PDFFile> file = makeDatedFile();
    return written([&](NSMutableData& stream) { annotation.writePDF(*file, stream); });
}

} // namespace

TEST(PDFHyperlinkTest, URLLinksCarryAURIActionWithAnEscapedString)
{
    // The doubled backslash is one character in the URL. The corners are cut toward zero after
    // adding the size: 20 + 30.5 = 50.5 is written as 50.
    Ref<PDFHyperlink> link = make<PDFHyperlink>(*"http://example.com/a(b)\\c"_ns, NSMakeRect(10.7f, 20, 100, 30.5f));
    EXPECT_EQ(-1, link->pageNumberLink());
    std::string text = dictionaryText(*link);
    for (const char* entry : {"/Type /Annot\n", "/Subtype /Link\n", "/Border [0 0 0]\n", "/Rect [10 20 110 50]\n",
                              "/A <</Type /Action /S /URI /URI (http://example.com/a\\(b\\)\\\\c)>>\n"}) {
        SCOPED_TRACE(entry);
        EXPECT_NE(std::string::npos, text.find(entry)) << text;
    }
    EXPECT_EQ(std::string::npos, text.find("/Dest"));
}

TEST(PDFHyperlinkTest, PageLinksPointAtTheirPageWhenTheFileIsWritten)
{
    // pageNumber is what the link reads from its URL, destinationPage the 1-based page it must
    // reach. A number that is unreadable or out of range lands on the last of the three pages. The
    // log counts from zero, so page 7 is reported as 6 and -2 as -3.
    struct Row {
        const char* url;
        int pageNumber;
        int destinationPage;
        const char* logged;
    };
    const Row rows[] = {
        {"Page:3", 3, 3, nullptr},
        {"Page:1", 1, 1, nullptr},
        {"Page:x", 0, 3, "Invalid URL -- \"Page:x\""},
        {"Page:7", 7, 3, "Invalid Page Number: Page (6) beyond bounds(3)"},
        {"Page:-2", -2, 3, "Invalid Page Number: Page (-3) beyond bounds(3)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        NSLogCapture log;
        Ref<PDFFile> file = makeDatedFile();
        std::vector<Ref<PDFPage>> pages;
        for (int index = 0; index < 3; ++index)
            pages.push_back(file->newPage());
        Ref<PDFHyperlink> link = make<PDFHyperlink>(*NSString::stringWithUTF8String(row.url), NSMakeRect(0, 0, 10, 10));
        EXPECT_EQ(row.pageNumber, link->pageNumberLink());
        pages[0]->addAnnotation(link);
        std::string pdf = fileBytes(*file);
        std::string destination = file->crossRefTable().objectReference(pages[row.destinationPage - 1].get())->description()->UTF8String();
        EXPECT_NE(std::string::npos, pdf.find("/Dest [" + destination + " /XYZ null null null]\n")) << pdf;
        EXPECT_EQ(std::string::npos, pdf.find("/URI"));
        if (row.logged)
            EXPECT_TRUE(log.contains(row.logged)) << log.text();
        else
            EXPECT_TRUE(log.lines().empty()) << log.text();
        EXPECT_TRUE(hasValidCrossReferences(pdf));
    }
}

TEST(PDFHyperlinkTest, AnnotationBorderAndHighlight)
{
    // The left edge -5.5 becomes -5 and the right edge -5.5 + 10 = 4.5 becomes 4; rounding down
    // would give -6 on the left.
    Ref<PDFAnnotation> annotation = make<PDFAnnotation>(NSMakeRect(-5.5f, 0, 10, 10));
    annotation->setType("Link");
    annotation->setHasBorder(false);
    annotation->setHighlightMode('I');
    std::string text = dictionaryText(*annotation);
    EXPECT_NE(std::string::npos, text.find("/Rect [-5 0 4 10]\n")) << text;
    EXPECT_NE(std::string::npos, text.find("/Border [0 0 0]\n"));
    EXPECT_NE(std::string::npos, text.find("/H /I\n"));
    // The same annotation is written a second time: a border is expressed by leaving the entry
    // out, because PDF readers draw one by default.
    annotation->setHasBorder(true);
    EXPECT_EQ(std::string::npos, dictionaryText(*annotation).find("/Border"));
}

TEST(PDFHyperlinkTest, AnnotationClassesAreKnownByName)
{
    EXPECT_EQ(PDFAnnotation::staticClass(), NSClassFromString("PDFAnnotation"));
    EXPECT_EQ(PDFHyperlink::staticClass(), NSClassFromString("PDFHyperlink"));
}
