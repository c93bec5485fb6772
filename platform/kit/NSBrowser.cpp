/*
 * Shows a hierarchy as lists side by side, where column n + 1 holds the children of the row chosen
 * in column n. loadColumnZero starts the chain; a click comes back from a matrix to doClick, which
 * selects the row, drops the deeper columns, opens the next one for a branch and then sends the
 * browser's action. The _columns vector is the shared state: a column is added before it is
 * filled, and tile lays the columns out again once their number, their rows or the browser's size
 * has changed.
 */
#include "platform/kit/NSBrowser.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float rowHeight = 18;

} // namespace

NSBrowser::NSBrowser(NSRect frame)
    : NSControl(frame, nullptr), _cellPrototype(make<NSBrowserCell>()), _pathSeparator(NSString::stringWithUTF8String("/"))
{
    _matrixFactory = [](NSRect matrixFrame, Ref<NSCell> prototype) {
        return NSMatrix::matrixWithFrame(matrixFrame, NSRadioModeMatrix, std::move(prototype), 0, 1);
    };
}

NSBrowser::~NSBrowser() = default;

void NSBrowser::setUpClass(Class& record)
{
    record.addMethod("doClick:", &NSBrowser::doClick);
    record.addMethod("doDoubleClick:", &NSBrowser::doDoubleClick);
    record.addMethod("selectedColumn", &NSBrowser::selectedColumn);
}

void NSBrowser::setCellPrototype(Ref<NSBrowserCell> cell)
{
    if (cell)
        _cellPrototype = std::move(cell);
}

void NSBrowser::setMaxVisibleColumns(int columns)
{
    _maxVisibleColumns = std::max(1, columns);
    tile();
}

NSMatrix* NSBrowser::matrixInColumn(int column) const
{
    if (column < 0 || column >= numberOfColumns())
        return nullptr;
    return _columns[static_cast<std::size_t>(column)].matrix.get();
}

int NSBrowser::selectedRowInColumn(int column) const
{
    NSMatrix* matrix = matrixInColumn(column);
    return matrix ? matrix->selectedRow() : -1;
}

int NSBrowser::selectedColumn() const
{
    // Searches from the right, as a column just opened has no selection yet: with a row chosen in
    // column 0 and column 1 just opened, the answer is 0.
    for (int column = lastColumn(); column >= 0; --column) {
        if (selectedRowInColumn(column) >= 0)
            return column;
    }
    return -1;
}

NSCell* NSBrowser::selectedCellInColumn(int column) const
{
    NSMatrix* matrix = matrixInColumn(column);
    return matrix ? matrix->selectedCell() : nullptr;
}

NSCell* NSBrowser::selectedCell() const
{
    return selectedCellInColumn(selectedColumn());
}

void NSBrowser::addColumn()
{
    Ref<NSScrollView> scrollView = make<NSScrollView>(NSMakeRect(0, 0, 100, NSHeight(bounds())));
    scrollView->setHasVerticalScroller(true);
    scrollView->setBorderType(NSBezelBorder);
    Ref<NSMatrix> matrix = _matrixFactory(NSMakeRect(0, 0, 100, 0), copyObject(_cellPrototype));
    matrix->setTarget(this);
    matrix->setAction(SEL("doClick:"));
    matrix->setDoubleAction(SEL("doDoubleClick:"));
    scrollView->setDocumentView(matrix);
    addSubview(scrollView);
    _columns.push_back({scrollView, matrix});
}

void NSBrowser::fillColumn(int column)
{
    NSMatrix& matrix = *_columns[static_cast<std::size_t>(column)].matrix;
    // Empties the matrix first, since reloadColumn fills one that may already have rows.
    matrix.renewRowsColumns(0, 1);
    static const SEL createRows("browser:createRowsForColumn:inMatrix:");
    static const SEL numberOfRows("browser:numberOfRowsInColumn:");
    static const SEL willDisplay("browser:willDisplayCell:atRow:column:");
    Ref<NSObject> self(this);
    if (_delegate && _delegate->respondsToSelector(createRows)) {
        _delegate->performSelector(createRows, {Value::ofObject(self), Value::ofInt(column), Value::ofObject(Ref<NSObject>(&matrix))});
    } else if (_delegate && _delegate->respondsToSelector(numberOfRows)) {
        int rows = _delegate->performSelector(numberOfRows, {Value::ofObject(self), Value::ofInt(column)}).intValue();
        // The delegate prepares each cell once, here at loading time and not when the cell is
        // drawn.
        for (int row = 0; row < rows; ++row) {
            matrix.addRow();
            if (_delegate->respondsToSelector(willDisplay))
                _delegate->performSelector(willDisplay, {Value::ofObject(self), Value::ofObject(Ref<NSObject>(matrix.cellAtRowColumn(row, 0))),
                                                         Value::ofInt(row), Value::ofInt(column)});
        }
    }
    // Whatever filling left selected is cleared, or selectedColumn and path would count a row
    // nobody chose.
    matrix.deselectAllCells();
    tile();
}

