// QLTableGroup(Tools): the designer's side of a table group: where its main table sits in the
// tree of tables, reordering tables with undo, and the button that lets the user reach the group.
// Registered into QLTableGroup's method table at start: a group's children are super-selected at
// once (the main table is edited in place), it takes no dropped shapes, and a group read from a
// file gets its button.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSString.h"

class QLTableGroup;

namespace ql {

void registerTableGroupToolMethods();

// A table's name as one step of a table path: "/" and the name, in which "\" and "/" are
// escaped with "\", so that a name holding "/" still reads as one step.
Ref<NSString> tablePathComponent(const NSString* name);
// The steps from the top level down to the main table ("/Orders/LineItems"); "" without one.
Ref<NSString> mainTablePath(const QLTableGroup& group);
// The NSNumber indexes, from the top level down, of each table in its parent's list; empty
// without a main table.
Ref<NSArray> mainTableIndexPath(const QLTableGroup& group);
// Moves a table within the list of the parent (a table, or the group for the top level) so that
// it ends at index to; records the opposite move.
void moveTableAtIndexToIndexForTableParent(QLTableGroup& group, int from, int to, NSObject* parent);
// Gives the group its button, 120 by 18 at its lower-left corner, 1 unit in from the left edge,
// kept there when the group is resized; a group that has its button keeps that one.
void createTableGroupButton(QLTableGroup& group);

} // namespace ql
