// The table-group tool and the group's designer side: the browser tree of peer and child tables,
// choosing, editing and reordering the main table, adding tables through the data panels,
// pasting and removing them, and the button that lets the user reach the group.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/inspectors/QLInspectorManager.h"
#include "designer/tools/QLTableGroup+Tools.h"
#include "designer/tools/QLTableGroupButton.h"
#include "designer/tools/QLTableGroupTool.h"
#include "designer/tools/QLTableTool.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLDetailDataSource.h"
#include "engine/report/QLRelationship.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSTextField.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

Ref<NSString> ns(const std::string& text)
{
    return NSString::stringWithUTF8String(text);
}

// Customers and their orders, each order with its line items, known by hand.
Ref<QLDataSource> salesDataSource(const char* entity)
{
    // Both relationships are registered whichever entity the source starts from. The second
    // argument names the entity that owns the relationship: "orders" leads from Customer to Order,
    // "lineItems" from Order to LineItem. A child table added under Customer therefore finds
    // "orders" to report on.
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName(ns(entity));
    dataSource->addRelationshipToEntityNamed(
        QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(ns("orders"), ns("Order"), true), ns("Customer"));
    dataSource->addRelationshipToEntityNamed(
        QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(ns("lineItems"), ns("LineItem"), true), ns("Order"));
    return dataSource;
}

Ref<QLTable> namedTable(const char* name, Ref<QLDataSource> dataSource = nullptr)
{
    Ref<QLTable> table = make<QLTable>();
    table->setName(ns(name));
    // Without a data source the table stays as make<QLTable>() built it, which is enough for tests
    // that look just at names and order in the tree.
    if (dataSource)
        table->setDataSource(dataSource);
    return table;
}

// Queues work for a modal panel that is not open yet. It has to be called before the call that
// opens the panel, since that call does not return until the modal loop ends.
void whenModalLoopRuns(std::function<void()> work)
{
    // The timer has no delay and does not repeat, and it is registered for the modal mode alone. A
    // run of the loop in the default or tracking mode leaves it waiting; the panel's own loop
    // fires it once.
    Ref<NSTimer> timer = make<NSTimer>(0, [work = std::move(work)](NSTimer&) { work(); }, false);
    NSRunLoop::currentRunLoop()->addTimer(timer, NSModalPanelRunLoopMode);
}

// The first view of the class under the view, depth first.
template <class View>
View* findView(NSView& view, const std::function<bool(View&)>& accepts = {})
{
    // The view itself is tested before its subviews, so a match at the root wins. An empty accepts
    // takes the first view of the right class.
    if (auto* found = dynamic_cast<View*>(&view); found && (!accepts || accepts(*found)))
        return found;
    for (const Ref<NSView>& subview : view.subviews()) {
        if (View* found = findView<View>(*subview, accepts))
            return found;
    }
    return nullptr;
}

// Lists the table names in array order. A null array gives an empty list, which matters because
// detailTablesOfTable returns null for a table without children. The elements are cast unchecked,
// so pass arrays of tables only.
std::vector<std::string> names(const Ref<NSMutableArray>& tables)
{
    std::vector<std::string> result;
    for (NSUInteger index = 0; tables && index < tables->count(); ++index)
        result.push_back(static_cast<QLTable&>(*tables->objectAtIndex(index)).name()->UTF8String());
    return result;
}

// The count belongs to the shared window server and keeps growing, so a test compares two readings
// instead of expecting a fixed number.
int beeps()
{
    return WindowServer::sharedServer().beepCount();
}

