// A table filled for HTML keeps all its rows on the page; what the template put below the table
// follows the rows, in the page's coordinates and in the page block's document order. Printing
// keeps the template's places.
#include "tests/engine/html/HTMLTestSupport.h"
#include "tests/engine/text/TextTestSupport.h"

#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLFilledTable.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSDictionary.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int rowCount = 30;
const NSRect footerFrame = NSMakeRect(72, 40, 300, 20);
const NSRect besideFrame = NSMakeRect(350, 90, 150, 20);

std::string rowName(int index)
{
    return "Row" + std::to_string(100 + index);
}

// A table two rows high at (100, 100) reporting on "Sales", a footer wholly below it and a text
// beside it that reaches above its bottom.
Ref<QLDocumentInfo> tableTemplate()
{
    Ref<QLTable> table = make<QLTable>();
    table->setName(NSString::stringWithUTF8String("Sales"));
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName(NSString::stringWithUTF8String("Sales"));
    table->setDataSource(dataSource);
    table->setGroupingKeys(NSArray::arrayWithObject(NSString::stringWithUTF8String("Sales")));
    table->setBoundsInParentCoords(NSMakeRect(100, 100, 200, 20));
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setWidth(200);
    row->setHeight(10);
    // Small enough for its line to show in the row, in the PDF as in HTML.
    Ref<QLText> name = htmlTestText("@name@", NSMakeRect(-100, -5, 200, 10));
    name->setAttributedString(attributedText({{"@name@", textAttributes(htmlTestFont("Helvetica", 6))}}));
    row->addChild(name);
    table->addChildWithTitle(row, NSString::stringWithUTF8String("Sales Details"));
    return documentWithPages({pageWithChildren({htmlTestText("Title", NSMakeRect(72, 700, 300, 20)), table,
                                                htmlTestText("Beside", besideFrame),
                                                htmlTestText("Footer", footerFrame)})});
}

Ref<NSObject> salesObjects()
{
    Ref<NSMutableArray> sales = NSMutableArray::array();
    for (int index = 0; index < rowCount; ++index) {
        Ref<NSMutableDictionary> sale = NSMutableDictionary::dictionary();
        sale->setObjectForKey(NSString::stringWithUTF8String(rowName(index)), "name");
        sales->addObject(sale);
    }
    Ref<NSMutableDictionary> objects = NSMutableDictionary::dictionary();
    objects->setObjectForKey(sales, "Sales");
    return objects;
}

Ref<QLDocumentInfo> filled(bool forHTML)
{
    Ref<QuilloraRun> run = make<QuilloraRun>();
    run->setGeneratingHTML(forHTML);
    return run->runReportWithDocumentInfoObjectsUserInfo(*tableTemplate(), salesObjects(), nullptr);
}

QLShape& childWithText(QLShape& page, const std::string& text)
{
    for (QLShape& child : page.shapes())
        if (auto* shape = dynamic_cast<QLText*>(&child);
            shape && shape->attributedString() && shape->attributedString()->string()->UTF8String() == text)
            return child;
    ADD_FAILURE() << "no text " << text;
    return page;
}

NSRect onPage(QLShape& shape)
{
    return shape.convertRectToShape(shape.bounds(), nullptr);
}

TEST(QLShapeHTMLFlow, ShapesBelowAGrownTableFollowItsRows)
{
    Ref<QLDocumentInfo> report = filled(true);
    ASSERT_EQ(report->pages()->count(), 1u);
    QLShape& page = QLShape::shapesIn(*report->pages())[0];
    float lowestRow = 1000;
    int rows = 0;
    for (QLShape& child : page.shapes()) {
        if (!dynamic_cast<QLFilledTable*>(&child))
            continue;
        for (QLShape& row : child.shapes()) {
            lowestRow = std::min(lowestRow, NSMinY(onPage(row)));
            ++rows;
        }
    }
    ASSERT_EQ(rows, rowCount);
    // The rows run 280 below the table's frame, and the footer keeps its distance below them;
    // the page keeps its size (what lies below it prints on a further page), the title and the
    // text beside the table their places.
    EXPECT_NEAR(NSHeight(page.bounds()), 792, 0.01);
    EXPECT_NEAR(NSMinY(onPage(childWithText(page, "Title"))), 700, 0.01);
    EXPECT_NEAR(lowestRow, 100 - 280, 0.01);
    NSRect footer = onPage(childWithText(page, "Footer"));
    EXPECT_NEAR(NSMinY(footer), NSMinY(footerFrame) - 280, 0.01);
    NSRect beside = onPage(childWithText(page, "Beside"));
    EXPECT_NEAR(NSMinY(beside), NSMinY(besideFrame), 0.01);
    EXPECT_NEAR(NSMinX(beside), NSMinX(besideFrame), 0.01);

    std::vector<std::string> blocks = pageBlocksOf(htmlOf(*report));
    ASSERT_EQ(blocks.size(), 1u);
    const std::string& block = blocks[0];
    EXPECT_EQ(nestingProblem(block), "");
    std::size_t footerAt = block.find(">Footer<");
    ASSERT_NE(footerAt, std::string::npos) << block;
    for (int index = 0; index < rowCount; ++index) {
        std::size_t rowAt = block.find(">" + rowName(index) + "<");
        ASSERT_NE(rowAt, std::string::npos) << rowName(index);
        EXPECT_LT(rowAt, footerAt) << rowName(index);
    }
    // Two pages of the report's size.
    EXPECT_NE(withDeclarations(htmlOf(*report)).find("height:1584pt\""), std::string::npos) << block.substr(0, 120);
}

// In a browser's printout of the page, read line by line, the footer is the last word.
TEST(QLShapeHTMLFlow, ABrowserShowsTheFooterAfterTheRows)
{
    namespace fs = std::filesystem;
    if (runProgram({"sh", "-c", "command -v chromium"}).status != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    fs::path folder = makeTemporaryDirectory();
    std::ofstream(folder / "report.html", std::ios::binary) << htmlOf(*filled(true));
    ProgramResult browser = runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                                        "--user-data-dir=" + (folder / "profile").string(),
                                        "--print-to-pdf=" + (folder / "browser.pdf").string(),
                                        "file://" + (folder / "report.html").string()});
    ASSERT_TRUE(fs::exists(folder / "browser.pdf")) << browser.output;
    // The grown page prints as two pages of the report's size.
    ProgramResult info = runProgram({"pdfinfo", "-l", "9", (folder / "browser.pdf").string()});
    EXPECT_NE(info.output.find("Pages:           2\n"), std::string::npos) << info.output;
    EXPECT_EQ(occurrences(info.output, "size:  612 x 792 pts"), 2u) << info.output;
    ProgramResult text = runProgram({"pdftotext", "-q", "-layout", "-enc", "UTF-8", (folder / "browser.pdf").string(), "-"});
    std::istringstream stream(text.output);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back(), "Footer");
    for (int index = 0; index < rowCount; ++index)
        EXPECT_NE(std::find(words.begin(), words.end(), rowName(index)), words.end()) << rowName(index);
}

TEST(QLShapeHTMLFlow, PrintedPagesKeepTheTemplatesPlaces)
{
    Ref<QLDocumentInfo> report = filled(false);
    ASSERT_GT(report->pages()->count(), 1u);
    for (QLShape& page : QLShape::shapesIn(*report->pages()))
        EXPECT_TRUE(NSEqualRects(onPage(childWithText(page, "Footer")), footerFrame));
}

} // namespace
