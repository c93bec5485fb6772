/*
 * Fills tables in whole report runs and compares the printed rows page by page. tableOf builds a
 * template table, fill or fillTemplate hands the run a list under the table's name, and reportRows
 * turns the finished pages into strings, so an expected value reads like the printout. A key's
 * header and summary rows frame the list of its groups, while its details row prints for each
 * group. Standard rows are ten high and table heights are given in rows, so page breaks can be
 * counted by hand; the random tests check placement and completeness instead.
 */
#include "engine/model/QLTable.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSNumberFormatterDeluxe.h"
#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLDetailDataSource.h"
#include "engine/report/QLFilledTable.h"
#include "engine/report/QLRelationship.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "tests/engine/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Table heights are multiples of this, which makes a count of standard rows the same as a position
// on the page.
constexpr float rowHeight = 10;

// A row 10 high whose one text shows the string (placeholders included).
Ref<QLTableRow> rowWithText(const std::string& text)
{
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setWidth(200);
    row->setHeight(rowHeight);
    // The row's coordinates are centred, so a text of 200 x 10 that starts at (-100, -5) covers
    // the row exactly.
    row->addChild(textWithString(text, NSMakeRect(-100, -rowHeight / 2, 200, rowHeight)));
    return row;
}

// A version of a row: a plain shape holding another text.
Ref<QLShape> versionWithText(const std::string& text)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setAttributesFromShape(*rowWithText(text));
    shape->setChildren(rowWithText(text)->children());
    return shape;
}

struct RowSpec {
    // A key, a space, and Header, Details or Summary. The title decides the level and the role of
    // the row, and by that key headerRowForKey and its siblings find it again.
    std::string title;
    std::string text;
};

// A table named "Sales" reporting on the objects handed to the run under that name, as many rows
// high as the count given.
Ref<QLTable> tableOf(std::initializer_list<const char*> keys, std::initializer_list<RowSpec> rows, int rowsPerPage,
                     const char* name = "Sales")
{
    Ref<QLTable> table = make<QLTable>();
    table->setName(NSString::stringWithUTF8String(name));
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    // The run looks for the objects under the entity name, so it has to equal the name given to
    // fill. With another name the table prints no rows and logs that.
    dataSource->setEntityName(NSString::stringWithUTF8String(name));
    table->setDataSource(dataSource);
    Ref<NSMutableArray> keyList = NSMutableArray::array();
    for (const char* key : keys)
        keyList->addObject(NSString::stringWithUTF8String(key));
    // A key equal to the entity name, such as "Sales", makes each object a group of its own, even
    // where two objects are equal.
    table->setGroupingKeys(keyList);
    // With 5 rows per page the table is 50 high: five standard rows fit and a sixth goes on to the
    // next page.
    table->setBoundsInParentCoords(NSMakeRect(100, 100, 200, rowHeight * static_cast<float>(rowsPerPage)));
    for (const RowSpec& row : rows)
        table->addChildWithTitle(rowWithText(row.text), NSString::stringWithUTF8String(row.title));
    return table;
}

Ref<NSDictionary> sale(const char* region, const char* name, int amount)
{
    // The amount is a number and not a string, so that a summary can add it up through
    // @total.amount@.
    return dictionaryOf({{"region", NSString::stringWithUTF8String(region)},
                         {"name", NSString::stringWithUTF8String(name)},
                         {"amount", NSNumber::numberWithInt(amount)}});
}

Ref<NSArray> sales(std::initializer_list<Ref<NSDictionary>> objects)
{
    Ref<NSMutableArray> list = NSMutableArray::array();
    for (const Ref<NSDictionary>& object : objects)
        list->addObject(object);
    return list;
}

Ref<QLDocumentInfo> fill(Ref<QLShape> page, Ref<NSObject> objects, const char* name = "Sales")
{
    return Quillora::reportWithDocumentInfoObjectsUserInfo(*documentWithPages({page}),
                                                           dictionaryOf({{name, objects}}), nullptr);
}

// The filled table pages of a report page: the texts of their rows, one string per row.
std::vector<std::string> rowsOf(const QLShape& reportPage)
{
    std::vector<std::string> rows;
    for (const Ref<NSObject>& child : *reportPage.children()) {
        // Other shapes on the page are skipped. The rows of several filled tables would run
        // together in child order, so a test that must tell tables apart needs texts that differ.
        auto* table = dynamic_cast<QLFilledTable*>(child.get());
        if (!table)
            continue;
        for (const Ref<NSObject>& row : *table->children()) {
            const auto& filled = static_cast<const QLShape&>(*row);
            rows.push_back(filled.childCount() > 0 ? textOf(filled.childAtIndex(0)) : std::string("(empty)"));
        }
    }
    return rows;
}

std::vector<std::vector<std::string>> reportRows(const QLDocumentInfo& report)
{
    // A page without a filled table still gives an empty list, which keeps the lists in step with
    // the pages.
    std::vector<std::vector<std::string>> pages;
    for (const Ref<QLShape>& page : pagesOf(report))
        pages.push_back(rowsOf(*page));
    return pages;
}

using Pages = std::vector<std::vector<std::string>>;

} // namespace

TEST(QLTableReportsTest, GroupsPrintHeaderDetailsAndSummaryInNestingOrder)
{
    Ref<QLTable> table = tableOf({"region", "name"},
                                 {{"region Header", "Sales"}, {"region Details", "@region@"}, {"name Header", "names"},
                                  {"name Details", "@name@ @Row@"}, {"name Summary", "@count@ sold"},
                                  {"region Summary", "@count@ regions"}},
                                 40);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                      sales({sale("West", "b", 1), sale("East", "c", 2), sale("West", "d", 3)}));
    // Regions come in the order of their first sale: West with b and d, then East with c. @Row@
    // starts again at 1 in each region. @count@ counts what its level lists, so it is 2 and 1 for
    // the names within a region and 2 for the regions at the end.
    Pages expected = {{"Sales", "West", "names", "b 1", "d 2", "2 sold", "East", "names", "c 1", "1 sold", "2 regions"}};
    EXPECT_EQ(expected, reportRows(*report));
}

