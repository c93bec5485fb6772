// The table's grouping, sort and shown-part operations and the undo steps they record.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLTable+Tools.h"

#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <vector>

namespace {

Ref<NSString> str(const char* text)
{
    return NSString::stringWithUTF8String(text);
}

// The cast is unchecked, so the array may hold NSString objects and nothing else. Copying into
// std::string compares keys by content and freezes the list before the table changes again.
std::vector<std::string> strings(const NSArray& array)
{
    std::vector<std::string> result;
    for (const Ref<NSObject>& object : array)
        result.push_back(static_cast<NSString&>(*object).UTF8String());
    return result;
}

// Reads the titles in child order, so one comparison against a list checks both which rows exist
// and where they stand. A child the table has no title for shows up as "(none)" instead of
// dropping out, which keeps stray children visible in a failure.
std::vector<std::string> rowTitles(const QLTable& table)
{
    std::vector<std::string> titles;
    for (const Ref<NSObject>& child : *table.children()) {
        Ref<NSString> title = table.titleForChild(static_cast<QLShape&>(*child));
        titles.push_back(title ? title->UTF8String() : "(none)");
    }
    return titles;
}

// Writes each ordering as key and direction, such as "a asc". A negative ordering value reads as
// ascending; zero or above reads as descending.
std::vector<std::string> orderings(const QLTable& table)
{
    std::vector<std::string> result;
    for (const Ref<NSObject>& object : *table.sortOrderings()) {
        auto& ordering = static_cast<QLSortOrdering&>(*object);
        result.push_back(std::string(ordering.key()->UTF8String()) + (ordering.ordering() < 0 ? " asc" : " desc"));
    }
    return result;
}

Ref<QLTableRow> row()
{
    return make<QLTableRow>();
}

// Gives each test its own table inside the document view's main shape, so that the operations have
// an undo manager to record into. Tests call the ql functions either bare, where the step takes
// the operation's own title, or through action(), where the outer group names it.
class TableToolsTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // Comes before the first use of view, which the lines below need for the main shape and
        // the undo manager.
        documentView();
        table = make<QLTable>();
        table->setBounds(NSMakeRect(-200, -150, 400, 300));
        view->mainShape()->addChild(table);
        undoManager = view->undoManager().get();
    }

    // One user action: a titled group around the operation, as the tools and inspectors open.
    template <class F>
    void action(const char* title, F operation)
    {
        // The group is a named local so that it lives until after operation() has returned. An
        // unnamed temporary would be destroyed at the end of its own statement, before the
        // operation ran.
        QLUndoGroup group(title);
        operation();
    }

    Ref<QLTable> table;
    // Borrowed from the view; the fixture keeps no reference of its own.
    QLUndoManager* undoManager = nullptr;
};

} // namespace

