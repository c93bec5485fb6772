// QLTabMatrix: a row of tabs over a box whose content the selected tab chooses (the inspectors'
// tab rows select the slot of an inspector view by tag). Neither the matrix nor its cells paint
// a background: the tabs stand on the panel.
#pragma once

#include "platform/kit/NSMatrix.h"

#include <string>
#include <vector>

class QLTabMatrix : public NSMatrix {
    QL_OBJECT(QLTabMatrix, NSMatrix)
public:
    ~QLTabMatrix() override;

    // One row of tabs of those titles, tagged 0, 1, ... from the left, as wide as the frame.
    static Ref<QLTabMatrix> tabMatrixWithTitles(NSRect frame, const std::vector<std::string>& titles);
    // A matrix read from an interface file keeps its titles and tags in tab cells, in row 0 in
    // the order of its cells.
    static Ref<QLTabMatrix> tabMatrixFromMatrix(const NSMatrix& matrix);

protected:
    QLTabMatrix(NSRect frame, int columns);
    QLTabMatrix(const QLTabMatrix&) = delete;
};
