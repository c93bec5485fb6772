/*
 * Keeps a grid of cells in one vector, row after row, and handles their layout, selection, clicks
 * and drawing. The place of a cell is row * columns + column, so code that changes the grid's
 * shape must keep the vector and both counts in step. The selection is a position, not a cell,
 * with -1 for none. A click runs from mouseDown through getRowColumnForPoint to selection or
 * tracking, and ends in sendActionTo, which prefers the selected cell's own action to the
 * matrix's.
 */
#include "platform/kit/NSMatrix.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"

#include <algorithm>
#include <cmath>

// The prototype, or a plain new cell when none is given, is also the control's own cell:
// _prototype is read back from cell() once the base class is built.
NSMatrix::NSMatrix(NSRect frame, NSMatrixMode mode, Ref<NSCell> prototype, int rows, int columns)
    : NSControl(frame, prototype ? prototype : make<NSCell>()), _mode(mode), _prototype(cell()),
      _intercellSpacing(NSMakeSize(0, 0)), _backgroundColor(NSColor::lightGrayColor())
{
    // The frame is shared out evenly: 100 wide with 4 columns gives cells 25 wide. A count of zero
    // would divide by zero, so the full width or a height of 20 is used instead.
    _cellSize = NSMakeSize(columns > 0 ? frame.size.width / columns : frame.size.width,
                           rows > 0 ? frame.size.height / rows : 20);
    renewRowsColumns(rows, columns);
}

NSMatrix::~NSMatrix()
{
    // Cells can be held elsewhere and outlive the matrix, so their back pointer is cleared; a cell
    // that meanwhile belongs to another view keeps its own.
    for (const Ref<NSCell>& cell : _cells) {
        if (cell->controlView() == this)
            cell->setControlView(nullptr);
    }
}

void NSMatrix::setUpClass(Class& record)
{
    record.addMethod("selectedRow", &NSMatrix::selectedRow);
    record.addMethod("selectedColumn", &NSMatrix::selectedColumn);
}

Ref<NSMatrix> NSMatrix::matrixWithFrame(NSRect frame, NSMatrixMode mode, Ref<NSCell> prototype, int rows, int columns)
{
    return make<NSMatrix>(frame, mode, std::move(prototype), rows, columns);
}

void NSMatrix::renewRowsColumns(int rows, int columns)
{
    _rows = std::max(0, rows);
    _columns = std::max(0, columns);
    _cells.clear();
    for (int index = 0; index < _rows * _columns; ++index) {
        Ref<NSCell> made = copyObject(_prototype);
        made->setControlView(this);
        _cells.push_back(made);
    }
    // Positions and the unretained key cell referred to the cells just dropped, so they go too.
    _selectedRow = _selectedColumn = -1;
    _keyCell = nullptr;
    setNeedsDisplay(true);
}

void NSMatrix::addRow()
{
    // Cells are stored by rows, so a new last row is simply appended. A matrix without columns
    // gets one.
    for (int column = 0; column < std::max(_columns, 1); ++column) {
        Ref<NSCell> made = copyObject(_prototype);
        made->setControlView(this);
        _cells.push_back(made);
    }
    _columns = std::max(_columns, 1);
    ++_rows;
    setNeedsDisplay(true);
}

void NSMatrix::insertRow(int row)
{
    // A row equal to the row count is allowed and appends.
    if (row < 0 || row > _rows)
        return;
    int columns = std::max(_columns, 1);
    // The new cells are gathered first, so a copy that throws leaves the grid as it was.
    std::vector<Ref<NSCell>> made;
    for (int column = 0; column < columns; ++column) {
        made.push_back(copyObject(_prototype));
        made.back()->setControlView(this);
    }
    _columns = columns;
    // In a matrix of 3 columns, a row inserted at 2 starts at offset 6 and pushes the later cells
    // back by 3.
    _cells.insert(_cells.begin() + static_cast<std::ptrdiff_t>(row) * columns, made.begin(), made.end());
    ++_rows;
    // The selection is a position, so it must move down to stay on the same cell.
    if (_selectedRow >= row)
        ++_selectedRow;
    setNeedsDisplay(true);
}

void NSMatrix::removeRow(int row)
{
    if (row < 0 || row >= _rows)
        return;
    auto first = _cells.begin() + static_cast<std::ptrdiff_t>(row) * _columns;
    // The key cell is not retained, so it is forgotten before erase can release it.
    for (auto cell = first; cell != first + _columns; ++cell) {
        if (_keyCell == cell->get())
            _keyCell = nullptr;
    }
    _cells.erase(first, first + _columns);
    --_rows;
    if (_selectedRow == row)
        _selectedRow = _selectedColumn = -1;
    else if (_selectedRow > row)
        --_selectedRow;
    setNeedsDisplay(true);
}

