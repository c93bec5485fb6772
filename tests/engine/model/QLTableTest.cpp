/*
 * Exercises a table that turns its grouping keys, together with show flags for each level, into
 * header, details and summary rows. Keys and flags are set first, and groupingKeysChanged then
 * brings the rows into line with them, keeping the rows that stay. The remaining tests cover the
 * upper limits on keys and sort orderings, which hold for setters and archives alike, the values
 * that a new table has as against those read from a record with missing keys, and the lists that a
 * copy must own. Records are written by hand as text where the setters could not produce them.
 */
#include "engine/model/QLTable.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLGraph.h"
#include "engine/model/QLLabels.h"
#include "engine/model/QLTableRow.h"
#include "engine/foundation/QLSortOrdering.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> rowTitles(const QLTable& table)
{
    std::vector<std::string> titles;
    for (const Ref<NSObject>& child : *table.children()) {
        Ref<NSString> title = table.titleForChild(static_cast<QLShape&>(*child));
        titles.push_back(title ? title->UTF8String() : "<untitled>");
    }
    return titles;
}

// Makes a table with all three kinds of row at every level, so n keys give 3n rows. The rows are
// built by the last call, which has to come after the keys and the flags it goes by.
Ref<QLTable> tableWithKeys(std::initializer_list<const char*> keys)
{
    Ref<QLTable> table = make<QLTable>();
    table->setWidth(300);
    table->setHeight(400);
    Ref<NSMutableArray> list = NSMutableArray::array();
    for (const char* key : keys)
        list->addObject(NSString::stringWithUTF8String(key));
    table->setGroupingKeys(list);
    for (int level = 0; level < static_cast<int>(keys.size()); ++level) {
        table->setShowHeaderAtIndex(true, level);
        table->setShowDetailsAtIndex(true, level);
        table->setShowSummaryAtIndex(true, level);
    }
    table->groupingKeysChanged();
    return table;
}

// Reads one hand-written record as the root of an archive. The braces belong to the record; the
// semicolon after it is added here.
Ref<QLTable> tableFromRecordText(std::string_view record)
{
    std::string text = "{ version = 1; Root = " + std::string(record) + "; }";
    Ref<NSDictionary> top = ref_cast<NSDictionary>(NSString::stringWithUTF8String(text)->propertyList());
    return ref_cast<QLTable>(QLArchiver::archiver()->readObjectFromDictionary(*top));
}

} // namespace

TEST(QLTableTest, GroupingKeysMakeHeaderDetailsAndSummaryRowsInNestingOrder)
{
    Ref<QLTable> table = tableWithKeys({"region", "name"});
    // Levels nest: the rows of "name" lie between the details and the summary of "region". Headers
    // thus run from the outer level inwards and summaries from the inner level outwards.
    std::vector<std::string> expected = {"region Header", "region Details", "name Header",
                                         "name Details",  "name Summary",   "region Summary"};
    EXPECT_EQ(expected, rowTitles(*table));
    EXPECT_TRUE(table->detailsRowForKey("name"_ns.get()));
    EXPECT_TRUE(static_cast<QLTableRow&>(table->childAtIndex(0)).structured());

    // Rows that stay keep their content; rows no longer shown go.
    Ref<QLTableRow> details = table->detailsRowForKey("name"_ns.get());
    // Of the six rows, the header of level 0 and the summary of level 1 go, which leaves four.
    table->setShowHeaderAtIndex(false, 0);
    table->setShowSummaryAtIndex(false, 1);
    table->groupingKeysChanged();
    EXPECT_EQ((std::vector<std::string> {"region Details", "name Header", "name Details", "region Summary"}),
              rowTitles(*table));
    EXPECT_EQ(details, table->detailsRowForKey("name"_ns.get()));
    EXPECT_FALSE(table->headerRowForKey("region"_ns.get()));

    table->setShowHeaderAtIndex(true, 0);
    // This sets the flags from the rows that exist. The header flag of level 0 was just turned on,
    // but no row was built for it, so it goes off again; level 1 has its header row and keeps its
    // flag.
    table->resetShowPartsArrays();
    EXPECT_FALSE(table->showHeaderAtIndex(0));
    EXPECT_TRUE(table->showHeaderAtIndex(1));
}

