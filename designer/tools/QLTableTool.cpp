/*
 * Runs the master inspector with its attributes browser, which the table tool shares with other
 * tools, and applies the table's own settings. A tool enters through showMasterInspectorForTool(),
 * which loads the interface on first use, aims the browser at that tool and puts the tool into the
 * accessory view; a reset then refills browser, caption and accessory view from the main view's
 * selection. The browser calls back as its delegate for rows and drag data, taken from the
 * selected shape's data source or, without one, from the fixed default tags. Grouping a table and
 * undoing that are recorded by hand as a pair of inverse messages.
 */
#include "designer/tools/QLTableTool.h"

#include "designer/data/AddAttributeOrRelationshipPanel.h"
#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLTableGroup+Tools.h"
#include "designer/tools/QLTextTool.h"
#include "designer/tools/QLToolManager.h"
#include "designer/widgets/NSBrowser+Quillora.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLToManyBrowserCell.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLRelationship.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSWindow.h"

#include <string>

namespace {

// The table the inspector shows and changes: the main view's selected or super-selected shape.
QLTable* inspectedTable()
{
    DrawView* view = DrawView::mainDrawView();
    // Unlike the row tool's lookup, this one does not climb to enclosing shapes: a selected shape
    // inside a table gives null unless it is a table itself.
    return dynamic_cast<QLTable*>(view ? view->selectedOrSuperSelectedShape() : nullptr);
}

// Asks the selected shape of whatever kind, so the browser also serves tools for shapes other than
// tables. Null means no selection or no data source found, and the browser then falls back to the
// default tags.
Ref<QLDataSource> inspectedDataSource()
{
    DrawView* view = DrawView::mainDrawView();
    QLShape* shape = view ? view->selectedOrSuperSelectedShape() : nullptr;
    return shape ? ref_cast<QLDataSource>(shape->findDataSource()) : nullptr;
}

Ref<NSFont> helvetica(const char* name)
{
    return NSFont::fontWithNameSize(*NSString::stringWithUTF8String(name), 12);
}

void addRow(NSMatrix& matrix, const NSString& title, bool leaf, const Ref<NSFont>& font, bool toMany = false)
{
    matrix.addRow();
    // The new row is fetched as the last one, so a column fills from top to bottom in the order of
    // the calls.
    NSCell* cell = matrix.cellAtRowColumn(matrix.numberOfRows() - 1, 0);
    cell->setStringValue(title);
    cell->setFont(font);
    if (auto* browserCell = dynamic_cast<NSBrowserCell*>(cell)) {
        // A leaf opens no further column. Marking the cell loaded tells the browser that it is
        // ready to be drawn as it stands.
        browserCell->setLeaf(leaf);
        browserCell->setLoaded(true);
    }
    if (auto* toManyCell = dynamic_cast<QLToManyBrowserCell*>(cell))
        toManyCell->setIsToMany(toMany);
}

// The last "."-separated component of a key path.
Ref<NSString> lastComponent(const NSString& path)
{
    // "customer.orders" gives "orders"; a path without a dot, such as "customer", comes back
    // whole.
    std::string text = path.UTF8String();
    std::size_t dot = text.rfind('.');
    return NSString::stringWithUTF8String(dot == std::string::npos ? text : text.substr(dot + 1));
}

// The application updates its windows, and so this inspector, while the browser tracks the
// mouse; rebuilding the columns then would pull the pressed row from under a drag or a click.
bool browserTracksMouse(const NSBrowser& browser)
{
    // With no application object or no current event the mouse counts as idle, so a reset started
    // from code goes through.
    NSEvent* event = NSApp ? NSApp->currentEvent().get() : nullptr;
    if (!event || (event->type() != NSLeftMouseDragged && event->type() != NSLeftMouseUp))
        return false;
    // The test is by window and not by browser: a drag elsewhere in the same window also holds the
    // reload back, while events of other windows do not.
    return browser.window() && event->windowNumber() == browser.window()->windowNumber();
}

bool switchIsOn(const NSButton& button)
{
    return button.state() != NSOffState;
}

} // namespace