// Each test starts with one group on the page, holding the customers table as its main table, and
// with the undo step of that grouping already on the stack. Tests that check for "no new step"
// therefore compare the stack's size before and after instead of expecting it to be empty.
class QLTableGroupToolTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        documentView();
        tool = QLTableGroupTool::sharedInstance();
        // A customers table gathered into a group from the table inspector, as the user does.
        customers = namedTable("Customer", salesDataSource("Customer"));
        customers->setBoundsInParentCoords(NSMakeRect(100, 300, 400, 200));
        view->mainShape()->addChild(customers);
        view->selectShape(customers.get());
        Ref<QLTableTool> tableTool = QLTableTool::sharedInstance();
        tableTool->masterShapeInspector();
        tableTool->resetInspector(tableTool->accessoryInspector());
        tableTool->inspectorForInspectorView(tableTool->accessoryInspector());
        // Handing the button to the tool stands in for a click on it. The customers table was
        // selected above because the grouping works from the selection, and it leaves the new
        // group selected, where the next line picks it up.
        tableTool->takeValueFromControl(tableTool->groupInTableGroupButton().get());
        // The cast gives null if the selected shape is still the plain table. The fatal check
        // after it then keeps the test body from running, so tests can use group without testing
        // it.
        group = Ref<QLTableGroup>(dynamic_cast<QLTableGroup*>(view->selectedShape()));
        ASSERT_TRUE(group);
    }

    void TearDown() override
    {
        // Work queued for a panel that never opened would stay in the run loop and fire inside a
        // later test, so it is dropped before the base class tears down the rest.
        NSRunLoop::currentRunLoop()->removeAllWork();
        ToolsTest::TearDown();
    }

    // The selection tool shows the group's inspector below the master, as the panel does.
    NSBrowser& showInspector()
    {
        // The accessory inspector is created and filled on demand, so the browser is there to use
        // once this has run. column() reads the same browser and needs this call, or another that
        // shows the inspector, to come first.
        Ref<QLTableTool> tableTool = QLTableTool::sharedInstance();
        EXPECT_EQ(tableTool->masterShapeInspector(), manager->selectTool()->inspectorForInspectorView(nullptr));
        manager->selectTool()->resetInspector(nullptr);
        EXPECT_TRUE(tool->tableBrowser());
        return *tool->tableBrowser();
    }

    std::vector<std::string> column(int index)
    {
        // A ">" is appended to the title of each cell that is not a leaf: Customer with its child
        // Order reads "Customer>", Vendor without children reads "Vendor". A column the browser
        // does not have gives an empty list.
        std::vector<std::string> rows;
        NSMatrix* matrix = tool->tableBrowser()->matrixInColumn(index);
        for (int row = 0; matrix && row < matrix->numberOfRows(); ++row) {
            auto* cell = dynamic_cast<NSBrowserCell*>(matrix->cellAtRowColumn(row, 0));
            rows.push_back(std::string(cell->stringValue()->UTF8String()) + (cell->isLeaf() ? "" : ">"));
        }
        return rows;
    }

    // Customer (child Order), Vendor; Customer shown.
    void addOrdersAndVendors()
    {
        // Lasts until the end of the function, so building the tree leaves no undo steps and the
        // title on top stays that of the grouping done in SetUp.
        QLUndoRegistrationDisabled undoDisabled;
        orders = namedTable("Order");
        vendors = namedTable("Vendor");
        group->addChildTableToTableAfterTable(orders, customers.get(), nullptr);
        group->addPeerTableAfterTable(vendors, customers.get());
        // Set last and explicitly, so that tests start from Customer whichever table the two
        // additions left showing.
        group->setMainTable(customers.get());
    }

    // Answers the detail panel with its first relationship, or cancels it.
    void answerDetailPanel(bool confirm)
    {
        // Must be called before the action that opens the panel. The flag is captured by value
        // because the timer runs after this function has returned. stopModal ends the panel as
        // confirmed, abortModal as cancelled.
        whenModalLoopRuns([confirm] {
            if (confirm)
                NSApp->stopModal();
            else
                NSApp->abortModal();
        });
    }

    Ref<QLTableGroupTool> tool;
    Ref<QLTable> customers;
    // Null until addOrdersAndVendors has run, as is vendors; customers and group are set in SetUp
    // for each test.
    Ref<QLTable> orders;
    Ref<QLTable> vendors;
    Ref<QLTableGroup> group;
};

TEST_F(QLTableGroupToolTest, TheBrowserShowsTheTreeOfTablesAndPickingOneMakesItTheMainTable)
{
    addOrdersAndVendors();
    NSBrowser& browser = showInspector();
    EXPECT_EQ((std::vector<std::string> {"Customer>", "Vendor"}), column(0));
    EXPECT_EQ((std::vector<std::string> {"Order"}), column(1));
    // The browser opens with the group's main table selected: Customer is row 0 of column 0, and
    // its children fill column 1.
    EXPECT_EQ(0, browser.selectedRowInColumn(0));

    // The row comes first, then the column: (0, 1) is Order in the children's column, while (1, 0)
    // would be Vendor. The tool is then told of the change by hand, in place of the browser's
    // action.
    browser.selectRowInColumn(0, 1);
    tool->browserDidChangeSelection(&browser);
    EXPECT_EQ(orders.get(), group->mainTable());
    // The group keeps its main table as child 0, so choosing another table swaps the shape that is
    // shown and not just a pointer.
    EXPECT_EQ(orders.get(), &group->childAtIndex(0));
    // Which table shows is no edit of its own.
    EXPECT_EQ("Undo Group in Table Group", undoTitle());

    // The browser follows a main table changed elsewhere.
    group->setMainTable(vendors.get());
    // The browser catches up when the inspector is reset, not when the group changes. Vendor is
    // row 1 at the top and has no children, so the column that listed Order is gone and column 0
    // is the last.
    manager->selectTool()->resetInspector(nullptr);
    EXPECT_EQ(1, browser.selectedRowInColumn(0));
    EXPECT_EQ(0, browser.lastColumn());

    group->setMainTable(orders.get());
    // Called without a menu item as sender. Starting from Order it arrives at Customer, which is
    // both Order's parent and the first top-level table.
    tool->setMainTableFromContextMenu(nullptr);
    EXPECT_EQ(customers.get(), group->mainTable());
}