TEST(QLTableReportsTest, SingleKeyPrintsHeaderOnceAndDetailsPerObject)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Header", "Names"}, {"Sales Details", "@name@"}, {"Sales Summary", "@total.amount@"}}, 40);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), sales({sale("West", "b", 1), sale("East", "c", 2)}));
    // Header and summary print once around the whole list because the single level has no level
    // above it; the summary adds 1 and 2 to 3.
    EXPECT_EQ((Pages {{"Names", "b", "c", "3"}}), reportRows(*report));
}

TEST(QLTableReportsTest, ContinuationPagesReprintHeadersAndTheSummaryKeepsItsLastRow)
{
    Ref<QLTable> table = tableOf({"region", "name"},
                                 {{"name Header", "Region @region@"}, {"name Details", "@name@"}, {"name Summary", "end"}},
                                 5);
    static_cast<QLTableRow&>(*table->headerRowForKey("name"_ns.get()))
        .addTableRowVersionWithShape("Reprint"_ns, versionWithText("@region@ continued"));
    // The template is left on "Standard", so the run itself has to pick "Reprint" for a row that
    // it prints a second time.
    table->headerRowForKey("name"_ns.get())->setTableRowVersion("Standard"_ns);
    table->detailsRowForKey("name"_ns.get())->addTableRowVersionWithShape("Reprint"_ns, versionWithText("@name@ again"));
    table->detailsRowForKey("name"_ns.get())->setTableRowVersion("Standard"_ns);
    // The header and four details rows fill the five rows exactly, which makes the summary the
    // sixth.
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                      sales({sale("West", "a", 1), sale("West", "b", 1), sale("West", "c", 1),
                                             sale("West", "d", 1)}));
    // The summary does not fit after d; it takes d along, printed in its "Reprint" version, behind
    // the reprinted header.
    Pages expected = {{"Region West", "a", "b", "c"}, {"West continued", "d again", "end"}};
    EXPECT_EQ(expected, reportRows(*report));
}

TEST(QLTableReportsTest, HeaderKeepsItsFirstElementsWithIt)
{
    Ref<QLTable> table = tableOf({"region", "name"}, {{"name Header", "@region@"}, {"name Details", "@name@"}}, 4);
    table->headerRowForKey("name"_ns.get())->setNumberOfChildrenToStayWith(2);
    // A's header and two names take three of the four rows. B's header asks for two more rows
    // behind it, so three are needed where one is left.
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                      sales({sale("A", "a1", 1), sale("A", "a2", 1), sale("B", "b1", 1),
                                             sale("B", "b2", 1)}));
    // B's header would stand with one element at the page's end: it moves on with both.
    Pages expected = {{"A", "a1", "a2"}, {"B", "b1", "b2"}};
    EXPECT_EQ(expected, reportRows(*report));
}

TEST(QLTableReportsTest, VersionsByPositionAndByKey)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Header", "head"}, {"Sales Details", "@name@"}}, 40);
    Ref<QLTableRow> details = table->detailsRowForKey("Sales"_ns.get());
    details->addTableRowVersionWithShape("First Only"_ns, versionWithText("first @name@"));
    details->addTableRowVersionWithShape("Alternate"_ns, versionWithText("odd @name@"));
    details->setTableRowVersion("Standard"_ns);
    table->headerRowForKey("Sales"_ns.get())->addTableRowVersionWithShape("First Only"_ns, versionWithText("top"));
    table->headerRowForKey("Sales"_ns.get())->setTableRowVersion("Standard"_ns);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                      sales({sale("W", "a", 1), sale("W", "b", 1), sale("W", "c", 1)}));
    // Without a version key the position chooses: the first row takes "First Only", the second
    // "Alternate", and the third falls back to "Standard".
    EXPECT_EQ((Pages {{"top", "first a", "odd b", "c"}}), reportRows(*report));
    // The template shows what it showed before.
    EXPECT_EQ("@name@", textOf(details->childAtIndex(0)));

    // From here the value of region names the version. For a it is "E", which goes before "First
    // Only" although a is the first row. For b it is "W", and b prints plainly although its
    // position would have chosen "Alternate" before.
    details->setVersionKey("region"_ns);
    details->addTableRowVersionWithShape("E"_ns, versionWithText("east @name@"));
    details->setTableRowVersion("Standard"_ns);
    report = fill(pageWithChildren({table}), sales({sale("E", "a", 1), sale("W", "b", 1)}));
    // A version the row lacks prints the standard content.
    EXPECT_EQ((Pages {{"top", "east a", "b"}}), reportRows(*report));
}

TEST(QLTableReportsTest, RowCountsByPositionAmongEqualObjects)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Details", "@Row@"}}, 40);
    Ref<NSDictionary> same = sale("W", "a", 1);
    // The list holds one object twice and then another with equal contents. A row number found by
    // searching the list for the object would repeat itself; counting positions gives 1, 2, 3.
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), sales({same, same, sale("W", "a", 1)}));
    EXPECT_EQ((Pages {{"1", "2", "3"}}), reportRows(*report));
}

TEST(QLTableReportsTest, EachGroupAtThePageBreakLevelStartsAPageBreak)
{
    Ref<QLTable> table = tableOf({"region", "name"}, {{"name Details", "@name@"}}, 40);
    table->setPageBreakGroupIndex(0);
    // This text stands beside the table, not in it, yet its @region@ has to follow the group that
    // the table shows on the same page.
    Ref<QLShape> page = pageWithChildren({table, textWithString("Region @region@ @PageBreak@/@PageBreakMax@")});
    Ref<QLDocumentInfo> report = fill(page, sales({sale("A", "a", 1), sale("B", "b", 1), sale("A", "c", 1),
                                                   sale("C", "d", 1)}));
    // Grouping comes before paging: c was sold after b but belongs to region A, so it shares the
    // first page with a.
    EXPECT_EQ((Pages {{"a", "c"}, {"b"}, {"d"}}), reportRows(*report));
    std::vector<Ref<QLShape>> pages = pagesOf(*report);
    ASSERT_EQ(3u, pages.size());
    EXPECT_EQ("Region A 1/3", textOf(pages[0]->childAtIndex(1)));
    EXPECT_EQ("Region C 3/3", textOf(pages[2]->childAtIndex(1)));
}