void NSBrowser::loadColumnZero()
{
    setLastColumn(-1);
    addColumn();
    fillColumn(0);
}

void NSBrowser::reloadColumn(int column)
{
    if (column < 0 || column > lastColumn())
        return;
    setLastColumn(column);
    fillColumn(column);
}

void NSBrowser::setLastColumn(int column)
{
    while (lastColumn() > column) {
        _columns.back().scrollView->removeFromSuperview();
        _columns.pop_back();
    }
    tile();
}

void NSBrowser::selectRowInColumn(int row, int column)
{
    NSMatrix* matrix = matrixInColumn(column);
    if (!matrix || row < 0 || row >= matrix->numberOfRows())
        return;
    matrix->selectCellAtRowColumn(row, 0);
    // Deeper columns belong to the earlier choice and go before a new one is added, so that the
    // added column gets the index column + 1.
    setLastColumn(column);
    auto* cell = dynamic_cast<NSBrowserCell*>(matrix->cellAtRowColumn(row, 0));
    // A browser cell starts as a branch, so the delegate must mark leaf rows, or choosing one
    // opens a further column.
    if (cell && !cell->isLeaf()) {
        addColumn();
        fillColumn(column + 1);
    }
    setNeedsDisplay(true);
}

int NSBrowser::columnOfMatrix(const NSObject* matrix) const
{
    for (std::size_t index = 0; index < _columns.size(); ++index) {
        if (_columns[index].matrix.get() == matrix)
            return static_cast<int>(index);
    }
    return -1;
}

void NSBrowser::doClick(NSObject* sender)
{
    // The delegate or the action's receiver may let go of the browser; this reference holds it
    // until the method ends.
    Ref<NSBrowser> keepAlive(this);
    int column = columnOfMatrix(sender);
    if (column < 0)
        return;
    selectRowInColumn(selectedRowInColumn(column), column);
    sendActionTo(action(), target());
}

void NSBrowser::doDoubleClick(NSObject* sender)
{
    Ref<NSBrowser> keepAlive(this);
    if (columnOfMatrix(sender) >= 0 && _doubleAction)
        sendActionTo(_doubleAction, target());
}

Ref<NSString> NSBrowser::path() const
{
    std::u16string path;
    for (int column = 0; column <= lastColumn(); ++column) {
        NSCell* cell = selectedCellInColumn(column);
        if (!cell)
            break;
        // The separator precedes each title: selected rows usr and lib give /usr/lib, and no
        // selection gives an empty string.
        path += _pathSeparator->characters();
        path += cell->stringValue()->characters();
    }
    return NSString::stringWithCharacters(path);
}

// The visible columns share the width; the last ones loaded are shown.
void NSBrowser::tile()
{
    int visible = std::max(1, _maxVisibleColumns);
    float width = std::floor(NSWidth(bounds()) / static_cast<float>(visible));
    // A browser 301 wide showing two columns gives each 150; with three loaded, first is 1, so
    // column 0 is hidden at x -150 and the others stand at 0 and 150.
    int first = std::max(0, numberOfColumns() - visible);
    for (int column = 0; column < numberOfColumns(); ++column) {
        Column& entry = _columns[static_cast<std::size_t>(column)];
        entry.scrollView->setHidden(column < first);
        entry.scrollView->setFrame(NSMakeRect(width * static_cast<float>(column - first), 0, width, NSHeight(bounds())));
        // Read after setFrame, since the room inside the border and scroller depends on the new
        // width.
        float matrixWidth = entry.scrollView->contentSize().width;
        entry.matrix->setCellSize(NSMakeSize(matrixWidth, rowHeight));
        entry.matrix->sizeToCells();
    }
    setNeedsDisplay(true);
}

void NSBrowser::setFrameSize(NSSize size)
{
    // The base class must store the size first, because tile reads bounds.
    NSControl::setFrameSize(size);
    tile();
}

void NSBrowser::drawRect(NSRect)
{
    PSsetgray(NSLightGray);
    NSRectFill(bounds());
}