TEST_F(QLTableGroupToolTest, TheMainTablePathNamesEachTableFromTheTopAndKeepsSlashesInNamesApart)
{
    addOrdersAndVendors();
    QLUndoRegistrationDisabled undoDisabled;
    Ref<QLTable> lineItems = namedTable("LineItems");
    group->addChildTableToTableAfterTable(lineItems, orders.get(), nullptr);
    Ref<QLTable> slashed = namedTable("Customer/Order");
    group->addPeerTableAfterTable(slashed, vendors.get());

    // For each main table, the path as text and as positions. Each index counts among the siblings
    // at its own level: LineItems is the first child of the first child of the first table, {0, 0,
    // 0}, and the slashed table comes third at the top, {2}.
    struct Case {
        QLTable* main;
        const char* path;
        std::vector<int> indexes;
    };
    // In the last case the C++ literal "\\/" stands for one backslash and a slash. A slash within
    // a name is thus escaped, while one between names is not, and the two tables that would both
    // read "/Customer/Order" stay distinct.
    const Case cases[] = {
        {customers.get(), "/Customer", {0}},
        {orders.get(), "/Customer/Order", {0, 0}},
        {lineItems.get(), "/Customer/Order/LineItems", {0, 0, 0}},
        {vendors.get(), "/Vendor", {1}},
        // One table whose name holds "/" is not the child Order of Customer.
        {slashed.get(), "/Customer\\/Order", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        group->setMainTable(c.main);
        EXPECT_EQ(c.path, std::string(ql::mainTablePath(*group)->UTF8String()));
        std::vector<int> indexes;
        // Held in a Ref of its own so that the array outlives the loop; iterating over the
        // dereferenced temporary would leave the loop with a dead array.
        Ref<NSArray> path = ql::mainTableIndexPath(*group);
        for (const Ref<NSObject>& index : *path)
            indexes.push_back(static_cast<NSNumber&>(*index).intValue());
        EXPECT_EQ(c.indexes, indexes);
    }
}

TEST_F(QLTableGroupToolTest, ABrowserShowingANameWithASlashIsRebuiltForTheTableItLooksLike)
{
    addOrdersAndVendors();
    {
        QLUndoRegistrationDisabled undoDisabled;
        group->addPeerTableAfterTable(namedTable("Customer/Order"), vendors.get());
        // The test needs Order as the starting selection, because its path, Customer then Order,
        // is the one that the slashed name could be mistaken for.
        group->setMainTable(orders.get());
    }
    NSBrowser& browser = showInspector();
    // The top-level "Customer/Order" is chosen elsewhere: its path must not pass for the
    // selection of Customer and its child Order.
    group->setMainTable(static_cast<QLTable*>(group->tableArrayForTable(nullptr)->lastObject().get()));
    manager->selectTool()->resetInspector(nullptr);
    // Row 2, after Customer and Vendor. Had the old selection been kept, row 0 would still be
    // selected and column 1 would still show Order.
    EXPECT_EQ(2, browser.selectedRowInColumn(0));
    EXPECT_EQ(0, browser.lastColumn());
}

TEST_F(QLTableGroupToolTest, SlidingARowReordersItsTablesMakesItTheMainTableAndUndoesInOneStep)
{
    addOrdersAndVendors();
    Ref<QLTable> suppliers = namedTable("Supplier");
    {
        QLUndoRegistrationDisabled undoDisabled;
        group->addPeerTableAfterTable(suppliers, vendors.get());
        group->setMainTable(customers.get());
    }
    NSBrowser& browser = showInspector();
    // Customer dropped on Supplier goes in front of it.
    tool->browserDidSlideRowColumnToRow(&browser, 0, 0, 2);
    // Sliding row 0 onto row 2 takes Customer out of Customer, Vendor, Supplier and puts it back
    // in front of Supplier, so it ends at row 1 and not at row 2. The browser has to select that
    // new row.
    EXPECT_EQ((std::vector<std::string> {"Vendor", "Customer", "Supplier"}), names(group->tableArrayForTable(nullptr)));
    EXPECT_EQ((std::vector<std::string> {"Vendor", "Customer>", "Supplier"}), column(0));
    EXPECT_EQ(1, browser.selectedRowInColumn(0));
    EXPECT_EQ(customers.get(), group->mainTable());
    EXPECT_EQ("Undo Reorder Tables in Table Group", undoTitle());

    // Upwards: Supplier dropped on Vendor.
    tool->browserDidSlideRowColumnToRow(&browser, 2, 0, 0);
    // The arguments are row, column and target row: (2, 0, 0) moves Supplier from row 2 to the
    // front of column 0.
    EXPECT_EQ((std::vector<std::string> {"Supplier", "Vendor", "Customer"}), names(group->tableArrayForTable(nullptr)));
    EXPECT_EQ(suppliers.get(), group->mainTable());

    // Two slides made two steps. The first undo takes back Supplier's move, the second Customer's,
    // and the single redo repeats Customer's move alone.
    undo();
    EXPECT_EQ((std::vector<std::string> {"Vendor", "Customer", "Supplier"}), names(group->tableArrayForTable(nullptr)));
    undo();
    EXPECT_EQ((std::vector<std::string> {"Customer", "Vendor", "Supplier"}), names(group->tableArrayForTable(nullptr)));
    redo();
    EXPECT_EQ((std::vector<std::string> {"Vendor", "Customer", "Supplier"}), names(group->tableArrayForTable(nullptr)));
}

TEST_F(QLTableGroupToolTest, ARowSlidInTheInspectorPanelReordersTheTables)
{
    addOrdersAndVendors();
    Ref<QLInspectorManager> inspector = make<QLInspectorManager>();
    inspector->showShapeSpecificAttributesInspector();
    // Called by hand so that the panel shows the current selection before the test looks for the
    // browser in it.
    inspector->appDidUpdate(nullptr);
    NSWindow* panel = inspector->inspectorPanel();
    NSBrowser* browser = tool->tableBrowser().get();
    ASSERT_TRUE(panel && browser);
    ASSERT_EQ(panel, browser->window());
    ASSERT_EQ((std::vector<std::string> {"Customer>", "Vendor"}), column(0));

    // Vendor pressed and slid up onto Customer. A timer that fires during the slide, as a caret's
    // blink does, updates the windows in the middle of it: the inspector must not rebuild the
    // column under the slide.
    Ref<NSTimer> blink = NSTimer::scheduledTimerWithTimeInterval(0, [](NSTimer&) {}, true);
    // A scheduled timer is registered for the default mode, which does not run while a mouse drag
    // is tracked. Adding it to the tracking mode too lets it fire in the middle of the slide.
    NSRunLoop::currentRunLoop()->addTimer(blink, NSEventTrackingRunLoopMode);
    NSMatrix* matrix = browser->matrixInColumn(0);
    NSRect vendor = matrix->cellFrameAtRowColumn(1, 0);
    NSRect customer = matrix->cellFrameAtRowColumn(0, 0);
    // Converting to a null view gives window coordinates, which is what events carrying the
    // panel's window number need.
    NSPoint press = matrix->convertPointToView(NSMakePoint(NSMidX(vendor), NSMidY(vendor)), nullptr);
    NSPoint drop = matrix->convertPointToView(NSMakePoint(NSMidX(customer), NSMidY(customer)), nullptr);
    std::vector<std::pair<NSEventType, NSPoint>> gesture = {{NSLeftMouseDown, press}};
    // Four drags at a quarter, half, three quarters and the whole of the vertical distance, with x
    // unchanged. The slide thus passes through points in between instead of jumping from press to
    // release.
    for (int step = 1; step <= 4; ++step)
        gesture.push_back({NSLeftMouseDragged, NSMakePoint(press.x, press.y + (drop.y - press.y) * step / 4)});
    gesture.push_back({NSLeftMouseUp, drop});
    for (auto [type, point] : gesture)
        NSApp->postEvent(NSEvent::mouseEvent(type, point, 0, NSEvent::currentTimestamp(), panel->windowNumber(), 0, 1, 1), false);
    // The complete gesture is queued beforehand, so whichever loop takes the events finds the
    // release too. The windows are updated after each event, as the application's main loop does,
    // and the loop ends once the queue is empty.
    while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true)) {
        NSApp->sendEvent(*event);
        NSApp->updateWindows();
    }
    // The timer repeats, so it has to be stopped before the test goes on.
    blink->invalidate();

    EXPECT_EQ((std::vector<std::string> {"Vendor", "Customer"}), names(group->tableArrayForTable(nullptr)));
    EXPECT_EQ(vendors.get(), group->mainTable());
    EXPECT_EQ((std::vector<std::string> {"Vendor", "Customer>"}), column(0));
    EXPECT_EQ(0, browser->selectedRowInColumn(0));
    EXPECT_EQ("Undo Reorder Tables in Table Group", undoTitle());
    undo();
    EXPECT_EQ((std::vector<std::string> {"Customer", "Vendor"}), names(group->tableArrayForTable(nullptr)));
}