TEST(QLTableReportsTest, PageBreakAtAnInnerLevelWaitsForTheSummaries)
{
    Ref<QLTable> table = tableOf({"region", "name", "Sales"},
                                 {{"name Details", "@name@"}, {"name Summary", "sum @region@"}}, 40);
    table->setPageBreakGroupIndex(1);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                      sales({sale("A", "a", 1), sale("A", "b", 1), sale("B", "c", 1)}));
    // Level 1 is "name", so each name opens a page. "sum A" closes the list of names in A and has
    // to be printed before the break that leads to c; a break taken straight after b would carry
    // it onto B's page.
    EXPECT_EQ((Pages {{"a"}, {"b", "sum A"}, {"c", "sum B"}}), reportRows(*report));
}

TEST(QLTableReportsTest, PageBreakLevelOfNoneNeverOverflows)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 40);
    // A value one below the constant still has to mean no page break, and must not be used as an
    // index into the levels.
    table->setPageBreakGroupIndex(QLTable::noPageBreak - 1);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), sales({sale("A", "a", 1), sale("B", "b", 1)}));
    EXPECT_EQ((Pages {{"a", "b"}}), reportRows(*report));
}

TEST(QLTableReportsTest, RowTallerThanThePageStandsAloneAndTheTableGoesOn)
{
    for (bool withHeader : {false, true}) {
        SCOPED_TRACE(withHeader ? "with a header" : "without a header");
        Ref<QLTable> table = withHeader ? tableOf({"Sales"}, {{"Sales Header", "head"}, {"Sales Details", "@name@"}}, 3)
                                        : tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 3);
        // A row of 40 in a table of 30 fits on no page, not even an empty one. It has to be set
        // down after one move, since moving it on again and again would never end.
        table->detailsRowForKey("Sales"_ns.get())->setHeight(40);
        Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                          sales({sale("A", "a", 1), sale("A", "b", 1), sale("A", "c", 1)}));
        // With a header, a is moved once from behind "head" and then stays behind the reprinted
        // one, so the first page holds the header alone. Without one, a already stands on an empty
        // page and no page is lost.
        Pages expected = withHeader ? Pages {{"head"}, {"head", "a"}, {"head", "b"}, {"head", "c"}}
                                    : Pages {{"a"}, {"b"}, {"c"}};
        EXPECT_EQ(expected, reportRows(*report));
    }
}

TEST(QLTableReportsTest, TableThatDoesNotWrapShowsItsFirstPageOnly)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 2);
    table->setWraps(false);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                      sales({sale("A", "a", 1), sale("A", "b", 1), sale("A", "c", 1)}));
    // The table holds two rows; c would need a second page, which a table that does not wrap does
    // not get.
    EXPECT_EQ((Pages {{"a", "b"}}), reportRows(*report));
}

TEST(QLTableReportsTest, EveryAddedRowIsAnnounced)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Header", "head"}, {"Sales Details", "@name@"}}, 2);
    table->setPostsDidAddTableRowNotification(true);
    std::vector<std::string> announced;
    // Its value is not used: the address serves as the observer's identity for adding and
    // removing.
    int observer = 0;
    NSNotificationCenter::defaultCenter()->addObserver(
        &observer,
        [&](NSNotification& note) {
            const Ref<NSDictionary>& info = note.userInfo();
            auto& row = static_cast<QLShape&>(*info->objectForKey("TableRow"));
            announced.push_back(textOf(row.childAtIndex(0)));
            // The note carries the template table, while the row in it is a filled one whose text
            // is already replaced.
            EXPECT_EQ(table.get(), info->objectForKey("Table").get());
            EXPECT_TRUE(info->objectForKey("RowObject"));
        },
        NSString::stringWithUTF8String(QLDidAddTableRowNotification).get(), nullptr);
    fill(pageWithChildren({table}), sales({sale("A", "a", 1), sale("A", "b", 1)}));
    // The block refers to locals of this test, and the default centre outlives them, so it has to
    // be removed before the test ends.
    NSNotificationCenter::defaultCenter()->removeObserver(&observer);
    // b does not fit: it is announced, taken off, and announced again behind the reprinted header.
    EXPECT_EQ((std::vector<std::string> {"head", "a", "b", "head", "b"}), announced);
}

TEST(QLTableReportsTest, DetailTablesOfAGroupFollowTheirMasterObject)
{
    Ref<QLTable> customers = tableOf({"Customer"}, {{"Customer Details", "@name@"}}, 40, "Customer");
    Ref<QLTable> orders = tableOf({"Order"}, {{"Order Details", "  @item@"}}, 40, "Order");
    Ref<QLDetailDataSource> detailSource = make<QLDetailDataSource>();
    // The detail source starts from the customers' source and follows "orders" from the current
    // customer. That is why the orders need no list of their own in the data of the run.
    detailSource->setDataSource(static_ref_cast<QLDataSource>(customers->dataSource()));
    detailSource->setRelationship(QLRelationship::relationshipWithNameDestinationEntityNameIsToMany("orders"_ns, "Order"_ns, true));
    orders->setDataSource(detailSource);
    Ref<QLTableGroup> group = make<QLTableGroup>();
    group->setBoundsInParentCoords(NSMakeRect(100, 100, 200, 400));
    // The customers go in first because the orders are then hung under them by naming them as the
    // master table.
    group->addPeerTableAfterTable(customers, nullptr);
    group->addChildTableToTableAfterTable(orders, customers.get(), nullptr);
    Ref<NSArray> objects = sales({dictionaryOf({{"name", "Ann"_ns},
                                                {"orders", sales({dictionaryOf({{"item", "pen"_ns}}),
                                                                  dictionaryOf({{"item", "ink"_ns}})})}}),
                                  dictionaryOf({{"name", "Bob"_ns}, {"orders", NSArray::array()}})});
    Ref<QLDocumentInfo> report = fill(pageWithChildren({group}), objects, "Customer");
    // The details of the inner table come between one master row and the next. Bob's empty list
    // adds nothing below him.
    EXPECT_EQ((Pages {{"Ann", "  pen", "  ink", "Bob"}}), reportRows(*report));
}

