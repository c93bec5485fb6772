/*
 * Locates the main table of a group within the tree of tables, reorders tables with undo and
 * supplies the group's button. Both path functions start at the main table and climb through
 * parentOfTable, putting each step in front, so the result reads from the top level down.
 * Reordering works on the list of a given parent and records itself with the indexes swapped.
 * Registration makes these functions reachable by selector, which the replay of a recorded move
 * needs.
 */
#include "designer/tools/QLTableGroup+Tools.h"

#include "designer/tools/QLTableGroupButton.h"

#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"

#include "platform/foundation/NSNumber.h"

#include <string>

namespace ql {

namespace {

const SEL& moveSelector()
{
    static const SEL selector("moveTableAtIndex:toIndex:forTableParent:");
    return selector;
}

bool yes(QLTableGroup&)
{
    return true;
}

bool no(QLTableGroup&)
{
    return false;
}

// Passes the group on to a function that takes it as const; the methods registered here receive it
// as a plain reference.
Ref<NSString> mainTablePathOf(QLTableGroup& group)
{
    return mainTablePath(group);
}

Ref<NSArray> mainTableIndexPathOf(QLTableGroup& group)
{
    return mainTableIndexPath(group);
}

// The list that holds the parent's tables: the top-level list for the group itself.
Ref<NSMutableArray> listOfParent(const QLTableGroup& group, NSObject* parent)
{
    // Any other parent, null included, gives a null list, which the move treats as empty and
    // therefore ignores.
    if (auto* table = dynamic_cast<QLTable*>(parent))
        return group.detailTablesOfTable(*table);
    return parent == &group ? group.tableArrayForTable(nullptr) : nullptr;
}

} // namespace

void registerTableGroupToolMethods()
{
    Class* group = QLTableGroup::staticClass();
    group->addMethod("childrenSuperSelectImmediately", &yes);
    group->addMethod("acceptsChildren", &no);
    group->addMethod("superSelectable", &yes);
    group->addMethod("mainTablePath", &mainTablePathOf);
    group->addMethod("mainTableIndexPath", &mainTableIndexPathOf);
    group->addMethod(moveSelector().name().c_str(), &moveTableAtIndexToIndexForTableParent);
    group->addMethod("createTableGroupButton", &createTableGroupButton);
    QLTableGroupButton::registerDrawer();
}

Ref<NSString> tablePathComponent(const NSString* name)
{
    std::string step = "/";
    // Going byte by byte is sound for UTF-8, where the bytes of "/" and "\" never occur inside a
    // longer character. The name "A/B" becomes "/A\/B", and a null name gives just "/".
    for (char character : std::string(name ? name->UTF8String() : "")) {
        if (character == '/' || character == '\\')
            step += '\\';
        step += character;
    }
    return NSString::stringWithUTF8String(step);
}

Ref<NSString> mainTablePath(const QLTableGroup& group)
{
    std::string path;
    for (const QLTable* table = group.mainTable(); table; table = group.parentOfTable(table))
        path = std::string(tablePathComponent(table->name().get())->UTF8String()) + path;
    return NSString::stringWithUTF8String(path);
}

Ref<NSArray> mainTableIndexPath(const QLTableGroup& group)
{
    Ref<NSMutableArray> path = NSMutableArray::array();
    for (const QLTable* table = group.mainTable(); table; table = group.parentOfTable(table)) {
        Ref<NSMutableArray> list = group.tableArrayForTable(table);
        // Searched by identity, so an equal but different table in the list cannot supply the
        // wrong index.
        NSUInteger index = list ? list->indexOfObjectIdenticalTo(table) : NSNotFound;
        // A table missing from its list makes the whole path empty, as a partial one would point
        // to another table.
        if (index == NSNotFound)
            return NSArray::array();
        // For a main table that is second among the details of the first top-level table, 1 goes
        // in first and then 0 before it, giving 0, 1.
        path->insertObject(NSNumber::numberWithInt(static_cast<int>(index)), 0);
    }
    return path;
}

void moveTableAtIndexToIndexForTableParent(QLTableGroup& group, int from, int to, NSObject* parent)
{
    Ref<NSMutableArray> list = listOfParent(group, parent);
    int count = list ? static_cast<int>(list->count()) : 0;
    // Here to is the final index, unlike the moves of keys in a table, so the count itself is
    // refused.
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    Ref<NSObject> moved = list->objectAtIndex(static_cast<NSUInteger>(from));
    list->removeObjectAtIndex(static_cast<NSUInteger>(from));
    list->insertObject(moved, static_cast<NSUInteger>(to));
    // Swapping the indexes is enough: 0 to 2 turns A B C into B C A, and 2 to 0 restores it. The
    // parent is recorded too, so that undo finds the same list.
    recordUndo(group, moveSelector(), {Value::ofInt(to), Value::ofInt(from), Value::ofObject(Ref<NSObject>(parent))});
}

void createTableGroupButton(QLTableGroup& group)
{
    Ref<QLShape> button = group.tableGroupButton();
    // The button is the group's own furniture, never an edit of its own.
    QLUndoRegistrationDisabled undoDisabled;
    // A button that the group refers to but does not hold among its children is replaced by a new
    // one.
    if (!button || group.children()->indexOfObjectIdenticalTo(button.get()) == NSNotFound) {
        button = make<QLTableGroupButton>();
        group.setTableGroupButton(button);
        group.addChild(button);
    }
    // Runs for an existing button as well, so calling this again puts it back into its corner.
    NSRect bounds = group.bounds();
    button->setBoundsInParentCoords(NSMakeRect(NSMinX(bounds) + 1, NSMinY(bounds), QLTableGroupButton::width,
                                               QLTableGroupButton::height));
    button->setOnlyTopAndRightMarginStretches();
}

} // namespace ql
