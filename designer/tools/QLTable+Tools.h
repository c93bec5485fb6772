// QLTable(Tools): the designer's editing of a table: grouping keys, sort orderings and shown
// group parts, each change recording the message that reverses it, and the table's answers to
// events and drawing in the editing view. Registered into QLTable's method table at start, so the
// undo manager replays the inverses by selector and the inspectors reach them by name.
#pragma once

#include "platform/foundation/NSObject.h"

class DrawView;
class NSEvent;
class NSMenu;
class NSString;
class QLShape;
class QLSortOrdering;
class QLTable;

namespace ql {

void registerTableToolMethods();

// At most QLTable::maximumGroupingLevels keys: a key beyond them is refused.
// The key goes to the end of the grouping keys, with no rows of its own.
void addGroupingKey(QLTable& table, Ref<NSString> key);
// Nil rows are not added; a key already present changes nothing. Records removeGroupingKey:.
void insertGroupingKeyAtIndexWithHeaderDetailsSummary(QLTable& table, Ref<NSString> key, int index,
                                                      Ref<QLShape> header, Ref<QLShape> details,
                                                      Ref<QLShape> summary);
// Undo brings the same rows back at the key's index.
void removeGroupingKey(QLTable& table, Ref<NSString> key);
// As a list reordered by dragging: the key at from goes in front of the key at to (the end for
// the count).
void moveGroupingKeyFromIndexToIndex(QLTable& table, int from, int to);

// A table sorts on an ordering once: an equal one is refused, as is one beyond
// QLSortOrdering::maximumOrderings.
void addSortOrdering(QLTable& table, Ref<QLSortOrdering> ordering);
// Undo puts the ordering back where it stood.
void removeSortOrdering(QLTable& table, Ref<QLSortOrdering> ordering);
// As moveGroupingKeyFromIndexToIndex.
void moveSortOrderingFromIndexToIndex(QLTable& table, int from, int to);
void flipSortOrderAtIndex(QLTable& table, int index);

// part: 0 header, 1 details, 2 summary; a nil row is made (showing) or found (hiding).
void setShowGroupPartAtIndexToBOOLValueWithShapeForPart(QLTable& table, int part, int index, bool show,
                                                        Ref<QLShape> row);

// Events and drawing in the editing view (besides QLSplitShape's): a click on a bar's version
// name pops up the row's menu, a click on its structure box toggles the row's columns; inside a
// table group the table has no handles of its own and is framed in dark red.
void tableMouseDown(QLTable& table, NSEvent* event);
// The menu of the row whose bar lies under the event; nil when none, or when the row has none.
Ref<NSMenu> tableMenuForEventInView(QLTable& table, NSEvent* event, DrawView* view);
void drawTableInView(QLShape& table, DrawView& view);
bool isInTableGroup(const QLShape& shape);

} // namespace ql
