/*
 * Shows the sort orderings of the inspected shape as a list of keys and turns edits of that list
 * into messages to the shape. The shape holds the real orderings; the list is a copy in which row
 * n stands for ordering n. Adding and removing change the shape and then refill the list, while
 * flipping and sliding update the existing rows and send the shape only the index. The several
 * ways to add a key all end in addSortOrderingKeyPath.
 */
#include "designer/inspectors/SortInspector.h"

#include "designer/inspectors/InspectorControls.h"
#include "designer/inspectors/QLSlidingMatrix+GroupInspector.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLSlidingMatrix.h"

#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLTable.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"

using namespace ql::inspector;

namespace {

// Image names for the mark beside a key. They go with the cell tags that changeOrder reads: 0 for
// ascending, 1 for descending.
const char* const s_ascending = "Ascending";
const char* const s_descending = "Descending";

// The inspected shape when it sorts its objects (it answers the sort operations by name).
QLShape* sortedShape()
{
    // Only addSortOrdering: is tested, yet the callers also send the remove, flip and move
    // messages, so a shape class that offers the first must offer them all.
    QLShape* shape = inspectedShape();
    return shape && shape->respondsToSelector(SEL("addSortOrdering:")) ? shape : nullptr;
}

// The result is a new array, never null, so callers can change the shape's orderings while looping
// over it. A table is asked directly; other shapes are asked by selector and give an empty array
// when they don't answer or answer with something else.
Ref<NSArray> sortOrderingsOf(QLShape& shape)
{
    if (auto* table = dynamic_cast<QLTable*>(&shape))
        return NSArray::arrayWithArray(*table->sortOrderings());
    static const SEL selector("sortOrderings");
    if (!shape.respondsToSelector(selector))
        return NSArray::array();
    auto* orderings = dynamic_cast<NSArray*>(shape.performSelector(selector).objectValue().get());
    return orderings ? NSArray::arrayWithArray(*orderings) : NSArray::array();
}

} // namespace

SortInspector::SortInspector() = default;

SortInspector::~SortInspector() = default;

void SortInspector::setUpClass(Class& record)
{
    // The strings are the names by which these methods are found at run time, so those used as
    // button actions in buildInterface must match them letter for letter.
    record.addMethod("inspectorForInspectorView:", &SortInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &SortInspector::resetInspector);
    record.addMethod("addPath", &SortInspector::addPath);
    record.addMethod("acceptKey:atPoint:", &SortInspector::acceptKeyAtPoint);
    record.addMethod("slidingMatrix:didSlideFromRow:toRow:", &SortInspector::slidingMatrixDidSlideFromRowToRow);
    record.addMethod("addSortOrdering:", &SortInspector::addSortOrdering);
    record.addMethod("removeSortOrdering:", &SortInspector::removeSortOrdering);
    record.addMethod("changeOrder:", &SortInspector::changeOrder);
}

void SortInspector::buildInterface(NSObject& owner)
{
    auto& inspector = dynamic_cast<SortInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 264, 184), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    addLabel(view, NSMakeRect(8, 164, 248, 16), "Sorting (first key first)");
    inspector._sortMatrix = ql::addKeyList(view, NSMakeRect(8, 38, 248, 124), inspector, s_ascending);
    addButton(view, NSMakeRect(8, 8, 120, 24), "Add", &inspector, "addSortOrdering:");
    addButton(view, NSMakeRect(136, 8, 120, 24), "Remove", &inspector, "removeSortOrdering:");
    inspector._sortInspectorView = ql::takeContentView(*panel);
}

void SortInspector::loadInterface()
{
    if (!_sortInspectorView)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("SortInspector"), this);
}

Ref<NSObject> SortInspector::inspectorForInspectorView(NSObject*)
{
    loadInterface();
    return _sortInspectorView;
}