TEST_F(TableToolsTest, RemovingAGroupingKeyAndUndoingBringsBackTheSameRowsAtTheSameIndex)
{
    Ref<QLTableRow> regionHeader = row(), regionDetails = row(), nameDetails = row(), nameSummary = row();
    // A null row leaves that part out, so "name" starts with details and a summary but no header.
    // The second insertion also uses index 0 and pushes "name" down to level 1.
    action("Add Grouping", [&] {
        ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, str("name"), 0, nullptr, nameDetails, nameSummary);
    });
    action("Add Grouping", [&] {
        ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, str("region"), 0, regionHeader, regionDetails, nullptr);
    });
    ASSERT_EQ((std::vector<std::string> {"region", "name"}), strings(*table->groupingKeys()));
    ASSERT_EQ((std::vector<std::string> {"region Header", "region Details", "name Details", "name Summary"}), rowTitles(*table));

    // Called without action(), so the undo title checked below comes from the operation itself.
    ql::removeGroupingKey(*table, str("region"));
    EXPECT_EQ((std::vector<std::string> {"name"}), strings(*table->groupingKeys()));
    EXPECT_EQ((std::vector<std::string> {"name Details", "name Summary"}), rowTitles(*table));
    // One key is left, so index 1 lies past the last level. The question is answered with false
    // and does not fail.
    EXPECT_FALSE(table->showHeaderAtIndex(1));
    EXPECT_EQ("Undo Remove Grouping", undoTitle());

    undo();
    EXPECT_EQ((std::vector<std::string> {"region", "name"}), strings(*table->groupingKeys()));
    EXPECT_EQ((std::vector<std::string> {"region Header", "region Details", "name Details", "name Summary"}), rowTitles(*table));
    // Pointers are compared, not titles: undo has to put back the very rows that were removed,
    // because a freshly made row would carry the same title but lose its contents.
    EXPECT_EQ(regionHeader.get(), table->childWithTitle(str("region Header").get()).get());
    EXPECT_EQ(regionDetails.get(), table->childWithTitle(str("region Details").get()).get());
    // The shown parts follow their keys back to the old levels: "region" at 0 has a header and no
    // summary, "name" at 1 has its summary.
    EXPECT_TRUE(table->showHeaderAtIndex(0));
    EXPECT_FALSE(table->showSummaryAtIndex(0));
    EXPECT_TRUE(table->showSummaryAtIndex(1));

    // A second round through redo and undo shows that the removed rows are still held after the
    // first undo has used them.
    redo();
    EXPECT_EQ((std::vector<std::string> {"name"}), strings(*table->groupingKeys()));
    undo();
    EXPECT_EQ(regionHeader.get(), table->childWithTitle(str("region Header").get()).get());
}

TEST_F(TableToolsTest, InsertingAGroupingKeyIsUndoneByRemovingItAndAddingAKeyTwiceKeepsOne)
{
    // A key added this way brings no rows, which is why the row lists below name "customer.region"
    // alone and become empty once it is undone.
    action("Add Grouping", [&] { ql::addGroupingKey(*table, str("Order")); });
    action("Add Grouping", [&] {
        ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, str("customer.region"), 0, nullptr, row(), nullptr);
    });
    EXPECT_EQ((std::vector<std::string> {"customer.region", "Order"}), strings(*table->groupingKeys()));
    EXPECT_EQ((std::vector<std::string> {"customer.region Details"}), rowTitles(*table));
    EXPECT_EQ("Undo Add Grouping", undoTitle());

    // The key is already there, so the count stays at 2. The undo that follows takes out
    // "customer.region", which shows that this refused add left no step of its own even though a
    // group was opened around it.
    action("Add Grouping", [&] { ql::addGroupingKey(*table, str("Order")); });
    EXPECT_EQ(2u, table->groupingKeys()->count());

    undo();
    EXPECT_EQ((std::vector<std::string> {"Order"}), strings(*table->groupingKeys()));
    EXPECT_TRUE(rowTitles(*table).empty());
    redo();
    EXPECT_EQ((std::vector<std::string> {"customer.region", "Order"}), strings(*table->groupingKeys()));
    EXPECT_EQ((std::vector<std::string> {"customer.region Details"}), rowTitles(*table));
}

