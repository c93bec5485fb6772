#include "engine/model/QLTable.h"

#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLDetailDataSource.h"
#include "engine/report/QLFilledTable.h"
#include "engine/report/QLRelationship.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "tests/engine/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

constexpr float rowHeight = 10;

// A row 10 high whose one text shows the string (placeholders included).
Ref<QLTableRow> rowWithText(const std::string& text)
{
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setWidth(200);
    row->setHeight(rowHeight);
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
    dataSource->setEntityName(NSString::stringWithUTF8String(name));
    table->setDataSource(dataSource);
    Ref<NSMutableArray> keyList = NSMutableArray::array();
    for (const char* key : keys)
        keyList->addObject(NSString::stringWithUTF8String(key));
    table->setGroupingKeys(keyList);
    table->setBoundsInParentCoords(NSMakeRect(100, 100, 200, rowHeight * static_cast<float>(rowsPerPage)));
    for (const RowSpec& row : rows)
        table->addChildWithTitle(rowWithText(row.text), NSString::stringWithUTF8String(row.title));
    return table;
}

Ref<NSDictionary> sale(const char* region, const char* name, int amount)
{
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
    Pages expected = {{"Sales", "West", "names", "b 1", "d 2", "2 sold", "East", "names", "c 1", "1 sold", "2 regions"}};
    EXPECT_EQ(expected, reportRows(*report));
}

TEST(QLTableReportsTest, SingleKeyPrintsHeaderOnceAndDetailsPerObject)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Header", "Names"}, {"Sales Details", "@name@"}, {"Sales Summary", "@total.amount@"}}, 40);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), sales({sale("West", "b", 1), sale("East", "c", 2)}));
    EXPECT_EQ((Pages {{"Names", "b", "c", "3"}}), reportRows(*report));
}

TEST(QLTableReportsTest, ContinuationPagesReprintHeadersAndTheSummaryKeepsItsLastRow)
{
    Ref<QLTable> table = tableOf({"region", "name"},
                                 {{"name Header", "Region @region@"}, {"name Details", "@name@"}, {"name Summary", "end"}},
                                 5);
    static_cast<QLTableRow&>(*table->headerRowForKey("name"_ns.get()))
        .addTableRowVersionWithShape("Reprint"_ns, versionWithText("@region@ continued"));
    table->headerRowForKey("name"_ns.get())->setTableRowVersion("Standard"_ns);
    table->detailsRowForKey("name"_ns.get())->addTableRowVersionWithShape("Reprint"_ns, versionWithText("@name@ again"));
    table->detailsRowForKey("name"_ns.get())->setTableRowVersion("Standard"_ns);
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
    EXPECT_EQ((Pages {{"top", "first a", "odd b", "c"}}), reportRows(*report));
    // The template shows what it showed before.
    EXPECT_EQ("@name@", textOf(details->childAtIndex(0)));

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
    Ref<QLDocumentInfo> report = fill(pageWithChildren({table}), sales({same, same, sale("W", "a", 1)}));
    EXPECT_EQ((Pages {{"1", "2", "3"}}), reportRows(*report));
}

TEST(QLTableReportsTest, EachGroupAtThePageBreakLevelStartsAPageBreak)
{
    Ref<QLTable> table = tableOf({"region", "name"}, {{"name Details", "@name@"}}, 40);
    table->setPageBreakGroupIndex(0);
    Ref<QLShape> page = pageWithChildren({table, textWithString("Region @region@ @PageBreak@/@PageBreakMax@")});
    Ref<QLDocumentInfo> report = fill(page, sales({sale("A", "a", 1), sale("B", "b", 1), sale("A", "c", 1),
                                                   sale("C", "d", 1)}));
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
    EXPECT_EQ((Pages {{"a"}, {"b", "sum A"}, {"c", "sum B"}}), reportRows(*report));
}