QLTableTool::QLTableTool() = default;

QLTableTool::~QLTableTool()
{
    // Both views were given this tool as their delegate and may be kept alive by other owners.
    // Clearing the link keeps them from calling a destroyed object.
    if (_attributesBrowser)
        _attributesBrowser->setDelegate(nullptr);
    if (_qualifierTextView)
        _qualifierTextView->setDelegate(nullptr);
}

void QLTableTool::setUpClass(Class& record)
{
    record.addMethod("masterShapeInspector", &QLTableTool::masterShapeInspector);
    record.addMethod("takeValueFromControl:", &QLTableTool::takeValueFromControl);
    record.addMethod("textShouldEndEditing:", &QLTableTool::textShouldEndEditing);
    record.addMethod("addAttributes:", &QLTableTool::addAttributes);
    record.addMethod("browserWasDoubleClicked:", &QLTableTool::browserWasDoubleClicked);
    // Undo replays this selector and the next by name. The same strings stand in the
    // recordInverse() calls, so string, argument order and argument types must be changed in both
    // places together.
    record.addMethod("putTable:intoTableGroup:", &QLTableTool::putTableIntoTableGroup);
    record.addMethod("takeTable:outOfTableGroup:atIndex:", &QLTableTool::takeTableOutOfTableGroupAtIndex);
    record.addMethod("browser:createRowsForColumn:inMatrix:", &QLTableTool::browserCreateRowsForColumnInMatrix);
    record.addMethod("tagStringForSelectedCell", &QLTableTool::tagStringForSelectedCell);
    record.addMethod("dragImageStringForBrowser:", &QLTableTool::dragImageStringForBrowser);
    record.addMethod("dragDataStringForBrowser:", &QLTableTool::dragDataStringForBrowser);
    record.addMethod("dragImageFontForBrowser:", &QLTableTool::dragImageFontForBrowser);
    record.addMethod("dragPasteboardTypeForBrowser:", &QLTableTool::dragPasteboardTypeForBrowser);
    record.addMethod("allowDragForSelectedCellForBrowser:", &QLTableTool::allowDragForSelectedCellForBrowser);
    record.addProperty("_masterShapeInspector", &QLTableTool::masterShapeInspectorOutlet, &QLTableTool::setMasterShapeInspector);
    // Registered with its setter and not as a bare field, so that connecting the outlet also makes
    // this tool the browser's delegate. The qualifier text view below depends on the same effect.
    record.addProperty("_attributesBrowser", &QLTableTool::attributesBrowserOutlet, &QLTableTool::setAttributesBrowser);
    record.addProperty("_attributesBrowserTextField", &QLTableTool::attributesBrowserTextField,
                       &QLTableTool::setAttributesBrowserTextField);
    record.addProperty("_addAttributesButton", &QLTableTool::addAttributesButton, &QLTableTool::setAddAttributesButton);
    record.addProperty("_accessoryInspector", &QLTableTool::accessoryInspectorOutlet, &QLTableTool::setAccessoryInspector);
    record.addProperty("_qualifierTextView", &QLTableTool::qualifierTextView, &QLTableTool::setQualifierTextView);
    record.addProperty("_useQualifierOnlyInLayoutAppSwitch", &QLTableTool::useQualifierOnlyInLayoutAppSwitch,
                       &QLTableTool::setUseQualifierOnlyInLayoutAppSwitch);
    record.addProperty("_wrapsSwitch", &QLTableTool::wrapsSwitch, &QLTableTool::setWrapsSwitch);
    record.addProperty("_postsDidAddTableRowNotificationSwitch", &QLTableTool::postsDidAddTableRowNotificationSwitch,
                       &QLTableTool::setPostsDidAddTableRowNotificationSwitch);
    record.addProperty("_nameTextField", &QLTableTool::nameTextField, &QLTableTool::setNameTextField);
    record.addProperty("_tabMatrix", &QLTableTool::tabMatrix, &QLTableTool::setTabMatrix);
    record.addProperty("_inspectorView", &QLTableTool::inspectorViewOutlet, &QLTableTool::setInspectorView);
    record.addProperty("_groupInTableGroupButton", &QLTableTool::groupInTableGroupButton,
                       &QLTableTool::setGroupInTableGroupButton);
}

