/*
 * Lists the grouping keys of the inspected table and turns clicks, drops and slides into changes
 * to that table. No table is stored: each action asks for the inspected one again and does nothing
 * if there is none. The row number in the list is also the group index in the table, so the two
 * must keep the same order. resetInspector refills the list and the three switches from the table,
 * and adding or removing a key ends with it. Page-break and slide changes leave the list filled as
 * it is.
 */
#include "designer/inspectors/GroupInspector.h"

#include "designer/inspectors/InspectorControls.h"
#include "designer/inspectors/QLSlidingMatrix+GroupInspector.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLTable+Tools.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLSlidingMatrix.h"

#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLRelationship.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPanels.h"

using namespace ql::inspector;

namespace {

// Each row's image goes with a tag: "noBreak" with 0 and "break" with 1. changeOrder reads only
// the tag, so both are set together.
const char* const s_noBreak = "noBreak";
const char* const s_break = "break";

QLTable* inspectedTable()
{
    // Null when nothing is inspected or the shape is not a table.
    return dynamic_cast<QLTable*>(inspectedShape());
}

QLDataSource* dataSourceOf(const QLTable& table)
{
    return dynamic_cast<QLDataSource*>(table.dataSource().get());
}

// Whether any step of the key path is a to-many relationship: "a.b.c" is checked at a, a.b and
// a.b.c, each from the entity the step before reached.
bool reachesToMany(const QLDataSource& source, const NSString& keyPath)
{
    Ref<NSString> entity = source.entityName();
    Ref<NSArray> steps = keyPath.componentsSeparatedByString(*NSString::stringWithUTF8String("."));
    for (const Ref<NSObject>& step : *steps) {
        if (!entity)
            return false;
        Ref<QLRelationship> relationship = source.relationshipNamedForEntityNamed(static_cast<const NSString&>(*step), *entity);
        // A step that is no relationship ends the search. For "customer.name", with customer
        // to-one and name an attribute, the first step moves on to the customer's entity and the
        // second returns false.
        if (!relationship)
            return false;
        if (relationship->isToMany())
            return true;
        entity = relationship->destinationEntityName();
    }
    return false;
}

const char* const s_invalidGroupingMessage =
    "It is not possible to group objects by a To-Many relationship. If you need to report on the objects in this "
    "relationship, please re-create this table and select this relationship as a flattened relationship in the "
    "Entity Selection Panel (the next release will allow you to do this from here).";

} // namespace

GroupInspector::GroupInspector() = default;

GroupInspector::~GroupInspector() = default;

void GroupInspector::setUpClass(Class& record)
{
    record.addMethod("inspectorForInspectorView:", &GroupInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &GroupInspector::resetInspector);
    record.addMethod("addPath", &GroupInspector::addPath);
    record.addMethod("acceptKey:atPoint:", &GroupInspector::acceptKeyAtPoint);
    record.addMethod("slidingMatrix:didSlideFromRow:toRow:", &GroupInspector::slidingMatrixDidSlideFromRowToRow);
    record.addMethod("addGrouping:", &GroupInspector::addGrouping);
    record.addMethod("removeGrouping:", &GroupInspector::removeGrouping);
    record.addMethod("changeOrder:", &GroupInspector::changeOrder);
    record.addMethod("takeShowHeaderFromControl:", &GroupInspector::takeShowHeaderFromControl);
    record.addMethod("takeShowDetailsFromControl:", &GroupInspector::takeShowDetailsFromControl);
    record.addMethod("takeShowSummaryFromControl:", &GroupInspector::takeShowSummaryFromControl);
}

