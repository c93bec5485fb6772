// The table tool: its master inspector's browser over the default tags or a data source's
// schema, the tags its rows drag as, the table inspector's titled changes and the table group.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/inspectors/QLInspectorManager.h"
#include "designer/tools/QLTableTool.h"
#include "designer/tools/QLTextTool.h"
#include "designer/widgets/NSBrowser+Quillora.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLToManyBrowserCell.h"

#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLRelationship.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSTextField.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

Ref<NSString> ns(const std::string& text)
{
    return NSString::stringWithUTF8String(text);
}

// A data source over a fixed model of customers, their orders and the orders' line items, as
// the designer's model-bound data sources answer: the model's names, then those added by hand.
class SalesDataSource final : public QLDataSource {
    QL_OBJECT(SalesDataSource, QLDataSource)
protected:
    SalesDataSource() = default;
    SalesDataSource(const SalesDataSource&) = default;

public:
    // An entity the model doesn't know isn't an error: it gets only the names added by hand, or an
    // empty array if there are none.
    Ref<NSArray> attributeNamesForEntityNamed(const NSString& entity) const override
    {
        static const std::map<std::string, std::vector<std::string>> model = {
            {"Customer", {"name", "region"}}, {"Order", {"number", "orderDate", "status"}}, {"LineItem", {"price", "product"}}};
        Ref<NSMutableArray> names = NSMutableArray::array();
        if (auto found = model.find(entity.UTF8String()); found != model.end()) {
            for (const std::string& name : found->second)
                names->addObject(ns(name));
        }
        if (Ref<NSArray> added = QLDataSource::attributeNamesForEntityNamed(entity))
            names->addObjectsFromArray(*added);
        // Sorting waits until both sources are in, so names added by hand mix with the model's.
        // For Order, "discount" comes before "number" instead of at the end.
        names->sortUsingSelector(SEL("compare:"));
        return names;
    }
    // Works like the attributes: the model's links first, then those added by hand, then one sort
    // over both. To-many links are marked here, and that mark is what later shows as ">>" in the
    // browser.
    Ref<NSArray> relationshipsForEntityNamed(const NSString& entity) const override
    {
        struct Link {
            const char* name;
            const char* destination;
            bool toMany;
        };
        static const std::map<std::string, std::vector<Link>> model = {
            {"Customer", {{"orders", "Order", true}}},
            {"Order", {{"customer", "Customer", false}, {"lineItems", "LineItem", true}}},
            {"LineItem", {{"order", "Order", false}}}};
        Ref<NSMutableArray> relationships = NSMutableArray::array();
        if (auto found = model.find(entity.UTF8String()); found != model.end()) {
            for (const Link& link : found->second)
                relationships->addObject(
                    QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(ns(link.name), ns(link.destination), link.toMany));
        }
        if (Ref<NSArray> added = QLDataSource::relationshipsForEntityNamed(entity))
            relationships->addObjectsFromArray(*added);
        // The casts are unchecked, so only relationships may be put into this array.
        relationships->sortUsingFunction([](NSObject* a, NSObject* b) {
            return static_cast<QLRelationship*>(a)->compare(*static_cast<QLRelationship*>(b));
        });
        return relationships;
    }
};

// An inspector of the grouping or sorting kind that counts the key paths it was asked to add.
class PathTaker final : public NSObject {
    QL_OBJECT(PathTaker, NSObject)
protected:
    PathTaker() = default;
    PathTaker(const PathTaker&) = default;

public:
    // Registers the method under its selector's name, so it can be sent by name to an object whose
    // C++ type the sender doesn't know. The double-click test relies on this, as nothing there
    // calls addPath() directly.
    static void setUpClass(Class& record) { record.addMethod("addPath", &PathTaker::addPath); }
    void addPath() { ++paths; }
    int paths = 0;
};