// A selection at this place stays and now means the new cell.
void NSMatrix::putCellAtRowColumn(Ref<NSCell> cell, int row, int column)
{
    if (!cell || row < 0 || column < 0 || row >= _rows || column >= _columns)
        return;
    cell->setControlView(this);
    _cells[indexOf(row, column)] = std::move(cell);
    setNeedsDisplay(true);
}

void NSMatrix::setPrototype(Ref<NSCell> prototype)
{
    if (prototype)
        _prototype = std::move(prototype);
}

NSCell* NSMatrix::cellAtRowColumn(int row, int column) const
{
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return nullptr;
    return _cells[indexOf(row, column)].get();
}

// When several cells share a tag, the first in row order is found.
NSCell* NSMatrix::cellWithTag(int tag) const
{
    for (const Ref<NSCell>& cell : _cells) {
        if (cell->tag() == tag)
            return cell.get();
    }
    return nullptr;
}

bool NSMatrix::getRowColumnOfCell(const NSCell* cell, int& row, int& column) const
{
    // Cells are compared by identity. The index is split back into a place: 7 in a matrix of 3
    // columns is row 2, column 1. Row and column stay untouched when the cell is not found.
    for (std::size_t index = 0; index < _cells.size(); ++index) {
        if (_cells[index].get() == cell) {
            row = static_cast<int>(index) / _columns;
            column = static_cast<int>(index) % _columns;
            return true;
        }
    }
    return false;
}

NSCell* NSMatrix::selectedCell() const
{
    return cellAtRowColumn(_selectedRow, _selectedColumn);
}

std::vector<NSCell*> NSMatrix::selectedCells() const
{
    std::vector<NSCell*> selected;
    if (NSCell* cell = selectedCell())
        selected.push_back(cell);
    return selected;
}

void NSMatrix::selectCellAtRowColumn(int row, int column)
{
    // Any place outside the matrix deselects, not only -1.
    if (!cellAtRowColumn(row, column)) {
        deselectAllCells();
        return;
    }
    // All cells are reset before one is chosen, which leaves a radio group with a single cell on.
    // In the other modes the cells' states are left alone.
    for (const Ref<NSCell>& cell : _cells) {
        if (_mode == NSRadioModeMatrix)
            cell->setState(NSOffState);
        cell->setHighlighted(false);
    }
    _selectedRow = row;
    _selectedColumn = column;
    NSCell* selected = selectedCell();
    if (_mode == NSRadioModeMatrix)
        selected->setState(NSOnState);
    if (_mode == NSListModeMatrix)
        selected->setHighlighted(true);
    setNeedsDisplay(true);
}

bool NSMatrix::selectCellWithTag(int tag)
{
    NSCell* cell = cellWithTag(tag);
    int row = -1, column = -1;
    if (!cell || !getRowColumnOfCell(cell, row, column))
        return false;
    selectCellAtRowColumn(row, column);
    return true;
}

void NSMatrix::deselectAllCells()
{
    for (const Ref<NSCell>& cell : _cells)
        cell->setHighlighted(false);
    _selectedRow = _selectedColumn = -1;
    setNeedsDisplay(true);
}

void NSMatrix::setCellSize(NSSize size)
{
    _cellSize = size;
    setNeedsDisplay(true);
}

void NSMatrix::setIntercellSpacing(NSSize spacing)
{
    _intercellSpacing = spacing;
    setNeedsDisplay(true);
}

NSRect NSMatrix::cellFrameAtRowColumn(int row, int column) const
{
    // Each step is a cell plus its spacing: with cells 50 wide and 4 apart, column 2 starts at
    // 108.
    return NSMakeRect(column * (_cellSize.width + _intercellSpacing.width),
                      row * (_cellSize.height + _intercellSpacing.height), _cellSize.width, _cellSize.height);
}

// A point in the spacing between cells hits none; row and column are then left as they were.
bool NSMatrix::getRowColumnForPoint(int& row, int& column, NSPoint point) const
{
    for (int candidateRow = 0; candidateRow < _rows; ++candidateRow) {
        for (int candidateColumn = 0; candidateColumn < _columns; ++candidateColumn) {
            if (NSPointInRect(point, cellFrameAtRowColumn(candidateRow, candidateColumn))) {
                row = candidateRow;
                column = candidateColumn;
                return true;
            }
        }
    }
    return false;
}

