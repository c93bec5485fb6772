/*
 * Shows rows of text that it does not store: the data source is asked for the count and for each
 * string whenever they are needed. Only the selected row is kept, with -1 for none, and reloadData
 * and selectRow check it against the current count. A click goes from rowAtPoint to selectRow and
 * then to the delegate, while a call to selectRow from code does not notify it.
 */
#include "platform/kit/NSTableView.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"

#include <cmath>

NSTableView::NSTableView(NSRect frame) : NSView(frame)
{
}

NSTableView::~NSTableView() = default;

void NSTableView::setDataSource(NSObject* dataSource)
{
    _dataSource = dataSource;
    reloadData();
}

int NSTableView::numberOfRows() const
{
    // The selector object is built on the first call and reused. A data source that is absent or
    // does not answer it makes the table empty.
    static const SEL rows("numberOfRowsInTableView:");
    if (!_dataSource || !_dataSource->respondsToSelector(rows))
        return 0;
    return _dataSource->performSelector(rows, {Value::ofObject(Ref<NSObject>(const_cast<NSTableView*>(this)))}).intValue();
}

Ref<NSString> NSTableView::stringAtRow(int row) const
{
    static const SEL value("tableView:objectValueForTableColumn:row:");
    if (!_dataSource || !_dataSource->respondsToSelector(value))
        return nullptr;
    // The column argument is null, so a data source must tell its values apart by the row alone.
    Ref<NSObject> object =
        _dataSource
            ->performSelector(value, {Value::ofObject(Ref<NSObject>(const_cast<NSTableView*>(this))), Value::ofObject(nullptr), Value::ofInt(row)})
            .objectValue();
    return object ? object->description() : nullptr;
}

void NSTableView::reloadData()
{
    // The selection is kept by number: with row 4 selected, a reload to 4 rows clears it, while a
    // reload to 5 keeps it.
    if (_selectedRow >= numberOfRows())
        _selectedRow = -1;
    setNeedsDisplay(true);
}

void NSTableView::selectRow(int row)
{
    _selectedRow = row >= 0 && row < numberOfRows() ? row : -1;
    setNeedsDisplay(true);
}

int NSTableView::rowAtPoint(NSPoint point) const
{
    if (point.y < NSMinY(bounds()))
        return -1;
    // A y exactly on a boundary belongs to the row that begins there: two row heights from the
    // minimum y gives row 2.
    int row = static_cast<int>(std::floor((point.y - NSMinY(bounds())) / rowHeight));
    return row < numberOfRows() ? row : -1;
}

bool NSTableView::acceptsFirstMouse(NSEvent*) const
{
    return true;
}

void NSTableView::mouseDown(NSEvent& event)
{
    int row = rowAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    // A click outside the rows keeps the selection, and one on the selected row sends no second
    // notification.
    if (row < 0 || row == _selectedRow)
        return;
    // The selection changes before the delegate is told, so the delegate finds the new row.
    selectRow(row);
    static const SEL didChange("tableViewSelectionDidChange:");
    if (_delegate && _delegate->respondsToSelector(didChange))
        _delegate->performSelector(
            didChange, {Value::ofObject(NSNotification::notificationWithName(NSString::stringWithUTF8String("NSTableViewSelectionDidChangeNotification"),
                                                                             Ref<NSObject>(this)))});
}

void NSTableView::drawRect(NSRect)
{
    PSsetgray(NSWhite);
    NSRectFill(bounds());
    Ref<NSFont> font = NSFont::userFontOfSize(12);
    // The count is taken once for the pass, and every row is drawn, whatever rectangle was asked
    // for.
    int rows = numberOfRows();
    for (int row = 0; row < rows; ++row) {
        NSRect rect = NSMakeRect(NSMinX(bounds()), NSMinY(bounds()) + row * rowHeight, NSWidth(bounds()), rowHeight);
        if (row == _selectedRow) {
            PSsetgray(NSLightGray);
            NSRectFill(rect);
        }
        PSsetgray(NSBlack);
        if (Ref<NSString> string = stringAtRow(row))
            NSDrawStringInRect(*string, *font, rect, 0, true);
    }
}