// A row as the user sees it: its title, "*" in bold, "/" in oblique, ">" when it opens a column,
// ">>" when that column lists many objects.
std::string describe(NSCell& cell)
{
    // Builds the short form the expected lists use. A bold row that opens a column of single
    // values reads "total*>", a plain to-many relationship "lineItems>>", and a plain attribute is
    // just its name. A cell without a font gets no mark for it.
    std::string text = cell.stringValue()->UTF8String();
    std::string font = cell.font() ? cell.font()->fontName()->UTF8String() : "";
    if (font == "Helvetica-Bold")
        text += "*";
    else if (font == "Helvetica-Oblique")
        text += "/";
    // The cast is to a reference, so a cell of another class throws std::bad_cast and fails the
    // test instead of being described wrongly.
    auto& row = dynamic_cast<QLToManyBrowserCell&>(cell);
    if (!row.isLeaf())
        text += row.isToMany() ? ">>" : ">";
    return text;
}

// Work done once the next modal panel is up, as the user would while it runs.
void whenModalLoopRuns(std::function<void()> work)
{
    // The timer has no delay and fires once, but it is added only to the modal panel mode, so it
    // waits until a panel runs its loop. It has to be set up before the call that opens the panel,
    // because that call returns only when the panel is done.
    Ref<NSTimer> timer = make<NSTimer>(0, [work = std::move(work)](NSTimer&) { work(); }, false);
    NSRunLoop::currentRunLoop()->addTimer(timer, NSModalPanelRunLoopMode);
}

// Searches the view itself and then its subviews, depth first, and returns the first button with
// exactly this title, or null if the whole tree has none.
NSButton* buttonTitled(NSView& view, const char* title)
{
    if (auto* button = dynamic_cast<NSButton*>(&view); button && button->title()->isEqualToString(title))
        return button;
    for (const Ref<NSView>& subview : view.subviews()) {
        if (NSButton* found = buttonTitled(*subview, title))
            return found;
    }
    return nullptr;
}

class QLTableToolTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        documentView();
        tool = QLTableTool::sharedInstance();
        table = make<QLTable>();
        table->setBoundsInParentCoords(NSMakeRect(100, 300, 400, 200));
        view->mainShape()->addChild(table);
        // The table is selected, not entered. The undo stack isn't emptied here, so tests that
        // count steps compare with a count taken beforehand.
        view->selectShape(table.get());
    }

    // The selection tool shows the master inspector for a selected table, as the inspector
    // panel does, and refreshes it.
    void showInspector()
    {
        // The selection tool is asked for its inspector first, then refreshed, because the
        // controls the tests read show the table only after the refresh. The tool is a shared
        // instance, so its controls may still hold what an earlier test left.
        EXPECT_EQ(tool->masterShapeInspector(), manager->selectTool()->inspectorForInspectorView(nullptr));
        ASSERT_TRUE(tool->accessoryInspector());
        manager->selectTool()->resetInspector(nullptr);
    }

    std::vector<std::string> column(int index)
    {
        std::vector<std::string> rows;
        // A column that isn't there has no matrix and gives an empty list, so the comparison fails
        // with both lists printed instead of a null being used.
        NSMatrix* matrix = tool->attributesBrowser()->matrixInColumn(index);
        for (int row = 0; matrix && row < matrix->numberOfRows(); ++row)
            rows.push_back(describe(*matrix->cellAtRowColumn(row, 0)));
        return rows;
    }

    // Takes the bare title without the marks of describe(), so "lineItems" and not "lineItems>>".
    // The first matching row is selected, which fills the next column. A title that isn't found
    // fails the test but returns only from this helper.
    void selectRow(int columnIndex, const char* title)
    {
        NSBrowser& browser = *tool->attributesBrowser();
        NSMatrix* matrix = browser.matrixInColumn(columnIndex);
        ASSERT_TRUE(matrix);
        for (int row = 0; row < matrix->numberOfRows(); ++row) {
            if (matrix->cellAtRowColumn(row, 0)->stringValue()->isEqualToString(title)) {
                browser.selectRowInColumn(row, columnIndex);
                return;
            }
        }
        FAIL() << "no row " << title << " in column " << columnIndex;
    }

    std::string caption() { return tool->attributesBrowserTextField()->stringValue()->UTF8String(); }

    Ref<QLTableTool> tool;
    Ref<QLTable> table;
};

