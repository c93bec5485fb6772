// EODisplayGroup: the interface side of an object list: an array of objects, the indexes of the
// selected ones, and a delegate told "displayGroupDidChangeSelection:" (the group) when the
// selection changes. Given a table view it is the view's data source and delegate: each row
// shows the displayed key's value of its object, and a click on a row selects that object.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSTableView.h"

#include <string>
#include <vector>

class EODisplayGroup : public NSObject {
    QL_OBJECT(EODisplayGroup, NSObject)
public:
    ~EODisplayGroup() override;
    static void setUpClass(Class& record);

    const Ref<NSArray>& displayedObjects() const { return _objects; }
    // Drops the selection and refreshes the table view.
    void setObjectArray(Ref<NSArray> objects);
    const std::vector<NSUInteger>& selectionIndexes() const { return _selection; }
    // Out-of-range indexes are dropped. YES when the selection changed.
    bool setSelectionIndexes(std::vector<NSUInteger> indexes);
    Ref<NSArray> selectedObjects() const;
    // The first selected object; nil when none.
    Ref<NSObject> selectedObject() const;
    bool selectObject(const NSObject* object);
    bool clearSelection() { return setSelectionIndexes({}); }

    NSObject* delegate() const { return _delegate; }
    // Not retained.
    void setDelegate(NSObject* delegate) { _delegate = delegate; }
    // The key whose value the table view shows for each object.
    void setDisplayedKey(std::string key) { _displayedKey = std::move(key); }
    NSTableView* tableView() const { return _tableView; }
    // Not retained: the table view lives in the panel the group's owner keeps.
    void setTableView(NSTableView* tableView);

    // As the table view's data source and delegate.
    int numberOfRowsInTableView(NSObject* tableView);
    Ref<NSObject> tableViewObjectValueForTableColumnRow(NSObject* tableView, NSObject* column, int row);
    void tableViewSelectionDidChange(NSObject* notification);

protected:
    EODisplayGroup();
    EODisplayGroup(const EODisplayGroup&) = delete;

private:
    void showSelection();

    Ref<NSArray> _objects;
    std::vector<NSUInteger> _selection;
    NSObject* _delegate = nullptr;
    NSTableView* _tableView = nullptr;
    std::string _displayedKey;
};