TEST_F(QLTableGroupToolTest, SlidingAChildTableReordersItAmongItsParentsChildren)
{
    addOrdersAndVendors();
    Ref<QLTable> returns = namedTable("Return");
    {
        QLUndoRegistrationDisabled undoDisabled;
        // Placed after Order, so the children start as Order, Return. Order is then made the main
        // table so that the browser shows the children's column.
        group->addChildTableToTableAfterTable(returns, customers.get(), orders.get());
        group->setMainTable(orders.get());
    }
    NSBrowser& browser = showInspector();
    EXPECT_EQ((std::vector<std::string> {"Order", "Return"}), column(1));
    tool->browserDidSlideRowColumnToRow(&browser, 1, 1, 0);
    EXPECT_EQ((std::vector<std::string> {"Return", "Order"}), names(group->detailTablesOfTable(*customers)));
    // The slide in column 1 reorders Customer's children and leaves the top level alone.
    EXPECT_EQ((std::vector<std::string> {"Customer", "Vendor"}), names(group->tableArrayForTable(nullptr)));
    EXPECT_EQ(returns.get(), group->mainTable());
    undo();
    EXPECT_EQ((std::vector<std::string> {"Order", "Return"}), names(group->detailTablesOfTable(*customers)));
}

TEST_F(QLTableGroupToolTest, ADoubleClickEditsTheTableOnceTheClickIsDone)
{
    addOrdersAndVendors();
    NSBrowser& browser = showInspector();
    browser.selectRowInColumn(1, 0);
    tool->browserDidChangeSelection(&browser);
    tool->browserDidReceiveDoubleClick(&browser);
    // The double click only schedules the edit. Vendor is not super-selected until the run loop
    // gets its next turn in the default mode, which the following line provides.
    EXPECT_NE(vendors.get(), view->superSelectedShape());
    NSRunLoop::currentRunLoop()->runPendingInMode(NSDefaultRunLoopMode);
    EXPECT_EQ(vendors.get(), view->superSelectedShape());
}

