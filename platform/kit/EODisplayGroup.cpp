/*
 * Keeps a list of objects, the indexes selected in it and a table view in step. A click reaches
 * tableViewSelectionDidChange, which takes the same way as a selection made by code:
 * setSelectionIndexes filters the indexes, stores them, shows them in the view and then tells the
 * delegate. Replacing the list clears the selection without telling the delegate.
 */
#include "platform/kit/EODisplayGroup.h"

#include <algorithm>

EODisplayGroup::EODisplayGroup() : _objects(NSArray::array())
{
}

EODisplayGroup::~EODisplayGroup()
{
    // The view holds pointers back to this group, which must not outlast it.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void EODisplayGroup::setUpClass(Class& record)
{
    record.addMethod("numberOfRowsInTableView:", &EODisplayGroup::numberOfRowsInTableView);
    record.addMethod("tableView:objectValueForTableColumn:row:", &EODisplayGroup::tableViewObjectValueForTableColumnRow);
    record.addMethod("tableViewSelectionDidChange:", &EODisplayGroup::tableViewSelectionDidChange);
}

void EODisplayGroup::setObjectArray(Ref<NSArray> objects)
{
    _objects = objects ? std::move(objects) : NSArray::array();
    // Old indexes may lie beyond the end of the new array, so they go before the view reloads.
    _selection.clear();
    if (_tableView)
        _tableView->reloadData();
    showSelection();
}

bool EODisplayGroup::setSelectionIndexes(std::vector<NSUInteger> indexes)
{
    // Order and duplicates are kept: with five objects, {2, 9, 2} becomes {2, 2}. The comparison
    // below counts order too, so {1, 2} after {2, 1} is a change.
    std::erase_if(indexes, [&](NSUInteger index) { return index >= _objects->count(); });
    if (indexes == _selection)
        return false;
    // Stored before the view and the delegate hear of it, so a call back with the same indexes
    // compares equal and ends there.
    _selection = std::move(indexes);
    showSelection();
    static const SEL didChange("displayGroupDidChangeSelection:");
    if (_delegate && _delegate->respondsToSelector(didChange))
        _delegate->performSelector(didChange, {Value::ofObject(Ref<NSObject>(this))});
    return true;
}

Ref<NSArray> EODisplayGroup::selectedObjects() const
{
    Ref<NSMutableArray> selected = NSMutableArray::array();
    for (NSUInteger index : _selection)
        selected->addObject(_objects->objectAtIndex(index));
    return selected;
}

Ref<NSObject> EODisplayGroup::selectedObject() const
{
    return _selection.empty() ? nullptr : _objects->objectAtIndex(_selection.front());
}

bool EODisplayGroup::selectObject(const NSObject* object)
{
    NSUInteger index = object ? _objects->indexOfObjectIdenticalTo(object) : NSNotFound;
    // Nil, or an object not in the list, clears the selection. The search goes by identity, so an
    // equal but separate object is not found.
    return setSelectionIndexes(index == NSNotFound ? std::vector<NSUInteger>{} : std::vector<NSUInteger>{index});
}

void EODisplayGroup::setTableView(NSTableView* tableView)
{
    _tableView = tableView;
    if (!_tableView)
        return;
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    showSelection();
}

void EODisplayGroup::showSelection()
{
    // The view shows only the first of several selected indexes; -1 stands for no row.
    if (_tableView)
        _tableView->selectRow(_selection.empty() ? -1 : static_cast<int>(_selection.front()));
}

int EODisplayGroup::numberOfRowsInTableView(NSObject*)
{
    return static_cast<int>(_objects->count());
}

Ref<NSObject> EODisplayGroup::tableViewObjectValueForTableColumnRow(NSObject*, NSObject*, int row)
{
    if (row < 0 || static_cast<NSUInteger>(row) >= _objects->count())
        return nullptr;
    Ref<NSObject> object = _objects->objectAtIndex(static_cast<NSUInteger>(row));
    // Without a key, the row shows the object itself.
    if (_displayedKey.empty())
        return object;
    return object->valueForKey(*NSString::stringWithUTF8String(_displayedKey));
}

void EODisplayGroup::tableViewSelectionDidChange(NSObject*)
{
    if (!_tableView)
        return;
    int row = _tableView->selectedRow();
    setSelectionIndexes(row < 0 ? std::vector<NSUInteger>{} : std::vector<NSUInteger>{static_cast<NSUInteger>(row)});
}
