// Model-bound tables fetching their rows from the model's SQLite database: the example sales
// model copied with a database built from its SQL text (and more rows where a test needs them).
// This program registers no Enterprise-Objects classes, as a host built against the installed
// engine: the engine loads them from its module.
#include "engine/report/QLEOFDataSource.h"

#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLLabel.h"
#include "engine/model/QLLabels.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"
#include "engine/report/QLFilledTable.h"
#include "engine/report/QLRelationship.h"
#include "engine/report/Quillora.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestText.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 244 more orders of customer 2 (numbers SO-X-0007 to SO-X-0250), so that Order has 250 rows.
const char* const moreOrders = "WITH RECURSIVE n(i) AS (SELECT 7 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                               "INSERT INTO \"ORDER\" SELECT 1000 + i, 2, printf('SO-X-%04d', i), '2026-04-01', 'open' FROM n;";

// The example model in a temporary folder, its database built from examples/Sales.sql and the
// extra SQL.
class SalesDatabase {
public:
    // Copies the example model, then writes the example's SQL with extraSQL behind it to build.sql
    // and feeds that to the sqlite3 command-line tool, which must be installed. extraSQL comes
    // last so that it can fill tables the example's SQL creates. With -bail the tool stops at the
    // first failing statement and returns a nonzero status, which becomes a runtime_error here
    // instead of a half-filled database that would only puzzle the tests.
    explicit SalesDatabase(const std::string& extraSQL = "")
    {
        fs::copy(fs::path(QL_TEST_SOURCE_DIR) / "../examples/Sales.eomodeld", modelPath(), fs::copy_options::recursive);
        // The example's own database, when one was built beside it, is not this test's.
        fs::remove(modelPath() + "/Sales.sqlite");
        std::string sql = readFile(fs::path(QL_TEST_SOURCE_DIR) / "../examples/Sales.sql") + extraSQL;
        _folder.writeFile("build.sql", sql);
        std::string command = "sqlite3 -bail '" + modelPath() + "/Sales.sqlite' < '" + _folder.file("build.sql") + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("cannot build the database: " + command);
    }

    const std::string& folder() const { return _folder.path(); }
    std::string modelPath() const { return _folder.file("Sales.eomodeld"); }

private:
    // Owns the folder with the model, build.sql and the database, so paths handed out by folder()
    // and modelPath() are of use only while this object lives.
    TemporaryDirectory _folder;
};

// Process-wide fetch settings back to their defaults when a test ends.
class FetchSettingsScope {
public:
    // The settings are static and so shared by the data sources of the whole process. A destructor
    // restores them even when an ASSERT leaves the test early; otherwise one test's limit or
    // prompt would act on the fetches of the next.
    ~FetchSettingsScope()
    {
        QLEOFDataSource::setFetchLimit(0);
        QLEOFDataSource::setFetchPrompt(nullptr);
        QLEOFDataSource::setFetchAll(false);
    }
};

Ref<QLEOFDataSource> dataSourceFor(const std::string& modelPath, const char* entityKeyPath)
{
    auto dataSource = make<QLEOFDataSource>();
    dataSource->setModelPath(text(modelPath));
    // Declares the to-many relationship orders from Customer to Order, which the entity key path
    // "Customer.orders" walks. A plain path such as "Order" or "Customer" names the root entity
    // alone.
    dataSource->addRelationshipToEntityNamed(
        QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(text("orders"), text("Order"), true), text("Customer"));
    dataSource->setEntityKeyPath(text(entityKeyPath));
    return dataSource;
}

Ref<QLText> textShowing(const char* placeholderText)
{
    Ref<QLText> shown = make<QLText>();
    // Centred on the origin and 300 by 14, the same size as the row that rowShowing puts it in.
    shown->setBounds(NSMakeRect(-150, -7, 300, 14));
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(QLFont::fontWithNameSize(*"Helvetica"_ns, 10), "NSFont");
    shown->setAttributedString(make<NSAttributedString>(*text(placeholderText), attributes));
    return shown;
}

