/*
 * Fills the browser of a table group's tables and carries out the actions that change the group.
 * The actions find their group through inspectedTableGroup, and browser messages turn selected
 * rows into a table through selectedTable. New tables get a data source from a panel, a free name
 * from uniqueTableName and their rows from newTable, then join the group. Adding, pasting,
 * removing and reordering run inside named undo groups, while switching the main table is kept out
 * of undo. Changes end in redisplay, and resetGroupInspector later brings the browser back in line
 * with the main table.
 */
#include "designer/tools/QLTableGroupTool.h"

#include "designer/data/DetailDataSourcePanel.h"
#include "designer/data/EntityFromModelPanel.h"
#include "designer/data/QLDataSourcePanel.h"
#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLTable+Tools.h"
#include "designer/tools/QLTableGroup+Tools.h"
#include "designer/tools/QLTableTool.h"
#include "designer/widgets/NSBrowser+Quillora.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/report/QLRelationship.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBrowserCell.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"

#include <set>
#include <string>

namespace {

const char* const s_addTableTitle = "Add Table to Table Group";

// The group the inspector shows and the actions change: the main view's selected (or
// super-selected) shape, when it is a table group.
QLTableGroup* inspectedTableGroup()
{
    // Nil without a main view, without a selection or for another kind of shape, so callers test
    // the answer before they use it.
    DrawView* view = DrawView::mainDrawView();
    return dynamic_cast<QLTableGroup*>(view ? view->selectedOrSuperSelectedShape() : nullptr);
}

bool isAccessoryInspector(NSObject* inspectorView)
{
    // The first test keeps a nil view from matching when there is no accessory inspector either.
    QLInspectorView* accessory = QLTableTool::sharedInstance()->accessoryInspector();
    return inspectorView && inspectorView == static_cast<NSObject*>(accessory);
}

// The windows are updated, and so this inspector, while a row of the browser is pressed or slid;
// rebuilding the columns then would pull the matrix from under its own tracking.
bool browserTracksMouse(const NSBrowser& browser)
{
    // The current event stays the last one handled, so its type tells whether a press or drag is
    // going on; a mouse-up does not count, and a rebuild may follow it. The windows are compared,
    // not the browser's area: a press anywhere in the browser's window holds the rebuild back.
    NSEvent* event = NSApp ? NSApp->currentEvent().get() : nullptr;
    if (!event || (event->type() != NSLeftMouseDown && event->type() != NSLeftMouseDragged))
        return false;
    return browser.window() && event->windowNumber() == browser.window()->windowNumber();
}

Ref<QLDataSource> dataSourceOfTable(const QLTable& table)
{
    return ref_cast<QLDataSource>(table.dataSource());
}

// Goes through the arrays of all entries in the group's table dictionary, not just one list of
// peers, so a name used under one parent is also taken under another. Unnamed tables add nothing.
// The casts rely on the dictionary holding arrays of tables.
void collectNames(const QLTableGroup& group, std::set<std::string>& names)
{
    for (const NSDictionary::Entry& entry : *group.tableDict()) {
        for (const Ref<NSObject>& object : static_cast<const NSArray&>(*entry.second)) {
            const Ref<NSString>& name = static_cast<const QLTable&>(*object).name();
            if (name)
                names.insert(name->UTF8String());
        }
    }
}

// A new table with one details row under the grouping key, sized to the group. Built without
// recording: the group's addition is the undo step.
Ref<QLTable> newTable(const QLTableGroup& group, Ref<QLDataSource> dataSource, const NSString& name,
                      Ref<NSString> groupingKey, bool structured)
{
    QLUndoRegistrationDisabled undoDisabled;
    Ref<QLTable> table = make<QLTable>();
    table->setName(NSString::stringWithString(name));
    table->setDataSource(std::move(dataSource));
    table->setTableRowsDefaultToStructured(structured);
    table->setBoundsInParentCoords(group.bounds());
    Ref<QLTableRow> details = make<QLTableRow>();
    details->setStructured(structured);
    // Header and summary are nil, so the grouping starts with the details row alone. Both callers
    // pass the data source's entity name as the key.
    ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, std::move(groupingKey), 0, nullptr, details, nullptr);
    return table;
}