Ref<QLTableTool> QLTableTool::sharedInstance()
{
    return ql::sharedInstance<QLTableTool>();
}

const std::vector<QLTableTool::DefaultTag>& QLTableTool::defaultTags()
{
    // The order is part of the contract: the browser's rows are added in it, and
    // tagStringForSelectedCell() uses the selected row number as an index here. Row 3, counted
    // from 0, is "Page of PageMax" and yields "@Page@ of @PageMax@".
    static const std::vector<DefaultTag> tags = {
        {"Date", "@Date@"},
        {"Page", "@Page@"},
        {"PageMax", "@PageMax@"},
        {"Page of PageMax", "@Page@ of @PageMax@"},
        {"PageBreak", "@PageBreak@"},
        {"PageBreakMax", "@PageBreakMax@"},
        {"PageBreakPage", "@PageBreakPage@"},
        {"PageBreakPageMax", "@PageBreakPageMax@"},
        {"Row", "@Row@"},
    };
    return tags;
}

const std::vector<const char*>& QLTableTool::aggregateNames()
{
    static const std::vector<const char*> names = {"total", "average", "count", "countDeep", "max", "min"};
    return names;
}

Class* QLTableTool::shapeClass() const
{
    return QLTable::staticClass();
}

void QLTableTool::setAttributesBrowser(Ref<NSBrowser> browser)
{
    // The old browser is detached before it is replaced, or it would go on asking this tool for
    // rows. Passing null just disconnects.
    if (_attributesBrowser)
        _attributesBrowser->setDelegate(nullptr);
    _attributesBrowser = std::move(browser);
    if (_attributesBrowser)
        _attributesBrowser->setDelegate(this);
}

void QLTableTool::setAccessoryInspector(Ref<QLInspectorView> view)
{
    _accessoryInspector = std::move(view);
}

void QLTableTool::setQualifierTextView(Ref<NSTextView> view)
{
    // The delegate link is what brings textShouldEndEditing() here, so a replaced text view must
    // lose it: its text would otherwise still be stored as the table's qualifier.
    if (_qualifierTextView)
        _qualifierTextView->setDelegate(nullptr);
    _qualifierTextView = std::move(view);
    if (_qualifierTextView)
        _qualifierTextView->setDelegate(this);
}

Ref<NSObject> QLTableTool::masterShapeInspector()
{
    // The flag and not the pointer marks the load as done. If the interface file is missing, the
    // first call gives null and later calls return the empty outlet without trying again.
    if (_masterShapeInspectorLoaded)
        return _masterShapeInspector;
    // Set before loading, because loading connects outlets through this object's setters; a call
    // that came back here meanwhile returns at once instead of loading a second time.
    _masterShapeInspectorLoaded = true;
    if (!NSInterfaceFileExists("MasterInspector"))
        return nullptr;
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MasterInspector"), this);
    // If the file connects the outlet to a window, the window's content view takes its place, so
    // callers receive something they can show inside another window.
    if (auto* window = dynamic_cast<NSWindow*>(_masterShapeInspector.get()))
        _masterShapeInspector = ql::takeContentView(*window);
    return _masterShapeInspector;
}

NSBrowser* QLTableTool::attributesBrowser()
{
    // The load is what fills the outlet; before it, the field would still be null.
    // accessoryInspector() relies on the same order.
    masterShapeInspector();
    return _attributesBrowser.get();
}

QLInspectorView* QLTableTool::accessoryInspector()
{
    masterShapeInspector();
    return _accessoryInspector.get();
}

QLInspectorView* QLTableTool::inspectorView()
{
    // Unlike the two accessors above, this one does not start the load and returns whatever is
    // connected so far.
    return _inspectorView.get();
}

