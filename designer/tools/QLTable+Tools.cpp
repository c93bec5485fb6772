/*
 * Edits a table's grouping keys, sort orderings and shown group parts, and answers mouse, menu and
 * drawing requests for it. An edit checks its arguments, changes the list held by the table and
 * records a message that reverses it; undo sends that message by selector to a function registered
 * here, which records its own inverse in turn. Edits that also touch rows switch undo registration
 * off meanwhile, so that only the one explicit inverse is kept. Mouse presses are tested against
 * the row's version name and structure box and then passed on to the split shape's handler, which
 * starts the bar drag.
 */
#include "designer/tools/QLTable+Tools.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/GraphicsStateScope.h"
#include "designer/editor/QLShape+PostScript.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLSplitShape+Tools.h"
#include "designer/tools/QLTableRow+Tools.h"
#include "designer/widgets/NSView+QLContextMenu.h"

#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMenu.h"

#include <algorithm>

namespace ql {

namespace {

// The selectors that are recorded as inverses. Registration takes its names from the same fields,
// because an inverse recorded under a name that is not in the method table could not be replayed.
// The number and order of the recorded values must match the parameters of the registered
// function.
struct TableToolSelectors {
    SEL insertGroupingKey {"insertGroupingKey:atIndex:withHeader:details:summary:"};
    SEL removeGroupingKey {"removeGroupingKey:"};
    SEL moveGroupingKey {"moveGroupingKeyFromIndex:toIndex:"};
    SEL removeSortOrdering {"removeSortOrdering:"};
    SEL restoreSortOrderings {"restoreSortOrderings:"};
    SEL moveSortOrdering {"moveSortOrderingFromIndex:toIndex:"};
    SEL flipSortOrder {"flipSortOrderAtIndex:"};
    SEL setShowGroupPart {"setShowGroupPart:atIndex:toBOOLValue:withShapeForPart:"};
};

const TableToolSelectors& selectors()
{
    static const TableToolSelectors instance;
    return instance;
}

// Indexed by part, in the order setShowFlag uses. The leading space belongs to the title: key
// "Region" and part 0 give "Region Header", the title under which the row is added and later found
// again.
const char* const s_partSuffixes[] = {" Header", " Details", " Summary"};
const char* const s_showTitles[] = {"Add Header", "Add Details", "Add Summary"};
const char* const s_hideTitles[] = {"Remove Header", "Remove Details", "Remove Summary"};

Ref<NSString> partTitle(const NSString& key, int part)
{
    return key.stringByAppendingString(*NSString::stringWithUTF8String(s_partSuffixes[part]));
}

bool isIndexOf(const NSArray& array, int index)
{
    return index >= 0 && static_cast<NSUInteger>(index) < array.count();
}

// Moves are given as lists reordered by dragging report them: the element at from goes in front of
// the element at to, or to the end when to is the count.
struct Move {
    int from;
    int to;
};

bool isMove(const NSArray& array, Move move)
{
    // Going in front of itself or of its next neighbour leaves an element where it is. In a list
    // of three, moving from 1 to 1 or 2 is refused, while 3 means the end and is accepted.
    return isIndexOf(array, move.from) && move.to >= 0 && static_cast<NSUInteger>(move.to) <= array.count()
        && move.to != move.from && move.to != move.from + 1;
}

// The move that puts the element back.
Move oppositeMove(Move move)
{
    // In A B C D, the move 0 to 3 gives B C A D. A now stands at 2 and belongs in front of the
    // element at 0, so the opposite is 2 to 0.
    if (move.to > move.from)
        return {move.to - 1, move.from};
    // In A B C D, the move 3 to 1 gives A D B C. The opposite is 1 to 4, because the elements from
    // the target onwards have shifted up by one.
    return {move.to, move.from + 1};
}

void moveObject(NSMutableArray& array, Move move)
{
    // The reference keeps the element alive between its removal from the array and its insertion.
    Ref<NSObject> moved = array.objectAtIndex(static_cast<NSUInteger>(move.from));
    array.removeObjectAtIndex(static_cast<NSUInteger>(move.from));
    // Removing the element shifts the later ones down by one, so a target behind it drops by one
    // too: moving 0 to 3 inserts at 2.
    int at = move.to > move.from ? move.to - 1 : move.to;
    array.insertObject(std::move(moved), static_cast<NSUInteger>(at));
}

void rowsChanged(QLTable& table)
{
    table.resetShowPartsArrays();
    table.groupingKeysChanged();
}

void setShowFlag(QLTable& table, int part, int index, bool show)
{
    // A part other than 0 or 1 counts as the summary, so the caller has to check the range first.
    if (part == 0)
        table.setShowHeaderAtIndex(show, index);
    else if (part == 1)
        table.setShowDetailsAtIndex(show, index);
    else
        table.setShowSummaryAtIndex(show, index);
}

// The inverse of a removal: the whole list as it was, so that undo puts every removed ordering
// back in its place even when one step removed several.
void restoreSortOrderings(QLTable& table, Ref<NSArray> orderings)
{
    // The current list is copied before it is replaced. As the inverse is this same function, undo
    // and redo swap whole lists back and forth.
    recordUndo(table, selectors().restoreSortOrderings, {Value::ofObject(NSArray::arrayWithArray(*table.sortOrderings()))});
    table.setSortOrderings(orderings ? orderings : NSArray::array());
    table.setNeedsDisplay(true);
}

Ref<QLShape> rowAtIndex(const QLTable& table, int index)
{
    const Ref<NSArray> children = table.children();
    if (index < 0 || static_cast<NSUInteger>(index) >= children->count())
        return nullptr;
    return static_ref_cast<QLShape>(children->objectAtIndex(static_cast<NSUInteger>(index)));
}

// The group draws the handles and marks of its tables and is resized in their place.
int tableHandleCount(QLTable& table)
{
    return isInTableGroup(table) ? 0 : 8;
}

void markTableGroup(QLTable& table, DrawView*)
{
    if (isInTableGroup(table))
        table.parent()->setNeedsDisplay(true);
}

Ref<NSMenu> menuOfRow(QLShape& row, NSEvent& event, DrawView& view)
{
    static const SEL selector("menuForEvent:inView:");
    // Rows are asked by selector, so a row whose class registers no menu method simply yields
    // null, as does an answer that is not a menu.
    if (!row.respondsToSelector(selector))
        return nullptr;
    Value menu = row.performSelector(selector, {Value::ofObject(Ref<NSObject>(&event)), Value::ofObject(Ref<NSObject>(&view))});
    return Ref<NSMenu>(dynamic_cast<NSMenu*>(menu.objectValue().get()));
}

void popUpVersionMenu(QLTable& table, int bar, QLShape& row, NSEvent& event, DrawView& view)
{
    // The row is super-selected before the checks, so this happens even when no menu can be shown.
    view.superSelectShape(&row);
    Ref<NSMenu> menu = menuOfRow(row, event, view);
    auto* tableRow = dynamic_cast<QLTableRow*>(&row);
    if (!menu || !tableRow || !tableRow->tableRowVersion())
        return;
    NSRect titleRect = table.convertRectToShape(table.resizeBarBoundsForChildAtIndex(bar), nullptr);
    popUpMenuInViewWithEventTitleTitleRect(*menu, view, event, *tableRow->tableRowVersion(), titleRect);
}

void toggleStructure(QLTable& table, QLShape& row)
{
    auto* tableRow = dynamic_cast<QLTableRow*>(&row);
    if (!tableRow)
        return;
    // Recorded, so that the change marks the document edited and can be taken back.
    QLUndoGroup group("Structure Change");
    EveryUndoStepKept everyStep;
    // No inverse is recorded explicitly here; the undo step consists of what the setter registers
    // while the two scopes above are alive.
    tableRow->setStructured(!tableRow->structured());
    table.setNeedsDisplay(true);
}

} // namespace

void registerTableToolMethods()
{
    Class* table = QLTable::staticClass();
    // Methods registered from these names also serve as recorded inverses; those registered under
    // literal names are never recorded here.
    const TableToolSelectors& names = selectors();
    table->addMethod("addGroupingKey:", &addGroupingKey);
    table->addMethod(names.insertGroupingKey.name().c_str(), &insertGroupingKeyAtIndexWithHeaderDetailsSummary);
    table->addMethod(names.removeGroupingKey.name().c_str(), &removeGroupingKey);
    table->addMethod(names.moveGroupingKey.name().c_str(), &moveGroupingKeyFromIndexToIndex);
    table->addMethod("addSortOrdering:", &addSortOrdering);
    table->addMethod(names.removeSortOrdering.name().c_str(), &removeSortOrdering);
    table->addMethod(names.restoreSortOrderings.name().c_str(), &restoreSortOrderings);
    table->addMethod(names.moveSortOrdering.name().c_str(), &moveSortOrderingFromIndexToIndex);
    table->addMethod(names.flipSortOrder.name().c_str(), &flipSortOrderAtIndex);
    table->addMethod(names.setShowGroupPart.name().c_str(), &setShowGroupPartAtIndexToBOOLValueWithShapeForPart);
    table->addMethod("mouseDown:", &tableMouseDown);
    table->addMethod("menuForEvent:inView:", &tableMenuForEventInView);
    table->addMethod("handleCount", &tableHandleCount);
    table->addMethod("didBecomeSuperSelectedShapeInView:", &markTableGroup);
    table->addMethod("willLoseSuperSelectionInView:", &markTableGroup);
    registerShapeDrawer(*table, &drawTableInView);
}

void addGroupingKey(QLTable& table, Ref<NSString> key)
{
    int end = static_cast<int>(table.groupingKeys()->count());
    insertGroupingKeyAtIndexWithHeaderDetailsSummary(table, std::move(key), end, nullptr, nullptr, nullptr);
}

// Also the inverse of removeGroupingKey, which passes in the rows it found, so that the same row
// objects come back.
void insertGroupingKeyAtIndexWithHeaderDetailsSummary(QLTable& table, Ref<NSString> key, int index,
                                                      Ref<QLShape> header, Ref<QLShape> details, Ref<QLShape> summary)
{
    if (!key)
        return;
    NSMutableArray& keys = *table.groupingKeys();
    // Its undo would remove the key that was there before.
    if (keys.containsObject(key.get()))
        return;
    // The show flags have room for so many levels; a template with more could not be read back.
    if (keys.count() >= static_cast<NSUInteger>(QLTable::maximumGroupingLevels)) {
        NSLogText("A table groups on at most 16 keys: the grouping key is not added");
        return;
    }
    {
        // Registration is off only inside this block. The inverse is recorded after it, since one
        // recorded while registration is off would be lost.
        QLUndoRegistrationDisabled disabled;
        // An index out of range is moved to the nearest end: in a list of three keys, 9 inserts at
        // 3 and -1 at 0.
        keys.insertObject(key, static_cast<NSUInteger>(std::clamp(index, 0, static_cast<int>(keys.count()))));
        const Ref<QLShape>* rows[] = {&header, &details, &summary};
        for (int part = 0; part < 3; ++part) {
            if (*rows[part])
                table.addChildWithTitle(*rows[part], partTitle(*key, part));
        }
        rowsChanged(table);
    }
    recordUndo(table, selectors().removeGroupingKey, {Value::ofObject(key)});
}

void removeGroupingKey(QLTable& table, Ref<NSString> key)
{
    if (!key)
        return;
    NSMutableArray& keys = *table.groupingKeys();
    NSUInteger index = keys.indexOfObject(key.get());
    if (index == NSNotFound)
        return;
    QLUndoGroup group("Remove Grouping");
    // Must come before the key is removed: the index and the three rows are read while the table
    // still has them. For "Region" at index 1 the record holds that key, 1, and the children
    // titled "Region Header", "Region Details" and "Region Summary".
    recordUndo(table, selectors().insertGroupingKey,
               {Value::ofObject(key), Value::ofInt(static_cast<int>(index)),
                Value::ofObject(table.childWithTitle(partTitle(*key, 0).get())),
                Value::ofObject(table.childWithTitle(partTitle(*key, 1).get())),
                Value::ofObject(table.childWithTitle(partTitle(*key, 2).get()))});
    QLUndoRegistrationDisabled disabled;
    keys.removeObjectAtIndex(index);
    rowsChanged(table);
}

// Its own inverse with other indexes: a move from 0 to 3 records one from 2 to 0, which undo sends
// back to this function.
void moveGroupingKeyFromIndexToIndex(QLTable& table, int from, int to)
{
    NSMutableArray& keys = *table.groupingKeys();
    Move move {from, to};
    if (!isMove(keys, move))
        return;
    {
        QLUndoRegistrationDisabled disabled;
        moveObject(keys, move);
        rowsChanged(table);
    }
    Move back = oppositeMove(move);
    QLUndoGroup group("Rearrange Groupings");
    recordUndo(table, selectors().moveGroupingKey, {Value::ofInt(back.from), Value::ofInt(back.to)});
}

void addSortOrdering(QLTable& table, Ref<QLSortOrdering> ordering)
{
    NSMutableArray& orderings = *table.sortOrderings();
    if (!ordering || orderings.containsObject(ordering.get()))
        return;
    if (orderings.count() >= QLSortOrdering::maximumOrderings) {
        NSLogText("A table sorts on at most 16 orderings: the sort ordering is not added");
        return;
    }
    QLUndoGroup group("Add Sort Order");
    // Undoing this runs removeSortOrdering, which records the complete list in turn, so a redo
    // puts the ordering back where it was.
    recordUndo(table, selectors().removeSortOrdering, {Value::ofObject(ordering)});
    orderings.addObject(ordering);
    table.setNeedsDisplay(true);
}

void removeSortOrdering(QLTable& table, Ref<QLSortOrdering> ordering)
{
    NSMutableArray& orderings = *table.sortOrderings();
    if (!ordering || !orderings.containsObject(ordering.get()))
        return;
    QLUndoGroup group("Remove Sort Order");
    // The record needs a copy, as the list itself is changed on the next line.
    recordUndo(table, selectors().restoreSortOrderings, {Value::ofObject(NSArray::arrayWithArray(orderings))});
    orderings.removeObjectAtIndex(orderings.indexOfObject(ordering.get()));
    table.setNeedsDisplay(true);
}

void moveSortOrderingFromIndexToIndex(QLTable& table, int from, int to)
{
    NSMutableArray& orderings = *table.sortOrderings();
    Move move {from, to};
    if (!isMove(orderings, move))
        return;
    moveObject(orderings, move);
    Move back = oppositeMove(move);
    QLUndoGroup group("Rearrange Sort Orderings");
    recordUndo(table, selectors().moveSortOrdering, {Value::ofInt(back.from), Value::ofInt(back.to)});
}

void flipSortOrderAtIndex(QLTable& table, int index)
{
    NSMutableArray& orderings = *table.sortOrderings();
    if (!isIndexOf(orderings, index))
        return;
    auto* ordering = dynamic_cast<QLSortOrdering*>(orderings.objectAtIndex(static_cast<NSUInteger>(index)).get());
    if (!ordering)
        return;
    // Flipping twice gives the first direction again, so the recorded inverse is the same message
    // with the same index.
    ordering->setOrdering(ordering->ordering() == QLSortOrdering::ascending ? QLSortOrdering::descending
                                                                           : QLSortOrdering::ascending);
    QLUndoGroup group("Flip Sort Ordering");
    recordUndo(table, selectors().flipSortOrder, {Value::ofInt(index)});
}

void setShowGroupPartAtIndexToBOOLValueWithShapeForPart(QLTable& table, int part, int index, bool show, Ref<QLShape> row)
{
    NSMutableArray& keys = *table.groupingKeys();
    if (part < 0 || part > 2 || !isIndexOf(keys, index))
        return;
    // The cast relies on the grouping keys being strings.
    Ref<NSString> title = partTitle(static_cast<const NSString&>(*keys.objectAtIndex(static_cast<NSUInteger>(index))), part);
    {
        QLUndoRegistrationDisabled disabled;
        setShowFlag(table, part, index, show);
        if (show && row)
            table.addChildWithTitle(row, title);
        else if (!show && !row)
            row = table.childWithTitle(title.get());
        table.groupingKeysChanged();
        // When showing without a given row, the lookup succeeds only after groupingKeysChanged has
        // run.
        if (!row)
            row = table.childWithTitle(title.get());
    }
    QLUndoGroup group(show ? s_showTitles[part] : s_hideTitles[part]);
    // The inverse carries the row itself, so undoing a removal brings back that very row instead
    // of a new one. Hiding the details at index 1 records part 1, index 1, true and the row.
    recordUndo(table, selectors().setShowGroupPart,
               {Value::ofInt(part), Value::ofInt(index), Value::ofBool(!show), Value::ofObject(row)});
}

void tableMouseDown(QLTable& table, NSEvent* event)
{
    DrawView* view = DrawView::mainDrawView();
    if (view && event) {
        NSPoint point = eventLocationInShape(*event, table, *view);
        int bar = table.resizeBarAtPoint(point);
        if (Ref<QLShape> row = rowAtIndex(table, bar)) {
            // The same calculation places the marks when they are drawn, so clicks are tested
            // against what the user sees.
            VersionBoxPlace place = versionBoxPlaceForBar(table.resizeBarBoundsForChildAtIndex(bar), *row);
            int x = static_cast<int>(point.x);
            int box = static_cast<int>(place.boxX);
            if (point.x > place.versionX)
                popUpVersionMenu(table, bar, *row, *event, *view);
            else if (x >= box && x <= box + 17)
                toggleStructure(table, *row);
        }
    }
    // Called even after a menu or a toggle, because the drag and release handlers depend on the
    // bar stored by this call.
    splitShapeMouseDown(table, event);
}

Ref<NSMenu> tableMenuForEventInView(QLTable& table, NSEvent* event, DrawView* view)
{
    if (!event || !view)
        return nullptr;
    Ref<QLShape> row = rowAtIndex(table, table.resizeBarAtPoint(eventLocationInShape(*event, table, *view)));
    return row ? menuOfRow(*row, *event, *view) : nullptr;
}

void drawTableInView(QLShape& table, DrawView& view)
{
    drawSplitShapeInView(table, view);
    if (!isInTableGroup(table))
        return;
    GraphicsStateScope saved;
    NSColor::colorWithDeviceRedGreenBlueAlpha(77.0f / 255.0f, 0, 0, 1)->set();
    // Drawn last, so that it covers the gray frame which drawSplitShapeInView has put on the same
    // bounds.
    frameRectWithHairline(table.bounds());
}

bool isInTableGroup(const QLShape& shape)
{
    // Only the direct parent counts. A shape without a parent gives false, since dynamic_cast of a
    // null pointer is null.
    return dynamic_cast<const QLTableGroup*>(shape.parent()) != nullptr;
}

} // namespace ql