TEST_F(QLTableGroupToolTest, AddingTableAsksPeerOrChildAndAddsNothingWhenCancelled)
{
    showInspector();
    // SetUp has already left a step on the stack, so the test checks that the size does not
    // change.
    std::size_t steps = view->undoManager()->undos().size();
    // Answers are queued before the action that asks. The "other" return is the Cancel button, as
    // the titles checked below show.
    panels->answerAlert(NSAlertOtherReturn);
    tool->addTable(nullptr);
    ASSERT_EQ(1u, panels->alerts().size());
    EXPECT_EQ("Add Table", panels->alerts()[0].title);
    EXPECT_EQ("Should new table be a child or peer table?", panels->alerts()[0].message);
    EXPECT_EQ("Peer", panels->alerts()[0].defaultButton);
    EXPECT_EQ("Child", panels->alerts()[0].alternateButton);
    EXPECT_EQ("Cancel", panels->alerts()[0].otherButton);

    // "Child", then the detail panel cancelled.
    panels->answerAlert(NSAlertAlternateReturn);
    answerDetailPanel(false);
    tool->addTable(nullptr);
    EXPECT_EQ(steps, view->undoManager()->undos().size());
    // A table without children gives a null array, not an empty one.
    EXPECT_FALSE(group->detailTablesOfTable(*customers));
    EXPECT_EQ(customers.get(), group->mainTable());
}