TEST(QLTableReportsTest, PageBreakLevelOfNoneNeverOverflows)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Details", "@name@"}}, 40);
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
        table->detailsRowForKey("Sales"_ns.get())->setHeight(40);
        Ref<QLDocumentInfo> report = fill(pageWithChildren({table}),
                                          sales({sale("A", "a", 1), sale("A", "b", 1), sale("A", "c", 1)}));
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
    EXPECT_EQ((Pages {{"a", "b"}}), reportRows(*report));
}

TEST(QLTableReportsTest, EveryAddedRowIsAnnounced)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Header", "head"}, {"Sales Details", "@name@"}}, 2);
    table->setPostsDidAddTableRowNotification(true);
    std::vector<std::string> announced;
    int observer = 0;
    NSNotificationCenter::defaultCenter()->addObserver(
        &observer,
        [&](NSNotification& note) {
            const Ref<NSDictionary>& info = note.userInfo();
            auto& row = static_cast<QLShape&>(*info->objectForKey("TableRow"));
            announced.push_back(textOf(row.childAtIndex(0)));
            EXPECT_EQ(table.get(), info->objectForKey("Table").get());
            EXPECT_TRUE(info->objectForKey("RowObject"));
        },
        NSString::stringWithUTF8String(QLDidAddTableRowNotification).get(), nullptr);
    fill(pageWithChildren({table}), sales({sale("A", "a", 1), sale("A", "b", 1)}));
    NSNotificationCenter::defaultCenter()->removeObserver(&observer);
    // b does not fit: it is announced, taken off, and announced again behind the reprinted header.
    EXPECT_EQ((std::vector<std::string> {"head", "a", "b", "head", "b"}), announced);
}

TEST(QLTableReportsTest, DetailTablesOfAGroupFollowTheirMasterObject)
{
    Ref<QLTable> customers = tableOf({"Customer"}, {{"Customer Details", "@name@"}}, 40, "Customer");
    Ref<QLTable> orders = tableOf({"Order"}, {{"Order Details", "  @item@"}}, 40, "Order");
    Ref<QLDetailDataSource> detailSource = make<QLDetailDataSource>();
    detailSource->setDataSource(static_ref_cast<QLDataSource>(customers->dataSource()));
    detailSource->setRelationship(QLRelationship::relationshipWithNameDestinationEntityNameIsToMany("orders"_ns, "Order"_ns, true));
    orders->setDataSource(detailSource);
    Ref<QLTableGroup> group = make<QLTableGroup>();
    group->setBoundsInParentCoords(NSMakeRect(100, 100, 200, 400));
    group->addPeerTableAfterTable(customers, nullptr);
    group->addChildTableToTableAfterTable(orders, customers.get(), nullptr);
    Ref<NSArray> objects = sales({dictionaryOf({{"name", "Ann"_ns},
                                                {"orders", sales({dictionaryOf({{"item", "pen"_ns}}),
                                                                  dictionaryOf({{"item", "ink"_ns}})})}}),
                                  dictionaryOf({{"name", "Bob"_ns}, {"orders", NSArray::array()}})});
    Ref<QLDocumentInfo> report = fill(pageWithChildren({group}), objects, "Customer");
    EXPECT_EQ((Pages {{"Ann", "  pen", "  ink", "Bob"}}), reportRows(*report));
}

TEST(QLTableReportsTest, WhileWritingHTMLEveryRowGoesOntoOnePage)
{
    Ref<QLTable> table = tableOf({"Sales"}, {{"Sales Header", "head"}, {"Sales Details", "@name@"}}, 2);
    Ref<Quillora> run = make<Quillora>();
    run->setGeneratingHTML(true);
    Ref<QLDocumentInfo> report = run->runReportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({table})}),
        dictionaryOf({{"Sales", sales({sale("A", "a", 1), sale("A", "b", 1), sale("A", "c", 1)})}}), nullptr);
    EXPECT_EQ((Pages {{"head", "a", "b", "c"}}), reportRows(*report));
}