Ref<NSObject> QLTableTool::showMasterInspectorForTool(Tool& tool, SEL action, SEL doubleAction)
{
    Ref<NSObject> master = masterShapeInspector();
    if (_attributesBrowser) {
        // Target and both actions are set together because the browser passes from tool to tool:
        // an empty selector clears the action the previous tool left.
        _attributesBrowser->setTarget(&tool);
        _attributesBrowser->setAction(action);
        _attributesBrowser->setDoubleAction(doubleAction);
    }
    if (_accessoryInspector)
        _accessoryInspector->setInspectorAtIndex(Ref<NSObject>(&tool), 0);
    return master;
}

Ref<NSObject> QLTableTool::shapeInspector()
{
    // A single click has no action here; a double click reaches browserWasDoubleClicked(), which
    // hands it to the inspector under the selected tab.
    return showMasterInspectorForTool(*this, SEL(), SEL("browserWasDoubleClicked:"));
}

Ref<NSObject> QLTableTool::inspectorForInspectorView(NSObject* inspectorView)
{
    // Tool's version is named to bypass the override above, which would put the master inspector
    // into a view of its own. The null test keeps an unset accessory view from matching a null
    // argument.
    if (inspectorView && inspectorView == _accessoryInspector.get())
        return Tool::shapeInspector();
    return Tool::inspectorForInspectorView(inspectorView);
}

void QLTableTool::resetInspector(NSObject* inspectorView)
{
    // A null view, like one that is not the accessory view, resets the master inspector.
    if (inspectorView && inspectorView == _accessoryInspector.get())
        resetTableInspector();
    else
        resetMasterInspector();
}

void QLTableTool::resetMasterInspector()
{
    // Called for the outlets it connects; the returned view is not needed here.
    masterShapeInspector();
    Ref<QLDataSource> dataSource = inspectedDataSource();
    // Selected path and scroll position survive the reload, so a reset does not throw the user
    // back to the first column. While the mouse is at work in the browser's window this step is
    // left out and the rest still runs.
    if (_attributesBrowser && !browserTracksMouse(*_attributesBrowser))
        ql::reloadPreservingPathAndVisibleRect(*_attributesBrowser);
    if (_attributesBrowserTextField) {
        Ref<NSString> entity = dataSource ? dataSource->entityName() : nullptr;
        // An entity "Orders" gives "Orders Table"; without a data source or an entity name the
        // caption is "Default Tags".
        std::string caption = entity ? std::string(entity->UTF8String()) + " Table" : "Default Tags";
        _attributesBrowserTextField->setStringValue(*NSString::stringWithUTF8String(caption));
    }
    // The accessory view holds the tool that was shown last, so this brings that tool's own
    // controls up to date as well.
    if (_accessoryInspector)
        _accessoryInspector->reset();
    NSWindow* window = _addAttributesButton ? _addAttributesButton->window() : nullptr;
    if (!window)
        return;
    window->setInitialFirstResponder(_addAttributesButton.get());
    // The initial responder is set whether or not the window is key, but the current focus moves
    // only in a key window, so an inspector in the background is left as it is.
    if (window->isKeyWindow())
        window->makeFirstResponder(_addAttributesButton.get());
}

void QLTableTool::resetTableInspector()
{
    QLTable* table = inspectedTable();
    if (table) {
        if (_nameTextField)
            _nameTextField->setStringValue(table->name() ? *table->name() : *NSString::string());
        // Shows the stored qualifier, the same value that textShouldEndEditing() compares with, so
        // leaving the text untouched counts as no change.
        if (_qualifierTextView)
            _qualifierTextView->setString(table->storedQualifier() ? *table->storedQualifier() : *NSString::string());
        if (_useQualifierOnlyInLayoutAppSwitch)
            _useQualifierOnlyInLayoutAppSwitch->setState(table->useQualifierOnlyInLayoutApp() ? NSOnState : NSOffState);
        if (_wrapsSwitch)
            _wrapsSwitch->setState(table->wraps() ? NSOnState : NSOffState);
        if (_postsDidAddTableRowNotificationSwitch)
            _postsDidAddTableRowNotificationSwitch->setState(table->postsDidAddTableRowNotification() ? NSOnState : NSOffState);
    }
    if (_inspectorView)
        _inspectorView->reset();
}

