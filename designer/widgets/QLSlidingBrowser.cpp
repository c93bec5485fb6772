/*
 * Makes each column a sliding matrix and translates a matrix's report of a slide into a message to
 * the browser's delegate that also names the column.
 */
#include "designer/widgets/QLSlidingBrowser.h"

#include "designer/widgets/QLSlidingMatrix.h"

QLSlidingBrowser::QLSlidingBrowser(NSRect frame) : NSBrowser(frame)
{
    // Columns start with no rows and one column.
    setMatrixFactory([](NSRect matrixFrame, Ref<NSCell> prototype) -> Ref<NSMatrix> {
        return make<QLSlidingMatrix>(matrixFrame, std::move(prototype), 0, 1);
    });
}

QLSlidingBrowser::~QLSlidingBrowser() = default;

void QLSlidingBrowser::setUpClass(Class& record)
{
    // The matrix checks for this selector before reporting a slide, so it must be registered.
    record.addMethod("slidingMatrix:didSlideFromRow:toRow:", &QLSlidingBrowser::slidingMatrixDidSlideFromRowToRow);
}

void QLSlidingBrowser::slidingMatrixDidSlideFromRowToRow(NSObject* matrix, int fromRow, int toRow)
{
    static const SEL didSlide("browser:didSlideRow:column:toRow:");
    if (!delegate() || !delegate()->respondsToSelector(didSlide))
        return;
    int column = 0;
    // Finds the column by identity; a matrix in no column is ignored.
    while (column <= lastColumn() && matrixInColumn(column) != matrix)
        ++column;
    if (column > lastColumn())
        return;
    delegate()->performSelector(didSlide, {Value::ofObject(Ref<NSObject>(this)), Value::ofInt(fromRow),
                                           Value::ofInt(column), Value::ofInt(toRow)});
}
