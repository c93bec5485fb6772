// The grouping and sort inspectors on a table of Order objects: the key lists, the to-many
// refusal, page breaks, shown parts, directions, and key chains dropped on a list.
#include "tests/designer/inspectors/InspectorFixture.h"

#include "designer/editor/DesignerImages.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/inspectors/GroupInspector.h"
#include "designer/inspectors/QLSlidingMatrix+GroupInspector.h"
#include "designer/inspectors/SortInspector.h"
#include "designer/tools/QLTable+Tools.h"
#include "designer/tools/QLTableTool.h"
#include "designer/widgets/NSView+QLViewDrag.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLSlidingMatrix.h"

#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLRelationship.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPasteboard.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

Ref<NSString> str(const char* text)
{
    return NSString::stringWithUTF8String(text);
}

// Reads column 0 from top to bottom, so a comparison checks the order of the keys as well as their
// names.
std::vector<std::string> titles(const QLSlidingMatrix& list)
{
    std::vector<std::string> result;
    for (int row = 0; row < list.numberOfRows(); ++row)
        result.push_back(list.cellAtRowColumn(row, 0)->stringValue()->UTF8String());
    return result;
}

// The cast is unchecked: the array may hold nothing but strings.
std::vector<std::string> strings(const NSArray& array)
{
    std::vector<std::string> result;
    for (const Ref<NSObject>& object : array)
        result.push_back(static_cast<NSString&>(*object).UTF8String());
    return result;
}

// The tests compare this pointer with a cell's image, so they check for the same image object and
// not for equal pixels. The name must be one of the designer's images, as the result is used
// without a check.
const NSImageRep* imageRep(const char* name)
{
    return ql::designerImageNamed(name)->representations().front().get();
}

// Answers what a dropped key reaches.
class KeyTaker final : public NSObject {
    QL_OBJECT(KeyTaker, NSObject)
public:
    // Registers the method under its selector, so that a sender knowing only the name can reach
    // it.
    static void setUpClass(Class& record) { record.addMethod("acceptKey:atPoint:", &KeyTaker::acceptKeyAtPoint); }
    void acceptKeyAtPoint(NSObject* key, NSPoint point)
    {
        keys.push_back(static_cast<NSString&>(*key).UTF8String());
        points.push_back(point);
    }
    // Null is enough here: the taker has no view of its own to show.
    Ref<NSObject> inspectorForInspectorView(NSObject*) { return nullptr; }

    std::vector<std::string> keys;
    std::vector<NSPoint> points;

protected:
    KeyTaker() = default;
    KeyTaker(const KeyTaker&) = default;
};

// A table grouped by "Order" over Order objects: Order has a to-one customer and a to-many
// lineItems; LineItem a to-one product; Customer a to-many orders.
class GroupSortInspectorsTest : public InspectorTest {
protected:
    // The order matters: the table needs its source and its first grouping before it is selected,
    // and the inspectors are filled last because they read the selected table.
    void SetUp() override
    {
        InspectorTest::SetUp();
        Ref<QLDataSource> source = make<QLDataSource>();
        source->setEntityName(str("Order"));
        relate(*source, "Order", "customer", "Customer", false);
        relate(*source, "Order", "lineItems", "LineItem", true);
        relate(*source, "LineItem", "product", "Product", false);
        relate(*source, "Customer", "orders", "Order", true);
        table = make<QLTable>();
        table->setDataSource(source);
        table->setBoundsInParentCoords(NSMakeRect(200, 300, 300, 200));
        page->addChild(table);
        {
            // The braces close this undo group before the history is exchanged below, so the step
            // belongs to the document's manager and the test's history starts empty.
            QLUndoGroup group("Add Grouping");
            // "Order" becomes level 0 with a details row; the null header and summary leave those
            // parts out.
            ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, str("Order"), 0, nullptr, make<QLTableRow>(), nullptr);
        }
        select(table.get());
        // A history of the test's own: undoing in the document's would make the process's
        // inspector manager, which outlives the test and refreshes in the tests after it.
        history = make<QLUndoManager>();
        ql::undoManager = history.get();
        // These are inspectors of the test's own, not the shared ones, so no list or selection
        // carries over from another test.
        group = make<GroupInspector>();
        sort = make<SortInspector>();
        group->resetInspector(nullptr);
        sort->resetInspector(nullptr);
    }

    // Adds a relationship called name to the entity, leading to destination; toMany decides
    // whether grouping by it is refused.
    static void relate(QLDataSource& source, const char* entity, const char* name, const char* destination, bool toMany)
    {
        source.addRelationshipToEntityNamed(
            QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(str(name), str(destination), toMany), str(entity));
    }

    std::string undoTitle() const
    {
        Ref<NSString> title = history->undoTitle();
        return title ? title->UTF8String() : "";
    }

    Ref<QLUndoManager> history;
    Ref<QLTable> table;
    Ref<GroupInspector> group;
    Ref<SortInspector> sort;
};

} // namespace