TEST(QLTableTest, NewTableAndItsFlags)
{
    Ref<QLTable> table = make<QLTable>();
    EXPECT_TRUE(table->wraps());
    EXPECT_FALSE(table->hasPageBreak());
    EXPECT_EQ(QLTable::noPageBreak, table->pageBreakGroupIndex());
    // A new table has its qualifier marked for the designer alone, so it is stored but not handed
    // out until that mark is cleared.
    table->setQualifier("amount > 10"_ns);
    // The engine applies the qualifier only when it is not meant for the designer alone.
    EXPECT_FALSE(table->qualifier());
    table->setUseQualifierOnlyInLayoutApp(false);
    EXPECT_TRUE(table->qualifier()->isEqualToString("amount > 10"));
    // Valid levels run from 0 to one below the maximum. Outside that range reading gives false and
    // setting does nothing, with no exception.
    EXPECT_FALSE(table->showHeaderAtIndex(QLTable::maximumGroupingLevels));
    table->setShowHeaderAtIndex(true, -1);
    EXPECT_FALSE(table->showHeaderAtIndex(-1));
}

TEST(QLTableTest, MoreGroupingLevelsThanTheTableHoldsAreRefused)
{
    Ref<NSMutableArray> keys = NSMutableArray::array();
    // The loop includes the maximum itself and so makes one key too many, 17 for a limit of 16.
    for (int level = 0; level <= QLTable::maximumGroupingLevels; ++level)
        keys->addObject(NSString::stringWithFormat("key%d", level));
    Ref<QLTable> table = make<QLTable>();
    EXPECT_RAISES(table->setGroupingKeys(keys), "NSRangeException");
    // The count is checked before anything is stored, so the table keeps its empty list.
    EXPECT_EQ(0u, table->groupingKeys()->count());

    std::string items;
    // Ids start at 10 to stay clear of 1 for the table and 2 for the array.
    for (int level = 0; level <= QLTable::maximumGroupingLevels; ++level)
        items += "Item" + std::to_string(level) + " = { Class = NSString; Id = " + std::to_string(level + 10)
            + "; String = k" + std::to_string(level) + "; }; ";
    EXPECT_RAISES(tableFromRecordText("{ Class = QLTable; Id = 1; Vers = 2; GroupingKeys = { Class = NSArray; Id = 2; "
                                      + items + "}; }"),
                  "NSGenericException",
                  "Archive: a table groups on 17 keys, but at most 16 grouping levels are possible");
}

