// QLSlidingMatrix: a list whose rows the user reorders by dragging them. A press that moves 4
// points or more slides the pressed row and drops it where the mouse lets go; a shorter press
// is a click: near the left edge (the row's switch) it asks the delegate to changeOrder:,
// elsewhere it sends the action. The delegate may refuse a slide ("slidingMatrix:willSlideFromRow:",
// "slidingMatrix:willSlideToRow:") and hears of one ("slidingMatrix:didSlideFromRow:toRow:").
#pragma once

#include "platform/kit/NSMatrix.h"

class QLSlidingMatrix : public NSMatrix {
    QL_OBJECT(QLSlidingMatrix, NSMatrix)
public:
    ~QLSlidingMatrix() override;

    // A radio-mode column of rows made from a switch cell (the mark left of the title).
    static Ref<QLSlidingMatrix> slidingMatrixWithFrame(NSRect frame, int rows);
    // The cells new rows copy: a borderless on-off switch, left-aligned.
    static Ref<NSCell> switchPrototype();

    void mouseDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;

protected:
    // A radio-mode matrix; a nil prototype takes the switch prototype.
    QLSlidingMatrix(NSRect frame, Ref<NSCell> prototype, int rows, int columns);
    QLSlidingMatrix(const QLSlidingMatrix&) = delete;

private:
    // Whom the "will" messages and changeOrder: go to: the matrix's delegate, else its
    // superview's; whom the "did" message goes to: the delegate, else the third superview (the
    // browser of a browser column).
    NSObject* askedDelegate() const;
    NSObject* toldDelegate() const;
    bool delegateAllows(const char* selector, int row);
    int dropRowForMouse(NSPoint mouse) const;
    void reflectScroll();
    void reflectSlide(NSPoint mouse);
    void exchangeRowAtWith(int row, int otherRow);
};