TEST_F(QLTableGroupToolTest, AChildTableReportsOnTheChosenRelationshipAndUndoesInOneStep)
{
    showInspector();
    panels->answerAlert(NSAlertAlternateReturn);
    answerDetailPanel(true);
    tool->addTable(nullptr);
    Ref<NSMutableArray> children = group->detailTablesOfTable(*customers);
    ASSERT_TRUE(children);
    ASSERT_EQ(1u, children->count());
    auto& child = static_cast<QLTable&>(*children->objectAtIndex(0));
    EXPECT_EQ("Order", std::string(child.name()->UTF8String()));
    EXPECT_EQ(&child, group->mainTable());
    // The child does not get a plain data source of its own. It reports on the "orders"
    // relationship that salesDataSource declared for Customer, and takes both its name and its
    // grouping key from the destination entity, Order.
    auto detail = ref_cast<QLDetailDataSource>(child.dataSource());
    ASSERT_TRUE(detail);
    EXPECT_EQ("orders", std::string(detail->relationship()->name()->UTF8String()));
    EXPECT_EQ("Order", std::string(static_cast<NSString&>(*child.groupingKeys()->objectAtIndex(0)).UTF8String()));
    EXPECT_EQ(1u, child.childCount());
    EXPECT_FLOAT_EQ(group->width(), child.width());
    EXPECT_EQ("Undo Add Table to Table Group", undoTitle());
    // The browser shows the new child table, selected.
    manager->selectTool()->resetInspector(nullptr);
    EXPECT_EQ((std::vector<std::string> {"Order"}), column(1));
    EXPECT_EQ(0, tool->tableBrowser()->selectedRowInColumn(1));

    // One undo both removes the child and brings Customer back as the main table.
    undo();
    EXPECT_FALSE(group->detailTablesOfTable(*customers));
    EXPECT_EQ(customers.get(), group->mainTable());
}

TEST_F(QLTableGroupToolTest, ANewPeerOfAChildTableIsAnotherChildOfTheSameParentWithANameOfItsOwn)
{
    showInspector();
    answerDetailPanel(true);
    // Asks for a child directly, so no answer to the peer-or-child alert is queued here, only one
    // for the detail panel.
    tool->addChildTable(nullptr);
    Ref<QLTable> first = Ref<QLTable>(group->mainTable());
    ASSERT_NE(customers.get(), first.get());

    // "Peer" of the child: the detail panel again, for the same parent.
    panels->answerAlert(NSAlertDefaultReturn);
    answerDetailPanel(true);
    tool->addTable(nullptr);
    EXPECT_EQ((std::vector<std::string> {"Customer"}), names(group->tableArrayForTable(nullptr)));
    // Data reaches tables by name: the second table over Order must not take the first one's.
    EXPECT_EQ((std::vector<std::string> {"Order", "Order2"}), names(group->detailTablesOfTable(*customers)));
    // Order, the main table at that moment, is itself a child, so its peer goes under Customer as
    // well and the top level still holds one table.
    EXPECT_EQ(customers.get(), group->parentOfTable(group->mainTable()));
}

TEST_F(QLTableGroupToolTest, ANewTopLevelPeerTakesTheEntityTypedInTheDataSourcePanel)
{
    showInspector();
    // Runs inside the panel's modal loop, where the panel is the application's modal window. The
    // controls are found by class and content, since the test has no other handle on them.
    whenModalLoopRuns([] {
        NSView& content = *NSApp->modalWindow()->contentView();
        // The panel opens with the main table's entity.
        auto* entity = findView<NSTextField>(content, [](NSTextField& field) { return field.stringValue()->isEqualToString("Customer"); });
        auto* kinds = findView<NSMatrix>(content);
        ASSERT_TRUE(entity && kinds);
        entity->setStringValue(*ns("Vendor"));
        kinds->selectCellAtRowColumn(1, 0);
        NSApp->stopModal();
    });
    tool->addPeerTable(nullptr);
    EXPECT_EQ((std::vector<std::string> {"Customer", "Vendor"}), names(group->tableArrayForTable(nullptr)));
    EXPECT_EQ("Vendor", std::string(group->mainTable()->name()->UTF8String()));
    EXPECT_EQ("Undo Add Table to Table Group", undoTitle());
}

TEST_F(QLTableGroupToolTest, RemovingTakesTheMainTableOutInOneStep)
{
    addOrdersAndVendors();
    showInspector();
    tool->removeTable(nullptr);
    EXPECT_EQ((std::vector<std::string> {"Vendor"}), names(group->tableArrayForTable(nullptr)));
    EXPECT_EQ(vendors.get(), group->mainTable());
    EXPECT_EQ("Undo Remove Table from Table Group", undoTitle());
    // The table comes back with its child tables (as the last top-level table).
    undo();
    EXPECT_EQ((std::vector<std::string> {"Vendor", "Customer"}), names(group->tableArrayForTable(nullptr)));
    // Order was not removed on its own account; it left with its parent and has to return with it.
    EXPECT_EQ((std::vector<std::string> {"Order"}), names(group->detailTablesOfTable(*customers)));
}

