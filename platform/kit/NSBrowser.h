// NSBrowser: columns of rows side by side, each column a matrix of browser cells in a scroll
// view; choosing a branch row fills the next column. A delegate (not retained) fills a column
// when asked: "browser:createRowsForColumn:inMatrix:" (it adds the rows itself), or
// "browser:numberOfRowsInColumn:" and "browser:willDisplayCell:atRow:column:".
#pragma once

#include "platform/kit/NSBrowserCell.h"
#include "platform/kit/NSControl.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSScrollView.h"

#include <functional>
#include <vector>

class NSBrowser : public NSControl {
    QL_OBJECT(NSBrowser, NSControl)
public:
    ~NSBrowser() override;
    static void setUpClass(Class& record);

    // Makes the matrices of new columns (the platform's matrix class): a one-column matrix of
    // the frame in radio mode with the prototype; the default makes NSMatrix.
    using MatrixFactory = std::function<Ref<NSMatrix>(NSRect frame, Ref<NSCell> prototype)>;
    void setMatrixFactory(MatrixFactory factory) { _matrixFactory = std::move(factory); }
    // The cell every row of a new column copies.
    const Ref<NSBrowserCell>& cellPrototype() const { return _cellPrototype; }
    void setCellPrototype(Ref<NSBrowserCell> cell);

    NSObject* delegate() const { return _delegate; }
    void setDelegate(NSObject* delegate) { _delegate = delegate; }
    SEL doubleAction() const { return _doubleAction; }
    void setDoubleAction(SEL action) { _doubleAction = action; }
    int maxVisibleColumns() const { return _maxVisibleColumns; }
    void setMaxVisibleColumns(int columns);

    // Empties the browser and fills column 0.
    void loadColumnZero();
    // Fills the column again (its selection is lost) and drops the columns after it.
    void reloadColumn(int column);
    // The index of the last loaded column; -1 when none.
    int lastColumn() const { return static_cast<int>(_columns.size()) - 1; }
    // Drops the columns after the column.
    void setLastColumn(int column);
    int numberOfColumns() const { return static_cast<int>(_columns.size()); }
    NSMatrix* matrixInColumn(int column) const;
    int selectedRowInColumn(int column) const;
    int selectedColumn() const;
    // The selected cell of the last column with a selection.
    NSCell* selectedCell() const override;
    NSCell* selectedCellInColumn(int column) const;
    // Selects the row and, for a branch, fills the next column.
    void selectRowInColumn(int row, int column);
    // "/"-separated titles of the selected rows, from column 0.
    Ref<NSString> path() const;
    const Ref<NSString>& pathSeparator() const { return _pathSeparator; }

    // The action of the columns' matrices: the clicked row becomes the selection and a branch
    // opens the next column; then the browser's action goes out.
    void doClick(NSObject* sender);
    // Their double action: the browser's double action goes out.
    void doDoubleClick(NSObject* sender);

    void setFrameSize(NSSize size) override;
    void drawRect(NSRect rect) override;

protected:
    explicit NSBrowser(NSRect frame);
    NSBrowser(const NSBrowser&) = delete;

private:
    struct Column {
        Ref<NSScrollView> scrollView;
        Ref<NSMatrix> matrix;
    };

    void addColumn();
    void fillColumn(int column);
    void tile();
    int columnOfMatrix(const NSObject* matrix) const;

    MatrixFactory _matrixFactory;
    Ref<NSBrowserCell> _cellPrototype;
    NSObject* _delegate = nullptr; // not retained, as delegates are
    SEL _doubleAction;
    int _maxVisibleColumns = 2;
    std::vector<Column> _columns;
    Ref<NSString> _pathSeparator;
};
