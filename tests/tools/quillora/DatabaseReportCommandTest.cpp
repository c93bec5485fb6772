// The quillora command given no data file: a table bound to a database model prints the rows of
// the model's SQLite database (a copy of the example sales model, its database built from its
// SQL text), checked in the PDF with pdftotext.
#include "tests/support/TestDocuments.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/quillora/CommandRun.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSAttributedString.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// examples/Sales.eomodeld copied into the folder with Sales.sqlite built from examples/Sales.sql
// and the extra SQL.
void buildSalesModel(const std::string& folder, const std::string& extraSQL = "")
{
    fs::copy(example("Sales.eomodeld"), folder + "/Sales.eomodeld", fs::copy_options::recursive);
    // The example's own database, when one was built beside it, is not this test's.
    fs::remove(folder + "/Sales.eomodeld/Sales.sqlite");
    // The extra SQL follows the example's, so it can add rows to the tables created there.
    writeFile(folder + "/build.sql", readFile(example("Sales.sql")) + extraSQL);
    // With -bail sqlite3 stops at the first error and returns a non-zero status, so a bad
    // statement shows up in the check below instead of leaving a half-filled database.
    Outcome built = run("sqlite3 -bail " + folder + "/Sales.eomodeld/Sales.sqlite < " + folder + "/build.sql 2>&1");
    // A fatal assertion returns from the function it stands in, which must therefore be void. It
    // leaves this helper, not the test that called it.
    ASSERT_EQ(0, built.status) << built.output;
}

// A row of 300 by 14 with a single text as large as itself. Parts written as @key@ are replaced
// when the report is rendered: "Group: @status@" comes out as "Group: open".
Ref<QLTableRow> rowShowing(const char* text)
{
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setWidth(300);
    row->setHeight(14);
    Ref<QLText> shown = make<QLText>();
    // The origin is half the size, negated: the text runs from -150 to 150 and from -7 to 7, which
    // is the row's full 300 by 14 centred on zero.
    shown->setBounds(NSMakeRect(-150, -7, 300, 14));
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(QLFont::fontWithNameSize(*"Helvetica"_ns, 10), "NSFont");
    shown->setAttributedString(make<NSAttributedString>(*NSString::stringWithUTF8String(text), attributes));
    row->addChild(shown);
    return row;
}

// What differs between the templates of these tests. The tests fill it by position, so {model,
// "Order", "status = 'open'"} sets the path, the entity and the qualifier; moving a field would
// change what those calls mean. With the path alone, the result is orders grouped by status,
// without a qualifier.
struct TableSpec {
    std::string modelPath;
    const char* entity = "Order";
    const char* qualifier = nullptr;
    const char* groupingKey = "status";
};

// A template as the designer saves one: a table named after the entity, bound to it in the
// model, grouped by the key (status unless given), then by order, sorted by that key, then by
// number from the highest.
void writeOrdersTemplate(const std::string& path, const TableSpec& spec)
{
    // The same name serves as the data source's entity, the table's name, the second grouping key
    // and the start of a row title, so these four agree for whatever entity a test gives.
    Ref<NSString> entity = NSString::stringWithUTF8String(spec.entity);
    auto dataSource = make<QLEOFDataSource>();
    dataSource->setModelPath(NSString::stringWithUTF8String(spec.modelPath));
    dataSource->setEntityKeyPath(entity);
    // Saved with its model group, as the designer saves a data source it loaded the model for.
    ASSERT_TRUE(dataSource->modelGroup());
    Ref<QLTable> table = make<QLTable>();
    table->setName(entity);
    table->setDataSource(dataSource);
    Ref<NSMutableArray> keys = NSMutableArray::array();
    Ref<NSString> groupingKey = NSString::stringWithUTF8String(spec.groupingKey);
    keys->addObject(groupingKey);
    keys->addObject(entity);
    table->setGroupingKeys(keys);
    Ref<NSMutableArray> orderings = NSMutableArray::array();
    // The grouping key has to lead the orderings, so that the rows of one group stand next to each
    // other. Number then decides within a group: among the open orders SO-2026-0151 comes before
    // SO-2026-0122.
    orderings->addObject(QLSortOrdering::orderingWithKeyOrdering(groupingKey, QLSortOrdering::ascending));
    orderings->addObject(QLSortOrdering::orderingWithKeyOrdering("number"_ns, QLSortOrdering::descending));
    table->setSortOrderings(orderings);
    table->setBoundsInParentCoords(NSMakeRect(100, 100, 300, 600));
    std::string groupTitle = std::string("Group: @") + spec.groupingKey + "@";
    // Rows are titled with their grouping key and " Details", here "status Details" for the
    // group's heading and "Order Details" for the single orders. The titles are built from the
    // same strings as the keys, so the two cannot drift apart.
    table->addChildWithTitle(rowShowing(groupTitle.c_str()), groupingKey->stringByAppendingString(*" Details"_ns));
    table->addChildWithTitle(rowShowing("@number@ for @customer.name@"), entity->stringByAppendingString(*" Details"_ns));
    table->resetShowPartsArrays();
    if (spec.qualifier) {
        table->setQualifier(NSString::stringWithUTF8String(spec.qualifier));
        // With this flag off the qualifier is to hold in the quillora command too; the qualifier
        // test counts on it when it expects no SO-2026 number in the PDF.
        table->setUseQualifierOnlyInLayoutApp(false);
    }
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({table})});
    QLArchiver::archiver()->writeObjectToFilePackage(document.get(), *NSString::stringWithUTF8String(path));
}

