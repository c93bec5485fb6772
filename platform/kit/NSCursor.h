// NSCursor: the mouse pointer's image, one of the platform's standard pointers, shown by the
// window server over the window that has the mouse. Views ask for a cursor over parts of
// themselves through cursor rectangles (NSView::resetCursorRects); text views hide the pointer
// while the user types, until the mouse moves.
#pragma once

#include "platform/foundation/NSObject.h"

class NSCursor : public NSObject {
    QL_OBJECT(NSCursor, NSObject)
public:
    enum class Shape { Arrow, IBeam };

    ~NSCursor() override;

    // The shared cursors, alive for the process.
    static Ref<NSCursor> arrowCursor();
    static Ref<NSCursor> IBeamCursor();
    // The cursor set last; the arrow before any.
    static Ref<NSCursor> currentCursor();

    Shape shape() const { return _shape; }
    // Shows it from now on.
    void set();
    // Sets it, keeping the current cursor for pop.
    void push();
    // Sets the cursor current before the last push (nothing without one).
    static void pop();
    // YES hides the pointer until the mouse moves next; NO shows it again at once.
    static void setHiddenUntilMouseMoves(bool flag);
    static bool isHiddenUntilMouseMoves();
    // The mouse moved: a hidden pointer shows again. The application calls it for each mouse
    // movement it receives.
    static void mouseDidMove();

protected:
    explicit NSCursor(Shape shape);
    NSCursor(const NSCursor&) = delete;

private:
    Shape _shape;
};