Ref<QLTableRow> rowShowing(const char* placeholderText)
{
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setWidth(300);
    row->setHeight(14);
    row->addChild(textShowing(placeholderText));
    return row;
}

// A table "Orders" over the data source, one details row per row showing the text.
Ref<QLTable> tableOver(Ref<QLEOFDataSource> dataSource, const char* qualifier = nullptr, const char* rowText = "@number@")
{
    Ref<QLTable> table = make<QLTable>();
    table->setName("Orders"_ns);
    // The group and its details row go by the same path: for "Customer.orders" the child added
    // below is titled "Customer.orders Details".
    table->setGroupingKeys(NSArray::arrayWithObject(dataSource->entityKeyPath()));
    table->setDataSource(dataSource);
    table->setBoundsInParentCoords(NSMakeRect(100, 100, 300, 600));
    table->addChildWithTitle(rowShowing(rowText), text(text(dataSource->entityKeyPath()) + " Details"));
    // The flag that keeps a qualifier for the layout application is cleared along with setting
    // one, since these tests expect the qualifier to act on their own fetches and report runs.
    if (qualifier) {
        table->setQualifier(text(qualifier));
        table->setUseQualifierOnlyInLayoutApp(false);
    }
    return table;
}

// The key chain's values of the rows, joined by commas; "(nil)" for no rows.
std::string column(const NSArray* rows, const char* chain)
{
    // No array at all gives "(nil)", while a row in which the chain finds nothing gives "-", so
    // the two outcomes stay distinct in an expected string.
    if (!rows)
        return "(nil)";
    std::string result;
    for (const Ref<NSObject>& row : *rows) {
        Ref<NSObject> value = ql::valueForKeyChain(*row, *text(chain));
        result += (result.empty() ? "" : ",") + (value ? std::string(value->description()->UTF8String()) : "-");
    }
    return result;
}

Ref<NSArray> fetch(QLTable& table)
{
    // Goes through the QLDataSource interface with the table as the asking object and a null
    // second object. A fetch that matches no row answers null, so callers that expect rows must
    // have some before they dereference the result.
    return static_cast<QLDataSource&>(*table.dataSource()).fetchObjectsForObjectWithObject(&table, nullptr);
}

// The texts of the filled table's rows on the report's pages.
std::vector<std::string> printedRows(const QLDocumentInfo& report)
{
    // Walks page by page and takes the rows of those page children that are filled tables, so the
    // result is in print order even when a table runs over several pages.
    std::vector<std::string> rows;
    for (const Ref<NSObject>& page : *report.pages())
        for (const Ref<NSObject>& child : *static_cast<QLShape&>(*page).children())
            if (auto* filled = dynamic_cast<QLFilledTable*>(child.get()))
                for (const Ref<NSObject>& row : *filled->children()) {
                    const auto& shape = static_cast<const QLShape&>(*row);
                    // rowShowing puts the text first in its row. A row without children, or with
                    // something else first, is still listed as "(empty)", so that a surplus row
                    // shows up in the comparison.
                    auto* shown = shape.childCount() > 0 ? dynamic_cast<QLText*>(&shape.childAtIndex(0)) : nullptr;
                    rows.push_back(shown ? text(shown->attributedString()->string()) : "(empty)");
                }
    return rows;
}

Ref<QLDocumentInfo> templateWith(Ref<QLTable> table, const std::string& filename)
{
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({Ref<QLShape>(table)})});
    // The filename does two jobs: fetch errors begin with it, and a relative model path is taken
    // from its folder. The tests write no file of that name.
    document->setFilename(text(filename));
    return document;
}

} // namespace