// The objects the relationship leads to from each object of the master's.
Ref<QLDataSource> detailDataSource(const Ref<QLDataSource>& master, const Ref<QLRelationship>& relationship)
{
    // The class is found by name at run time, so its setters are reached by selector. If it is not
    // there the answer is nil, and the caller stops before it has changed the group.
    Class* record = NSClassFromString("QLDetailDataSource");
    Ref<QLDataSource> detail = record ? ref_cast<QLDataSource>(record->createInstance()) : nullptr;
    if (!detail)
        return nullptr;
    detail->performSelector(SEL("setDataSource:"), {Value::ofObject(master)});
    detail->performSelector(SEL("setRelationship:"), {Value::ofObject(relationship)});
    return detail;
}

// The first object of archived shapes when it is a table; nil for anything else, including
// bytes the archive reader refuses (classes it does not know, sizes beyond its caps).
Ref<QLTable> archivedTable(const NSData& data)
{
    Ref<NSObject> object;
    try {
        object = make<QLArchiver>()->readObjectFromData(data);
    } catch (const std::exception&) {
        return nullptr;
    }
    // An archive may hold a list or a single object. A list counts by its first object alone: a
    // text followed by a table gives nil, and so does an empty list.
    if (auto* list = dynamic_cast<NSArray*>(object.get()))
        object = list->count() > 0 ? list->objectAtIndex(0) : nullptr;
    return ref_cast<QLTable>(object);
}

} // namespace

QLTableGroupTool::QLTableGroupTool() = default;

QLTableGroupTool::~QLTableGroupTool()
{
    // Others may hold the browser too and keep it beyond this tool; without this it could go on
    // messaging a destroyed delegate.
    if (_tableBrowser)
        _tableBrowser->setDelegate(nullptr);
}

void QLTableGroupTool::setUpClass(Class& record)
{
    // These strings are the names by which buttons, menus and the browser reach the methods;
    // renaming one here cuts off its senders, such as the double action set in
    // inspectorForInspectorView.
    record.addMethod("addTable:", &QLTableGroupTool::addTable);
    record.addMethod("addChildTable:", &QLTableGroupTool::addChildTable);
    record.addMethod("addPeerTable:", &QLTableGroupTool::addPeerTable);
    record.addMethod("removeTable:", &QLTableGroupTool::removeTable);
    record.addMethod("pasteTable:", &QLTableGroupTool::pasteTable);
    record.addMethod("setMainTableFromContextMenu:", &QLTableGroupTool::setMainTableFromContextMenu);
    record.addMethod("browserDidChangeSelection:", &QLTableGroupTool::browserDidChangeSelection);
    record.addMethod("browserDidReceiveDoubleClick:", &QLTableGroupTool::browserDidReceiveDoubleClick);
    record.addMethod("browser:didSlideRow:column:toRow:", &QLTableGroupTool::browserDidSlideRowColumnToRow);
    record.addMethod("browser:createRowsForColumn:inMatrix:", &QLTableGroupTool::browserCreateRowsForColumnInMatrix);
    // Connecting the outlet by this name runs setTableBrowser, which also makes this tool the
    // browser's delegate.
    record.addProperty("_tableBrowser", &QLTableGroupTool::tableBrowser, &QLTableGroupTool::setTableBrowser);
}

Ref<QLTableGroupTool> QLTableGroupTool::sharedInstance()
{
    return ql::sharedInstance<QLTableGroupTool>();
}

Class* QLTableGroupTool::shapeClass() const
{
    return QLTableGroup::staticClass();
}

void QLTableGroupTool::setTableBrowser(Ref<NSBrowser> browser)
{
    // The old browser is let go before it is replaced. Setting the same browser again clears its
    // delegate and then restores it; setting nil just disconnects.
    if (_tableBrowser)
        _tableBrowser->setDelegate(nullptr);
    _tableBrowser = std::move(browser);
    if (_tableBrowser)
        _tableBrowser->setDelegate(this);
}

QLTableGroup* QLTableGroupTool::lastTableGroup() const
{
    // The weak pointer is asked before the plain one is handed out, so a group that has been freed
    // is never returned, and a new group at the same address is not taken for the old one.
    return _lastTableGroupLifetime.expired() ? nullptr : _lastTableGroup;
}