TEST(QLTableReportsTest, WhileWritingHTMLEveryRowGoesOntoOnePage)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Header", "head"}, {"Sales Details", "@name@"}}, 2);
    // The run is made by hand here because the HTML setting belongs to the run and must be there
    // before it starts.
    Ref<QuilloraRun> run = make<QuilloraRun>();
    run->setGeneratingHTML(true);
    Ref<QLDocumentInfo> report = run->runReportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({table})}),
        dictionaryOf({{"Sales", sales({sale("A", "a", 1), sale("A", "b", 1), sale("A", "c", 1)})}}), nullptr);
    // The table is two rows high, but with HTML its height sets no limit: all four rows follow
    // each other and the header is not reprinted.
    EXPECT_EQ((Pages {{"head", "a", "b", "c"}}), reportRows(*report));
}

namespace {

// A customer table with an order table under it, in a group of the given height.
struct MasterDetail {
    Ref<QLTable> customers;
    Ref<QLTable> orders;
    Ref<QLTableGroup> group;
};

MasterDetail masterDetail(std::initializer_list<RowSpec> customerRows, std::initializer_list<RowSpec> orderRows, int rowsPerPage)
{
    MasterDetail tables;
    tables.customers = tableOf({"Customer"}, customerRows, rowsPerPage, "Customer");
    tables.orders = tableOf({"Order"}, orderRows, rowsPerPage, "Order");
    Ref<QLDetailDataSource> detailSource = make<QLDetailDataSource>();
    detailSource->setDataSource(static_ref_cast<QLDataSource>(tables.customers->dataSource()));
    detailSource->setRelationship(QLRelationship::relationshipWithNameDestinationEntityNameIsToMany("orders"_ns, "Order"_ns, true));
    tables.orders->setDataSource(detailSource);
    tables.group = make<QLTableGroup>();
    // The group is as high as each of its tables, so rowsPerPage is the number of customer and
    // order rows together that fit on a page.
    tables.group->setBoundsInParentCoords(NSMakeRect(100, 100, 200, rowHeight * static_cast<float>(rowsPerPage)));
    tables.group->addPeerTableAfterTable(tables.customers, nullptr);
    tables.group->addChildTableToTableAfterTable(tables.orders, tables.customers.get(), nullptr);
    return tables;
}

Ref<NSDictionary> customer(const char* name, int orderCount)
{
    // Items carry the customer's name, as in "Ann1" and "Ann2", so a row on the wrong customer's
    // page shows in a comparison. A count of 0 stores an empty list, not a missing key.
    Ref<NSMutableArray> orders = NSMutableArray::array();
    for (int index = 1; index <= orderCount; ++index)
        orders->addObject(dictionaryOf({{"item", NSString::stringWithFormat("%s%d", name, index)}}));
    return dictionaryOf({{"name", NSString::stringWithUTF8String(name)}, {"orders", orders}});
}

// Rows of every filled table page that lie below the page's bottom edge, as "page:row".
std::vector<std::string> rowsBelowTheEdge(const QLDocumentInfo& report)
{
    std::vector<std::string> below;
    std::vector<Ref<QLShape>> pages = pagesOf(report);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (const Ref<NSObject>& child : *pages[page]->children()) {
            auto* table = dynamic_cast<QLFilledTable*>(child.get());
            if (!table)
                continue;
            for (const Ref<NSObject>& row : *table->children()) {
                const auto& filled = static_cast<const QLShape&>(*row);
                // Row and edge are both measured in the table's coordinates, where y grows
                // upwards. The margin lets a row that ends on the edge pass in spite of rounding.
                // A row taller than the table is listed too, so tests with such rows use
                // placedRows.
                if (NSMinY(filled.boundsInParentCoords()) < NSMinY(table->bounds()) - 0.01f)
                    below.push_back(std::to_string(page + 1) + ":" + (filled.childCount() ? textOf(filled.childAtIndex(0)) : ""));
            }
        }
    }
    return below;
}

Ref<QLDocumentInfo> fillTemplate(Ref<QLShape> page, Ref<NSObject> objects, const char* name = "Sales")
{
    Ref<QLDocumentInfo> document = documentWithPages({page});
    // Log lines and refusals begin with the template's file name, so tests that compare those
    // texts have to fill through this function.
    document->setFilename("Sales.rpt"_ns);
    return Quillora::reportWithDocumentInfoObjectsUserInfo(*document, dictionaryOf({{name, objects}}), nullptr);
}

} // namespace

TEST(QLTableReportsTest, AnElementMovedTwiceKeepsBreakingPagesInsideIt)
{
    // A customer keeps ten orders with him, more than a page holds: Bob moves to a fresh page,
    // his orders still do not fit there, and he stays; his orders go on over further pages.
    MasterDetail tables = masterDetail({{"Customer Details", "@name@"}}, {{"Order Details", "@item@"}}, 5);
    tables.customers->detailsRowForKey("Customer"_ns.get())->setNumberOfChildrenToStayWith(10);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({tables.group}), sales({customer("Ann", 2), customer("Bob", 12)}), "Customer");
    EXPECT_EQ(std::vector<std::string> {}, rowsBelowTheEdge(*report));
    // Ann takes three of the five rows, too many for Bob and ten orders to follow. Beside Bob's
    // row there is room for four orders on a page, so his twelve take three pages, each beginning
    // with him.
    Pages expected = {{"Ann", "Ann1", "Ann2"},
                      {"Bob", "Bob1", "Bob2", "Bob3", "Bob4"},
                      {"Bob", "Bob5", "Bob6", "Bob7", "Bob8"},
                      {"Bob", "Bob9", "Bob10", "Bob11", "Bob12"}};
    EXPECT_EQ(expected, reportRows(*report));
}

TEST(QLTableReportsTest, AGroupOnAnEmptyPageKeepsBreakingPagesInsideIt)
{
    // A region whose title keeps more rows than a page holds starts on the first, empty page.
    Ref<QLTable> table = tableOf({"region", "name"}, {{"region Details", "@region@"}, {"name Details", "@name@"}}, 4);
    // Each name and the region above ask for six rows to stay with them on a page of four. That
    // cannot be met even on an empty page, so the wish must give way without switching off the
    // breaks further in.
    table->detailsRowForKey("name"_ns.get())->setNumberOfChildrenToStayWith(6);
    table->detailsRowForKey("region"_ns.get())->setNumberOfChildrenToStayWith(6);
    Ref<NSMutableArray> objects = NSMutableArray::array();
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        objects->addObject(sale("A", name, 1));
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), objects);
    EXPECT_EQ(std::vector<std::string> {}, rowsBelowTheEdge(*report));
    std::vector<std::string> printed;
    // The title "A" is left out because it may be reprinted on a page; what remains has to be each
    // name once and in order, wherever the breaks fall.
    for (const auto& page : reportRows(*report))
        for (const std::string& row : page)
            if (row != "A")
                printed.push_back(row);
    EXPECT_EQ((std::vector<std::string> {"a", "b", "c", "d", "e", "f", "g"}), printed);
}