// The PDF lands beside the template, Orders.rpt giving Orders.rpt.pdf, and rendering the same
// template again replaces it. Error messages are part of the output, so an empty output means the
// command had nothing to say.
Outcome render(const std::string& templatePath, const std::string& options = "")
{
    return run(std::string(QL_QUILLORA_COMMAND) + " " + templatePath + " " + options + " -o " + templatePath + ".pdf 2>&1");
}

// -layout keeps the columns of a line side by side, which the tests comparing whole lines depend
// on. The status is dropped: if pdftotext fails, its message takes the place of the text and the
// comparison shows it.
std::string pdfText(const std::string& pdf)
{
    return run("pdftotext -layout " + pdf + " - 2>&1").output;
}

// The lines of the text that hold something, trimmed.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // pdftotext ends a page with a form feed. Counting it as blank at the start of a line
        // keeps page breaks from adding entries or sticking to the first line of the next page.
        std::size_t first = line.find_first_not_of(" \f");
        // From the first to the last character that is not a space, both included: "  ab " has
        // them at 2 and 3, so 3 - 2 + 1 = 2 characters are kept.
        if (first != std::string::npos)
            found.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
        // The last line may have no newline; start then moves to the end of the text and the loop
        // stops.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return found;
}

} // namespace

// Follows the rows all the way from SQLite to the printed page, twice over the same database:
// grouped by an attribute of the order itself, then by one reached through its customer.
TEST(DatabaseReportCommandTest, WithoutADataFileTheTablePrintsTheDatabaseRowsGroupedAndSorted)
{
    std::string folder = makeTemporaryDirectory();
    buildSalesModel(folder);
    // The model beside the template, named relative to it, as in a folder moved as a whole.
    writeOrdersTemplate(folder + "/Orders.rpt", {"Sales.eomodeld"});
    Outcome rendered = render(folder + "/Orders.rpt");
    ASSERT_EQ(0, rendered.status) << rendered.output;
    EXPECT_EQ("", rendered.output);
    // Checks the structure of the PDF, which the comparison of its text says nothing about.
    Outcome check = run("qpdf --check " + folder + "/Orders.rpt.pdf 2>&1");
    EXPECT_EQ(0, check.status) << check.output;
    // The whole list is compared, so a missing, extra or misplaced row fails. Statuses ascend from
    // cancelled to shipped while the numbers inside a group descend, as in 0130, 0117, 0101.
    EXPECT_EQ((std::vector<std::string> {"Group: cancelled", "SO-2026-0142 for Blue Ridge Bakery", "Group: open",
                                         "SO-2026-0151 for Cedar & Pine Outfitters", "SO-2026-0122 for Northwind Traders",
                                         "Group: shipped", "SO-2026-0130 for Blue Ridge Bakery",
                                         "SO-2026-0117 for Harborview Dental Clinic", "SO-2026-0101 for Harborview Dental Clinic"}),
              lines(pdfText(folder + "/Orders.rpt.pdf")));
    // Grouped along a relationship, by the customer's region.
    writeOrdersTemplate(folder + "/Regions.rpt", {"Sales.eomodeld", "Order", nullptr, "customer.region"});
    // The key path must be followed for sorting as well as for grouping. East then mixes two
    // customers, ordered by number alone: 0151, 0142, 0130.
    rendered = render(folder + "/Regions.rpt");
    ASSERT_EQ(0, rendered.status) << rendered.output;
    EXPECT_EQ((std::vector<std::string> {"Group: East", "SO-2026-0151 for Cedar & Pine Outfitters", "SO-2026-0142 for Blue Ridge Bakery",
                                         "SO-2026-0130 for Blue Ridge Bakery", "Group: West", "SO-2026-0122 for Northwind Traders",
                                         "SO-2026-0117 for Harborview Dental Clinic", "SO-2026-0101 for Harborview Dental Clinic"}),
              lines(pdfText(folder + "/Regions.rpt.pdf")));
}

