/*
 * Installs a matrix factory at construction, so columns are made as draggable radio-mode matrices
 * of one column and no rows.
 */
#include "designer/widgets/QLDraggingBrowser.h"

#include "designer/widgets/QLDraggingMatrix.h"

QLDraggingBrowser::QLDraggingBrowser(NSRect frame) : NSBrowser(frame)
{
    setMatrixFactory([](NSRect matrixFrame, Ref<NSCell> prototype) -> Ref<NSMatrix> {
        return make<QLDraggingMatrix>(matrixFrame, NSRadioModeMatrix, std::move(prototype), 0, 1);
    });
}

QLDraggingBrowser::~QLDraggingBrowser() = default;
