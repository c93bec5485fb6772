// QLPathMatrix: the column of ancestor icons that the ancestry pop-up shows, the page's root at
// the top; an arrow between each two rows points from a shape to its child. The mouse that
// popped it up is still down: the matrix follows it and the release chooses a row.
#pragma once

#include "platform/kit/NSMatrix.h"

class NSImage;

class QLPathMatrix : public NSMatrix {
    QL_OBJECT(QLPathMatrix, NSMatrix)
public:
    ~QLPathMatrix() override;

    // "MatrixArrow": the arrow drawn between two rows, made on first use.
    static Ref<NSImage> matrixArrow();

    // Tracks the held mouse, whose events may still belong to the window where it was pressed:
    // the row under it is selected, and the release sends the action when it is on a row.
    void mouseDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;

protected:
    // One column of borderless button cells; the row under the mouse shows highlighted.
    QLPathMatrix(NSRect frame, int rows);
    QLPathMatrix(const QLPathMatrix&) = delete;

private:
    NSPoint locationOfEvent(NSEvent& event) const;
};