TEST_F(QLTableToolTest, WithoutADataSourceTheBrowserOffersTheNineDefaultTagsAndDragsTheTag)
{
    showInspector();
    EXPECT_EQ("Default Tags", caption());
    EXPECT_EQ((std::vector<std::string> {"Date", "Page", "PageMax", "Page of PageMax", "PageBreak", "PageBreakMax",
                                         "PageBreakPage", "PageBreakPageMax", "Row"}),
              column(0));
    // Default tags open no further column, in contrast to the relationships and aggregates of a
    // data source.
    EXPECT_EQ(1, tool->attributesBrowser()->numberOfColumns());

    // The master inspector in the inspector panel, its row dragged out as a user would.
    Ref<QLInspectorManager> inspector = make<QLInspectorManager>();
    inspector->showShapeSpecificAttributesInspector();
    inspector->appDidUpdate(nullptr);
    NSWindow* panel = inspector->inspectorPanel();
    ASSERT_TRUE(panel);
    // The browser must now sit in the panel's window, since the mouse events below are addressed
    // to it by that window's number.
    EXPECT_EQ(panel, tool->attributesBrowser()->window());
    std::vector<std::pair<std::string, std::string>> drags;
    // Stands in for a drop target: it notes the first type on the drag's pasteboard with its
    // string, and answers as if the drop had been accepted. It holds a reference to the local
    // `drags`, so it has to be cleared before the test ends.
    WindowServer::sharedServer().setDragSeam([&drags](const WindowServer::DragRequest& request) {
        Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(request.pasteboardName);
        std::string type = pasteboard->types().empty() ? "" : pasteboard->types()[0];
        Ref<NSString> string = pasteboard->stringForType(type);
        drags.emplace_back(type, string ? string->UTF8String() : "");
        return NSDragOperationGeneric;
    });
    // A timer that fires while the row is tracked, as a caret's blink does, updates the windows
    // in the middle of the drag.
    Ref<NSTimer> blink = NSTimer::scheduledTimerWithTimeInterval(0, [](NSTimer&) {}, true);
    // The timer repeats without delay and is also added to the tracking mode, so it can fire
    // between the mouse events while the row is tracked and not only after the button is released.
    NSRunLoop::currentRunLoop()->addTimer(blink, NSEventTrackingRunLoopMode);
    NSMatrix* matrix = tool->attributesBrowser()->matrixInColumn(0);
    // Row 3, counted from 0, is "Page of PageMax". Its title and its tag differ, so the test can
    // tell that the tag is dragged and not the title.
    NSRect cell = matrix->cellFrameAtRowColumn(3, 0);
    NSPoint press = matrix->convertPointToView(NSMakePoint(NSMidX(cell), NSMidY(cell)), nullptr);
    // The whole gesture is queued before anything is handled, because tracking takes its later
    // events from the queue itself. The pointer goes 2 and then 20 to the right of the press and
    // is released there.
    for (auto [type, dx] : {std::pair {NSLeftMouseDown, 0}, {NSLeftMouseDragged, 2}, {NSLeftMouseDragged, 20}, {NSLeftMouseUp, 20}})
        NSApp->postEvent(NSEvent::mouseEvent(type, NSMakePoint(press.x + dx, press.y), 0, NSEvent::currentTimestamp(),
                                             panel->windowNumber(), 0, 1, 1),
                         false);
    // Takes events until the queue is empty, when the null result ends the loop. The windows are
    // updated after each one, as a running application does.
    while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true)) {
        NSApp->sendEvent(*event);
        NSApp->updateWindows();
    }
    // The blink repeats and would go on firing, and the seam refers to a local, so both are taken
    // down before the results are checked.
    blink->invalidate();
    WindowServer::sharedServer().setDragSeam({});
    NSRunLoop::currentRunLoop()->removeAllWork();

    // Exactly one drag: the updates in the middle of the gesture must neither break it off nor
    // start a second one.
    ASSERT_EQ(1u, drags.size());
    EXPECT_EQ((std::pair<std::string, std::string> {"QuilloraSubstitutionTag", "@Page@ of @PageMax@"}), drags[0]);
    EXPECT_EQ(QLTextTool::defaultFont(), tool->dragImageFontForBrowser(tool->attributesBrowser()));
}