Ref<NSString> QLTableGroupTool::uniqueTableName(const QLTableGroup& group, const NSString* entityName)
{
    // A nil entity name counts as an empty one: the first such table gets the empty name if it is
    // free, the next ones "2", "3" and so on.
    std::string name = entityName ? entityName->UTF8String() : "";
    std::set<std::string> taken;
    collectNames(group, taken);
    if (!taken.count(name))
        return NSString::stringWithUTF8String(name);
    // With Employee and Employee3 taken, Employee is refused and Employee2 is returned, so gaps
    // are filled. The loop ends because the set of taken names is finite.
    for (int number = 2;; ++number) {
        std::string candidate = name + std::to_string(number);
        if (!taken.count(candidate))
            return NSString::stringWithUTF8String(candidate);
    }
}

// ---------------------------------------------------------------------------------------------
// The inspector

Ref<NSObject> QLTableGroupTool::inspectorForInspectorView(NSObject* inspectorView)
{
    if (!isAccessoryInspector(inspectorView))
        return Tool::inspectorForInspectorView(inspectorView);
    // Tool's version is named outright: this class's own shapeInspector answers with the table
    // tool's master inspector, not with the group inspector wanted here. The double action is set
    // afterwards, so a browser connected during this call gets it too.
    Ref<NSObject> inspector = Tool::shapeInspector();
    if (_tableBrowser)
        _tableBrowser->setDoubleAction(SEL("browserDidReceiveDoubleClick:"));
    return inspector;
}

Ref<NSObject> QLTableGroupTool::shapeInspector()
{
    Ref<QLTableTool> tableTool = QLTableTool::sharedInstance();
    // The double action the attributes browser has now is read first and passed along with this
    // tool; without that browser an empty selector goes instead.
    NSBrowser* attributes = tableTool->attributesBrowser();
    SEL doubleAction = attributes ? attributes->doubleAction() : SEL();
    return tableTool->showMasterInspectorForTool(*this, SEL(), doubleAction);
}

void QLTableGroupTool::resetInspector(NSObject* inspectorView)
{
    // This case has to return. The master's reset below leads back here with the accessory view,
    // and going on from there would start the master's reset again.
    if (isAccessoryInspector(inspectorView)) {
        resetGroupInspector();
        return;
    }
    // The master refreshes its accessory view, which shows this tool's inspector.
    shapeInspector();
    QLTableTool::sharedInstance()->resetInspector(inspectorView);
}

void QLTableGroupTool::resetGroupInspector()
{
    // With no group, no browser or a press under way the browser is left as it is; a later reset
    // catches up.
    QLTableGroup* group = inspectedTableGroup();
    if (!group || !_tableBrowser || browserTracksMouse(*_tableBrowser))
        return;
    Ref<NSString> path = ql::mainTablePath(*group);
    // Same group and same selected path: the tree is only reloaded in place, which keeps the
    // selection and the scroll position. If either differs, the columns are built again from the
    // first.
    if (group == lastTableGroup() && path->isEqual(browserPath(*_tableBrowser).get())) {
        ql::reloadPreservingSelectedIndexesAndVisibleRect(*_tableBrowser);
        return;
    }
    // Column by column from the left, since the rows of a column depend on the selection in the
    // one before it. An index path of 1, 0 selects the second top-level table, then its first
    // child.
    _tableBrowser->loadColumnZero();
    Ref<NSArray> indexes = ql::mainTableIndexPath(*group);
    for (NSUInteger column = 0; column < indexes->count(); ++column)
        _tableBrowser->selectRowInColumn(static_cast<NSNumber&>(*indexes->objectAtIndex(column)).intValue(),
                                         static_cast<int>(column));
    // Recorded after the columns are built, together with the lifetime that lastTableGroup checks.
    _lastTableGroup = group;
    _lastTableGroupLifetime = group->lifetime();
}

Ref<NSString> QLTableGroupTool::browserPath(const NSBrowser& browser) const
{
    std::string path;
    // Ends at the first column without a selected cell, so the path covers just the unbroken
    // selection from the left. resetGroupInspector compares it with mainTablePath, so both must
    // build their parts the same way.
    for (int column = 0; column <= browser.lastColumn(); ++column) {
        NSCell* cell = browser.selectedCellInColumn(column);
        if (!cell)
            break;
        path += ql::tablePathComponent(cell->stringValue().get())->UTF8String();
    }
    return NSString::stringWithUTF8String(path);
}