TEST(QLEOFDataSourceDatabaseFetchingTest, FetchesTheRootEntityAndFlattensAlongTheKeyPath)
{
    SalesDatabase database;
    Ref<QLTable> orders = tableOver(dataSourceFor(database.modelPath(), "Order"));
    EXPECT_EQ("SO-2026-0101,SO-2026-0117,SO-2026-0122,SO-2026-0130,SO-2026-0142,SO-2026-0151",
              column(fetch(*orders).get(), "number"));
    // One row per order, each knowing its customer by the entity name.
    Ref<QLTable> customerOrders = tableOver(dataSourceFor(database.modelPath(), "Customer.orders"));
    // Walking the path turns four customers into one flat list of their six orders: two of
    // Harborview, one of Northwind, two of Blue Ridge and one of Cedar & Pine. Each row must still
    // find its own customer.
    Ref<NSArray> rows = fetch(*customerOrders);
    EXPECT_EQ("SO-2026-0101,SO-2026-0117,SO-2026-0122,SO-2026-0130,SO-2026-0142,SO-2026-0151", column(rows.get(), "number"));
    EXPECT_EQ("Harborview Dental Clinic,Harborview Dental Clinic,Northwind Traders,Blue Ridge Bakery,Blue Ridge Bakery,"
              "Cedar & Pine Outfitters",
              column(rows.get(), "Customer.name"));
}

TEST(QLEOFDataSourceDatabaseFetchingTest, TheQualifierSelectsRowsThroughBoundValuesOnly)
{
    SalesDatabase database;
    struct Case {
        const char* qualifier;
        const char* numbers;
    };
    // The first three cases cover equality, a condition on the order's customer joined by "and",
    // and a pattern in which ? stands for one character: SO-2026-01?1 takes 0101 and 0151 but not
    // 0117.
    const Case cases[] = {
        {"status = 'open'", "SO-2026-0122,SO-2026-0151"},
        {"status = 'shipped' and customer.region = 'East'", "SO-2026-0130"},
        {"number like 'SO-2026-01?1'", "SO-2026-0101,SO-2026-0151"},
        // Text that would end the SQL string and add a condition is one value, matching nothing.
        {"status = \"open' OR 1=1 --\"", "(nil)"},
        {"number = 'a\\' or 1=1 --'", "(nil)"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.qualifier);
        NSLogCapture log;
        EXPECT_EQ(example.numbers, column(fetch(*tableOver(dataSourceFor(database.modelPath(), "Order"), example.qualifier)).get(),
                                          "number"));
    }
}

TEST(QLEOFDataSourceDatabaseFetchingTest, AQualifierThatDoesNotParseIsLoggedOnceAndIgnored)
{
    SalesDatabase database;
    // The three texts fail in different ways: a comparison without a right side, more text after a
    // complete comparison, and a comparison that names no key. Each must fetch all six orders, as
    // if no qualifier were set.
    for (const char* qualifier : {"amount >", "status = 'open'; DROP TABLE CUSTOMER", "1 = 1"}) {
        SCOPED_TRACE(qualifier);
        NSLogCapture log;
        Ref<QLTable> table = tableOver(dataSourceFor(database.modelPath(), "Order"), qualifier);
        EXPECT_EQ(6u, fetch(*table)->count());
        // ASSERT rather than EXPECT, because the next line reads the first logged line and there
        // must be one.
        ASSERT_EQ(1u, log.lines().size()) << log.text();
        EXPECT_EQ(0u, log.lines()[0].find("Illegal Qualifier Format")) << log.text();
    }
    // In a report run the same text is logged once, whatever asks for it again.
    NSLogCapture log;
    Ref<QLTable> table = tableOver(dataSourceFor(database.modelPath(), "Order"), "amount >");
    Quillora::reportWithDocumentInfoObjectsUserInfo(*templateWith(table, database.folder() + "/Orders.rpt"), nullptr, nullptr);
    EXPECT_EQ(1u, log.lines().size()) << log.text();
    // The table with no qualifier at all logs nothing.
    NSLogCapture quiet;
    // Null stands for no qualifier, so it gives null without a log line, where each bad text above
    // logs one.
    EXPECT_FALSE(QLEOFDataSource::eoQualifierForQualifierString(nullptr));
    EXPECT_TRUE(quiet.lines().empty());
}