TEST_F(QLTableToolTest, AnOrderTableListsKeyPathRelationshipsAttributesOtherRelationshipsAndAggregates)
{
    Ref<SalesDataSource> dataSource = make<SalesDataSource>();
    // The entity comes from the end of the key path: "Customer.orders" leads to Order, as the
    // caption then shows.
    dataSource->setEntityKeyPath(ns("Customer.orders"));
    dataSource->addAttributeNamedToEntityNamed(ns("discount"), ns("Order"));
    table->setDataSource(dataSource);
    showInspector();
    EXPECT_EQ("Order Table", caption());
    // "Customer" leads back along the key path; "discount" was added by hand.
    EXPECT_EQ((std::vector<std::string> {"Customer*>", "discount/", "number", "orderDate", "status", "customer>",
                                         "lineItems>>", "total*>", "average*>", "count*>", "countDeep*>", "max*>", "min*>"}),
              column(0));

    struct Case {
        const char* relationship;
        std::vector<std::string> rows;
    };
    // "customer" leads to one object, so its column has no aggregates, while the to-many
    // "lineItems" has all six. An aggregate such as "count" lists the table's own rows again
    // without the aggregates, so they can't be nested.
    const Case cases[] = {
        {"customer", {"name", "region", "orders>>"}},
        {"lineItems", {"price", "product", "order>", "total*>", "average*>", "count*>", "countDeep*>", "max*>", "min*>"}},
        {"count", {"Customer*>", "discount/", "number", "orderDate", "status", "customer>", "lineItems>>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relationship);
        // Selecting another row in column 0 replaces column 1, so the cases need no reset between
        // them.
        selectRow(0, c.relationship);
        EXPECT_EQ(c.rows, column(1));
    }

    selectRow(0, "lineItems");
    selectRow(1, "price");
    // The tag is the path of selected titles joined by dots between two "@" signs: "lineItems",
    // then "price".
    EXPECT_EQ("@lineItems.price@", tool->tagStringForSelectedCell()->UTF8String());
    // A refresh keeps the user's place.
    manager->selectTool()->resetInspector(nullptr);
    EXPECT_EQ("lineItems.price", ql::keyPath(*tool->attributesBrowser())->UTF8String());
    // Relationships and aggregates drag too: "@lineItems.count@" counts the items.
    selectRow(1, "count");
    // The row opens a further column and isn't a leaf, yet it may be dragged, since
    // "lineItems.count" is already a complete key path.
    EXPECT_TRUE(tool->allowDragForSelectedCellForBrowser(tool->attributesBrowser()));
    EXPECT_EQ("@lineItems.count@", tool->dragDataStringForBrowser(tool->attributesBrowser())->UTF8String());
}

TEST_F(QLTableToolTest, AnEntityKnownOnlyByHandListsItsNamesObliqueAndTheAggregates)
{
    // A plain data source holds every name itself; the entity has no relationships at all.
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    // Here the entity is named directly and not reached through a key path, so no bold row leads
    // back at the top of the column.
    dataSource->setEntityName(ns("Invoice"));
    dataSource->addAttributeNamedToEntityNamed(ns("amount"), ns("Invoice"));
    table->setDataSource(dataSource);
    showInspector();
    EXPECT_EQ("Invoice Table", caption());
    EXPECT_EQ((std::vector<std::string> {"amount/", "total*>", "average*>", "count*>", "countDeep*>", "max*>", "min*>"}),
              column(0));
}

TEST_F(QLTableToolTest, AnAttributeAddedByHandIsListedAndUndoneInOneStepACancelledPanelAddsNothing)
{
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName(ns("Invoice"));
    dataSource->addAttributeNamedToEntityNamed(ns("amount"), ns("Invoice"));
    table->setDataSource(dataSource);
    showInspector();
    // Setting up the data source may have left steps on the stack, so the cancelled panel is
    // checked against this count and not against zero.
    std::size_t steps = view->undoManager()->undos().size();

    // Ends the panel without an answer as soon as it runs. The work is scheduled first because
    // addAttributes() doesn't return until the panel has closed.
    whenModalLoopRuns([] { NSApp->abortModal(); });
    tool->addAttributes(tool->addAttributesButton().get());
    EXPECT_EQ(steps, view->undoManager()->undos().size());
    EXPECT_EQ("amount/", column(0).front());

    whenModalLoopRuns([] {
        NSWindow& panel = *NSApp->modalWindow();
        // The panel must open with the name field ready for typing: the field is found as the
        // first responder, not by searching for it.
        auto* name = dynamic_cast<NSTextField*>(panel.firstResponder());
        ASSERT_TRUE(name);
        name->setStringValue(*ns("discount"));
        NSButton* ok = buttonTitled(*panel.contentView(), "OK");
        ASSERT_TRUE(ok);
        ok->performClick();
    });
    tool->addAttributes(tool->addAttributesButton().get());
    std::vector<std::string> rows = column(0);
    // Stops the test before rows[1] is read if the new attribute isn't listed.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ("discount/", rows[1]);
    EXPECT_EQ("Undo Add Attribute", undoTitle());
    // One undo must take back the whole addition, leaving "amount" as the only name.
    undo();
    EXPECT_EQ(1u, dataSource->attributeNamesForEntityNamed(*ns("Invoice"))->count());
}

TEST_F(QLTableToolTest, TheTableInspectorShowsTheTableAndTitlesEachChange)
{
    table->setName(ns("Orders"));
    table->setQualifier(ns("status = 'open'"));
    showInspector();
    // The text is turned into a std::string because comparing two C strings with EXPECT_EQ would
    // compare their addresses.
    EXPECT_EQ("Orders", std::string(tool->nameTextField()->stringValue()->UTF8String()));
    EXPECT_EQ("status = 'open'", std::string(tool->qualifierTextView()->string()->UTF8String()));
    EXPECT_EQ(NSOnState, tool->useQualifierOnlyInLayoutAppSwitch()->state());
    EXPECT_EQ(NSOnState, tool->wrapsSwitch()->state());
    EXPECT_EQ(NSOffState, tool->postsDidAddTableRowNotificationSwitch()->state());

    struct Case {
        NSButton* control;
        int state;
        const char* title;
        bool (QLTable::*flag)() const;
    };
    // The order matters: the cases come in pairs that first turn a flag away from the default
    // checked above and then back, so each one is a real change from where the previous one ended.
    const Case cases[] = {
        {tool->useQualifierOnlyInLayoutAppSwitch().get(), NSOffState, "Undo Use Qualifier Only In App Turned Off",
         &QLTable::useQualifierOnlyInLayoutApp},
        {tool->useQualifierOnlyInLayoutAppSwitch().get(), NSOnState, "Undo Use Qualifier Only In App",
         &QLTable::useQualifierOnlyInLayoutApp},
        {tool->wrapsSwitch().get(), NSOffState, "Undo Table Wrapping Turned Off", &QLTable::wraps},
        {tool->wrapsSwitch().get(), NSOnState, "Undo Table Wrapping Turned On", &QLTable::wraps},
        {tool->postsDidAddTableRowNotificationSwitch().get(), NSOnState, "Undo Turn Notifications On",
         &QLTable::postsDidAddTableRowNotification},
        {tool->postsDidAddTableRowNotificationSwitch().get(), NSOffState, "Undo Turn Notifications Off",
         &QLTable::postsDidAddTableRowNotification},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        bool before = (table.get()->*c.flag)();
        // Setting the state sends no action, so the tool is handed the control explicitly, as its
        // action would do.
        c.control->setState(c.state);
        tool->takeValueFromControl(c.control);
        EXPECT_EQ(c.state == NSOnState, (table.get()->*c.flag)());
        EXPECT_EQ(c.title, undoTitle());
        undo();
        EXPECT_EQ(before, (table.get()->*c.flag)());
        // The undo above put the old value back, so the change is made once more. For wrapping,
        // that leaves the flag off, which the next case needs in order to turn it on.
        c.control->setState(c.state);
        tool->takeValueFromControl(c.control);
    }

    tool->nameTextField()->setStringValue(*ns("Open Orders"));
    tool->takeValueFromControl(tool->nameTextField().get());
    EXPECT_EQ("Open Orders", std::string(table->name()->UTF8String()));
    EXPECT_EQ("Undo Table Name Change", undoTitle());
    undo();
    EXPECT_EQ("Orders", std::string(table->name()->UTF8String()));
}

TEST_F(QLTableToolTest, LeavingTheQualifierTextSetsAChangedQualifierInOneStep)
{
    showInspector();
    NSTextView& text = *tool->qualifierTextView();
    // Leaving the empty text of a table without qualifier changes nothing.
    EXPECT_TRUE(tool->textShouldEndEditing(&text));
    // An empty title stands for no titled change: the empty text and a table without a qualifier
    // count as equal.
    EXPECT_EQ("", undoTitle());

    text.setString(*ns("amount > 100"));
    EXPECT_TRUE(tool->textShouldEndEditing(&text));
    ASSERT_TRUE(table->storedQualifier());
    EXPECT_EQ("amount > 100", std::string(table->storedQualifier()->UTF8String()));
    EXPECT_EQ("Undo Qualifier Change", undoTitle());
    std::size_t steps = view->undoManager()->undos().size();
    // The same text again is no change, and the qualifier is a copy, not the text's storage.
    EXPECT_TRUE(tool->textShouldEndEditing(&text));
    EXPECT_EQ(steps, view->undoManager()->undos().size());
    text.setString(*ns("amount > 200"));
    // The text view now reads 200 but editing hasn't ended, so the table must still hold 100. If
    // it shared the text's storage, the qualifier would change with every keystroke and without an
    // undo step.
    EXPECT_EQ("amount > 100", std::string(table->storedQualifier()->UTF8String()));

    undo();
    // Undo goes back to no stored qualifier at all, not to an empty one.
    EXPECT_FALSE(table->storedQualifier());
}

TEST_F(QLTableToolTest, GroupingInATableGroupIsOneUndoableStep)
{
    showInspector();
    QLShape& page = *view->mainShape();
    // A second table after the first gives the order something to show: the group must end up
    // behind it, and undo must put the first table back in front.
    page.addChild(make<QLTable>());
    NSRect before = table->boundsInParentCoords();
    NSUInteger children = page.childCount();
    tool->takeValueFromControl(tool->groupInTableGroupButton().get());

    auto* group = dynamic_cast<QLTableGroup*>(&page.childAtIndex(page.childCount() - 1));
    ASSERT_TRUE(group);
    // The group takes the table's place among the page's children and the table moves into it, so
    // the count stays the same.
    EXPECT_EQ(children, page.childCount());
    EXPECT_EQ(table.get(), group->mainTable());
    EXPECT_EQ(group, table->parent());
    EXPECT_EQ(group, view->selectedShape());
    EXPECT_EQ("Undo Group in Table Group", undoTitle());

    undo();
    EXPECT_EQ(&page, table->parent());
    EXPECT_EQ(children, page.childCount());
    EXPECT_EQ(table.get(), &page.childAtIndex(0));
    // The search compares addresses only, so it doesn't matter what state the group is in once it
    // has left the page.
    EXPECT_EQ(NSNotFound, page.children()->indexOfObjectIdenticalTo(group));
    NSRect after = table->boundsInParentCoords();
    EXPECT_FLOAT_EQ(before.origin.x, after.origin.x);
    EXPECT_FLOAT_EQ(before.origin.y, after.origin.y);
    EXPECT_FLOAT_EQ(before.size.width, after.size.width);

    redo();
    // Redo must bring back the same group object, not build a new one, as the addresses are
    // compared again.
    EXPECT_EQ(group, table->parent());
    EXPECT_EQ(group, &page.childAtIndex(page.childCount() - 1));
    EXPECT_EQ(table.get(), &group->childAtIndex(0));
}

TEST_F(QLTableToolTest, ADoubleClickHandsTheKeyPathToTheInspectorOfTheSelectedTab)
{
    showInspector();
    Ref<PathTaker> grouping = make<PathTaker>();
    Ref<PathTaker> sorting = make<PathTaker>();
    tool->inspectorView()->setInspectorAtIndex(grouping, 0);
    tool->inspectorView()->setInspectorAtIndex(sorting, 1);
    // The tab's tag is the index of its inspector, so tag 1 picks the sorting one. The counters
    // below check both that it was asked once and that the other tab's inspector was left alone.
    tool->tabMatrix()->selectCellWithTag(1);
    tool->browserWasDoubleClicked(tool->attributesBrowser());
    EXPECT_EQ(0, grouping->paths);
    EXPECT_EQ(1, sorting->paths);
}

} // namespace