TEST_F(GroupSortInspectorsTest, AnAddedKeyBecomesTheOutermostGroupingWithADetailsRow)
{
    ASSERT_EQ((std::vector<std::string> {"Order"}), titles(group->groupMatrix()));
    group->addGroupingKeyPath(str("customer.region").get());
    // The new key goes in front of "Order", so level 0 in the checks below is the new one.
    EXPECT_EQ((std::vector<std::string> {"customer.region", "Order"}), strings(*table->groupingKeys()));
    EXPECT_EQ((std::vector<std::string> {"customer.region", "Order"}), titles(group->groupMatrix()));
    EXPECT_FALSE(table->showHeaderAtIndex(0));
    EXPECT_TRUE(table->showDetailsAtIndex(0));
    EXPECT_FALSE(table->showSummaryAtIndex(0));
    auto* details = dynamic_cast<QLTableRow*>(table->childWithTitle(str("customer.region Details").get()).get());
    ASSERT_NE(nullptr, details);
    EXPECT_TRUE(details->structured()) << "new rows follow tableRowsDefaultToStructured";
    // The level of the table's own objects is bold.
    EXPECT_EQ("Helvetica", std::string(group->groupMatrix().cellAtRowColumn(0, 0)->font()->fontName()->UTF8String()));
    EXPECT_EQ("Helvetica-Bold", std::string(group->groupMatrix().cellAtRowColumn(1, 0)->font()->fontName()->UTF8String()));
    // The key and its details row come from one action and must be undone together.
    ASSERT_EQ(1u, history->undos().size());
    EXPECT_EQ("Undo Add Grouping", undoTitle());
    history->undo();
    EXPECT_EQ((std::vector<std::string> {"Order"}), strings(*table->groupingKeys()));
}