TEST_F(TableToolsTest, MovingAGroupingKeyReordersItsRowsAndUndoMovesItBack)
{
    // Each key goes in at index 0, in front of the earlier ones, so adding c, b, a yields a, b, c.
    for (const char* key : {"c", "b", "a"})
        action("Add Grouping", [&] { ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, str(key), 0, row(), nullptr, row()); });
    ASSERT_EQ((std::vector<std::string> {"a", "b", "c"}), strings(*table->groupingKeys()));

    // As the sliding list reports a drop: in front of the row at "to", the count meaning the end.
    struct Case {
        int from;
        int to;
        std::vector<std::string> keys;
    };
    // Both indexes refer to the order before the move. For 0 to 3, taking out "a" leaves b, c and
    // shifts the target down to 2, giving b, c, a. For 2 to 0 the target lies in front of the gap
    // and needs no shift.
    const Case cases[] = {
        {0, 3, {"b", "c", "a"}},
        {0, 2, {"b", "a", "c"}},
        {2, 0, {"c", "a", "b"}},
        {1, 0, {"b", "a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        ql::moveGroupingKeyFromIndexToIndex(*table, c.from, c.to);
        EXPECT_EQ(c.keys, strings(*table->groupingKeys()));
        EXPECT_EQ("Undo Rearrange Groupings", undoTitle());
        // Every case ends undone, so the next one starts from a, b, c again.
        undo();
        EXPECT_EQ((std::vector<std::string> {"a", "b", "c"}), strings(*table->groupingKeys()));
        redo();
        EXPECT_EQ(c.keys, strings(*table->groupingKeys()));
        undo();
    }
    ql::moveGroupingKeyFromIndexToIndex(*table, 0, 3);
    // Groups nest: headers run from the outermost key inward and summaries from the innermost
    // outward. With the keys b, c, a the summaries therefore read a, c, b.
    EXPECT_EQ((std::vector<std::string> {"b Header", "c Header", "a Header", "a Summary", "c Summary", "b Summary"}),
              rowTitles(*table));
    undo();

    // Out of range or in place: nothing moves and nothing is recorded.
    undoManager->emptyUndoManager();
    // With three keys, 4 is past the end position 3. Moving 1 to 2 means in front of the row that
    // already follows it, so the order would not change.
    ql::moveGroupingKeyFromIndexToIndex(*table, 0, 4);
    ql::moveGroupingKeyFromIndexToIndex(*table, 1, 2);
    ql::moveGroupingKeyFromIndexToIndex(*table, -1, 0);
    EXPECT_EQ((std::vector<std::string> {"a", "b", "c"}), strings(*table->groupingKeys()));
    EXPECT_FALSE(undoManager->hasUndos());
}

TEST_F(TableToolsTest, RemovingASortOrderingAndUndoingPutsItBackAtItsPosition)
{
    for (const char* key : {"a", "b", "c"})
        ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str(key), QLSortOrdering::ascending));
    EXPECT_EQ("Undo Add Sort Order", undoTitle());
    // Holding a reference keeps the removed ordering alive, so the later pointer comparison really
    // tells whether the same object came back.
    Ref<QLSortOrdering> middle = static_ref_cast<QLSortOrdering>(table->sortOrderings()->objectAtIndex(1));

    ql::removeSortOrdering(*table, middle);
    EXPECT_EQ((std::vector<std::string> {"a asc", "c asc"}), orderings(*table));
    EXPECT_EQ("Undo Remove Sort Order", undoTitle());
    undo();
    EXPECT_EQ((std::vector<std::string> {"a asc", "b asc", "c asc"}), orderings(*table));
    EXPECT_EQ(middle.get(), table->sortOrderings()->objectAtIndex(1).get());
    redo();
    EXPECT_EQ((std::vector<std::string> {"a asc", "c asc"}), orderings(*table));
    undo();

    // Two removals in one step come back in their places too.
    action("Remove Sort Order", [&] {
        ql::removeSortOrdering(*table, static_ref_cast<QLSortOrdering>(table->sortOrderings()->objectAtIndex(0)));
        // After the first removal the list is b, c, so index 1 now means "c". Undo has to run
        // backwards: "c" at 1 gives b, c, then "a" at 0 gives a, b, c. In forward order the result
        // would be a, c, b.
        ql::removeSortOrdering(*table, static_ref_cast<QLSortOrdering>(table->sortOrderings()->objectAtIndex(1)));
    });
    EXPECT_EQ((std::vector<std::string> {"b asc"}), orderings(*table));
    undo();
    EXPECT_EQ((std::vector<std::string> {"a asc", "b asc", "c asc"}), orderings(*table));
}

