/*
 * Builds one-row radio matrices of tab cells, either from a list of titles or from the cells of an
 * existing matrix, where each tag says which tab a cell stands for.
 */
#include "designer/widgets/QLTabMatrix.h"

#include "designer/widgets/QLTabCell.h"

#include "platform/foundation/NSString.h"

QLTabMatrix::QLTabMatrix(NSRect frame, int columns)
    : NSMatrix(frame, NSRadioModeMatrix, make<QLTabCell>(), 1, columns)
{
    setDrawsBackground(false);
}

QLTabMatrix::~QLTabMatrix() = default;

Ref<QLTabMatrix> QLTabMatrix::tabMatrixWithTitles(NSRect frame, const std::vector<std::string>& titles)
{
    Ref<QLTabMatrix> matrix = make<QLTabMatrix>(frame, static_cast<int>(titles.size()));
    for (std::size_t index = 0; index < titles.size(); ++index) {
        NSCell* cell = matrix->cellAtRowColumn(0, static_cast<int>(index));
        cell->setTitle(*NSString::stringWithUTF8String(titles[index].c_str()));
        cell->setTag(static_cast<int>(index));
    }
    // An empty list gives a matrix of no columns, which has no cell to select.
    if (!titles.empty())
        matrix->selectCellAtRowColumn(0, 0);
    return matrix;
}

Ref<QLTabMatrix> QLTabMatrix::tabMatrixFromMatrix(const NSMatrix& from)
{
    const std::vector<Ref<NSCell>>& cells = from.cells();
    Ref<QLTabMatrix> matrix = make<QLTabMatrix>(from.frame(), static_cast<int>(cells.size()));
    for (std::size_t index = 0; index < cells.size(); ++index) {
        // The source's cells are not tab cells, so each column gets a fresh one that takes over
        // title and tag; a source of 2 rows by 2 becomes 4 columns.
        Ref<QLTabCell> tab = QLTabCell::tabCellWithTitle(*cells[index]->title());
        tab->setTag(cells[index]->tag());
        matrix->putCellAtRowColumn(tab, 0, static_cast<int>(index));
    }
    matrix->setTarget(from.target());
    matrix->setAction(from.action());
    // Selecting by tag works whatever row the selected cell had in the source.
    if (NSCell* selected = from.selectedCell())
        matrix->selectCellWithTag(selected->tag());
    return matrix;
}
