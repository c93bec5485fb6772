// NSMatrix: a control of cells in rows and columns of one size: radio groups (one selected),
// lists (one highlighted), and button columns. A click selects the cell under the mouse and
// sends the matrix's action (or the cell's own).
#pragma once

#include "platform/kit/NSColor.h"
#include "platform/kit/NSControl.h"

#include <vector>

enum NSMatrixMode : int { NSRadioModeMatrix = 0, NSHighlightModeMatrix = 1, NSListModeMatrix = 2, NSTrackModeMatrix = 3 };

class NSMatrix : public NSControl {
    QL_OBJECT(NSMatrix, NSControl)
public:
    ~NSMatrix() override;
    static void setUpClass(Class& record);

    // Cells are copies of the prototype.
    static Ref<NSMatrix> matrixWithFrame(NSRect frame, NSMatrixMode mode, Ref<NSCell> prototype, int rows, int columns);

    NSMatrixMode mode() const { return _mode; }
    void setMode(NSMatrixMode mode) { _mode = mode; }
    int numberOfRows() const { return _rows; }
    int numberOfColumns() const { return _columns; }
    // Renews the cells (copies of the prototype) to the size; selection is lost.
    void renewRowsColumns(int rows, int columns);
    void addRow();
    // A row of new cells (copies of the prototype) before the row (at the end for the row
    // count); the selection below moves with its cell.
    void insertRow(int row);
    // Nothing outside the matrix; a selection in the row is lost.
    void removeRow(int row);
    // Puts the cell at the place (nothing outside the matrix).
    void putCellAtRowColumn(Ref<NSCell> cell, int row, int column);
    const Ref<NSCell>& prototype() const { return _prototype; }
    // The cells new rows copy; nil keeps the current one.
    void setPrototype(Ref<NSCell> prototype);
    const std::vector<Ref<NSCell>>& cells() const { return _cells; }
    // nil outside the matrix.
    NSCell* cellAtRowColumn(int row, int column) const;
    NSCell* cellWithTag(int tag) const;
    void setToolTipForCell(const NSString& toolTip, NSCell& cell);
    Ref<NSString> toolTipForCell(const NSCell& cell) const;
    bool getRowColumnOfCell(const NSCell* cell, int& row, int& column) const;

    NSCell* selectedCell() const override;
    int selectedRow() const { return _selectedRow; }
    int selectedColumn() const { return _selectedColumn; }
    std::vector<NSCell*> selectedCells() const;
    // -1 deselects; in radio mode the selected cell is on, the others off.
    void selectCellAtRowColumn(int row, int column);
    bool selectCellWithTag(int tag);
    void deselectAllCells();
    // The cell under the keyboard's focus (the mouse, in context menus).
    NSCell* keyCell() const { return _keyCell; }
    void setKeyCell(NSCell* cell) { _keyCell = cell; }

    NSSize cellSize() const { return _cellSize; }
    void setCellSize(NSSize size);
    NSSize intercellSpacing() const { return _intercellSpacing; }
    void setIntercellSpacing(NSSize spacing);
    bool autosizesCells() const { return _autosizesCells; }
    void setAutosizesCells(bool autosizes) { _autosizesCells = autosizes; }
    // The frame of a cell in the matrix's coordinates (row 0 at the top).
    NSRect cellFrameAtRowColumn(int row, int column) const;
    bool getRowColumnForPoint(int& row, int& column, NSPoint point) const;
    // Resizes the matrix to hold its cells exactly.
    void sizeToCells();

    // The colour behind the cells, filled first when the matrix draws its background (off by
    // default: the cells cover it).
    const Ref<NSColor>& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(Ref<NSColor> color);
    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws);

    // Sent instead of the action on a double click; none when unset.
    SEL doubleAction() const { return _doubleAction; }
    void setDoubleAction(SEL action) { _doubleAction = action; }

    bool sendActionTo(SEL action, NSObject* target) override;
    Ref<NSString> toolTipAtPoint(NSPoint point) const override;
    void mouseDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;
    void setFrameSize(NSSize size) override;
    bool isFlipped() const override { return true; }

protected:
    NSMatrix(NSRect frame, NSMatrixMode mode, Ref<NSCell> prototype, int rows, int columns);
    NSMatrix(const NSMatrix&) = delete;

private:
    std::size_t indexOf(int row, int column) const { return static_cast<std::size_t>(row * _columns + column); }
    void sizeCellsToFrame();

    NSMatrixMode _mode;
    Ref<NSCell> _prototype;
    int _rows = 0;
    int _columns = 0;
    std::vector<Ref<NSCell>> _cells;
    int _selectedRow = -1;
    int _selectedColumn = -1;
    NSCell* _keyCell = nullptr; // not retained: one of the matrix's cells
    NSSize _cellSize;
    NSSize _intercellSpacing;
    bool _autosizesCells = false;
    Ref<NSColor> _backgroundColor;
    bool _drawsBackground = false;
    SEL _doubleAction;
};
