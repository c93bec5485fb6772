// QLPopUpMatrix: a matrix whose first cell, held down for more than 0.2 second, pops up the
// ancestry of the main view's selected shape: a column of the icons of its ancestors, the page
// at the top; releasing on one of them selects that level. A shorter press is a click. The
// deepest shape shown is remembered, so the user can climb up and then down again.
#pragma once

#include "engine/model/QLShape.h"

#include "platform/kit/NSMatrix.h"

class QLPathMatrix;

class QLPopUpMatrix : public NSMatrix {
    QL_OBJECT(QLPopUpMatrix, NSMatrix)
public:
    ~QLPopUpMatrix() override;
    static void setUpClass(Class& record);

    // How long the first cell must be held before the ancestry pops up, in seconds.
    static constexpr double popUpDelay = 0.2;

    void mouseDown(NSEvent& event) override;
    // Pops up the ancestry at the matrix's top-left corner, the current shape's row there, and
    // lets the mouse that is still down from the event choose a row.
    void popUp(NSEvent& event);
    // The path matrix's action: selects the level of its selected row.
    void popSelection(NSObject* sender);
    void drawRect(NSRect rect) override;

    QLShape* deepestShape() const { return _deepestShape.get(); }
    // The path matrix of the ancestry, made as popUp shows it; nil when the shape has no parent.
    Ref<QLPathMatrix> pathMatrixForShape(QLShape& shape);

protected:
    QLPopUpMatrix(NSRect frame, NSMatrixMode mode, Ref<NSCell> prototype, int rows, int columns);
    QLPopUpMatrix(const QLPopUpMatrix&) = delete;

private:
    bool isOnFirstCell(NSPoint point) const;

    Ref<QLShape> _deepestShape;
};