TEST_F(TableToolsTest, ATableRefusesAnEqualSortOrderingAndUndoOfAddRemovesIt)
{
    ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str("a"), QLSortOrdering::ascending));
    undoManager->emptyUndoManager();
    // A different object with the same key and direction counts as equal and is refused. The undo
    // manager was emptied just before, so any step found below would come from this call or the
    // null one.
    ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str("a"), QLSortOrdering::ascending));
    ql::addSortOrdering(*table, nullptr);
    EXPECT_EQ((std::vector<std::string> {"a asc"}), orderings(*table));
    EXPECT_FALSE(undoManager->hasUndos());

    // The direction is part of the comparison, so the same key sorted the other way is accepted as
    // a second ordering.
    ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str("a"), QLSortOrdering::descending));
    EXPECT_EQ((std::vector<std::string> {"a asc", "a desc"}), orderings(*table));
    undo();
    EXPECT_EQ((std::vector<std::string> {"a asc"}), orderings(*table));
}

TEST_F(TableToolsTest, TwoFlipsRestoreAnOrderingAndEachFlipIsOneUndoStep)
{
    ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str("a"), QLSortOrdering::ascending));
    ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str("b"), QLSortOrdering::descending));
    undoManager->emptyUndoManager();

    ql::flipSortOrderAtIndex(*table, 1);
    EXPECT_EQ((std::vector<std::string> {"a asc", "b asc"}), orderings(*table));
    ql::flipSortOrderAtIndex(*table, 1);
    EXPECT_EQ((std::vector<std::string> {"a asc", "b desc"}), orderings(*table));
    // The second flip brings back the original state but does not cancel the first. Both steps
    // must be there for the two undos below to pass through "b asc" on the way back to "b desc".
    ASSERT_EQ(2u, undoManager->undos().size());
    EXPECT_EQ("Undo Flip Sort Ordering", undoTitle());

    undo();
    EXPECT_EQ((std::vector<std::string> {"a asc", "b asc"}), orderings(*table));
    undo();
    EXPECT_EQ((std::vector<std::string> {"a asc", "b desc"}), orderings(*table));
    redo();
    EXPECT_EQ((std::vector<std::string> {"a asc", "b asc"}), orderings(*table));
}

TEST_F(TableToolsTest, MovingASortOrderingIsUndoneByTheOppositeMove)
{
    for (const char* key : {"a", "b", "c"})
        ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str(key), QLSortOrdering::ascending));
    ql::moveSortOrderingFromIndexToIndex(*table, 2, 0);
    EXPECT_EQ((std::vector<std::string> {"c asc", "a asc", "b asc"}), orderings(*table));
    EXPECT_EQ("Undo Rearrange Sort Orderings", undoTitle());
    // "c" has to land behind "b" again; stopping one place short would leave a, c, b.
    undo();
    EXPECT_EQ((std::vector<std::string> {"a asc", "b asc", "c asc"}), orderings(*table));
}

TEST_F(TableToolsTest, ShowingAndHidingAGroupPartAddsAndRemovesItsRowWithUndo)
{
    // The details row stays throughout, so the lists also show on which side of it a new part is
    // placed.
    action("Add Grouping", [&] { ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, str("Order"), 0, nullptr, row(), nullptr); });
    struct Case {
        // Here 0 stands for the header and 2 for the summary.
        int part;
        const char* showTitle;
        const char* hideTitle;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {0, "Undo Add Header", "Undo Remove Header", {"Order Header", "Order Details"}},
        {2, "Undo Add Summary", "Undo Remove Summary", {"Order Details", "Order Summary"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showTitle);
        // The null shape leaves it to the table to make the row for the part.
        ql::setShowGroupPartAtIndexToBOOLValueWithShapeForPart(*table, c.part, 0, true, nullptr);
        EXPECT_EQ(c.shown, rowTitles(*table));
        EXPECT_EQ(c.showTitle, undoTitle());
        // The reference outlives the hiding below, so a new row cannot reuse the address and pass
        // for the old one.
        Ref<QLShape> made = table->childWithTitle(str(c.part == 0 ? "Order Header" : "Order Summary").get());
        ASSERT_TRUE(made);
        EXPECT_TRUE(static_cast<QLTableRow&>(*made).structured()) << "new rows follow tableRowsDefaultToStructured";

        ql::setShowGroupPartAtIndexToBOOLValueWithShapeForPart(*table, c.part, 0, false, nullptr);
        EXPECT_EQ((std::vector<std::string> {"Order Details"}), rowTitles(*table));
        EXPECT_EQ(c.hideTitle, undoTitle());
        undo();
        EXPECT_EQ(c.shown, rowTitles(*table));
        EXPECT_EQ(made.get(), table->childWithTitle(str(c.part == 0 ? "Order Header" : "Order Summary").get()).get())
            << "undo brings back the same row";
        // The first undo reverted the hiding and this one reverts the showing, leaving the details
        // row alone for the next case.
        undo();
        EXPECT_EQ((std::vector<std::string> {"Order Details"}), rowTitles(*table));
    }
}

