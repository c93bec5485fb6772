// QLTableRow(Tools): a table row in the editing view. A row is edited through the bar its table
// draws for it and through its menu of versions; it is never resized by handles. An
// unstructured row takes dropped and pasted shapes as its cells, which grow with their
// contents when the report fills them. A structured row lays its children out as columns side
// by side across its width: a column the user resizes takes the difference from its neighbour,
// no column gets narrower than minimumColumnWidth, and the row's stored versions (and the row
// above, when the row follows it) keep the same columns. Registered into QLTableRow's method
// table at start.
#pragma once

#include "platform/foundation/Ref.h"

class DrawView;
class NSEvent;
class NSMenu;
class QLShape;
class QLTableRow;

namespace ql {

void registerTableRowToolMethods();

constexpr float minimumColumnWidth = 20;

// The menu of the row's versions: each version (the standard one first), "-", "Remove", then
// "Add First Only", "Add Reprint", "Add Alternate" for those it lacks, and "Add Custom...".
// Every item is sent to the table-row tool.
Ref<NSMenu> tableRowMenuForEventInView(QLTableRow& row, NSEvent* event, DrawView* view);

// The row above: the sibling that follows the row in ascending maxYInParentCoords; nullptr
// for the topmost row or a row without parent.
QLTableRow* parentTableRow(const QLTableRow& row);

// Lays out the columns of a structured row so that they fill it (arrangeWithShape with nil).
void arrange(QLTableRow& row);
// The same around a column the user resized (nil: scale every column to fill the row). The row's
// alternates then take the columns, and, for a resized column, the row above too when the row
// follows it.
void arrangeWithShape(QLTableRow& row, QLShape* shape);
// The row's columns take the shape's, then the row above takes the row's when the row follows it.
void syncTableRowStructureWithShape(QLTableRow& row, QLShape& shape);
// The designer's column count: adds empty texts or removes the rightmost columns, then lays
// them out as columns.
void setNumberOfColumns(QLTableRow& row, int count);

// For its lifetime the process's undo manager keeps every step recorded, also a second one of
// the same kind on the same shape: structuring adds, removes and resizes several columns, and
// undo must take back each of them.
class EveryUndoStepKept {
public:
    EveryUndoStepKept();
    ~EveryUndoStepKept();
    EveryUndoStepKept(const EveryUndoStepKept&) = delete;
    EveryUndoStepKept& operator=(const EveryUndoStepKept&) = delete;

private:
    bool _wasAllowed = false;
};

} // namespace ql