QLTable* QLTableGroupTool::selectedTable(const QLTableGroup& group, const NSBrowser& browser, int column) const
{
    // With rows 1 and 0 selected in the first two columns and none in the third, the walk takes
    // the second top-level table, then its first child, then stops and returns that child. It also
    // stops at a row past the end of its list, which a browser not yet reloaded may still show.
    // Nil means nothing is selected in the first column.
    int last = column < 0 ? browser.lastColumn() : column;
    Ref<NSMutableArray> list = group.tableArrayForTable(nullptr);
    QLTable* table = nullptr;
    for (int index = 0; index <= last && list; ++index) {
        int row = browser.selectedRowInColumn(index);
        if (row < 0 || static_cast<NSUInteger>(row) >= list->count())
            break;
        table = static_cast<QLTable*>(list->objectAtIndex(static_cast<NSUInteger>(row)).get());
        list = group.detailTablesOfTable(*table);
    }
    return table;
}

void QLTableGroupTool::browserCreateRowsForColumnInMatrix(NSObject* browserObject, int column, NSObject* matrixObject)
{
    auto* browser = dynamic_cast<NSBrowser*>(browserObject);
    auto* matrix = dynamic_cast<NSMatrix*>(matrixObject);
    QLTableGroup* group = inspectedTableGroup();
    if (!browser || !matrix || !group)
        return;
    Ref<NSMutableArray> tables;
    // The first column lists the top-level tables; a later one lists the children of the table
    // selected in the column to its left. Without such a table the column stays empty.
    if (column == 0) {
        tables = group->tableArrayForTable(nullptr);
    } else if (QLTable* parent = selectedTable(*group, *browser, column - 1)) {
        tables = group->detailTablesOfTable(*parent);
    }
    if (!tables)
        return;
    // Rows are added in the order of the group's array, because selectedTable and the reordering
    // use a row number as an index into that array. Filtering or sorting here would make them
    // reach the wrong table.
    for (const Ref<NSObject>& object : *tables) {
        auto& table = static_cast<QLTable&>(*object);
        matrix->addRow();
        NSCell* cell = matrix->cellAtRowColumn(matrix->numberOfRows() - 1, 0);
        cell->setStringValue(table.name() ? *table.name() : *NSString::string());
        if (auto* browserCell = dynamic_cast<NSBrowserCell*>(cell)) {
            Ref<NSMutableArray> children = group->detailTablesOfTable(table);
            // A table without children, whether its list is nil or empty, is a leaf and opens no
            // further column.
            browserCell->setLeaf(!children || children->count() == 0);
            // Title and leaf state are both set by now, so the browser need not ask for this cell
            // again before showing it.
            browserCell->setLoaded(true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Choosing, editing and reordering tables

void QLTableGroupTool::browserDidChangeSelection(NSObject* browserObject)
{
    auto* browser = dynamic_cast<NSBrowser*>(browserObject);
    QLTableGroup* group = inspectedTableGroup();
    QLTable* table = group && browser ? selectedTable(*group, *browser) : nullptr;
    // Picking the table already shown ends here, without a redraw.
    if (!table || table == group->mainTable())
        return;
    {
        // Which table shows is the user's view of the group, not an edit.
        QLUndoRegistrationDisabled undoDisabled;
        group->setMainTable(table);
    }
    redisplay(*group);
}

void QLTableGroupTool::browserDidReceiveDoubleClick(NSObject* browserObject)
{
    auto* browser = dynamic_cast<NSBrowser*>(browserObject);
    QLTableGroup* group = inspectedTableGroup();
    QLTable* table = group && browser ? selectedTable(*group, *browser) : nullptr;
    DrawView* view = DrawView::mainDrawView();
    if (!table || !view)
        return;
    // After the click's own event is done with, so the inspector is not rebuilt under it.
    NSRunLoop::currentRunLoop()->performSelectorAfterDelay(SEL("superSelectShape:"), Ref<NSObject>(view), Ref<NSObject>(table), 0);
}

void QLTableGroupTool::browserDidSlideRowColumnToRow(NSObject* browserObject, int row, int column, int newRow)
{
    auto* browser = dynamic_cast<NSBrowser*>(browserObject);
    QLTableGroup* group = inspectedTableGroup();
    if (!browser || !group)
        return;
    // Top-level tables belong to the group itself, the others to the table selected in the column
    // to the left. If that selection leads nowhere, the order stays as it is.
    NSObject* parent = column == 0 ? static_cast<NSObject*>(group) : selectedTable(*group, *browser, column - 1);
    if (!parent)
        return;
    // The row goes in front of the row it was dropped on.
    int to = newRow > row ? newRow - 1 : newRow;
    {
        QLUndoGroup undoGroup("Reorder Tables in Table Group");
        // The target counts positions after the row has been taken out. Row 0 dropped on row 2
        // goes to 1, because its removal moves the later rows up; row 3 dropped on row 1 goes to 1
        // unchanged.
        ql::moveTableAtIndexToIndexForTableParent(*group, row, to, parent);
    }
    // The column is reloaded before the selection, so the row number meets the new order. The
    // selection is then handled like a click, which makes the moved table the main one.
    browser->reloadColumn(column);
    browser->selectRowInColumn(to, column);
    browserDidChangeSelection(browser);
}

void QLTableGroupTool::setMainTableFromContextMenu(NSObject*)
{
    QLTableGroup* group = inspectedTableGroup();
    Ref<NSMutableArray> topLevel = group ? group->tableArrayForTable(nullptr) : nullptr;
    if (!topLevel || topLevel->count() == 0)
        return;
    {
        QLUndoRegistrationDisabled undoDisabled;
        // Shows the first top-level table again, however deep in the tree the present main table
        // is.
        group->setMainTable(static_cast<QLTable*>(topLevel->objectAtIndex(0).get()));
    }
    redisplay(*group);
}

// ---------------------------------------------------------------------------------------------
// Adding, pasting and removing tables

void QLTableGroupTool::addTable(NSObject*)
{
    // The answers follow the button order: the first is the default return, the second the
    // alternate one. Cancel matches neither test below and changes nothing.
    int answer = NSRunAlertPanel("Add Table", "Should new table be a child or peer table?", "Peer", "Child", "Cancel");
    if (answer == NSAlertDefaultReturn)
        addPeerTable(nullptr);
    else if (answer == NSAlertAlternateReturn)
        addChildTable(nullptr);
}

void QLTableGroupTool::addChildTable(NSObject*)
{
    QLTableGroup* group = inspectedTableGroup();
    if (group && group->mainTable())
        addChildTableToTableAfterTable(group->mainTable(), nullptr);
}

void QLTableGroupTool::addChildTableToTableAfterTable(QLTable* parent, QLTable* after)
{
    // Held because the panel below runs its own event loop, in which the selection may change; the
    // new table still goes to the group the action began with.
    Ref<QLTableGroup> group(inspectedTableGroup());
    Ref<QLDataSource> parentSource = parent ? dataSourceOfTable(*parent) : nullptr;
    // A child's rows come over a relationship of the parent's data source, so without that source
    // there is nothing to choose from.
    if (!group || !parentSource) {
        NSBeep();
        return;
    }
    Ref<DetailDataSourcePanel> panel = make<DetailDataSourcePanel>();
    if (panel->runModalWithDataSource(*parentSource) != NSRunStoppedResponse)
        return;
    Ref<QLRelationship> relationship = panel->relationship();
    if (!relationship)
        return;
    Ref<QLDataSource> detail = detailDataSource(parentSource, relationship);
    if (!detail)
        return;
    Ref<NSString> entity = detail->entityName();
    // The table is named after the entity the relationship leads to, so a relationship from
    // Department to Employee gives Employee, or Employee2 if that is taken.
    Ref<QLTable> table = newTable(*group, detail, *uniqueTableName(*group, relationship->destinationEntityName().get()), entity,
                                  panel->tableRowsDefaultToStructured());
    {
        QLUndoGroup undoGroup(s_addTableTitle);
        group->addChildTableToTableAfterTable(table, parent, after);
    }
    redisplay(*group);
}

void QLTableGroupTool::addPeerTable(NSObject*)
{
    Ref<QLTableGroup> group(inspectedTableGroup());
    QLTable* main = group ? group->mainTable() : nullptr;
    if (!main)
        return;
    // Peers of a child table share its parent, so the new one also needs a relationship of that
    // parent and takes the route of a child table, placed after the main table.
    if (QLTable* parent = group->parentOfTable(main)) {
        addChildTableToTableAfterTable(parent, main);
        return;
    }
    Ref<QLDataSource> mainSource = dataSourceOfTable(*main);
    // Nil unless the main table's data comes from a model; the panel then opens without a model
    // path.
    auto* model = dynamic_cast<QLEOFDataSource*>(mainSource.get());
    Ref<NSString> entityName = mainSource ? mainSource->entityName() : nullptr;
    Ref<QLDataSourcePanel> panel = make<QLDataSourcePanel>();
    if (panel->runModalWithModelPathEntityName(model ? model->modelPath().get() : nullptr, entityName.get()) != NSRunStoppedResponse)
        return;
    // Any type but 0 takes the entity name typed in the panel and needs no model. Type 0 goes on
    // to the model path and a second panel that picks the entity.
    if (panel->selectedDataSourceType() != 0) {
        Ref<NSString> typed = panel->entityName();
        if (!typed || typed->length() == 0)
            return;
        Ref<QLDataSource> dataSource = make<QLDataSource>();
        dataSource->setEntityName(typed);
        addPeerTableWithDataSourceTableRowsDefaultToStructuredAfterTable(dataSource.get(), panel->tableRowsDefaultToStructured(), main);
        return;
    }
    Ref<NSString> modelPath = panel->modelPath();
    if (!modelPath || modelPath->length() == 0)
        return;
    Ref<EntityFromModelPanel> entities = make<EntityFromModelPanel>();
    if (entities->runModalWithModelPathAtPoint(*modelPath, NSZeroPoint) != NSRunStoppedResponse)
        return;
    Ref<QLEOFDataSource> dataSource = entities->dataSource();
    if (!dataSource)
        return;
    QLUndoGroup undoGroup(s_addTableTitle);
    addPeerTableWithDataSourceTableRowsDefaultToStructuredAfterTable(dataSource.get(), entities->tableRowsDefaultToStructured(), main);
}

void QLTableGroupTool::addPeerTableWithDataSourceTableRowsDefaultToStructuredAfterTable(QLDataSource* dataSource,
                                                                                      bool structured, QLTable* after)
{
    // The group is looked up again because this method can also be called on its own, without
    // addPeerTable.
    Ref<QLTableGroup> group(inspectedTableGroup());
    if (!group || !dataSource)
        return;
    Ref<NSString> entity = dataSource->entityName();
    Ref<QLTable> table = newTable(*group, Ref<QLDataSource>(dataSource), *uniqueTableName(*group, entity.get()), entity, structured);
    {
        QLUndoGroup undoGroup(s_addTableTitle);
        group->addPeerTableAfterTable(table, after);
    }
    redisplay(*group);
}

void QLTableGroupTool::pasteTable(NSObject*)
{
    Ref<QLTableGroup> group(inspectedTableGroup());
    Ref<NSData> data = NSPasteboard::generalPasteboard()->dataForType(DrawPboardType);
    Ref<QLTable> table = group && data ? archivedTable(*data) : nullptr;
    if (!table) {
        NSBeep();
        return;
    }
    {
        QLUndoRegistrationDisabled undoDisabled;
        // Named before it is added: once in the group, its own name would count as taken, and a
        // pasted Orders would become Orders2 even with no other Orders there. The table is not yet
        // in the group, so the renaming needs no undo step.
        table->setName(uniqueTableName(*group, table->name().get()));
    }
    Ref<NSMutableArray> topLevel = group->tableArrayForTable(nullptr);
    // With no top-level table, last is nil and the pasted one has nothing to follow.
    QLTable* last = topLevel && topLevel->count() > 0 ? static_cast<QLTable*>(topLevel->lastObject().get()) : nullptr;
    {
        QLUndoGroup undoGroup("Paste Table into Table Group");
        group->addPeerTableAfterTable(table, last);
    }
    redisplay(*group);
}

void QLTableGroupTool::removeTable(NSObject*)
{
    Ref<QLTableGroup> group(inspectedTableGroup());
    if (!group || !group->mainTable())
        return;
    {
        QLUndoGroup undoGroup("Remove Table from Table Group");
        // The reference made here keeps the main table alive while the group lets go of it.
        group->removeTable(Ref<QLTable>(group->mainTable()));
    }
    redisplay(*group);
}

void QLTableGroupTool::redisplay(QLTableGroup& group) const
{
    // The attributes above list the main table's data: the master's own refresh leaves its
    // browser alone during a click in the panel, which these changes come from.
    if (NSBrowser* attributes = QLTableTool::sharedInstance()->attributesBrowser(); attributes && attributes->window())
        ql::reloadPreservingPathAndVisibleRect(*attributes);
    group.setNeedsDisplay(true);
    if (DrawView* view = DrawView::mainDrawView())
        view->setNeedsDisplay(true);
}