TEST_F(QLTableGroupToolTest, APastedTableBecomesTheLastTopLevelTableUnderItsOwnName)
{
    addOrdersAndVendors();
    // A copy of the customers table from the page, as the user copies it.
    Ref<QLTable> copied = namedTable("Customer", salesDataSource("Customer"));
    // A separate table on the page, given the name of the one in the group so that the paste has a
    // clash to resolve.
    view->mainShape()->addChild(copied);
    view->selectShape(copied.get());
    view->copy(nullptr);
    // Copying needed the page's table selected; the group is selected again before its inspector
    // is shown and the paste is made.
    view->selectShape(group.get());
    showInspector();
    int before = beeps();

    tool->pasteTable(nullptr);
    EXPECT_EQ(before, beeps());
    // The group already has a Customer, so the pasted table becomes "Customer2" and goes after
    // Vendor.
    EXPECT_EQ((std::vector<std::string> {"Customer", "Vendor", "Customer2"}), names(group->tableArrayForTable(nullptr)));
    EXPECT_EQ("Customer2", std::string(group->mainTable()->name()->UTF8String()));
    EXPECT_EQ("Undo Paste Table into Table Group", undoTitle());
    undo();
    EXPECT_EQ((std::vector<std::string> {"Customer", "Vendor"}), names(group->tableArrayForTable(nullptr)));
}

TEST_F(QLTableGroupToolTest, PastingAnythingButATableBeepsAndChangesNothing)
{
    showInspector();
    Ref<QLRect> rect = make<QLRect>();
    Ref<NSData> rectArchive = make<QLArchiver>()->dataForObject(NSArray::arrayWithObject(rect).get());
    // An archive naming a class the reader does not build.
    std::string unknown(reinterpret_cast<const char*>(rectArchive->bytes()), rectArchive->length());
    // The replacement has the same six characters' length, so nothing after it in the archive
    // moves. The search can resume at the same position, as the replaced text no longer matches.
    for (std::size_t at = unknown.find("QLRect"); at != std::string::npos; at = unknown.find("QLRect", at))
        unknown.replace(at, 6, "QLXect");
    // A null data stands for a pasteboard that offers no shapes; the other cases offer the shape
    // type with contents that the paste must refuse.
    struct Case {
        const char* what;
        Ref<NSData> data;
    };
    const Case cases[] = {
        {"no shapes at all", nullptr},
        {"a rectangle", rectArchive},
        {"bytes that are no archive", NSData::dataWithBytes(std::string_view("not an archive"))},
        {"a class the reader does not know", NSData::dataWithBytes(std::string_view(unknown))},
        {"an empty list", make<QLArchiver>()->dataForObject(NSArray::array().get())},
    };
    Ref<NSPasteboard> pasteboard = NSPasteboard::generalPasteboard();
    std::size_t steps = view->undoManager()->undos().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declaring types clears what the case before left on the pasteboard. Without data only
        // the string type is offered, so there is nothing of the shape type to read.
        pasteboard->declareTypes({c.data ? DrawPboardType : NSStringPboardType});
        if (c.data)
            pasteboard->setDataForType(c.data, DrawPboardType);
        int before = beeps();
        tool->pasteTable(nullptr);
        // One beep for each refused paste, with neither a table nor an undo step added.
        EXPECT_EQ(before + 1, beeps());
        EXPECT_EQ((std::vector<std::string> {"Customer"}), names(group->tableArrayForTable(nullptr)));
        EXPECT_EQ(steps, view->undoManager()->undos().size());
    }
}

TEST_F(QLTableGroupToolTest, TheLastGroupShownIsForgottenWhenItGoes)
{
    showInspector();
    EXPECT_EQ(group.get(), tool->lastTableGroup());
    // The group has to be given up by everything that may hold it: the selection, the page, the
    // undo step that could put it back, the shapes waiting to be redrawn and finally the fixture's
    // own reference.
    view->selectShape(nullptr);
    view->mainShape()->removeChild(group);
    view->undoManager()->emptyUndoManager();
    view->flushDirtyShapes();
    group = nullptr;
    // Nothing else holds the group: a new group at its address must not pass for it.
    EXPECT_EQ(nullptr, tool->lastTableGroup());
}

