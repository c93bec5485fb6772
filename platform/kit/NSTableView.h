// NSTableView: a list of rows of one column, read from a data source ("numberOfRowsInTableView:"
// and "tableView:objectValueForTableColumn:row:", the column nil), with one selected row at most.
// A click selects the row under it and tells the delegate ("tableViewSelectionDidChange:", a
// notification). A click in an inactive panel both activates it and selects.
#pragma once

#include "platform/kit/NSView.h"

class NSTableView : public NSView {
    QL_OBJECT(NSTableView, NSView)
public:
    ~NSTableView() override;

    static constexpr float rowHeight = 17;

    // Not retained: the data source and the delegate outlive the view or clear themselves.
    NSObject* dataSource() const { return _dataSource; }
    void setDataSource(NSObject* dataSource);
    NSObject* delegate() const { return _delegate; }
    void setDelegate(NSObject* delegate) { _delegate = delegate; }

    int numberOfRows() const;
    // The data source's row read again.
    void reloadData();
    // -1 when no row is selected.
    int selectedRow() const { return _selectedRow; }
    // Selects the row (-1 none) without telling the delegate: the caller knows.
    void selectRow(int row);
    void deselectAll() { selectRow(-1); }
    int rowAtPoint(NSPoint point) const;

    bool isFlipped() const override { return true; }
    bool acceptsFirstMouse(NSEvent* event) const override;
    void mouseDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;

protected:
    explicit NSTableView(NSRect frame);
    NSTableView(const NSTableView&) = delete;

private:
    Ref<NSString> stringAtRow(int row) const;

    NSObject* _dataSource = nullptr;
    NSObject* _delegate = nullptr;
    int _selectedRow = -1;
};
