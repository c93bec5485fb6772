/*
 * Walks a browser's columns from the left to read its selection and to restore it after a reload.
 * Both reload functions work in the same order: they record the selection and each column's
 * visible rectangle, call loadColumnZero(), select again column by column, then scroll. Selecting
 * runs from left to right because a column's contents depend on the row selected in the column
 * before it.
 */
#include "designer/widgets/NSBrowser+Quillora.h"

#include "platform/kit/NSBrowser.h"

#include <algorithm>
#include <vector>

namespace ql {

Ref<NSString> keyPathToColumn(const NSBrowser& browser, int column)
{
    std::string path;
    // Stops at the first column without a selected cell. With "customer" and "address" selected,
    // column 1 gives "customer" and column 2 gives "customer.address".
    for (int index = 0; index < column && index < browser.numberOfColumns(); ++index) {
        NSCell* cell = browser.selectedCellInColumn(index);
        if (!cell)
            break;
        if (!path.empty())
            path += '.';
        path += cell->stringValue()->UTF8String();
    }
    return NSString::stringWithUTF8String(path);
}

Ref<NSString> keyPath(const NSBrowser& browser)
{
    // The bound is exclusive, so the 1 added takes the last column in.
    return keyPathToColumn(browser, browser.lastColumn() + 1);
}

namespace {

std::vector<NSRect> visibleRects(const NSBrowser& browser)
{
    std::vector<NSRect> visible;
    for (int column = 0; column <= browser.lastColumn(); ++column) {
        NSMatrix* matrix = browser.matrixInColumn(column);
        // The zero rectangle holds the place of a column without a matrix, so the position in the
        // list stays the column number.
        visible.push_back(matrix ? matrix->visibleRect() : NSZeroRect);
    }
    return visible;
}

void scrollBack(NSBrowser& browser, const std::vector<NSRect>& visible)
{
    // The reload may leave fewer columns than were recorded, or more, so the loop keeps to those
    // on both sides.
    int columns = std::min(browser.numberOfColumns(), static_cast<int>(visible.size()));
    for (int column = 0; column < columns; ++column)
        browser.matrixInColumn(column)->scrollRectToVisible(visible[static_cast<std::size_t>(column)]);
}

} // namespace

void reloadPreservingSelectedIndexesAndVisibleRect(NSBrowser& browser)
{
    std::vector<int> rows;
    for (int column = 0; column <= browser.lastColumn(); ++column) {
        int row = browser.selectedRowInColumn(column);
        // Ending at the first gap keeps rows[i] the row of column i.
        if (row < 0)
            break;
        rows.push_back(row);
    }
    // Has to be read before loadColumnZero(), which fills the browser anew.
    std::vector<NSRect> visible = visibleRects(browser);
    browser.loadColumnZero();
    for (std::size_t column = 0; column < rows.size(); ++column) {
        NSMatrix* matrix = browser.matrixInColumn(static_cast<int>(column));
        // A recorded row 5 in a column that now has 5 rows (0 to 4) ends the restoring, as later
        // columns depended on that row.
        if (!matrix || rows[column] >= matrix->numberOfRows())
            break;
        browser.selectRowInColumn(rows[column], static_cast<int>(column));
    }
    scrollBack(browser, visible);
}

void reloadPreservingPathAndVisibleRect(NSBrowser& browser)
{
    std::vector<Ref<NSString>> titles;
    std::vector<NSRect> visible;
    for (int column = 0; column <= browser.lastColumn(); ++column) {
        NSMatrix* matrix = browser.matrixInColumn(column);
        visible.push_back(matrix ? matrix->visibleRect() : NSZeroRect);
        // True only while every earlier column gave a title, so titles[i] belongs to column i; the
        // visible rectangles are still taken for the columns after a gap.
        if (titles.size() == static_cast<std::size_t>(column)) {
            if (NSCell* cell = browser.selectedCellInColumn(column))
                titles.push_back(cell->stringValue());
        }
    }
    browser.loadColumnZero();
    for (std::size_t column = 0; column < titles.size(); ++column) {
        NSMatrix* matrix = browser.matrixInColumn(static_cast<int>(column));
        int row = -1;
        // The first row with an equal title wins. A column without a matrix leaves row at -1,
        // which ends the path below.
        for (int index = 0; matrix && index < matrix->numberOfRows() && row < 0; ++index) {
            if (matrix->cellAtRowColumn(index, 0)->stringValue()->isEqual(titles[column].get()))
                row = index;
        }
        if (row < 0)
            break;
        browser.selectRowInColumn(row, static_cast<int>(column));
    }
    int columns = std::min(browser.numberOfColumns(), static_cast<int>(visible.size()));
    for (int column = 0; column < columns; ++column)
        browser.matrixInColumn(column)->scrollRectToVisible(visible[static_cast<std::size_t>(column)]);
}

} // namespace ql
