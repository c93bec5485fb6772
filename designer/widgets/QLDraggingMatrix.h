// QLDraggingMatrix: the column matrix of a QLDraggingBrowser. A press on a row selects it; moving
// more than 4 whole points drags a string out of the browser (its key path, unless the browser's
// delegate says otherwise), a release without a drag is a click. The browser's delegate may
// answer, each with the browser as argument: "allowDragForSelectedCellForBrowser:" (default YES),
// "dragImageStringForBrowser:" (default the browser's key path), "dragImageFontForBrowser:"
// (default the user font of size 12), "dragDataStringForBrowser:" (default the image string) and
// "dragPasteboardTypeForBrowser:" (default "QLDraggingBrowserDragStringPasteboard").
#pragma once

#include "platform/kit/NSMatrix.h"

class NSBrowser;

extern const char* const QLDraggingBrowserDragStringPasteboard;

class QLDraggingMatrix : public NSMatrix {
    QL_OBJECT(QLDraggingMatrix, NSMatrix)
public:
    ~QLDraggingMatrix() override;
    static void setUpClass(Class& record);

    void mouseDown(NSEvent& event) override;
    unsigned draggingSourceOperationMaskForLocal(bool local) const;

    // The browser holding the matrix (its third superview); nullptr outside one.
    NSBrowser* browser() const;
    // The top-left of the pressed row as it follows the mouse; module-wide, as one drag runs
    // at a time.
    static NSPoint currentMouse();

protected:
    QLDraggingMatrix(NSRect frame, NSMatrixMode mode, Ref<NSCell> prototype, int rows, int columns);
    QLDraggingMatrix(const QLDraggingMatrix&) = delete;

private:
    void dragFromCell(NSRect cellFrame, NSEvent& event, NSSize offset);
};