void QLTableTool::takeValueFromControl(NSObject* sender)
{
    QLTable* table = inspectedTable();
    if (!sender || !table)
        return;
    // The outlets are compared by identity, and since the sender is not null a match also proves
    // the outlet set. The qualifier text is not handled here; it is stored when its editing ends.
    if (sender == _useQualifierOnlyInLayoutAppSwitch.get()) {
        bool on = switchIsOn(*_useQualifierOnlyInLayoutAppSwitch);
        QLUndoGroup group(on ? "Use Qualifier Only In App" : "Use Qualifier Only In App Turned Off");
        table->setUseQualifierOnlyInLayoutApp(on);
    } else if (sender == _wrapsSwitch.get()) {
        bool on = switchIsOn(*_wrapsSwitch);
        QLUndoGroup group(on ? "Table Wrapping Turned On" : "Table Wrapping Turned Off");
        table->setWraps(on);
    } else if (sender == _postsDidAddTableRowNotificationSwitch.get()) {
        bool on = switchIsOn(*_postsDidAddTableRowNotificationSwitch);
        QLUndoGroup group(on ? "Turn Notifications On" : "Turn Notifications Off");
        table->setPostsDidAddTableRowNotification(on);
    } else if (sender == _nameTextField.get()) {
        QLUndoGroup group("Table Name Change");
        table->setName(_nameTextField->stringValue());
    } else if (sender == _groupInTableGroupButton.get()) {
        // No undo group is opened at this level, because groupInTableGroup() may still refuse; it
        // opens its own after its checks.
        groupInTableGroup(*table);
    }
}

void QLTableTool::groupInTableGroup(QLTable& table)
{
    DrawView* view = DrawView::mainDrawView();
    // Without a parent there is no place for the group to go, and a table that already sits
    // directly in a table group is not wrapped a second time.
    if (!view || !table.parent() || dynamic_cast<QLTableGroup*>(table.parent()))
        return;
    Ref<QLTableGroup> group = make<QLTableGroup>();
    {
        // The braces end the undo group before the selection changes, so it spans the regrouping
        // alone.
        QLUndoGroup undoGroup("Group in Table Group");
        putTableIntoTableGroup(&table, group.get());
    }
    // The table now lies inside the group, so the group takes over as the selected shape.
    view->selectShape(group.get());
}

// The grouping and its inverse are each one recorded message: the tree changes inside are made
// with registration off, because replaying their own inverses in recording order would leave
// the table pointing at the wrong parent.
void QLTableTool::putTableIntoTableGroup(QLTable* table, QLTableGroup* group)
{
    QLShape* parent = table ? table->parent() : nullptr;
    if (!parent || !group)
        return;
    // Removing a shape from its parent may drop the last other reference to it, so table and group
    // are held until the function returns.
    Ref<QLTable> keep(table);
    Ref<QLTableGroup> keepGroup(group);
    // Must be read before the table is removed; it is the place the inverse message puts the table
    // back to.
    NSUInteger index = parent->children()->indexOfObjectIdenticalTo(table);
    // Recorded before registration is switched off below, since the guard would suppress this
    // message too.
    recordInverse("takeTable:outOfTableGroup:atIndex:",
                  {Value::ofObject(keep), Value::ofObject(keepGroup), Value::ofInt(static_cast<int>(index))});
    QLUndoRegistrationDisabled disabled;
    // Copied while the table is still in its parent, before any step below can change what the
    // group is to take over.
    group->setAttributesFromShape(*table);
    parent->removeChild(keep);
    // A group that held the table before (a redo) takes it back as its shown table.
    if (group->mainTable() == table)
        group->setMainTable(table);
    else
        group->addPeerTableAfterTable(keep, nullptr);
    parent->addChild(keepGroup);
    ql::createTableGroupButton(*group);
}