TEST(QLTableReportsTest, ATableFilledInsideItselfIsRefusedNamingTheTemplateAndTheTable)
{
    MasterDetail tables = masterDetail({{"Customer Details", "@name@"}}, {{"Order Details", "@item@"}}, 40);
    // This makes the customers a detail table of themselves. Filling Ann's row would then start
    // the same table under it, without an end.
    tables.group->addChildTableToTableAfterTable(tables.customers, tables.customers.get(), nullptr);
    // Stays empty if nothing is thrown, so the comparison below fails in that case as well.
    std::string reason;
    try {
        fillTemplate(pageWithChildren({tables.group}), sales({customer("Ann", 1)}), "Customer");
    } catch (const NSException& exception) {
        reason = exception.reason();
    }
    EXPECT_EQ("Sales.rpt: table \"Customer\" is filled inside itself: it is listed among its own detail tables", reason);
}

TEST(QLTableReportsTest, AMovedRowPrintsTheVersionItsObjectNames)
{
    for (bool withReprint : {false, true}) {
        SCOPED_TRACE(withReprint ? "with a Reprint version" : "without");
        Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 3);
        Ref<QLTableRow> details = table->detailsRowForKey("Sales"_ns.get());
        details->setVersionKey("region"_ns);
        details->addTableRowVersionWithShape("E"_ns, versionWithText("east @name@"));
        if (withReprint)
            details->addTableRowVersionWithShape("Reprint"_ns, versionWithText("@name@ again"));
        details->setTableRowVersion("Standard"_ns);
        Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                          sales({sale("E", "a", 1), sale("E", "b", 1), sale("E", "c", 1), sale("E", "d", 1)}));
        // Three rows fill the first page and d moves on. Its region still names version "E", which
        // it keeps if the row has no "Reprint" version; where there is one, "Reprint" goes before
        // the named version.
        Pages expected = {{"east a", "east b", "east c"}, {withReprint ? "d again" : "east d"}};
        EXPECT_EQ(expected, reportRows(*report));
    }
}

TEST(QLTableReportsTest, ASummaryMovedAloneTakesNoCopyOfTheLastDetailsRow)
{
    for (bool withReprint : {false, true}) {
        SCOPED_TRACE(withReprint ? "with a Reprint version" : "without");
        Ref<QLTable> table = tableOf({"region", "name"},
                                     {{"region Details", "@region@"}, {"name Details", "@name@"}, {"name Summary", "end"}}, 4);
        // With 0 the summary does not pull the last details row along when it moves, so c stays on
        // the first page, where A, a, b and c fill the four rows.
        table->summaryRowForKey("name"_ns.get())->setNumberOfChildrenToStayWith(0);
        if (withReprint) {
            table->detailsRowForKey("name"_ns.get())->addTableRowVersionWithShape("Reprint"_ns, versionWithText("after @name@"));
            table->detailsRowForKey("name"_ns.get())->setTableRowVersion("Standard"_ns);
        }
        Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), sales({sale("A", "a", 1), sale("A", "b", 1), sale("A", "c", 1)}));
        // The region's row is reprinted in both cases. The name's details row appears again only
        // if it has a "Reprint" version, which then tells whom the summary follows; c itself is
        // still on the first page.
        Pages expected = {{"A", "a", "b", "c"}, withReprint ? std::vector<std::string> {"A", "after c", "end"} : std::vector<std::string> {"A", "end"}};
        EXPECT_EQ(expected, reportRows(*report));
    }
}

TEST(QLTableReportsTest, RowsReprintedAtThePageTopMakeRoomForTheRowThatMovedThere)
{
    // Three reprinted levels fill a page of three rows: the summary that moves on stands alone.
    Ref<QLTable> table = tableOf({"country", "region", "name"},
                                 {{"country Details", "@country@"}, {"region Details", "@region@"}, {"name Details", "@name@"},
                                  {"name Summary", "end"}},
                                 3);
    table->summaryRowForKey("name"_ns.get())->setNumberOfChildrenToStayWith(0);
    // The summary needs two of the three rows. Reprinting C and R alone would leave one, so the
    // reprints have to give way or the summary would hang over the bottom edge.
    table->summaryRowForKey("name"_ns.get())->setHeight(2 * rowHeight);
    Ref<NSDictionary> object = dictionaryOf({{"country", "C"_ns}, {"region", "R"_ns}, {"name", "a"_ns}});
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), sales({object}));
    EXPECT_EQ(std::vector<std::string> {}, rowsBelowTheEdge(*report));
    EXPECT_EQ((Pages {{"C", "R", "a"}, {"end"}}), reportRows(*report));
}

TEST(QLTableReportsTest, AnEmptyGroupPrintsItsSummary)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Header", "Sales"}, {"Sales Details", "@name@"}, {"Sales Summary", "Total: @count@"}}, 40);
    // Without objects there is no group for the details row to print, but header and summary
    // belong to the list and not to its groups, so they stand with a count of 0.
    EXPECT_EQ((Pages {{"Sales", "Total: 0"}}), reportRows(*fill(pageWithChildren({table}), NSArray::array())));

    MasterDetail tables = masterDetail({{"Customer Details", "@name@"}}, {{"Order Details", "@item@"}, {"Order Summary", "@count@ orders"}}, 40);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({tables.group}), sales({customer("Ann", 1), customer("Bob", 0)}), "Customer");
    // The same holds for a detail table: Bob has no orders, and the orders' summary still prints
    // below him.
    EXPECT_EQ((Pages {{"Ann", "Ann1", "1 orders", "Bob", "0 orders"}}), reportRows(*report));
}

