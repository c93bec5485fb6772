// Table reports through the quillora command: the example grouped report checked with the PDF
// tools, and a template whose qualifier filters the JSON objects handed to it.
#include "tests/support/TestDocuments.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/quillora/CommandRun.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"
#include "engine/report/QLDataSource.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSAttributedString.h"

#include <fstream>
#include <sstream>

namespace {

// The lines that begin, after their indent, with a number followed by the word.
std::size_t linesCounting(const std::string& text, const std::string& word)
{
    // Counts lines whose first two whitespace-separated fields are a whole number and exactly the
    // given word; whatever follows is ignored. "   4 orders   1,250.00" counts for "orders", while
    // "All regions: 79 orders" does not, since reading a number fails on "All".
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        long number = 0;
        std::string next;
        // An order row such as "1.   1001" reads 1 and then ".", so numbered rows are not mistaken
        // for summaries.
        if (fields >> number >> next && next == word)
            ++count;
    }
    return count;
}

// A one-page template whose table "Orders" lists each order's item, filtered by the qualifier.
void writeQualifiedTemplate(const std::string& path, const char* qualifier)
{
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setWidth(300);
    row->setHeight(14);
    Ref<QLText> text = make<QLText>();
    // The row is 300 by 14 and centred on its origin, so bounds from (-150, -7) cover it exactly.
    text->setBounds(NSMakeRect(-150, -7, 300, 14));
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(QLFont::fontWithNameSize(*"Helvetica"_ns, 10), "NSFont");
    text->setAttributedString(make<NSAttributedString>(*"item @item@"_ns, attributes));
    row->addChild(text);
    Ref<QLTable> table = make<QLTable>();
    table->setName("Orders"_ns);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("Orders"_ns);
    table->setDataSource(dataSource);
    // The sole grouping key is the entity name, so there is one level of plain rows. The row's
    // title below is that key followed by " Details", and the two must agree.
    table->setGroupingKeys(NSArray::arrayWithObject("Orders"_ns));
    table->setBoundsInParentCoords(NSMakeRect(100, 100, 300, 500));
    table->addChildWithTitle(row, "Orders Details"_ns);
    table->setQualifier(NSString::stringWithUTF8String(qualifier));
    // The filter test renders through the command, so the qualifier must not be confined to the
    // layout application.
    table->setUseQualifierOnlyInLayoutApp(false);
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({table})});
    QLArchiver::archiver()->writeObjectToFilePackage(document.get(), *NSString::stringWithUTF8String(path));
}

} // namespace

TEST(TableReportCommandTest, RendersTheExampleTableReport)
{
    std::string pdf = makeTemporaryDirectory() + "/SalesByRegion.pdf";
    Outcome rendered = renderExample("SalesByRegion", pdf);
    // Stops the test here on failure, because the PDF tools below need the rendered file.
    ASSERT_EQ(0, rendered.status) << rendered.output;
    // A successful render must also be silent: a warning printed with status 0 still fails the
    // test.
    EXPECT_EQ("", rendered.output);
    Outcome check = run("qpdf --check " + pdf + " 2>&1");
    EXPECT_EQ(0, check.status) << check.output;
    Outcome pages = run("pdfinfo " + pdf + " | grep Pages:");
    // The -layout option keeps text that shares a line on the page together, which the line
    // counting below relies on.
    Outcome text = run("pdftotext -layout " + pdf + " - 2>&1");
    ASSERT_EQ(0, text.status);
    for (const char* expected : {"Sales by Region and Customer", "Region: East", "Region: North", "Region: West",
                                 "Atlantic Paper", "Lakeside Foods", "East: 4 customers", "All regions: 79 orders",
                                 "(continued)", "Page 1 of 3", "Page 3 of 3"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::string::npos, text.output.find(expected));
    }
    EXPECT_NE(std::string::npos, pages.output.find("3"));
    // One summary per customer.
    EXPECT_EQ(12u, linesCounting(text.output, "orders"));
    // Placeholders are written between @ signs, so one left in the text means a key was not
    // replaced.
    EXPECT_EQ(std::string::npos, text.output.find('@'));
}

TEST(TableReportCommandTest, QualifierFiltersTheObjectsOfTheTablesName)
{
    std::string folder = makeTemporaryDirectory();
    // Pen (120) and pad (150) meet both conditions. Paper starts with p but has 80, and ink has
    // 300 but the wrong first letter.
    writeQualifiedTemplate(folder + "/Orders.rpt", "amount > 100 and item like 'p*'");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it. The "Other" list holds an object that must not reach the
    // table.
    std::ofstream(folder + "/orders.json") << R"({"Orders": [{"item": "pen", "amount": 120},
        {"item": "paper", "amount": 80}, {"item": "ink", "amount": 300}, {"item": "pad", "amount": 150}],
        "Other": [{"item": "never"}]})";
    Outcome rendered = run(std::string(QL_QUILLORA_COMMAND) + " " + folder + "/Orders.rpt --objects " + folder
                           + "/orders.json -o " + folder + "/Orders.pdf 2>&1");
    ASSERT_EQ(0, rendered.status) << rendered.output;
    Outcome text = run("pdftotext " + folder + "/Orders.pdf - 2>&1");
    EXPECT_NE(std::string::npos, text.output.find("item pen"));
    EXPECT_NE(std::string::npos, text.output.find("item pad"));
    for (const char* filtered : {"paper", "ink", "never"}) {
        // Adds the word to a failure message, since the expectation's own text is the same on each
        // pass.
        SCOPED_TRACE(filtered);
        EXPECT_EQ(std::string::npos, text.output.find(filtered));
    }
}