void QLTableTool::takeTableOutOfTableGroupAtIndex(QLTable* table, QLTableGroup* group, int index)
{
    // The parent is asked of the group, because at this point the table hangs inside the group and
    // not beside it.
    QLShape* parent = group ? group->parent() : nullptr;
    if (!parent || !table)
        return;
    Ref<QLTable> keep(table);
    Ref<QLTableGroup> keepGroup(group);
    // Run as an undo, this records the grouping again, which is what a redo replays. No index goes
    // along, since putTableIntoTableGroup() reads it afresh.
    recordInverse("putTable:intoTableGroup:", {Value::ofObject(keep), Value::ofObject(keepGroup)});
    QLUndoRegistrationDisabled disabled;
    // The group leaves the tree without being told to give up the table. That is how a redo can
    // still find the table as the group's mainTable().
    parent->removeChild(keepGroup);
    // The group took the table's place and attributes; the table takes them back.
    table->setAttributesFromShape(*group);
    // Counted after the group has gone, so the range fits the list being inserted into. With 3
    // children left, index 1 inserts before the second child, 3 appends, and -1 or 4 fall back to
    // 3.
    int count = static_cast<int>(parent->childCount());
    parent->insertChildAtIndex(keep, index >= 0 && index <= count ? index : count);
}

void QLTableTool::recordInverse(const char* selector, std::initializer_list<Value> arguments)
{
    // Without an undo manager or a recorder the change goes ahead unrecorded. The span points into
    // the caller's argument list, which lives until the end of the calling statement, so it is
    // good for the length of this call.
    if (QLMessageRecorder* recorder = ql::undoManager ? ql::undoManager->setUndoTarget(*this) : nullptr)
        recorder->recordMessage(SEL(selector), std::span<const Value>(arguments.begin(), arguments.size()));
}

// Returns true on every path: the end of editing serves as the moment to store the text, not as a
// chance to refuse it.
bool QLTableTool::textShouldEndEditing(NSObject* text)
{
    // The view comes from the current tool here, not from the main view as in inspectedTable().
    Ref<Tool> current = QLToolManager::sharedManager()->currentTool();
    DrawView* view = current ? current->view() : nullptr;
    auto* table = dynamic_cast<QLTable*>(view ? view->selectedOrSuperSelectedShape() : nullptr);
    auto* textView = dynamic_cast<NSTextView*>(text);
    if (!table || !textView)
        return true;
    Ref<NSString> typed = textView->string();
    const Ref<NSString>& stored = table->storedQualifier();
    // An empty text is no qualifier: leaving an empty field changes nothing.
    bool empty = !typed || typed->length() == 0;
    // Covers nothing typed with nothing stored, and text equal to the stored one. Both return
    // before an undo group opens, so passing through the field leaves no undo step.
    if ((empty && (!stored || stored->length() == 0)) || (stored && stored->isEqual(typed.get())))
        return true;
    QLUndoGroup group("Qualifier Change");
    // The text view's string belongs to the view and can change with further typing, so the table
    // gets a copy. A field that was emptied stores null and not an empty string.
    table->setQualifier(empty ? nullptr : static_ref_cast<NSString>(typed->copyWithZone()));
    return true;
}