TEST(QLTableReportsTest, EveryLossLogsOneLineNamingTheTemplateAndTheTable)
{
    struct Case {
        const char* name;
        // A function and not a finished table, so each case builds its own after the capture has
        // begun, and anything logged while building would fail the case too.
        std::function<Ref<QLTable>()> table;
        const char* dataName;
        const char* logged;
    };
    // The data are two sales in region A and one in B. In the first case three rows of 40 are each
    // too tall for a table of 30, but they share one line. In the last case the table shows A and
    // leaves out B, hence the count of 1.
    const Case cases[] = {
        {"a row taller than the page",
         [] {
             Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 3);
             table->detailsRowForKey("Sales"_ns.get())->setHeight(40);
             return table;
         },
         "Sales", "Sales.rpt: table \"Sales\": a details row taller than the table is cut at the table's bottom edge"},
        {"no objects under the table's name", [] { return tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 3); }, "Other",
         "Sales.rpt: table \"Sales\": the data has no objects named \"Sales\", so the table prints no rows"},
        {"a table that does not wrap",
         [] {
             Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 2);
             table->setWraps(false);
             return table;
         },
         "Sales", "Sales.rpt: table \"Sales\": the table does not wrap: the rows after its first page are left out"},
        {"groups of a table that does not wrap",
         [] {
             Ref<QLTable> table = tableOf({"region", "name"}, {{"name Details", "@name@"}}, 20);
             table->setWraps(false);
             table->setPageBreakGroupIndex(0);
             return table;
         },
         "Sales", "Sales.rpt: table \"Sales\": the table does not wrap: it shows its first group on every page and leaves out the others (1)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        NSLogCapture log;
        fillTemplate(pageWithChildren({test.table()}), sales({sale("A", "a", 1), sale("A", "b", 1), sale("B", "c", 1)}), test.dataName);
        // The whole log is compared, so a second line fails the case just as a missing one does.
        EXPECT_EQ((std::vector<std::string> {test.logged}), log.lines());
    }
}

namespace {

// A fixed generator of small numbers, so every run lays out the same random tables.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : _state(seed) {}
    int roll(int low, int high)
    {
        // A linear congruential step. The state is unsigned, so its overflow wraps and is well
        // defined, and the sequence is the same on each platform. One more or one fewer draw
        // anywhere shifts the numbers that follow and so changes the later random tables.
        _state = _state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so eight are dropped before
        // the remainder is taken. Both ends are included: roll(1, 3) takes a remainder of 0 to 2
        // and adds 1. high must not be below low, since high = low - 1 would divide by zero.
        return low + static_cast<int>((_state >> 8) % static_cast<std::uint32_t>(high - low + 1));
    }
    // Rolls 1 to 100, so 0 percent never holds and 100 percent always does.
    bool chance(int percent) { return roll(1, 100) <= percent; }

private:
    std::uint32_t _state;
};

// A row of random height (now and then taller than the table) and keep-with count.
Ref<QLTableRow> randomRow(Dice& dice, const std::string& text, int rowsPerPage)
{
    Ref<QLTableRow> row = rowWithText(text);
    // About one row in 25 is one line taller than the table. Other rows have at most three lines,
    // and the tests roll at least three rows per page, so those fit on an empty page.
    int lines = dice.chance(4) ? rowsPerPage + 1 : dice.roll(1, 3);
    row->setHeight(rowHeight * static_cast<float>(lines));
    // Up to four rows may be asked to stay, often more than a small page has room for, which
    // drives the layout into the cases where the wish cannot be met.
    row->setNumberOfChildrenToStayWith(dice.roll(0, 4));
    row->setReprintWhenWrapped(dice.chance(60));
    return row;
}

void addRandomRows(Dice& dice, QLTable& table, const std::vector<std::string>& keys, const std::string& detailsText, int rowsPerPage)
{
    for (std::size_t level = 0; level < keys.size(); ++level) {
        const std::string& key = keys[level];
        // The innermost details row shows the object's name, so it is added without a roll;
        // without it no object would be printed and the test would have nothing to find.
        bool innermost = level + 1 == keys.size();
        if (dice.chance(50))
            table.addChildWithTitle(randomRow(dice, "H " + key, rowsPerPage), NSString::stringWithUTF8String(key + " Header"));
        if (innermost || dice.chance(60))
            table.addChildWithTitle(randomRow(dice, innermost ? detailsText : "D " + key, rowsPerPage),
                                    NSString::stringWithUTF8String(key + " Details"));
        if (dice.chance(50))
            table.addChildWithTitle(randomRow(dice, "S " + key, rowsPerPage), NSString::stringWithUTF8String(key + " Summary"));
    }
}

// The texts of the rows of every filled table page: those that stand on the paper, and those
// below the page's bottom edge that are not taller than the page themselves.
struct PlacedRows {
    // A row taller than the table may reach below the edge and still count here, provided its top
    // is not above the table's top.
    std::vector<std::string> onPaper;
    // Rows that would have fitted on a page of their own but were set too low; a correct layout
    // leaves this empty.
    std::vector<std::string> misplaced;
};

PlacedRows placedRows(const QLDocumentInfo& report)
{
    PlacedRows rows;
    for (const Ref<QLShape>& page : pagesOf(report)) {
        for (const Ref<NSObject>& child : *page->children()) {
            auto* table = dynamic_cast<QLFilledTable*>(child.get());
            if (!table)
                continue;
            float tableHeight = NSHeight(table->bounds());
            for (const Ref<NSObject>& row : *table->children()) {
                const auto& filled = static_cast<const QLShape&>(*row);
                NSRect bounds = filled.boundsInParentCoords();
                std::string text = filled.childCount() ? textOf(filled.childAtIndex(0)) : std::string("(empty)");
                bool below = NSMinY(bounds) < NSMinY(table->bounds()) - 0.01f;
                // Take a table from 15 down to -15. A row from -10 to -20 is below the edge and
                // short enough to have moved, so it is misplaced. A row of 40 from 15 to -25 is
                // below the edge as well, but no page could hold it, so it goes on to the next
                // test and counts as on paper.
                if (below && NSHeight(bounds) <= tableHeight + 0.01f)
                    rows.misplaced.push_back(text);
                else if (!below || NSMaxY(bounds) <= NSMaxY(table->bounds()) + 0.01f)
                    rows.onPaper.push_back(text);
            }
        }
    }
    return rows;
}

std::vector<std::string> misplacedRows(const QLDocumentInfo& report)
{
    return placedRows(report).misplaced;
}