TEST(QLEOFDataSourceDatabaseFetchingTest, TheFetchLimitAsksOnlyWhenARowIsLeft)
{
    SalesDatabase database(moreOrders);
    FetchSettingsScope settings;
    struct Case {
        NSInteger limit;
        std::vector<QLFetchPromptAnswer> answers;
        std::string asked; // "rows/limit" of each question
        NSUInteger rows;
    };
    using enum QLFetchPromptAnswer;
    // A limit of 0 or less counts as 100. The question comes after a full limit and only if
    // another row waits: 250 rows at 100 ask after 100 and after 200, then end at 250, while at
    // 125 the second batch takes the last row and nothing is asked. Stop keeps the rows read so
    // far, so the second case ends with 200.
    const Case cases[] = {
        {0, {Stop}, "100/100", 100},
        {-5, {Continue, Stop}, "100/100 200/100", 200},
        {0, {FetchAll}, "100/100", 250},
        {0, {Continue, Continue}, "100/100 200/100", 250},
        // 250 rows in limits of 125 and 50: nothing is left after the last full limit.
        {125, {Continue}, "125/125", 250},
        {50, {Continue, Continue, Continue, Continue}, "50/50 100/50 150/50 200/50", 250},
        {1000, {}, "", 250},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << example.limit << ", " << example.asked);
        QLEOFDataSource::setFetchLimit(example.limit);
        std::string asked;
        std::size_t answered = 0;
        // Notes each question and answers from the case's list in turn; a question beyond the list
        // gets Stop, so a surplus one shows in asked. The lambda refers to locals of this
        // iteration and must be replaced before the next fetch, as the next iteration and the code
        // after the loop do.
        QLEOFDataSource::setFetchPrompt([&](unsigned rows, unsigned limit) {
            asked += (asked.empty() ? "" : " ") + std::to_string(rows) + "/" + std::to_string(limit);
            return answered < example.answers.size() ? example.answers[answered++] : Stop;
        });
        Ref<NSArray> rows = fetch(*tableOver(dataSourceFor(database.modelPath(), "Order")));
        EXPECT_EQ(example.asked, asked);
        ASSERT_TRUE(rows);
        EXPECT_EQ(example.rows, rows->count());
    }
    // "Fetch All" lasts for one fetch only; without a prompt every row comes.
    QLEOFDataSource::setFetchLimit(0);
    QLEOFDataSource::setFetchAll(true);
    std::string asked;
    QLEOFDataSource::setFetchPrompt([&](unsigned rows, unsigned) { asked += std::to_string(rows) + " "; return Stop; });
    // The flag set before this fetch does not silence it: the question still comes at 100 rows,
    // and Stop leaves just those.
    EXPECT_EQ(100u, fetch(*tableOver(dataSourceFor(database.modelPath(), "Order")))->count());
    EXPECT_EQ("100 ", asked);
    QLEOFDataSource::setFetchPrompt(nullptr);
    EXPECT_EQ(250u, fetch(*tableOver(dataSourceFor(database.modelPath(), "Order")))->count());
}

TEST(QLEOFDataSourceDatabaseFetchingTest, AReportGivenNoObjectsPrintsTheDatabaseRowsAndAnEmptyResultIsNoRows)
{
    SalesDatabase database;
    Ref<QLTable> open = tableOver(dataSourceFor(database.modelPath(), "Order"), "status = 'open'", "@number@ @status@");
    // With null for the objects, the rows come from the table's own data source.
    Ref<QLDocumentInfo> report =
        Quillora::reportWithDocumentInfoObjectsUserInfo(*templateWith(open, database.folder() + "/Orders.rpt"), nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string> {"SO-2026-0122 open", "SO-2026-0151 open"}), printedRows(*report));

    Ref<QLTable> none = tableOver(dataSourceFor(database.modelPath(), "Order"), "status = 'lost'");
    // No match gives null, not an empty array, and the report run below must accept that and print
    // no row instead of raising.
    EXPECT_FALSE(fetch(*none));
    report = Quillora::reportWithDocumentInfoObjectsUserInfo(*templateWith(none, database.folder() + "/Orders.rpt"), nullptr, nullptr);
    EXPECT_TRUE(printedRows(*report).empty());
}