TEST_F(GroupSortInspectorsTest, AKeyPathThroughAToManyRelationshipAtAnyStepIsRefused)
{
    struct Case {
        const char* path;
        bool refused;
    };
    // Both "lineItems" paths with more steps end in something harmless, so a check of the last
    // step alone would let them through. "customer.region" and "total" name nothing declared in
    // the source and are accepted, because only a to-many step is refused.
    const Case cases[] = {
        {"lineItems", true},
        {"lineItems.product", true},      // to-many first, to-one last
        {"lineItems.product.name", true}, // and an attribute after
        {"customer.orders", true},
        {"customer.region", false},
        {"customer", false},
        {"total", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The list of alerts grows over the loop, so each case compares with the count before its
        // own call.
        std::size_t alerts = panels->alerts().size();
        // Prepared before the call, since a refusal asks at once; an accepted path raises no alert
        // to use it.
        panels->answerAlert(NSAlertDefaultReturn);
        group->addGroupingKeyPath(str(c.path).get());
        if (c.refused) {
            ASSERT_EQ(alerts + 1, panels->alerts().size());
            EXPECT_EQ("Invalid Grouping", panels->alerts().back().title);
            const std::string& message = panels->alerts().back().message;
            // A position of 0 means that the message begins with this sentence; more text may
            // follow it.
            EXPECT_EQ(0u, message.find("It is not possible to group objects by a To-Many relationship."));
            EXPECT_EQ((std::vector<std::string> {"Order"}), strings(*table->groupingKeys()));
        } else {
            EXPECT_EQ(alerts, panels->alerts().size());
            EXPECT_EQ(c.path, strings(*table->groupingKeys()).front());
            // Takes the accepted key off again, so that the next case starts from "Order" alone.
            ql::removeGroupingKey(*table, str(c.path));
        }
    }
}

TEST_F(GroupSortInspectorsTest, OneLevelAtMostBreaksPages)
{
    group->addGroupingKeyPath(str("customer").get());
    QLSlidingMatrix& list = group->groupMatrix();
    // changeOrder works on the selected cell, so the row is selected before the action is sent.
    auto mark = [&](int row) {
        list.selectCellAtRowColumn(row, 0);
        group->changeOrder(&list);
    };
    mark(1);
    // The rows are "customer" at 0 and "Order" at 1. Table, tag and image must agree: tag 1 goes
    // with "break" and tag 0 with "noBreak".
    EXPECT_EQ(1, table->pageBreakGroupIndex());
    EXPECT_EQ(1, list.cellAtRowColumn(1, 0)->tag());
    EXPECT_EQ(imageRep("break"), list.cellAtRowColumn(1, 0)->image().get());
    EXPECT_EQ(imageRep("noBreak"), list.cellAtRowColumn(0, 0)->image().get());
    // A second level takes the single page break.
    mark(0);
    EXPECT_EQ(0, table->pageBreakGroupIndex());
    // Moving the break to row 0 must also reset the cell that had it, or the list would show two
    // breaks where the table has one.
    EXPECT_EQ(0, list.cellAtRowColumn(1, 0)->tag());
    EXPECT_EQ(imageRep("noBreak"), list.cellAtRowColumn(1, 0)->image().get());
    EXPECT_EQ(imageRep("break"), list.cellAtRowColumn(0, 0)->image().get());
    EXPECT_EQ("Undo Page Break Change", undoTitle());
    // The marked level clears it.
    mark(0);
    EXPECT_FALSE(table->hasPageBreak());
    // No cell has tag 1 any more, so the list as a whole shows no break.
    EXPECT_EQ(nullptr, list.cellWithTag(1));
    // A refill shows the table's page break.
    mark(1);
    group->resetInspector(nullptr);
    EXPECT_EQ(imageRep("break"), list.cellAtRowColumn(1, 0)->image().get());
}

TEST_F(GroupSortInspectorsTest, TheSwitchesShowAndChangeTheSelectedLevelsParts)
{
    QLSlidingMatrix& list = group->groupMatrix();
    list.selectCellAtRowColumn(0, 0);
    // The switches describe the selected level, so they are refilled after the selection is made.
    group->resetInspector(nullptr);
    EXPECT_EQ(NSOffState, group->showHeaderSwitch().state());
    EXPECT_EQ(NSOnState, group->showDetailsSwitch().state());
    group->showSummarySwitch().setState(NSOnState);
    // Setting the state sends nothing by itself; this call stands for the click.
    group->takeShowSummaryFromControl(&group->showSummarySwitch());
    EXPECT_TRUE(table->showSummaryAtIndex(0));
    // A row's title is the key, a space and the name of the part, which is how the tests find it.
    EXPECT_TRUE(table->childWithTitle(str("Order Summary").get()));
    EXPECT_EQ("Undo Add Summary", undoTitle());
    group->showDetailsSwitch().setState(NSOffState);
    group->takeShowDetailsFromControl(&group->showDetailsSwitch());
    EXPECT_FALSE(table->childWithTitle(str("Order Details").get()));
    EXPECT_EQ("Undo Remove Details", undoTitle());
}

TEST_F(GroupSortInspectorsTest, SlidingAndRemovingKeys)
{
    group->addGroupingKeyPath(str("customer").get());
    // The list has moved its row when it tells of the slide: the table follows.
    group->slidingMatrixDidSlideFromRowToRow(&group->groupMatrix(), 0, 2);
    // The target 2 is a gap counted before the row is taken out: with two rows it lies behind the
    // last one, so row 0 ends up at index 1.
    EXPECT_EQ((std::vector<std::string> {"Order", "customer"}), strings(*table->groupingKeys()));
    // The slide was only reported, not carried out in the list, so a refill brings the titles into
    // the table's order.
    group->resetInspector(nullptr);
    EXPECT_EQ((std::vector<std::string> {"Order", "customer"}), titles(group->groupMatrix()));
    group->groupMatrix().selectCellAtRowColumn(0, 0);
    group->removeGrouping(nullptr);
    EXPECT_EQ((std::vector<std::string> {"customer"}), strings(*table->groupingKeys()));
    // Removing a key updates the list without a refill from the test.
    EXPECT_EQ((std::vector<std::string> {"customer"}), titles(group->groupMatrix()));
    EXPECT_EQ("Undo Remove Grouping", undoTitle());
}

TEST_F(GroupSortInspectorsTest, ANewSortKeyIsAscendingAndItsMarkFlipsIt)
{
    sort->addSortOrderingKeyPath(str("amount").get());
    sort->addSortOrderingKeyPath(str("date").get());
    QLSlidingMatrix& list = sort->sortMatrix();
    // Sort keys are added at the end, unlike grouping keys, which go to the front.
    ASSERT_EQ((std::vector<std::string> {"amount", "date"}), titles(list));
    // Reads the direction from the table, so that it can be compared with the tag and image the
    // cell shows.
    auto ordering = [&](int index) {
        return static_cast<QLSortOrdering&>(*table->sortOrderings()->objectAtIndex(static_cast<NSUInteger>(index))).ordering();
    };
    EXPECT_EQ(QLSortOrdering::ascending, ordering(1));
    // The tag holds the direction: 0 for ascending and 1 for descending.
    EXPECT_EQ(0, list.cellAtRowColumn(1, 0)->tag());
    EXPECT_EQ(imageRep("Ascending"), list.cellAtRowColumn(1, 0)->image().get());

    list.selectCellAtRowColumn(1, 0);
    sort->changeOrder(&list);
    EXPECT_EQ(QLSortOrdering::descending, ordering(1));
    EXPECT_EQ(1, list.cellAtRowColumn(1, 0)->tag());
    EXPECT_EQ(imageRep("Descending"), list.cellAtRowColumn(1, 0)->image().get());
    EXPECT_EQ("Undo Flip Sort Ordering", undoTitle());
    sort->resetInspector(nullptr);
    EXPECT_EQ(imageRep("Descending"), list.cellAtRowColumn(1, 0)->image().get());
    // The selection on row 1 has to survive the refill, because this call flips whichever row is
    // selected.
    sort->changeOrder(&list);
    EXPECT_EQ(QLSortOrdering::ascending, ordering(1));
}

TEST_F(GroupSortInspectorsTest, RemovingASortKeyRemovesEveryOrderingOfItInOneUndoStep)
{
    sort->addSortOrderingKeyPath(str("amount").get());
    sort->addSortOrderingKeyPath(str("date").get());
    // Added directly to the table, so the list needs the refill below. The second "amount" is
    // descending, which tells it apart from the first.
    ql::addSortOrdering(*table, QLSortOrdering::orderingWithKeyOrdering(str("amount"), QLSortOrdering::descending));
    sort->resetInspector(nullptr);
    ASSERT_EQ((std::vector<std::string> {"amount", "date", "amount"}), titles(sort->sortMatrix()));
    // Drops the steps of the setup, so the count of 1 below is that of the removal alone.
    history->emptyUndoManager();
    sort->sortMatrix().selectCellAtRowColumn(0, 0);
    sort->removeSortOrdering(nullptr);
    // Only row 0 was selected, yet row 2 goes as well: the removal is by key, not by position.
    EXPECT_EQ((std::vector<std::string> {"date"}), titles(sort->sortMatrix()));
    ASSERT_EQ(1u, history->undos().size());
    EXPECT_EQ("Undo Remove Sort Order", undoTitle());
    history->undo();
    sort->resetInspector(nullptr);
    EXPECT_EQ((std::vector<std::string> {"amount", "date", "amount"}), titles(sort->sortMatrix()));
    // The undo must bring back the directions and places too: tag 1 in row 2 is the descending
    // "amount".
    EXPECT_EQ(1, sort->sortMatrix().cellAtRowColumn(2, 0)->tag());
}

TEST_F(GroupSortInspectorsTest, AKeyDroppedOnAListGoesToTheInspectorShown)
{
    Ref<QLInspectorView> inspectorView = make<QLInspectorView>(NSMakeRect(0, 0, 260, 200));
    Ref<KeyTaker> taker = make<KeyTaker>();
    // The taker is the inspector on show, and the list becomes a subview of the same inspector
    // view below. The drop has to find its way from the list through that view to the taker.
    inspectorView->setInspectorAtIndex(taker, 0);
    inspectorView->selectInspectorAtIndex(0);
    Ref<QLSlidingMatrix> list = QLSlidingMatrix::slidingMatrixWithFrame(NSMakeRect(0, 0, 200, 100), 0);
    inspectorView->addSubview(list);
    std::vector<std::string> types = ql::supportedDragTypes(*list);
    EXPECT_NE(types.end(), std::find(types.begin(), types.end(), "QuilloraSubstitutionTag"));

    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName("GroupSortInspectorsTestDrag");
    // A type has to be declared before a string can be set for it.
    pasteboard->declareTypes({"QuilloraSubstitutionTag"});
    pasteboard->setStringForType(*str("@customer.region@"), "QuilloraSubstitutionTag");
    Ref<NSDraggingInfo> info = NSDraggingInfo::draggingInfo(nullptr, pasteboard, NSMakePoint(20, 30), NSZeroPoint, nullptr, 0);
    EXPECT_TRUE(ql::acceptQuilloraSubstitutionTagPasteboardFromDraggingInfo(*list, pasteboard.get(), info.get()));
    // The key arrives once and still has its signs; taking them off is left to the receiver.
    EXPECT_EQ((std::vector<std::string> {"@customer.region@"}), taker->keys);
}

TEST_F(GroupSortInspectorsTest, ADoubleClickInTheAttributesBrowserGroupsByThePathChosen)
{
    auto& source = static_cast<QLDataSource&>(*table->dataSource());
    // Gives the browser an attribute to list in its second column once "customer" is chosen.
    source.addAttributeNamedToEntityNamed(str("region"), str("Customer"));
    // The table inspector of the table tool, its grouping tab shown, as the inspector panel shows it.
    Ref<QLTableTool> tool = QLTableTool::sharedInstance();
    tool->shapeInspector();
    tool->accessoryInspector()->selectInspectorAtIndex(0);
    // The tool is filled first and then its accessory inspector, whose grouping tab was selected
    // above.
    tool->resetInspector(nullptr);
    tool->resetInspector(tool->accessoryInspector());
    ASSERT_TRUE(tool->inspectorView() && tool->tabMatrix());
    tool->tabMatrix()->selectCellWithTag(0);
    NSBrowser& browser = *tool->attributesBrowser();
    // A failed assertion in here leaves only the lambda, and the test goes on. The return after a
    // match keeps the loop from reaching the failure at its end.
    auto select = [&](int column, const char* title) {
        NSMatrix* matrix = browser.matrixInColumn(column);
        ASSERT_TRUE(matrix);
        for (int row = 0; row < matrix->numberOfRows(); ++row) {
            if (matrix->cellAtRowColumn(row, 0)->stringValue()->isEqualToString(title)) {
                browser.selectRowInColumn(row, column);
                return;
            }
        }
        FAIL() << "no row " << title << " in column " << column;
    };
    // The first column goes first, since the choice made there decides what the second one lists.
    select(0, "customer");
    select(1, "region");
    tool->browserWasDoubleClicked(&browser);
    // The choices of both columns are joined with a dot, and the path becomes the outermost key,
    // just as when it is added by name.
    EXPECT_EQ((std::vector<std::string> {"customer.region", "Order"}), strings(*table->groupingKeys()));
}