// Every text on the paper that names an object ("o" and its number).
std::set<std::string> printedObjects(const QLDocumentInfo& report)
{
    // A set, because a details row may be printed again on a later page; the question is whether
    // an object appears, not how often.
    std::set<std::string> printed;
    for (const std::string& row : placedRows(report).onPaper)
        if (row.size() > 1 && row[0] == 'o')
            printed.insert(row);
    return printed;
}

} // namespace

TEST(QLTableReportsTest, RandomGroupedTablesKeepEveryRowOnItsPageAndPrintEveryObject)
{
    // The seed is fixed, so a failing trial number in the trace leads to the same table on the
    // next run.
    Dice dice(20261218);
    const std::vector<std::string> levelKeys = {"region", "city", "shop"};
    for (int trial = 0; trial < 120; ++trial) {
        SCOPED_TRACE(trial);
        int rowsPerPage = dice.roll(3, 12);
        // Takes the first 0 to 3 level keys in their order and puts "Sales" behind them, so the
        // innermost level has one group for each object.
        std::vector<std::string> keys(levelKeys.begin(), levelKeys.begin() + dice.roll(0, 3));
        keys.push_back("Sales");
        // Made without keys and rows: both depend on the rolls, and addRandomRows needs the same
        // key list that the table is given.
        Ref<QLTable> table = tableOf({}, {}, rowsPerPage);
        Ref<NSMutableArray> keyList = NSMutableArray::array();
        for (const std::string& key : keys)
            keyList->addObject(NSString::stringWithUTF8String(key));
        table->setGroupingKeys(keyList);
        if (keys.size() > 1 && dice.chance(25))
            table->setPageBreakGroupIndex(dice.roll(0, static_cast<int>(keys.size()) - 2));
        addRandomRows(dice, *table, keys, "@name@", rowsPerPage);
        std::set<std::string> expected;
        Ref<NSMutableArray> objects = NSMutableArray::array();
        // The count is rolled once, before the loop. It may be 0, which lets empty tables take
        // part as well.
        for (int index = 0, count = dice.roll(0, 40); index < count; ++index) {
            std::string name = "o" + std::to_string(index);
            expected.insert(name);
            // Few different values make groups of several objects likely. The rolls stand in a
            // braced list, which is evaluated from left to right, so region, city and shop get
            // their numbers in a fixed order.
            objects->addObject(dictionaryOf({{"region", NSString::stringWithFormat("r%d", dice.roll(1, 3))},
                                             {"city", NSString::stringWithFormat("c%d", dice.roll(1, 3))},
                                             {"shop", NSString::stringWithFormat("s%d", dice.roll(1, 2))},
                                             {"name", NSString::stringWithUTF8String(name)}}));
        }
        Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), objects);
        EXPECT_EQ(std::vector<std::string> {}, misplacedRows(*report));
        // Equality works both ways: an object that was lost and a name that was not in the data
        // both fail.
        EXPECT_EQ(expected, printedObjects(*report));
    }
}

TEST(QLTableReportsTest, RandomMasterDetailTablesKeepEveryRowOnItsPageAndPrintEveryObject)
{
    Dice dice(4711);
    for (int trial = 0; trial < 120; ++trial) {
        SCOPED_TRACE(trial);
        int rowsPerPage = dice.roll(3, 12);
        // Both tables start without rows, since addRandomRows fills them once the keys are known.
        MasterDetail tables = masterDetail({}, {}, rowsPerPage);
        std::vector<std::string> customerKeys = {"Customer"};
        if (dice.chance(40)) {
            // The region goes in front, so customers are grouped by region first, and the orders
            // still hang under the single customer.
            customerKeys.insert(customerKeys.begin(), "region");
            Ref<NSMutableArray> keyList = NSMutableArray::array();
            keyList->addObject("region"_ns);
            keyList->addObject("Customer"_ns);
            tables.customers->setGroupingKeys(keyList);
        }
        addRandomRows(dice, *tables.customers, customerKeys, "@name@", rowsPerPage);
        addRandomRows(dice, *tables.orders, {"Order"}, "@item@", rowsPerPage);
        std::set<std::string> expected;
        Ref<NSMutableArray> customers = NSMutableArray::array();
        // Runs on across the customers, so each order has a name of its own in the whole report
        // and a lost one cannot hide behind another customer's.
        int orderNumber = 0;
        for (int index = 0, count = dice.roll(0, 8); index < count; ++index) {
            Ref<NSMutableArray> orders = NSMutableArray::array();
            for (int order = 0, orderCount = dice.roll(0, 14); order < orderCount; ++order) {
                std::string item = "o" + std::to_string(orderNumber++);
                expected.insert(item);
                orders->addObject(dictionaryOf({{"item", NSString::stringWithUTF8String(item)}}));
            }
            // "oC" and a number begins with the "o" that printedObjects looks for, yet cannot
            // equal an order's name such as "o3".
            expected.insert("oC" + std::to_string(index));
            customers->addObject(dictionaryOf({{"name", NSString::stringWithFormat("oC%d", index)},
                                               {"region", NSString::stringWithFormat("r%d", dice.roll(1, 2))},
                                               {"orders", orders}}));
        }
        Ref<QLDocumentInfo> report = fill(pageWithChildren({tables.group}), customers, "Customer");
        // Holds for both tables of the group, because placedRows looks at each filled table on the
        // page.
        EXPECT_EQ(std::vector<std::string> {}, misplacedRows(*report));
        EXPECT_EQ(expected, printedObjects(*report));
    }
}