// Each ordering costs a lookup per row and a comparison per pair of rows: 20,000 of them in a
// template once stalled a report for minutes. Tables, label sheets and graphs take as many as a
// table has grouping levels, from an archive as from their setters.
TEST(QLTableTest, MoreSortOrderingsThanGroupingLevelsAreRefused)
{
    // Writes the given number of orderings as an archived array. As above, the ids from 10 upwards
    // leave 1 and 2 to the owner and the array.
    auto orderingRecords = [](NSUInteger count) {
        std::string items;
        for (NSUInteger index = 0; index < count; ++index)
            items += "Item" + std::to_string(index) + " = { Class = QLSortOrdering; Id = " + std::to_string(index + 10)
                + "; Key = k" + std::to_string(index) + "; Ordering = -1; }; ";
        return "SortOrderings = { Class = NSArray; Id = 2; " + items + "};";
    };
    // The same number of orderings as live objects, for the setters.
    auto orderings = [](NSUInteger count) {
        Ref<NSMutableArray> array = NSMutableArray::array();
        for (NSUInteger index = 0; index < count; ++index)
            array->addObject(QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithFormat("k%lu", index),
                                                                     QLSortOrdering::ascending));
        return array;
    };
    const NSUInteger most = QLSortOrdering::maximumOrderings;
    struct Row {
        const char* className;
        // Makes a new object for each call, so the refused list never meets one that was accepted
        // earlier.
        std::function<void(Ref<NSArray>)> set;
    };
    const Row rows[] = {
        {"QLTable", [](Ref<NSArray> array) { make<QLTable>()->setSortOrderings(std::move(array)); }},
        {"QLGraph", [](Ref<NSArray> array) { make<QLGraph>()->setSortOrderings(std::move(array)); }},
        {"QLLabels", [](Ref<NSArray> array) { make<QLLabels>()->setSortOrderings(std::move(array)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        // The brace opened here is closed in the text built by the lambda below, after the
        // orderings.
        std::string head = std::string("{ Class = ") + row.className + "; Id = 1; Vers = 2; ";
        auto read = [&](NSUInteger count) {
            std::string text = "{ version = 1; Root = " + head + orderingRecords(count) + " }; }";
            Ref<NSDictionary> top = ref_cast<NSDictionary>(NSString::stringWithUTF8String(text)->propertyList());
            return QLArchiver::archiver()->readObjectFromDictionary(*top);
        };
        // The limit is inclusive: 16 orderings are read and 17 are not.
        EXPECT_TRUE(read(most));
        EXPECT_RAISES(read(most + 1), "NSGenericException", "Archive: 17 sort orderings, but at most 16 are possible");
        row.set(orderings(most));
        // The setter applies the same limit, but its message begins with the template in place of
        // the archive.
        EXPECT_RAISES(row.set(orderings(most + 1)), "NSGenericException",
                      "(template): 17 sort orderings, but at most 16 are possible");
    }
}

TEST(QLTableTest, ArchiveRoundTripKeepsEverySetting)
{
    Ref<QLTable> table = tableWithKeys({"region", "name"});
    table->setName("Sales"_ns);
    table->setQualifier("amount > 10"_ns);
    // Wrapping is on in a new table, so this must be written to come back as off.
    table->setWraps(false);
    table->setPostsDidAddTableRowNotification(true);
    // Level 1 rather than 0, because 0 is also what a record without this key gives.
    table->setPageBreakGroupIndex(1);
    table->setSortOrderings(NSArray::arrayWithObjects({QLSortOrdering::orderingWithKeyOrdering("customer"_ns, 1)}));
    Ref<NSData> data = QLArchiver::archiver()->dataForObject(table.get());
    Ref<QLTable> read = ref_cast<QLTable>(QLArchiver::archiver()->readObjectFromData(*data));
    ASSERT_TRUE(read);
    EXPECT_EQ(rowTitles(*table), rowTitles(*read));
    // Asks for the stored qualifier, since qualifier() gives null while the text is reserved for
    // the designer, as it still is here.
    EXPECT_TRUE(read->storedQualifier()->isEqualToString("amount > 10"));
    EXPECT_TRUE(read->useQualifierOnlyInLayoutApp());
    EXPECT_FALSE(read->wraps());
    EXPECT_TRUE(read->postsDidAddTableRowNotification());
    EXPECT_EQ(1, read->pageBreakGroupIndex());
    EXPECT_TRUE(read->groupingKeys()->isEqualToArray(*table->groupingKeys()));
    EXPECT_TRUE(read->sortOrderings()->isEqualToArray(*table->sortOrderings()));
    EXPECT_TRUE(read->showSummaryAtIndex(1));
    // The rows must come back as table rows and not as plain shapes, because callers cast them.
    EXPECT_TRUE(dynamic_cast<QLTableRow*>(read->detailsRowForKey("name"_ns.get()).get()));
}

TEST(QLTableTest, MissingKeysReadAsTheReadersDefaultsAndOldGroupersStillCount)
{
    // Here the keys and orderings sit in a separate grouper object, and the class is called
    // Template. The reader makes a QLTable of it and moves both lists into the table. Wrapping and
    // page break are left out on purpose.
    Ref<QLTable> table = tableFromRecordText(
        "{ Class = Template; Id = 1; Vers = 2; Grouper = { Class = QLGrouper; Id = 2;"
        " Groups = { Class = NSArray; Id = 3; Item0 = { Class = NSString; Id = 6; String = region; };"
        " Item1 = { Class = NSString; Id = 7; String = Customer; }; };"
        " SortOrderings = { Class = NSArray; Id = 4; Item0 = { Class = QLSortOrdering; Id = 5; Key = name; Ordering = 1; }; }; }; }");
    ASSERT_TRUE(table);
    // A table made in code wraps and has no page break. With the keys missing, the values are
    // false and 0 instead, and 0 is a real group level, so this table does have a page break.
    EXPECT_FALSE(table->wraps());
    EXPECT_EQ(0, table->pageBreakGroupIndex());
    EXPECT_TRUE(table->hasPageBreak());
    ASSERT_EQ(2u, table->groupingKeys()->count());
    EXPECT_TRUE(static_cast<NSString&>(*table->groupingKeys()->objectAtIndex(1)).isEqualToString("Customer"));
    EXPECT_EQ(1u, table->sortOrderings()->count());
}

TEST(QLTableTest, CopiesKeepGroupingKeysOfTheirOwn)
{
    Ref<QLTable> table = tableWithKeys({"region"});
    Ref<QLTable> copy = static_ref_cast<QLTable>(table->copy());
    // Changes the copy's list in place, which would reach the original if copy() shared the array.
    copy->groupingKeys()->addObject("name"_ns);
    EXPECT_EQ(1u, table->groupingKeys()->count());
    // No ordering was set, yet each table has a list of its own: two nulls would compare equal and
    // fail here.
    EXPECT_NE(table->sortOrderings(), copy->sortOrderings());
}