void QLTableTool::addAttributes(NSObject*)
{
    Ref<QLDataSource> dataSource = inspectedDataSource();
    NSBrowser* browser = attributesBrowser();
    // The entity at the browser's selected path is where the panel starts. Without a data source,
    // a browser or such an entity the action does nothing.
    Ref<NSString> entity = dataSource && browser ? dataSource->entityNameForKeyChain(*ql::keyPath(*browser)) : nullptr;
    if (!entity)
        return;
    Ref<AddAttributeOrRelationshipPanel> panel = make<AddAttributeOrRelationshipPanel>();
    int answer = panel->runModalForDataSourceRootEntityName(*dataSource, *entity);
    Ref<NSString> name = panel->name();
    // Nothing has been changed up to here, so a cancelled panel, an empty name or a missing entity
    // leaves the data source as it was.
    if (answer == NSRunAbortedResponse || !name || name->length() == 0 || !panel->entityName())
        return;
    static const SEL inspectorPanel("inspectorPanel");
    // The inspector manager is reached by class and selector name, so this file needs no header of
    // it. A missing manager, or one that does not answer inspectorPanel, is passed over.
    Ref<NSObject> manager = ql::sharedInstanceOfClass(NSClassFromString("QLInspectorManager"));
    if (manager && manager->respondsToSelector(inspectorPanel)) {
        if (auto panelWindow = ref_cast<NSWindow>(manager->performSelector(inspectorPanel).objectValue()))
            panelWindow->orderFront();
    }
    // The addition goes to the entity named in the panel, which may differ from the one the panel
    // was opened on.
    if (panel->isRelationship()) {
        QLUndoGroup group("Add Relationship");
        dataSource->addRelationshipToEntityNamed(
            QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(name, panel->destinationEntityName(), panel->isToMany()),
            panel->entityName());
    } else {
        QLUndoGroup group("Add Attribute");
        dataSource->addAttributeNamedToEntityNamed(name, panel->entityName());
    }
    // Runs after the undo group has closed and reloads the browser, so the addition can show up in
    // its column.
    resetMasterInspector();
}

void QLTableTool::browserWasDoubleClicked(NSObject*)
{
    if (!_inspectorView || !_tabMatrix)
        return;
    // The selected tab's tag serves directly as an index into the inspector view, so the tags and
    // the order of the inspectors must agree.
    Ref<NSObject> inspector = _inspectorView->inspectorAtIndex(_tabMatrix->selectedTag());
    static const SEL addPath("addPath");
    // An inspector that does not answer addPath ignores the double click.
    if (inspector && inspector->respondsToSelector(addPath))
        inspector->performSelector(addPath);
}

void QLTableTool::browserCreateRowsForColumnInMatrix(NSObject* browserObject, int column, NSObject* matrixObject)
{
    auto* browser = dynamic_cast<NSBrowser*>(browserObject);
    auto* matrix = dynamic_cast<NSMatrix*>(matrixObject);
    if (!browser || !matrix)
        return;
    Ref<QLDataSource> dataSource = inspectedDataSource();
    if (dataSource) {
        fillMatrixAtColumnInBrowserWithDataSource(*matrix, column, *browser, *dataSource);
        return;
    }
    // The default tags form one flat column of leaves, so deeper columns stay empty.
    if (column > 0)
        return;
    Ref<NSFont> font = helvetica("Helvetica");
    for (const DefaultTag& tag : defaultTags())
        addRow(*matrix, *NSString::stringWithUTF8String(tag.row), true, font);
}