void SortInspector::resetInspector(NSObject*)
{
    // Loading here as well lets a reset come before the view was ever requested; _sortMatrix is
    // dereferenced below without a check.
    loadInterface();
    QLShape* shape = sortedShape();
    Ref<NSArray> orderings = shape ? sortOrderingsOf(*shape) : NSArray::array();
    Ref<NSMutableArray> keys = NSMutableArray::array();
    for (const Ref<NSObject>& object : *orderings) {
        auto* ordering = dynamic_cast<QLSortOrdering*>(object.get());
        // An ordering without a key still gets a row, with empty text. Skipping it would shift the
        // rows after it, and the row number is sent to the shape as the index to flip or move.
        keys->addObject(ordering && ordering->key() ? Ref<NSObject>(ordering->key()) : NSString::string());
    }
    ql::fillKeyList(*_sortMatrix, *keys, s_ascending);
    // The list was filled with ascending marks, so only the other rows need changing. For
    // orderings up, down, up, just row 1 gets the descending image and tag 1.
    for (int row = 0; row < static_cast<int>(orderings->count()); ++row) {
        auto* ordering = dynamic_cast<QLSortOrdering*>(orderings->objectAtIndex(static_cast<NSUInteger>(row)).get());
        if (ordering && ordering->ordering() != QLSortOrdering::ascending)
            ql::setRowImageAndTag(*_sortMatrix, row, s_descending, 1);
    }
}

void SortInspector::addPath()
{
    addSortOrdering(nullptr);
}

void SortInspector::acceptKeyAtPoint(NSObject*, NSPoint)
{
    addPath();
}

void SortInspector::addSortOrdering(NSObject*)
{
    // The temporary Ref lives until the call returns, which keeps the raw pointer valid for its
    // duration.
    addSortOrderingKeyPath(ql::attributesBrowserKeyPath().get());
}

void SortInspector::addSortOrderingKeyPath(const NSString* keyPath)
{
    QLShape* shape = sortedShape();
    // No chosen key is a normal case, not an error: a null or empty path leaves the shape as it
    // is.
    if (!shape || !keyPath || keyPath->length() == 0)
        return;
    Ref<QLSortOrdering> ordering =
        QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithString(*keyPath), QLSortOrdering::ascending);
    shape->performSelector(SEL("addSortOrdering:"), {Value::ofObject(ordering)});
    resetInspector(nullptr);
}

void SortInspector::removeSortOrdering(NSObject*)
{
    QLShape* shape = sortedShape();
    NSCell* cell = _sortMatrix ? _sortMatrix->selectedCell() : nullptr;
    if (!shape || !cell)
        return;
    {
        // The braces close the undo group before the list is refilled, so the group holds just the
        // removals.
        QLUndoGroup group("Remove Sort Order");
        Ref<NSArray> orderings = sortOrderingsOf(*shape);
        for (const Ref<NSObject>& object : *orderings) {
            auto* ordering = dynamic_cast<QLSortOrdering*>(object.get());
            // Matching is by key text, not by row. With the keys name, price, name, removing
            // either name row removes both.
            if (ordering && ordering->key() && ordering->key()->isEqualToString(cell->stringValue().get()))
                shape->performSelector(SEL("removeSortOrdering:"), {Value::ofObject(object)});
        }
    }
    resetInspector(nullptr);
}

void SortInspector::changeOrder(NSObject* sender)
{
    QLShape* shape = sortedShape();
    auto* list = dynamic_cast<QLSlidingMatrix*>(sender);
    int selected = list ? list->selectedRow() : -1;
    NSCell* cell = selected >= 0 ? list->cellAtRowColumn(selected, 0) : nullptr;
    if (!shape || !cell)
        return;
    // The cell's tag gives the old direction: tag 0 becomes the descending mark with tag 1, and
    // tag 1 goes back to ascending with tag 0. The shape is told only to flip, so the two stay in
    // step as long as they agreed before.
    bool ascending = cell->tag() == 0;
    ql::setRowImageAndTag(*list, selected, ascending ? s_descending : s_ascending, ascending ? 1 : 0);
    list->setNeedsDisplay(true);
    shape->performSelector(SEL("flipSortOrderAtIndex:"), {Value::ofInt(selected)});
}

void SortInspector::slidingMatrixDidSlideFromRowToRow(NSObject*, int from, int to)
{
    // The list has already moved its row by now, so the shape only has to repeat the move with the
    // same indexes, and a redraw is enough in place of a refill.
    if (QLShape* shape = sortedShape())
        shape->performSelector(SEL("moveSortOrderingFromIndex:toIndex:"), {Value::ofInt(from), Value::ofInt(to)});
    _sortMatrix->setNeedsDisplay(true);
}