void GroupInspector::buildInterface(NSObject& owner)
{
    auto& inspector = dynamic_cast<GroupInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 264, 184), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    addLabel(view, NSMakeRect(8, 164, 248, 16), "Grouping (outermost first)");
    // Rows start out without a break; resetInspector marks the one that has it.
    inspector._groupMatrix = ql::addKeyList(view, NSMakeRect(8, 62, 248, 100), inspector, s_noBreak);
    // A click on a key shows its parts.
    inspector._groupMatrix->setAction(SEL("resetInspector:"));
    addButton(view, NSMakeRect(8, 32, 120, 24), "Add", &inspector, "addGrouping:");
    addButton(view, NSMakeRect(136, 32, 120, 24), "Remove", &inspector, "removeGrouping:");
    inspector._showHeaderSwitch = addSwitch(view, NSMakeRect(8, 8, 80, 18), "Header", &inspector, "takeShowHeaderFromControl:");
    inspector._showDetailsSwitch = addSwitch(view, NSMakeRect(92, 8, 80, 18), "Details", &inspector, "takeShowDetailsFromControl:");
    inspector._showSummarySwitch = addSwitch(view, NSMakeRect(176, 8, 84, 18), "Summary", &inspector, "takeShowSummaryFromControl:");
    // Only the content view is kept, and the panel was just a frame to build it in. Setting it
    // also tells loadInterface that the work is done.
    inspector._groupInspectorView = ql::takeContentView(*panel);
}

void GroupInspector::loadInterface()
{
    if (!_groupInspectorView)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("GroupInspector"), this);
}

Ref<NSObject> GroupInspector::inspectorForInspectorView(NSObject*)
{
    loadInterface();
    return _groupInspectorView;
}

void GroupInspector::resetInspector(NSObject*)
{
    // The list and switches used below exist only after loading, and this may be the first call.
    loadInterface();
    QLTable* table = inspectedTable();
    Ref<NSArray> keys = table ? Ref<NSArray>(table->groupingKeys()) : NSArray::array();
    // Refilling gives every row the no-break image, so the page-break mark has to be put on
    // afterwards. Without a table the list becomes empty.
    ql::fillKeyList(*_groupMatrix, *keys, s_noBreak);
    QLDataSource* source = table ? dataSourceOf(*table) : nullptr;
    Ref<NSString> ownLevel = source ? source->entityKeyPath() : nullptr;
    for (int row = 0; row < _groupMatrix->numberOfRows(); ++row) {
        NSCell* cell = _groupMatrix->cellAtRowColumn(row, 0);
        // The key equal to the data source's own entity key path is set in bold. Without a data
        // source ownLevel is null and every key is plain.
        bool own = ownLevel && cell->stringValue()->isEqualToString(ownLevel.get());
        cell->setFont(NSFont::fontWithNameSize(*NSString::stringWithUTF8String(own ? "Helvetica-Bold" : "Helvetica"), 12));
    }
    if (table && table->hasPageBreak())
        ql::setRowImageAndTag(*_groupMatrix, table->pageBreakGroupIndex(), s_break, 1);
    int selected = _groupMatrix->selectedRow();
    bool shown = table && selected >= 0;
    NSButton* switches[] = {_showHeaderSwitch.get(), _showDetailsSwitch.get(), _showSummarySwitch.get()};
    // The test of shown comes first in each term, so the table is not asked when it is null or
    // when the selected row is -1. The order header, details, summary is that of the part numbers
    // 0, 1 and 2 in takeShowPart.
    bool states[] = {shown && table->showHeaderAtIndex(selected), shown && table->showDetailsAtIndex(selected),
                     shown && table->showSummaryAtIndex(selected)};
    for (int part = 0; part < 3; ++part) {
        switches[part]->setState(states[part] ? NSOnState : NSOffState);
        // With no level selected the switches are off and disabled, as they would have nothing to
        // act on.
        switches[part]->setEnabled(shown);
    }
}

void GroupInspector::addPath()
{
    addGrouping(nullptr);
}

void GroupInspector::acceptKeyAtPoint(NSObject*, NSPoint)
{
    addPath();
}

void GroupInspector::addGrouping(NSObject*)
{
    // The temporary reference lives until the call returns, so the bare pointer stays valid
    // throughout.
    addGroupingKeyPath(ql::attributesBrowserKeyPath().get());
}