TEST_F(QLTableGroupToolTest, TheButtonSitsAtTheLowerLeftCornerWhateverTheGroupsSize)
{
    auto* button = dynamic_cast<QLTableGroupButton*>(group->tableGroupButton().get());
    ASSERT_TRUE(button);
    EXPECT_EQ(group.get(), button->parent());
    // Only the main table and the button are children of the group: the table is child 0, the
    // button child 1.
    EXPECT_EQ(2u, group->childCount());
    EXPECT_EQ(customers.get(), &group->childAtIndex(0));
    struct Case {
        NSRect frame;
    };
    // The first size is the one the group starts with; the others are larger and smaller in both
    // directions. Only the sizes are used, not the origins.
    for (Case c : {Case {NSMakeRect(0, 0, 400, 200)}, Case {NSMakeRect(0, 0, 500, 350)}, Case {NSMakeRect(0, 0, 300, 120)}}) {
        SCOPED_TRACE(c.frame.size.width);
        // As a handle drag resizes it.
        group->setWidthInParentCoords(c.frame.size.width);
        group->setHeightInParentCoords(c.frame.size.height);
        EXPECT_FLOAT_EQ(c.frame.size.width, customers->width());
        NSRect groupBounds = group->bounds();
        NSRect place = button->boundsInParentCoords();
        // Expected place: 1 in from the left edge, on the bottom edge, 120 wide and 18 high,
        // whatever the group measures.
        EXPECT_FLOAT_EQ(NSMinX(groupBounds) + 1, NSMinX(place));
        EXPECT_FLOAT_EQ(NSMinY(groupBounds), NSMinY(place));
        EXPECT_FLOAT_EQ(120, NSWidth(place));
        EXPECT_FLOAT_EQ(18, NSHeight(place));
    }
}

TEST_F(QLTableGroupToolTest, ClickingTheButtonSuperSelectsTheGroupAndOpensItsInspectorPage)
{
    // The shared manager is used here, unlike in the sliding test, because the button opens the
    // inspector through the shared one.
    Ref<QLInspectorManager> inspector = ql::sharedInstance<QLInspectorManager>();
    // The user edits the main table; the button gets its first click.
    view->superSelectShape(customers.get());
    ASSERT_EQ(customers.get(), view->superSelectedShape());
    auto* button = dynamic_cast<QLTableGroupButton*>(group->tableGroupButton().get());
    ASSERT_TRUE(button);
    // Converted all the way up, because click() takes a point of the page and not one in the
    // button's or group's coordinates.
    NSRect place = button->convertRectToShape(button->bounds(), nullptr);
    click(NSMakePoint(NSMidX(place), NSMidY(place)));
    EXPECT_EQ(group.get(), view->superSelectedShape());
    EXPECT_TRUE(inspector->inspectorPanelShouldBeVisible());
    EXPECT_EQ(customers.get(), group->mainTable());
    // A press shows until the next drawing.
    button->mouseDown(nullptr);
    EXPECT_TRUE(button->pressed());
    // Drawing the view is what ends the pressed look, so the state is checked both before and
    // after it.
    view->display();
    EXPECT_FALSE(button->pressed());
}

TEST_F(QLTableGroupToolTest, ArchivesLeaveTheButtonOutAndAGroupReadBackGetsOneAgain)
{
    Ref<NSData> data = make<QLArchiver>()->dataForObject(group.get());
    std::string bytes(reinterpret_cast<const char*>(data->bytes()), data->length());
    // The class name must not appear anywhere in the bytes, so a reader of the archive never meets
    // a button to build.
    EXPECT_EQ(std::string::npos, bytes.find("QLTableGroupButton"));
    // The group keeps its button where it was.
    EXPECT_EQ(group->tableGroupButton().get(), &group->childAtIndex(1));
    EXPECT_EQ(2u, group->childCount());

    // Reading gives two children although the archive held no button: the group makes a new one
    // and places it after the main table.
    Ref<QLTableGroup> read = ref_cast<QLTableGroup>(QLArchiver::archiver()->readObjectFromData(*data));
    ASSERT_TRUE(read);
    ASSERT_EQ(2u, read->childCount());
    EXPECT_TRUE(dynamic_cast<QLTable*>(&read->childAtIndex(0)));
    EXPECT_EQ(read->tableGroupButton().get(), &read->childAtIndex(1));
    EXPECT_TRUE(dynamic_cast<QLTableGroupButton*>(read->tableGroupButton().get()));

    Ref<QLTableGroup> copy = static_ref_cast<QLTableGroup>(group->copyDeep());
    ASSERT_EQ(2u, copy->childCount());
    EXPECT_EQ(copy->tableGroupButton().get(), &copy->childAtIndex(1));
    // A deep copy must have a button of its own; sharing one would leave a single shape with two
    // parents.
    EXPECT_NE(group->tableGroupButton().get(), copy->tableGroupButton().get());
}

} // namespace
