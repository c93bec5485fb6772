#include "designer/tools/QLTable+Tools.h"

#include "designer/editor/QLUndoManager.h"

#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"

#include <algorithm>

namespace ql {

namespace {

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

void moveObject(NSMutableArray& array, int from, int to)
{
    Ref<NSObject> moved = array.objectAtIndex(static_cast<NSUInteger>(from));
    array.removeObjectAtIndex(static_cast<NSUInteger>(from));
    array.insertObject(std::move(moved), static_cast<NSUInteger>(to));
}

void rowsChanged(QLTable& table)
{
    table.resetShowPartsArrays();
    table.groupingKeysChanged();
}

void setShowFlag(QLTable& table, int part, int index, bool show)
{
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
    recordUndo(table, selectors().restoreSortOrderings, {Value::ofObject(NSArray::arrayWithArray(*table.sortOrderings()))});
    table.setSortOrderings(orderings ? orderings : NSArray::array());
    table.setNeedsDisplay(true);
}

} // namespace

void registerTableToolMethods()
{
    Class* table = QLTable::staticClass();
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
}

void addGroupingKey(QLTable& table, Ref<NSString> key)
{
    int end = static_cast<int>(table.groupingKeys()->count());
    insertGroupingKeyAtIndexWithHeaderDetailsSummary(table, std::move(key), end, nullptr, nullptr, nullptr);
}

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
        QLUndoRegistrationDisabled disabled;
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
    recordUndo(table, selectors().insertGroupingKey,
               {Value::ofObject(key), Value::ofInt(static_cast<int>(index)),
                Value::ofObject(table.childWithTitle(partTitle(*key, 0).get())),
                Value::ofObject(table.childWithTitle(partTitle(*key, 1).get())),
                Value::ofObject(table.childWithTitle(partTitle(*key, 2).get()))});
    QLUndoRegistrationDisabled disabled;
    keys.removeObjectAtIndex(index);
    rowsChanged(table);
}

void moveGroupingKeyFromIndexToIndex(QLTable& table, int from, int to)
{
    NSMutableArray& keys = *table.groupingKeys();
    if (!isIndexOf(keys, from) || !isIndexOf(keys, to) || from == to)
        return;
    {
        QLUndoRegistrationDisabled disabled;
        moveObject(keys, from, to);
        rowsChanged(table);
    }
    QLUndoGroup group("Rearrange Groupings");
    recordUndo(table, selectors().moveGroupingKey, {Value::ofInt(to), Value::ofInt(from)});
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
    recordUndo(table, selectors().restoreSortOrderings, {Value::ofObject(NSArray::arrayWithArray(orderings))});
    orderings.removeObjectAtIndex(orderings.indexOfObject(ordering.get()));
    table.setNeedsDisplay(true);
}

void moveSortOrderingFromIndexToIndex(QLTable& table, int from, int to)
{
    NSMutableArray& orderings = *table.sortOrderings();
    if (!isIndexOf(orderings, from) || !isIndexOf(orderings, to) || from == to)
        return;
    moveObject(orderings, from, to);
    QLUndoGroup group("Rearrange Sort Orderings");
    recordUndo(table, selectors().moveSortOrdering, {Value::ofInt(to), Value::ofInt(from)});
}

void flipSortOrderAtIndex(QLTable& table, int index)
{
    NSMutableArray& orderings = *table.sortOrderings();
    if (!isIndexOf(orderings, index))
        return;
    auto* ordering = dynamic_cast<QLSortOrdering*>(orderings.objectAtIndex(static_cast<NSUInteger>(index)).get());
    if (!ordering)
        return;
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
    Ref<NSString> title = partTitle(static_cast<const NSString&>(*keys.objectAtIndex(static_cast<NSUInteger>(index))), part);
    {
        QLUndoRegistrationDisabled disabled;
        setShowFlag(table, part, index, show);
        if (show && row)
            table.addChildWithTitle(row, title);
        else if (!show && !row)
            row = table.childWithTitle(title.get());
        table.groupingKeysChanged();
        if (!row)
            row = table.childWithTitle(title.get());
    }
    QLUndoGroup group(show ? s_showTitles[part] : s_hideTitles[part]);
    recordUndo(table, selectors().setShowGroupPart,
               {Value::ofInt(part), Value::ofInt(index), Value::ofBool(!show), Value::ofObject(row)});
}

} // namespace ql