TEST(QLEOFDataSourceDatabaseFetchingTest, ALabelSheetBoundToTheModelPrintsOneLabelPerRow)
{
    SalesDatabase database;
    Ref<QLLabels> sheet = make<QLLabels>();
    sheet->setName("Customer"_ns);
    sheet->setDataSource(dataSourceFor(database.modelPath(), "Customer"));
    sheet->setQualifier("region = 'West'"_ns);
    // Four places for the two customers in the West, so the sheet has places left over that must
    // not print a label text.
    sheet->setNumberOfRows(2);
    sheet->setNumberOfColumns(2);
    sheet->templateLabel()->addChild(textShowing("@name@ in @city@"));
    sheet->translateToPoint(NSMakePoint(300, 400));
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({Ref<QLShape>(sheet)})}), nullptr, nullptr);
    // The labels lie one level deeper than table rows are searched: page, sheet, label, then the
    // label's first child. Labels without a text there are passed over.
    std::vector<std::string> labels;
    for (const Ref<NSObject>& page : *report->pages())
        for (const QLShape& child : static_cast<QLShape&>(*page).shapes())
            for (const QLShape& filled : child.shapes())
                if (dynamic_cast<const QLLabel*>(&filled) && filled.childCount() > 0)
                    if (auto* shown = dynamic_cast<const QLText*>(&filled.childAtIndex(0)))
                        labels.push_back(text(shown->attributedString()->string()));
    EXPECT_EQ((std::vector<std::string> {"Harborview Dental Clinic in Portland", "Northwind Traders in Seattle"}), labels);
}

TEST(QLEOFDataSourceDatabaseFetchingTest, ARelativeModelPathIsTakenFromTheTemplatesFolder)
{
    SalesDatabase database;
    // The model is named without a folder. It is found because templateWith gives the template a
    // filename in the temporary folder, where SalesDatabase put its copy of the model.
    Ref<QLTable> table = tableOver(dataSourceFor("Sales.eomodeld", "Order"), "status = 'cancelled'");
    Ref<QLDocumentInfo> report =
        Quillora::reportWithDocumentInfoObjectsUserInfo(*templateWith(table, database.folder() + "/Orders.rpt"), nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string> {"SO-2026-0142"}), printedRows(*report));
}

TEST(QLEOFDataSourceDatabaseFetchingTest, WhatCannotBeFetchedIsAnErrorNamingTheTemplateTheTableAndTheModel)
{
    SalesDatabase database;
    std::string templatePath = database.folder() + "/Orders.rpt";
    std::string model = database.modelPath();
    Ref<QLEOFDataSource> unknownEntity = dataSourceFor(model, "Invoice");
    // Asked directly, a data source with an unknown entity just answers null; it is the report run
    // that turns this into an error with the template, the table and the model in its text.
    EXPECT_FALSE(unknownEntity->databaseDataSource());
    EXPECT_RAISES(Quillora::reportWithDocumentInfoObjectsUserInfo(*templateWith(tableOver(unknownEntity), templatePath), nullptr, nullptr),
                  NSGenericException,
                  templatePath + ": the table Orders cannot get its rows: the database model " + model + " has no entity Invoice");

    // From here on the entity exists in name, so the message first says what the table reads and
    // then the cause: a model folder that is missing here, a missing database file below.
    std::string missingModel = database.folder() + "/Missing.eomodeld";
    NSLogCapture log;
    EXPECT_RAISES(Quillora::reportWithDocumentInfoObjectsUserInfo(*templateWith(tableOver(dataSourceFor(missingModel, "Order")), templatePath),
                                                                  nullptr, nullptr),
                  NSGenericException,
                  templatePath + ": the table Orders cannot get its rows: it reads the entity Order of the database model " + missingModel
                      + ": the model cannot be read");

    // The last step of the test, since the model copy has no data after it.
    fs::remove(model + "/Sales.sqlite");
    EXPECT_RAISES(Quillora::reportWithDocumentInfoObjectsUserInfo(*templateWith(tableOver(dataSourceFor(model, "Order")), templatePath),
                                                                  nullptr, nullptr),
                  NSGenericException,
                  templatePath + ": the table Orders cannot get its rows: it reads the entity Order of the database model " + model
                      + ": " + model + "/Sales.sqlite: the database file does not exist");
}