void GroupInspector::addGroupingKeyPath(const NSString* keyPath)
{
    QLTable* table = inspectedTable();
    if (!table || !keyPath || keyPath->length() == 0)
        return;
    QLDataSource* source = dataSourceOf(*table);
    // The check needs the data source to look up relationships; a table without one takes any key
    // path. It runs before the undo group opens, so a refusal leaves no undo step.
    if (source && reachesToMany(*source, *keyPath)) {
        NSRunAlertPanel("Invalid Grouping", s_invalidGroupingMessage, "OK");
        return;
    }
    // A new level starts with a details row only, null being passed for header and summary. Its
    // structured setting follows the table's default and is made before the row goes in.
    Ref<QLTableRow> details = make<QLTableRow>();
    details->setStructured(table->tableRowsDefaultToStructured());
    {
        // The inner block closes the undo group before the list is refilled, so the group covers
        // the table change alone.
        QLUndoGroup group("Add Grouping");
        ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, NSString::stringWithString(*keyPath), 0, nullptr,
                                                             details, nullptr);
    }
    resetInspector(nullptr);
}

void GroupInspector::removeGrouping(NSObject*)
{
    QLTable* table = inspectedTable();
    NSCell* cell = _groupMatrix ? _groupMatrix->selectedCell() : nullptr;
    if (!table || !cell)
        return;
    // The key is removed by its text and not by its row. The text is passed as a string of its
    // own, apart from the cell that resetInspector is about to refill.
    ql::removeGroupingKey(*table, NSString::stringWithString(*cell->stringValue()));
    resetInspector(nullptr);
}

// Moves or clears the single page-break mark, in the list and in the table. With the mark on row 0
// and row 2 selected, row 0 goes back to tag 0, row 2 gets tag 1 and the table's index becomes 2.
// A second call on row 2 clears the mark and stores noPageBreak.
void GroupInspector::changeOrder(NSObject*)
{
    QLTable* table = inspectedTable();
    int selected = _groupMatrix ? _groupMatrix->selectedRow() : -1;
    NSCell* cell = selected >= 0 ? _groupMatrix->cellAtRowColumn(selected, 0) : nullptr;
    if (!table || !cell)
        return;
    // Opened after the checks, so a call without a table or a selected row makes no empty undo
    // group.
    QLUndoGroup group("Page Break Change");
    if (cell->tag() == 0) {
        // The old mark is looked up before the new one is set; afterwards two cells would have tag
        // 1 and the search could find the wrong one.
        if (NSCell* marked = _groupMatrix->cellWithTag(1)) {
            int row = -1, column = -1;
            if (_groupMatrix->getRowColumnOfCell(marked, row, column))
                ql::setRowImageAndTag(*_groupMatrix, row, s_noBreak, 0);
        }
        ql::setRowImageAndTag(*_groupMatrix, selected, s_break, 1);
        table->setPageBreakGroupIndex(selected);
    } else {
        ql::setRowImageAndTag(*_groupMatrix, selected, s_noBreak, 0);
        table->setPageBreakGroupIndex(QLTable::noPageBreak);
    }
    _groupMatrix->setNeedsDisplay(true);
}

// Part 0 is the header, 1 the details and 2 the summary. The new value is the state of the clicked
// switch, so a sender that is not a button is ignored, as is a click with no row selected.
void GroupInspector::takeShowPart(int part, NSObject* sender)
{
    QLTable* table = inspectedTable();
    auto* control = dynamic_cast<NSButton*>(sender);
    int selected = _groupMatrix ? _groupMatrix->selectedRow() : -1;
    if (!table || !control || selected < 0)
        return;
    ql::setShowGroupPartAtIndexToBOOLValueWithShapeForPart(*table, part, selected, control->state() == NSOnState, nullptr);
}

void GroupInspector::takeShowHeaderFromControl(NSObject* sender)
{
    takeShowPart(0, sender);
}

void GroupInspector::takeShowDetailsFromControl(NSObject* sender)
{
    takeShowPart(1, sender);
}

void GroupInspector::takeShowSummaryFromControl(NSObject* sender)
{
    takeShowPart(2, sender);
}

void GroupInspector::slidingMatrixDidSlideFromRowToRow(NSObject*, int from, int to)
{
    // Only the table's keys are moved here; the list is not refilled.
    if (QLTable* table = inspectedTable())
        ql::moveGroupingKeyFromIndexToIndex(*table, from, to);
}