TEST_F(TableToolsTest, AnOperationInsideAToolsGroupMakesOneUndoStep)
{
    ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str("a"), QLSortOrdering::ascending));
    action("Add Grouping", [&] { ql::addGroupingKey(*table, str("Order")); });
    // Drops the two setup steps, so the count of one below belongs to the combined action.
    undoManager->emptyUndoManager();
    // The inspector and the table each open their group; the inner one merges into the outer.
    action("Remove Sorting", [&] {
        ql::removeSortOrdering(*table, static_ref_cast<QLSortOrdering>(table->sortOrderings()->objectAtIndex(0)));
        ql::removeGroupingKey(*table, str("Order"));
    });
    ASSERT_EQ(1u, undoManager->undos().size());
    EXPECT_EQ("Undo Remove Sorting", undoTitle());
    undo();
    EXPECT_EQ((std::vector<std::string> {"a asc"}), orderings(*table));
    EXPECT_EQ((std::vector<std::string> {"Order"}), strings(*table->groupingKeys()));
    // One undo restored both the ordering and the key, and no inner step is left behind it.
    EXPECT_FALSE(undoManager->hasUndos());
}

TEST_F(TableToolsTest, TheOperationsAnswerByNameForTheInspectorsAndTheUndoManager)
{
    // These operations are looked up by name at run time, so a misspelt or missing colon would not
    // be caught by the compiler.
    const char* selectors[] = {"addGroupingKey:", "insertGroupingKey:atIndex:withHeader:details:summary:", "removeGroupingKey:",
                               "moveGroupingKeyFromIndex:toIndex:", "addSortOrdering:", "removeSortOrdering:",
                               "moveSortOrderingFromIndex:toIndex:", "flipSortOrderAtIndex:",
                               "setShowGroupPart:atIndex:toBOOLValue:withShapeForPart:"};
    for (const char* selector : selectors)
        EXPECT_TRUE(table->respondsToSelector(SEL(selector))) << selector;
    // Beyond answering to its name, the operation must also unpack its boxed argument and reach
    // the table.
    table->performSelector(SEL("addGroupingKey:"), {Value::ofObject(str("Order"))});
    EXPECT_EQ((std::vector<std::string> {"Order"}), strings(*table->groupingKeys()));
}

TEST_F(TableToolsTest, AGroupingKeyBeyondTheSixteenLevelsIsRefused)
{
    // Created before the loop so that the message logged during it is caught.
    NSLogCapture log;
    // One pass more than the limit, with a different key each time: a repeated key would be turned
    // down as a duplicate and would not test the limit.
    for (int level = 0; level < QLTable::maximumGroupingLevels + 1; ++level)
        ql::addGroupingKey(*table, NSString::stringWithFormat("key%d", level));
    EXPECT_EQ(static_cast<NSUInteger>(QLTable::maximumGroupingLevels), table->groupingKeys()->count());
    EXPECT_TRUE(log.contains("at most 16 keys"));
}