TEST(QLTableReportsTest, AnOldTableWithoutWrapsOrPageBreakLogsTheGroupsItLeavesOut)
{
    Ref<QLTable> written = tableOf({"region", "name"}, {{"name Details", "@name@"}}, 20);
    Ref<NSDictionary> archive = QLArchiver::archiver()->dictionaryForObject(written.get());
    Ref<NSMutableDictionary> old = static_ref_cast<NSMutableDictionary>(archive->mutableCopy());
    // The table's settings lie one level deeper, under "Root". That record is copied for itself so
    // it can be changed, and has to be stored back afterwards.
    Ref<NSMutableDictionary> record = static_ref_cast<NSMutableDictionary>(old->objectForKey("Root")->mutableCopy());
    // With both keys gone the archive looks like one written before they existed, so reading it
    // has to fall back on defaults.
    record->removeObjectForKey("Wraps");
    record->removeObjectForKey("PageBreak");
    old->setObjectForKey(record, "Root");
    Ref<QLTable> table = ref_cast<QLTable>(QLArchiver::archiver()->readObjectFromDictionary(*old));
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->wraps());
    // Index 0 is a real level and not the value for no page break, so each region starts a break
    // of its own. As the table does not wrap either, it repeats the first region on the pages and
    // leaves out the other two.
    EXPECT_EQ(0, table->pageBreakGroupIndex());
    NSLogCapture log;
    Ref<QLDocumentInfo> report = fillTemplate(pageWithChildren({table}), sales({sale("A", "a", 1), sale("B", "b", 1), sale("C", "c", 1)}));
    // The words in brackets name the missing keys, which sets this line apart from that of a table
    // whose wrapping was switched off by hand.
    EXPECT_EQ((std::vector<std::string> {"Sales.rpt: table \"Sales\": the table does not wrap (its template predates \"Wraps\" and "
                                         "\"PageBreak\"): it shows its first group on every page and leaves out the others (2)"}),
              log.lines());
}

TEST(QLTableReportsTest, ADetailTableThatDoesNotWrapLogsOnlyWhatItLeavesOut)
{
    // Each customer starts a page break; the orders' table does not wrap, which costs rows only
    // where a customer's orders do not fit.
    MasterDetail tables = masterDetail({{"Customer Details", "@name@"}}, {{"Order Details", "@item@"}}, 4);
    tables.customers->setPageBreakGroupIndex(0);
    tables.orders->setWraps(false);
    {
        // The inner block ends this capture before the next one starts, so the two runs do not
        // share their lines.
        NSLogCapture log;
        // Ann with two orders takes three of the four rows and Bob with one takes two, so nothing
        // is left out and nothing may be logged.
        fillTemplate(pageWithChildren({tables.group}), sales({customer("Ann", 2), customer("Bob", 1)}), "Customer");
        EXPECT_EQ(std::vector<std::string> {}, log.lines());
    }
    NSLogCapture log;
    // Below Bob three of his nine orders fit; the other six are lost, which makes one line for the
    // orders' table and none for the customers'.
    fillTemplate(pageWithChildren({tables.group}), sales({customer("Ann", 2), customer("Bob", 9)}), "Customer");
    EXPECT_EQ((std::vector<std::string> {"Sales.rpt: table \"Order\": the table does not wrap: the rows after its first page are left out"}),
              log.lines());
}

// Rows showing the same value object in a cell that is one placeholder share one filled string;
// a number through a formatter, another object with the same characters, and the same object in
// a cell of other attributes each show their own text.
TEST(QLTableReportsTest, RepeatedValuesShowTheirOwnTextInEveryRow)
{
    // Held in a variable so that two rows can share this very object; the last row gets another
    // string with the same characters.
    Ref<NSString> ann = NSString::stringWithUTF8String("Ann");
    Ref<NSNumber> three = NSNumber::numberWithInt(3);
    auto row = [&](Ref<NSString> name, Ref<NSNumber> count) {
        return dictionaryOf({{"region", "West"_ns}, {"name", name}, {"count", count}});
    };
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 40);
    QLShape& details = table->childAtIndex(0);
    Ref<NSNumberFormatterDeluxe> money = make<NSNumberFormatterDeluxe>();
    money->setFormat(*"0.00"_ns);
    Ref<QLFont> large = fixtureFont("TestSans", 20);
    Ref<QLText> count = textWithString("@count@", NSMakeRect(-100, -rowHeight / 2, 50, rowHeight));
    Ref<QLText> amount = make<QLText>();
    amount->setBounds(NSMakeRect(-50, -rowHeight / 2, 50, rowHeight));
    // The same placeholder as in the cell before, but with a formatter among its attributes, so 3
    // has to come out as "3.00" here and as "3" there.
    amount->setAttributedString(attributedText({{"@count@", textAttributes(fixtureFont("TestSans", 10), {{"Formatter", money}})}}));
    Ref<QLText> largeName = make<QLText>();
    largeName->setBounds(NSMakeRect(0, -rowHeight / 2, 100, rowHeight));
    largeName->setAttributedString(attributedText({{"@name@", textAttributes(large)}}));
    details.addChild(count);
    details.addChild(amount);
    details.addChild(largeName);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                      sales({row(ann, three), row("Bob"_ns, NSNumber::numberWithInt(4)), row(ann, three),
                                             row(NSString::stringWithUTF8String("Ann"), NSNumber::numberWithInt(3))}));
    std::vector<std::string> shown;
    std::vector<Ref<NSAttributedString>> names;
    for (const Ref<NSObject>& child : *pagesOf(*report).at(0)->children()) {
        auto* filledTable = dynamic_cast<QLFilledTable*>(child.get());
        if (!filledTable)
            continue;
        for (const Ref<NSObject>& filledRow : *filledTable->children()) {
            const auto& cells = static_cast<const QLShape&>(*filledRow);
            // The name from rowWithText comes first, followed by the three cells added above; the
            // indexes below rely on that order.
            ASSERT_EQ(4u, cells.childCount());
            std::string line;
            for (NSUInteger index = 0; index < 4; ++index)
                line += textOf(cells.childAtIndex(index)) + "|";
            shown.push_back(line);
            names.push_back(static_cast<const QLText&>(cells.childAtIndex(0)).attributedString());
            // The fourth cell shows the same name object in a larger font. If it took over the
            // string of the first cell, the font would be the small one.
            EXPECT_EQ(large, static_cast<const QLText&>(cells.childAtIndex(3)).attributedString()->attributeAtIndex(*"NSFont"_ns, 0));
        }
    }
    EXPECT_EQ((std::vector<std::string> {"Ann|3|3.00|Ann|", "Bob|4|4.00|Bob|", "Ann|3|3.00|Ann|", "Ann|3|3.00|Ann|"}), shown);
    ASSERT_EQ(4u, names.size());
    // Equal here means the same filled string object, shared by the first and third rows because
    // they hold the same name object.
    EXPECT_EQ(names[0], names[2]);
    // The texts are equal, so this can hold only because Refs compare by object: the fourth row's
    // name is a different object and gets a string of its own.
    EXPECT_NE(names[0], names[3]);
}