void QLTableTool::fillMatrixAtColumnInBrowserWithDataSource(NSMatrix& matrix, int column, const NSBrowser& browser,
                                                            const QLDataSource& dataSource) const
{
    Ref<NSString> path = ql::keyPathToColumn(browser, column);
    Ref<NSString> entity = dataSource.entityNameForKeyChain(*path);
    // A path that leads to no entity leaves the column without rows.
    if (!entity)
        return;
    // The first column gets the aggregates without a test; a deeper one must have been opened
    // through a to-many relationship.
    bool aggregates = column == 0;
    if (!aggregates) {
        // The relationship that opened this column belongs to the entity one column to the left.
        // For the path "customer.orders", "orders" is looked up in the entity that "customer"
        // leads to, and the aggregates appear if it is to-many.
        Ref<NSString> previousEntity = dataSource.entityNameForKeyChain(*ql::keyPathToColumn(browser, column - 1));
        Ref<QLRelationship> relationship =
            previousEntity ? dataSource.relationshipNamedForEntityNamed(*lastComponent(*path), *previousEntity) : nullptr;
        aggregates = relationship && relationship->isToMany();
    }
    Ref<NSArray> keyPathEntities = dataSource.entityKeyPathEntityNames();
    Ref<NSArray> relationships = dataSource.relationshipsForEntityNamed(*entity);
    if (!relationships)
        relationships = NSArray::array();
    // Both lists hold plain pointers into the relationships array, which owns the objects; it must
    // stay alive and unchanged until the last row is added.
    std::vector<QLRelationship*> onKeyPath;
    std::vector<QLRelationship*> others;
    for (const Ref<NSObject>& object : *relationships) {
        auto* relationship = dynamic_cast<QLRelationship*>(object.get());
        // Names are dereferenced further down, so a relationship without one is dropped here.
        if (!relationship || !relationship->name())
            continue;
        bool named = keyPathEntities && keyPathEntities->containsObject(relationship->name().get());
        (named ? onKeyPath : others).push_back(relationship);
    }
    Ref<NSFont> plain = helvetica("Helvetica");
    Ref<NSFont> oblique = helvetica("Helvetica-Oblique");
    Ref<NSFont> bold = helvetica("Helvetica-Bold");
    // Names the data source confirms through this query are set oblique, the others upright. The
    // lambda refers to locals of this call and must not outlive it.
    auto fontFor = [&](const NSObject& item) {
        return dataSource.hasAttributeNameOrRelationshipForEntityNamed(item, *entity) ? oblique : plain;
    };
    // The column's order is fixed by these loops: relationships named among the key path entities
    // in bold, then attributes, then the other relationships, then aggregates. Within a group the
    // data source's own order stays.
    for (QLRelationship* relationship : onKeyPath)
        addRow(matrix, *relationship->name(), false, bold, relationship->isToMany());
    if (Ref<NSArray> attributes = dataSource.attributeNamesForEntityNamed(*entity)) {
        for (const Ref<NSObject>& object : *attributes) {
            if (auto name = ref_cast<NSString>(object))
                addRow(matrix, *name, true, fontFor(*name));
        }
    }
    for (QLRelationship* relationship : others)
        addRow(matrix, *relationship->name(), false, fontFor(*relationship), relationship->isToMany());
    if (!aggregates)
        return;
    // Aggregates are not leaves, so a further column can open behind them as behind a
    // relationship.
    for (const char* name : aggregateNames())
        addRow(matrix, *NSString::stringWithUTF8String(name), false, bold);
}

Ref<NSString> QLTableTool::tagStringForSelectedCell()
{
    NSBrowser* browser = attributesBrowser();
    if (!browser)
        return nullptr;
    if (inspectedDataSource()) {
        Ref<NSString> path = ql::keyPath(*browser);
        // An empty path means that no row is selected. Otherwise the path is wrapped in "@" signs:
        // "customer.name" becomes "@customer.name@".
        if (!path || path->length() == 0)
            return nullptr;
        return NSString::stringWithUTF8String("@" + std::string(path->UTF8String()) + "@");
    }
    // A default tag can differ from its row's title, so it is looked up by row number and not
    // built from the text: row 8, "Row", gives "@Row@". A negative row or one past the list gives
    // null.
    int row = browser->selectedRowInColumn(browser->lastColumn());
    if (row < 0 || static_cast<std::size_t>(row) >= defaultTags().size())
        return nullptr;
    return NSString::stringWithUTF8String(defaultTags()[static_cast<std::size_t>(row)].tag);
}

Ref<NSString> QLTableTool::dragImageStringForBrowser(NSObject*)
{
    // The drag image and the dropped data come from the same method, so the user sees the very
    // text that will be inserted.
    return tagStringForSelectedCell();
}

Ref<NSString> QLTableTool::dragDataStringForBrowser(NSObject*)
{
    return tagStringForSelectedCell();
}

Ref<NSFont> QLTableTool::dragImageFontForBrowser(NSObject*)
{
    return QLTextTool::defaultFont();
}

Ref<NSString> QLTableTool::dragPasteboardTypeForBrowser(NSObject*)
{
    // A pasteboard type of its own lets a drop target tell a substitution tag from ordinary text.
    return NSString::stringWithUTF8String(QuilloraSubstitutionTagPboardType);
}

bool QLTableTool::allowDragForSelectedCellForBrowser(NSObject*)
{
    return true;
}