// Renders the template kept in examples/ rather than one built here, so the example itself is kept
// working.
TEST(DatabaseReportCommandTest, TheDatabaseExampleRendersFromTheModelBesideIt)
{
    std::string folder = makeTemporaryDirectory();
    buildSalesModel(folder);
    // The copy sits beside the model whose database was just built, so the report does not depend
    // on a database someone may have built in examples/.
    fs::copy(example("OrdersByStatus.rpt"), folder + "/OrdersByStatus.rpt", fs::copy_options::recursive);
    // The dates are days at midnight UTC, shown in the zone the command runs in.
    Outcome rendered = run("TZ=UTC " + std::string(QL_QUILLORA_COMMAND) + " " + folder + "/OrdersByStatus.rpt -o " + folder
                           + "/OrdersByStatus.rpt.pdf 2>&1");
    ASSERT_EQ(0, rendered.status) << rendered.output;
    EXPECT_EQ("", rendered.output);
    // Spaces inside the lines count, so a change of column widths fails here too. Unlike the
    // templates built above, this one lists orders by ascending number within a status, 0122
    // before 0151, and closes each group with its count: 1, 2 and 3.
    EXPECT_EQ((std::vector<std::string> {"Orders by Status",
                                         "Order              Date           Customer                   Region",
                                         "Status: cancelled",
                                         "SO-2026-0142       Mar 9, 2026    Blue Ridge Bakery          East",
                                         "Orders: 1",
                                         "Status: open",
                                         "SO-2026-0122       Feb 11, 2026   Northwind Traders          West",
                                         "SO-2026-0151       Mar 21, 2026   Cedar & Pine Outfitters    East",
                                         "Orders: 2",
                                         "Status: shipped",
                                         "SO-2026-0101       Jan 14, 2026   Harborview Dental Clinic   West",
                                         "SO-2026-0117       Feb 3, 2026    Harborview Dental Clinic   West",
                                         "SO-2026-0130       Feb 27, 2026   Blue Ridge Bakery          East",
                                         "Orders: 3",
                                         "Page 1 of 1"}),
              lines(pdfText(folder + "/OrdersByStatus.rpt.pdf")));
}

