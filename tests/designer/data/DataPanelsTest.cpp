// The four data-source panels, run modally as the user meets them: typing and clicks queued for
// the panel, or work done once its modal loop runs; pop-up menus and open panels answered from
// the script.
#include "designer/data/AddAttributeOrRelationshipPanel.h"
#include "designer/data/DetailDataSourcePanel.h"
#include "designer/data/EntityFromModelPanel.h"
#include "designer/data/QLDataSourcePanel.h"

#include "tests/designer/DesignerFixture.h"
#include "tests/designer/data/DataTestSupport.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/NSBrowser+Quillora.h"
#include "designer/widgets/QLToManyBrowserCell.h"

#include "engine/model/QLTable.h"

#include "engine/report/QLDataSource.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/report/QLRelationship.h"

#include "platform/kit/NSEvent.h"

#include <optional>

namespace {

class DataPanelsTest : public DesignerTest {
protected:
    // Sends the whole string as one key-down event, appended to the queue, so that keys and clicks
    // arrive in the order they were posted. "\r" and "\x1B" stand for Return and Escape.
    static void queueKeys(const char* characters)
    {
        Ref<NSString> keys = text(characters);
        NSApp->postEvent(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, 0, 0, *keys, *keys, false, 0), false);
    }
    // Clicks the centre of the view, converted to window coordinates by the null target view. The
    // point is worked out now, not on delivery, so the view must already have its final place.
    // Down and up are both queued because a control that tracks the mouse waits for the up event.
    static void queueClick(const NSWindow& window, const NSView& view)
    {
        NSPoint point = view.convertPointToView(NSMakePoint(NSMidX(view.bounds()), NSMidY(view.bounds())), nullptr);
        for (NSEventType type : {NSLeftMouseDown, NSLeftMouseUp})
            NSApp->postEvent(NSEvent::mouseEvent(type, point, 0, 0, window.windowNumber(), 0, 1, 1), false);
    }
    // Writes a browser column as one line: "*" marks a to-many relationship and ">" a row that
    // opens a further column, as in "customer>, lineItems*". A null matrix gives an empty string.
    // The cells must be QLToManyBrowserCell objects, since the cast result is used directly.
    static std::string titles(const NSMatrix* matrix)
    {
        std::string line;
        for (int row = 0; matrix && row < matrix->numberOfRows(); ++row) {
            auto* cell = dynamic_cast<QLToManyBrowserCell*>(matrix->cellAtRowColumn(row, 0));
            line += (line.empty() ? "" : ", ") + cell->stringValue()->UTF8String() + (cell->isToMany() ? "*" : "")
                + (cell->isLeaf() ? "" : ">");
        }
        return line;
    }
    // Selects the row of that title as a click does.
    static void choose(NSBrowser& browser, int column, const char* title)
    {
        NSMatrix* matrix = browser.matrixInColumn(column);
        // A fatal assertion leaves only this helper. The calling lambda carries on, so a missing
        // column can bring further failures after this one.
        ASSERT_TRUE(matrix);
        for (int row = 0; row < matrix->numberOfRows(); ++row)
            if (matrix->cellAtRowColumn(row, 0)->stringValue()->isEqualToString(title)) {
                matrix->selectCellAtRowColumn(row, 0);
                // Selecting the cell changes the matrix alone; doClick lets the browser react and
                // fill the next column.
                browser.doClick(matrix);
                return;
            }
        FAIL() << "no row " << title << " in column " << column;
    }
    // Makes a new copy of the sales model in the fixture folder, so it can be called only once in
    // a test.
    Ref<QLEOFDataSource> salesDataSource(const char* entityName)
    {
        auto dataSource = make<QLEOFDataSource>();
        dataSource->setModelPath(text(copySalesModel(folder())));
        dataSource->setEntityName(text(entityName));
        return dataSource;
    }
};

} // namespace