void NSMatrix::sizeToCells()
{
    // Spacing counts only between cells: 3 columns of 50 with 4 between them make 158.
    float width = _columns * _cellSize.width + std::max(0, _columns - 1) * _intercellSpacing.width;
    float height = _rows * _cellSize.height + std::max(0, _rows - 1) * _intercellSpacing.height;
    // Here the frame follows the cells, so autosizing is held off; otherwise setFrameSize would
    // work the cell size out again from the frame.
    bool autosizes = _autosizesCells;
    _autosizesCells = false;
    setFrameSize(NSMakeSize(width, height));
    _autosizesCells = autosizes;
}

void NSMatrix::setFrameSize(NSSize size)
{
    // The base class goes first because sizeCellsToFrame reads the new frame.
    NSControl::setFrameSize(size);
    if (_autosizesCells)
        sizeCellsToFrame();
}

void NSMatrix::sizeCellsToFrame()
{
    if (_rows <= 0 || _columns <= 0)
        return;
    // The reverse of sizeToCells: (158 - 2 * 4) / 3 gives 50 again. The check above keeps the
    // divisors from being zero.
    _cellSize.width = (frame().size.width - (_columns - 1) * _intercellSpacing.width) / _columns;
    _cellSize.height = (frame().size.height - (_rows - 1) * _intercellSpacing.height) / _rows;
}

// When the selected cell has an action, the action and target passed in are ignored. The base
// class is called by name, so this override is not entered again.
bool NSMatrix::sendActionTo(SEL action, NSObject* target)
{
    // A cell's own action goes to the cell's target.
    if (NSCell* cell = selectedCell(); cell && cell->action() && cell != this->cell().get())
        return NSControl::sendActionTo(cell->action(), cell->target());
    return NSControl::sendActionTo(action, target);
}

void NSMatrix::mouseDown(NSEvent& event)
{
    if (!isEnabled())
        return;
    // An action may release the matrix; this reference holds it until the method returns.
    Ref<NSMatrix> keepAlive(this);
    int row = -1, column = -1;
    if (!getRowColumnForPoint(row, column, convertPointFromView(event.locationInWindow(), nullptr)))
        return;
    NSCell* cell = cellAtRowColumn(row, column);
    if (!cell->isEnabled())
        return;
    if (_mode == NSTrackModeMatrix || _mode == NSHighlightModeMatrix) {
        // These modes record the position directly instead of calling selectCellAtRowColumn, so
        // the other cells keep their state and highlight. Tracking that answers false changes no
        // selection and sends nothing.
        if (!trackMouse(event, *cell, cellFrameAtRowColumn(row, column)))
            return;
        _selectedRow = row;
        _selectedColumn = column;
        cell->performClick();
    } else {
        selectCellAtRowColumn(row, column);
    }
    setNeedsDisplay(true);
    // The double action is the matrix's own: a cell's action stands in for the single one only
    // (the cells of a browser's column carry its click action).
    if (event.clickCount() == 2 && _doubleAction) {
        // Called on the base class to pass by the override, which would put the cell's action in
        // place of this one. The first click of the pair had a count of 1 and has already sent the
        // single action.
        NSControl::sendActionTo(_doubleAction, target());
        return;
    }
    sendActionTo(action(), target());
}

void NSMatrix::setBackgroundColor(Ref<NSColor> color)
{
    // A null colour is refused because drawRect uses the colour without checking it.
    if (!color)
        return;
    _backgroundColor = std::move(color);
    setNeedsDisplay(true);
}

void NSMatrix::setDrawsBackground(bool draws)
{
    _drawsBackground = draws;
    setNeedsDisplay(true);
}

void NSMatrix::drawRect(NSRect rect)
{
    if (_drawsBackground) {
        _backgroundColor->set();
        NSRectFill(NSIntersectionRect(rect, bounds()));
    }
    for (int row = 0; row < _rows; ++row) {
        for (int column = 0; column < _columns; ++column) {
            NSRect cellFrame = cellFrameAtRowColumn(row, column);
            // Cells outside the area to redraw are skipped.
            if (NSIntersectsRect(cellFrame, rect))
                _cells[indexOf(row, column)]->drawWithFrameInView(cellFrame, *this);
        }
    }
}

void NSMatrix::setToolTipForCell(const NSString& toolTip, NSCell& cell)
{
    cell.setToolTip(NSString::stringWithString(toolTip));
}

Ref<NSString> NSMatrix::toolTipForCell(const NSCell& cell) const
{
    return cell.toolTip();
}

Ref<NSString> NSMatrix::toolTipAtPoint(NSPoint point) const
{
    int row = 0;
    int column = 0;
    // Success here means the place lies in the matrix, so the cell dereferenced below exists;
    // between cells there is no tool tip.
    if (!getRowColumnForPoint(row, column, point))
        return nullptr;
    return toolTipForCell(*cellAtRowColumn(row, column));
}