// The recursive query counts from 7 to 250 and so adds 244 orders to the example's six. Their
// numbers are padded to four digits, 7 becoming SO-X-0007, so that sorting them as text agrees
// with sorting them by value.
TEST(DatabaseReportCommandTest, TheQualifierSelectsTheRowsAndTheFetchLimitCapsThem)
{
    std::string folder = makeTemporaryDirectory();
    // 250 orders: the command fetches them all, past the designer's preview limit of 100.
    buildSalesModel(folder, "WITH RECURSIVE n(i) AS (SELECT 7 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                            "INSERT INTO \"ORDER\" SELECT 1000 + i, 2, printf('SO-X-%04d', i), '2026-04-01', 'open' FROM n;");
    std::string model = folder + "/Sales.eomodeld";
    // The example's own open orders, 0122 and 0151, pass the status condition but not the number
    // pattern. Finding no SO-2026 in the text therefore shows that the second condition was
    // applied as well.
    writeOrdersTemplate(folder + "/Open.rpt", {model, "Order", "status = 'open' and number like 'SO-X-*'"});
    ASSERT_EQ(0, render(folder + "/Open.rpt").status);
    std::string all = pdfText(folder + "/Open.rpt.pdf");
    // Both ends of the range and one from between. If a limit of 100 were at work, 0250 or 0007
    // would be missing, whichever end it cut off.
    for (const char* expected : {"SO-X-0250 for Northwind Traders", "SO-X-0100", "SO-X-0007"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::string::npos, all.find(expected));
    }
    EXPECT_EQ(std::string::npos, all.find("SO-2026"));

    // Renders the same template over the earlier PDF, so the text has to be read again afterwards.
    Outcome limited = render(folder + "/Open.rpt", "--fetch-limit 10");
    ASSERT_EQ(0, limited.status) << limited.output;
    std::string first = pdfText(folder + "/Open.rpt.pdf");
    // The first ten rows in the database's order, then sorted by number from the highest.
    EXPECT_NE(std::string::npos, first.find("SO-X-0016"));
    // Ten rows starting at 0007 end at 0016, and 0017 would be the eleventh. This also shows that
    // the limit counts rows that match the qualifier: had the six example orders used up places,
    // 0016 would not have been reached.
    EXPECT_NE(std::string::npos, first.find("SO-X-0007"));
    EXPECT_EQ(std::string::npos, first.find("SO-X-0017"));

    // build.sql merely serves as a file that exists. The two options exclude each other, and the
    // expected message is about them, not about what the file holds. Status 2 marks wrong usage,
    // where a report that fails ends with 1.
    Outcome both = render(folder + "/Open.rpt", "--fetch-limit 10 --objects " + folder + "/build.sql");
    EXPECT_EQ(2, both.status);
    EXPECT_NE(std::string::npos, both.output.find("--fetch-limit limits the rows fetched from databases")) << both.output;
}

// Three ways to lose the rows, each with its own message: the model lacks the entity, the model is
// not where the template says, or the model is there without its database.
TEST(DatabaseReportCommandTest, AnUnknownEntityOrAnUnreachableDatabaseIsAnErrorNamingTheTemplateTheTableAndTheModel)
{
    std::string folder = makeTemporaryDirectory();
    buildSalesModel(folder);
    std::string model = folder + "/Sales.eomodeld";
    // message is the part that follows the template's path; the check below puts the command's
    // name, the exception's name and the path in front of it.
    struct Case {
        std::string name;
        TableSpec table;
        std::string message;
    };
    const Case cases[] = {
        {"Invoices", {model, "Invoice"},
         ": the table Invoice cannot get its rows: the database model " + model + " has no entity Invoice"},
        {"Moved", {folder + "/Elsewhere/Sales.eomodeld", "Order"},
         ": the table Order cannot get its rows: it reads the entity Order of the database model " + folder
             + "/Elsewhere/Sales.eomodeld: the model cannot be read"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        // Each case gets its own template, and with it its own PDF name, so the check that no PDF
        // exists cannot be disturbed by another case.
        std::string templatePath = folder + "/" + example.name + ".rpt";
        writeOrdersTemplate(templatePath, example.table);
        Outcome rendered = render(templatePath);
        EXPECT_EQ(1, rendered.status);
        EXPECT_NE(std::string::npos, rendered.output.find("quillora: NSGenericException: " + templatePath + example.message))
            << rendered.output;
        // A report that fails must not leave a PDF behind that could be taken for a result.
        EXPECT_FALSE(fs::exists(templatePath + ".pdf"));
    }
    // The database gone from beside its model.
    std::string templatePath = folder + "/Orders.rpt";
    // Written while the database is still there, and with the default entity Order. Afterwards the
    // database alone is removed; the model stays readable, which sets this apart from the Moved
    // case.
    writeOrdersTemplate(templatePath, {model});
    fs::remove(model + "/Sales.sqlite");
    Outcome rendered = render(templatePath);
    EXPECT_EQ(1, rendered.status);
    EXPECT_NE(std::string::npos,
              rendered.output.find(templatePath + ": the table Order cannot get its rows: it reads the entity Order of the "
                                   "database model " + model + ": " + model + "/Sales.sqlite: the database file does not exist"))
        << rendered.output;
}