TEST_F(DataPanelsTest, TheDestinationGuessIsTheLongestEntityNameInTheTypedName)
{
    struct Row {
        std::vector<const char*> entities;
        const char* name;
        std::optional<std::string> guess;
    };
    // In the first row all three entities occur in "lineItemsOfOrder" when case is ignored, and
    // LineItem wins with 8 letters against 5 for Order and 4 for Item. "ORDERS" shows the same
    // disregard of case, and "invoices" contains no entity name, which gives null.
    const Row rows[] = {
        {{"Item", "LineItem", "Order"}, "lineItemsOfOrder", "LineItem"},
        {{"Customer", "CustomerOrder"}, "customerOrders", "CustomerOrder"},
        {{"Customer", "Order"}, "ORDERS", "Order"},
        {{"Customer", "Order"}, "invoices", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto names = NSMutableArray::array();
        for (const char* entity : row.entities)
            names->addObject(text(entity));
        Ref<NSString> guess = AddAttributeOrRelationshipPanel::longestEntityNameInString(*names, *text(row.name));
        // Comparing presence first, and fatally, makes it valid to dereference the expected value
        // below.
        ASSERT_EQ(row.guess.has_value(), static_cast<bool>(guess));
        if (guess) {
            EXPECT_EQ(*row.guess, guess->UTF8String());
        }
    }
}

TEST_F(DataPanelsTest, TypingANameProposesItsDestinationUntilTheUserPicksOne)
{
    auto dataSource = make<QLDataSource>();
    // The order of adding matters: the pop-up keeps it, and the scripted menu answer further down
    // picks by index.
    for (const char* entity : {"Order", "LineItem", "Item"})
        dataSource->addEntityNamed(text(entity));
    Ref<AddAttributeOrRelationshipPanel> panel = make<AddAttributeOrRelationshipPanel>();
    // Both events are queued ahead because the modal call does not return until the panel ends.
    // The text goes to the name field first, then the click on OK closes the panel.
    queueKeys("lineItemsOfOrder");
    queueClick(panel->panel(), panel->okButton());
    EXPECT_EQ(NSRunStoppedResponse, panel->runModalForDataSourceRootEntityName(*dataSource, *text("Order")));
    EXPECT_EQ("lineItemsOfOrder", panel->name()->UTF8String());
    EXPECT_EQ("Order", panel->entityName()->UTF8String());
    EXPECT_EQ("LineItem", panel->destinationEntityName()->UTF8String());
    EXPECT_EQ("Order, LineItem, Item", [&] {
        std::string line;
        for (NSInteger index = 0; index < panel->entityNamePopUp().numberOfItems(); ++index)
            line += (index ? ", " : "") + panel->entityNamePopUp().itemAtIndex(index)->title()->UTF8String();
        return line;
    }());

    // Picked from the pop-up, the destination stays whatever is typed.
    Ref<AddAttributeOrRelationshipPanel> picked = make<AddAttributeOrRelationshipPanel>();
    // Index 2 is Item in the list Order, LineItem, Item. The name typed afterwards would propose
    // LineItem, so a result of Item shows that the pick was kept.
    panels->answerPopUpMenu({2});
    queueClick(picked->panel(), picked->destinationEntityNamePopUp());
    queueKeys("lineItemsOfOrder");
    queueClick(picked->panel(), picked->okButton());
    EXPECT_EQ(NSRunStoppedResponse, picked->runModalForDataSourceRootEntityName(*dataSource, *text("Order")));
    EXPECT_EQ("Item", picked->destinationEntityName()->UTF8String());
    // Proves that the click really opened the menu and took its answer.
    EXPECT_TRUE(panels->allAnswersUsed());
}

TEST_F(DataPanelsTest, TheEntityPanelListsTheModelsEntitiesAndAcceptsOnlyToManyPaths)
{
    std::string model = copySalesModel(folder());
    Ref<EntityFromModelPanel> panel = make<EntityFromModelPanel>();
    std::vector<std::string> seen;
    // The work is registered before the modal call and runs inside it. Capturing by reference
    // holds because these locals live until that call has returned.
    whenModalLoopRuns([&] {
        NSBrowser& browser = panel->entityBrowser();
        seen.push_back(titles(browser.matrixInColumn(0)));
        // The first entity is selected; OK takes it.
        seen.push_back(panel->entityName()->UTF8String());
        choose(browser, 0, "Order");
        panel->okButton().performClick();
    });
    // The index file is passed here and comes back unchanged as the model path; the second run
    // below passes the model folder instead.
    EXPECT_EQ(NSRunStoppedResponse, panel->runModalWithModelPathAtPoint(*text(model + "/index.eomodeld"), NSZeroPoint));
    EXPECT_EQ((std::vector<std::string> {"Customer, LineItem, Order", "Customer"}), seen);
    Ref<QLEOFDataSource> dataSource = panel->dataSource();
    EXPECT_EQ("Order", dataSource->entityKeyPath()->UTF8String());
    EXPECT_EQ(model + "/index.eomodeld", dataSource->modelPath()->UTF8String());
    EXPECT_EQ(QLTable::staticClass(), panel->dataViewClass());
    EXPECT_FALSE(panel->panel().isVisible());

    // With relationships: the path must end in a to-many relationship.
    Ref<EntityFromModelPanel> paths = make<EntityFromModelPanel>();
    std::vector<std::string> states;
    whenModalLoopRuns([&] {
        NSBrowser& browser = paths->entityBrowser();
        // Notes the key path and whether OK is enabled, for example "Order.customer -" for a path
        // that cannot be accepted.
        auto state = [&] { states.push_back(ql::keyPath(browser)->UTF8String() + (paths->okButton().isEnabled() ? " ok" : " -")); };
        // The switch goes on before a row is chosen, because column 1, read right after, has to
        // list the relationships of Order.
        paths->allowRelationshipSelectionSwitch().performClick();
        EXPECT_TRUE(paths->addRelationshipsButton().isEnabled());
        choose(browser, 0, "Order");
        states.push_back(titles(browser.matrixInColumn(1)));
        choose(browser, 1, "customer");
        state();
        // A double click on a to-one path ends nothing.
        paths->stopModal(nullptr);
        // The panel is still open here, since stopModal had no effect on the to-one path. Column 2
        // holds the relationships of Customer, reached through customer.
        choose(browser, 2, "orders");
        state();
        paths->okButton().performClick();
    });
    EXPECT_EQ(NSRunStoppedResponse, paths->runModalWithModelPathAtPoint(*text(model), NSZeroPoint));
    // Both relationships carry ">" here: a to-many one can be followed further in this panel,
    // while the detail panel shows it as a leaf.
    EXPECT_EQ((std::vector<std::string> {"customer>, lineItems*>", "Order.customer -", "Order.customer.orders ok"}), states);
    Ref<QLEOFDataSource> chosen = paths->dataSource();
    EXPECT_EQ("Order.customer.orders", chosen->entityKeyPath()->UTF8String());
    // The path leads from Order through customer to Customer and through orders back to Order, so
    // its first and last entities happen to be the same.
    EXPECT_EQ("Order", chosen->entityName()->UTF8String());
}

TEST_F(DataPanelsTest, CancellingTheEntityPanelAnswersAborted)
{
    Ref<EntityFromModelPanel> panel = make<EntityFromModelPanel>();
    // Escape is waiting in the queue when the modal loop starts, and cancels the panel.
    queueKeys("\x1B");
    EXPECT_EQ(NSRunAbortedResponse, panel->runModalWithModelPathAtPoint(*text(copySalesModel(folder())), NSZeroPoint));
}

// To-one rows open a further column and to-many rows are leaves, so a chosen path ends at its
// to-many relationship. The result is that last relationship, not the whole path: orders, which
// starts at Customer and leads to Order.
TEST_F(DataPanelsTest, TheDetailPanelOpensToOneRelationshipsAndAnswersTheChosenPath)
{
    Ref<QLEOFDataSource> dataSource = salesDataSource("Order");
    Ref<DetailDataSourcePanel> panel = make<DetailDataSourcePanel>();
    std::vector<std::string> columns;
    whenModalLoopRuns([&] {
        NSBrowser& browser = panel->entityBrowser();
        columns.push_back(titles(browser.matrixInColumn(0)));
        // Read before any click, which shows that the second column is already filled when the
        // panel opens.
        columns.push_back(titles(browser.matrixInColumn(1)));
        choose(browser, 1, "orders");
        // Ends the loop directly with the stopped response, in place of a click on OK.
        NSApp->stopModal();
    });
    EXPECT_EQ(NSRunStoppedResponse, panel->runModalWithDataSource(*dataSource));
    // The first row, customer, is selected at the start and opens Customer's relationships.
    EXPECT_EQ((std::vector<std::string> {"customer>, lineItems*", "orders*"}), columns);
    Ref<QLRelationship> relationship = panel->relationship();
    ASSERT_TRUE(relationship);
    EXPECT_EQ("orders", relationship->name()->UTF8String());
    EXPECT_EQ("Order", relationship->destinationEntityName()->UTF8String());
    EXPECT_TRUE(relationship->isToMany());
}

TEST_F(DataPanelsTest, TheDataSourcePanelTakesAModelOrAnEntityName)
{
    std::string model = copySalesModel(folder());
    Ref<QLDataSourcePanel> panel = make<QLDataSourcePanel>();
    whenModalLoopRuns([&] {
        // Typing in the entity field chooses the entity-name kind.
        queueClick(panel->panel(), panel->entityNameTextField());
        queueKeys("Order");
        queueKeys("\r");
    });
    EXPECT_EQ(NSRunStoppedResponse, panel->runModalWithModelPathEntityName(nullptr, nullptr));
    // Kind 1 is the entity name and kind 0, checked further down, is the model.
    EXPECT_EQ(1, panel->selectedDataSourceType());
    EXPECT_EQ("Order", panel->entityName()->UTF8String());

    // Browsing picks the model wrapper of a chosen index file and the model kind.
    Ref<QLDataSourcePanel> browsed = make<QLDataSourcePanel>();
    panels->answerFilePanel({NSOKButton, {model + "/index.eomodeld"}});
    whenModalLoopRuns([&] {
        // The open panel is answered from the script, so this call returns at once and the outer
        // loop can then be stopped.
        browsed->browseForModelPath(nullptr);
        NSApp->stopModal();
    });
    // An entity name is passed in as well, so kind 0 below is due to the browsing. The temporary
    // string lives until the full expression ends, which covers the whole modal run.
    EXPECT_EQ(NSRunStoppedResponse, browsed->runModalWithModelPathEntityName(nullptr, text("Order").get()));
    EXPECT_EQ(0, browsed->selectedDataSourceType());
    EXPECT_EQ(model, browsed->modelPath()->UTF8String());
    ASSERT_EQ(1u, panels->filePanels().size());
    EXPECT_EQ("Find EOModel File", panels->filePanels()[0].title);
    EXPECT_EQ(folder() + "/", panels->filePanels()[0].directory);
}

TEST_F(DataPanelsTest, ARelationshipAddedFromTheEntityPanelEndsThePath)
{
    Ref<EntityFromModelPanel> panel = make<EntityFromModelPanel>();
    std::string path;
    bool accepted = false;
    whenModalLoopRuns([&] {
        panel->allowRelationshipSelectionSwitch().performClick();
        // The chosen row decides which entity gets the new relationship.
        choose(panel->entityBrowser(), 0, "Order");
        // Typed into the panel that the button opens; Return is its OK.
        queueKeys("invoices");
        queueKeys("\r");
        panel->addRelationshipsButton().performClick();
        path = ql::keyPath(panel->entityBrowser())->UTF8String();
        accepted = panel->okButton().isEnabled();
        panel->okButton().performClick();
    });
    EXPECT_EQ(NSRunStoppedResponse, panel->runModalWithModelPathAtPoint(*text(copySalesModel(folder())), NSZeroPoint));
    EXPECT_EQ("Order.invoices", path);
    EXPECT_TRUE(accepted);
    Ref<QLEOFDataSource> dataSource = panel->dataSource();
    // The model files have no such relationship; it is held by the data source as a name added by
    // hand.
    Ref<QLRelationship> added = dataSource->relationshipNamedForEntityNamed(*text("invoices"), *text("Order"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isToMany());
    // No entity name occurs in "invoices", so the typed name proposes nothing. The destination is
    // Order, here also the entity that the relationship starts from.
    EXPECT_EQ("Order", added->destinationEntityName()->UTF8String());
}

TEST_F(DataPanelsTest, AnEntityAddedFromTheAttributePanelIsOneUndoStepAndListed)
{
    DrawViewManager::sharedManager()->newDocument(nullptr);
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    // The panel registers its undo step with this global, so it has to point at the new document's
    // manager before the entity is added. It is a raw pointer that keeps nothing alive; the view
    // must outlast its use.
    ql::undoManager = view->undoManager().get();
    auto dataSource = make<QLDataSource>();
    dataSource->addEntityNamed(text("Order"));
    Ref<AddAttributeOrRelationshipPanel> panel = make<AddAttributeOrRelationshipPanel>();
    NSButton* addEntity = nullptr;
    for (const Ref<NSView>& subview : panel->panel().contentView()->subviews())
        if (auto* button = dynamic_cast<NSButton*>(subview.get()); button && button->title()->isEqualToString("Add Entity..."))
            addEntity = button;
    ASSERT_TRUE(addEntity);
    // All input for two panels goes into one queue, so the order is essential. The first click
    // opens the entity panel, which takes "Invoice" and Return, and the last click then reaches OK
    // in the outer panel.
    queueClick(panel->panel(), *addEntity);
    queueKeys("Invoice");
    queueKeys("\r");
    queueClick(panel->panel(), panel->okButton());
    EXPECT_EQ(NSRunStoppedResponse, panel->runModalForDataSourceRootEntityName(*dataSource, *text("Order")));
    // Adding Invoice does not move the selection away from the root entity.
    EXPECT_EQ("Order", panel->entityName()->UTF8String());
    EXPECT_TRUE(panel->destinationEntityNamePopUp().itemWithTitle(*text("Invoice")));
    EXPECT_EQ("Undo Add Entity", view->undoManager()->undoTitle()->UTF8String());
    view->undoManager()->undo();
    // One undo takes the list from two entities back to Order alone, so the addition was a single
    // step.
    EXPECT_EQ(1u, dataSource->entityNames()->count());
}