// The files this process has open.
std::size_t openFileCount()
{
    // Reads the Linux list of this process's open descriptors. Listing the folder opens a
    // descriptor too, which adds the same to each count, so only the difference between two calls
    // has a meaning.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(QLEOFDataSourceDatabaseFetchingTest, TemplatesLoadedAgainAndAgainKeepNoDatabaseOpen)
{
    SalesDatabase database;
    auto fetchWithANewGroup = [&] {
        // As each load of a template reads its data sources and their model group anew.
        Ref<QLEOFDataSource> dataSource = dataSourceFor(database.modelPath(), "Customer.orders");
        // A group of its own for each load, as sharing one could let later loads reuse what the
        // first had opened, and the count would then prove little.
        dataSource->setModelGroup(make<QLModelGroup>());
        // A failing ASSERT returns from the lambda only, not from the test, and needs the lambda
        // to return void.
        ASSERT_EQ(6u, fetch(*tableOver(dataSource))->count());
    };
    // One load before the first count, so that files the process opens once and keeps are in the
    // baseline. The 20 loads that follow must then leave the count as it was; a single file kept
    // per load would raise it by 20.
    fetchWithANewGroup();
    std::size_t open = openFileCount();
    for (int load = 0; load < 20; ++load)
        fetchWithANewGroup();
    EXPECT_EQ(open, openFileCount());
}

TEST(QLEOFDataSourceDatabaseFetchingTest, TheConnectionNamesADatabaseFileOnly)
{
    struct Case {
        const char* connection;
        // Null when the fetch must succeed, otherwise a part of the exception's reason.
        const char* problem;
    };
    // Options beside the file name are ignored; a name that would lead elsewhere or read as an
    // SQLite URI names no other database.
    const Case cases[] = {
        {"{ databaseFile = Sales.sqlite; initSQL = \"DELETE FROM CUSTOMER\"; URL = \"file::memory:\"; }", nullptr},
        {"{ databaseFile = \"file:Sales.sqlite?mode=memory\"; }", "file:Sales.sqlite?mode=memory: the database file does not exist"},
        {"{ databaseFile = \"../Other.sqlite\"; }", "cannot be read"},
        {"{ databaseFile = \"/dev/zero\"; }", "cannot be read"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.connection);
        // A new copy for each case, because the edit of the index file below would otherwise carry
        // over to the next.
        SalesDatabase database;
        std::string index = readFile(database.modelPath() + "/index.eomodeld");
        std::string original = "{ databaseFile = Sales.sqlite; }";
        // The original entry must stand in the index file exactly as written above: if find misses
        // it, replace throws std::out_of_range and the test fails here.
        index.replace(index.find(original), original.size(), example.connection);
        writeFile(database.modelPath() + "/index.eomodeld", index);
        NSLogCapture log;
        Ref<QLTable> table = tableOver(dataSourceFor(database.modelPath(), "Customer"));
        if (!example.problem) {
            // Four customers also show that the initSQL entry, which would delete them all, was
            // not run.
            EXPECT_EQ(4u, fetch(*table)->count());
            continue;
        }
        try {
            fetch(*table);
            ADD_FAILURE() << "fetched";
        } catch (const NSException& exception) {
            // Compares a part only, since the full reason may hold the temporary folder's path,
            // which changes from run to run.
            EXPECT_NE(std::string::npos, exception.reason().find(example.problem)) << exception.reason();
        }
    }
}
