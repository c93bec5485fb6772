// NSView: a rectangle of a window that draws itself: its frame in its superview's coordinates,
// its bounds in its own, subviews drawn over it and clipped to their frames, and the
// pagination methods a print operation asks. Drawing goes to the current Display PostScript
// context, whose matrix maps the view's bounds while drawRect runs.
#pragma once

#include "platform/dps/DPSMatrix.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/kit/NSResponder.h"

#include <vector>

class DPSContext;
class NSWindow;

class NSView : public NSResponder {
    QL_OBJECT(NSView, NSResponder)
    template <class T, class... Arguments>
    friend Ref<T> make(Arguments&&... arguments);

public:
    ~NSView() override;

    const NSRect& frame() const { return _frame; }
    // Changing the frame keeps the ratio of frame to bounds: the bounds size follows.
    void setFrame(NSRect frame);
    virtual void setFrameOrigin(NSPoint origin);
    virtual void setFrameSize(NSSize size);
    const NSRect& bounds() const { return _bounds; }
    void setBounds(NSRect bounds);
    void setBoundsOrigin(NSPoint origin);
    void setBoundsSize(NSSize size);
    // NO: y grows upwards. A flipped view's y grows downwards from the top of its bounds.
    virtual bool isFlipped() const;

    NSView* superview() const { return _superview; }
    const std::vector<Ref<NSView>>& subviews() const { return _subviews; }
    NSWindow* window() const { return _window; }
    void addSubview(Ref<NSView> view);
    void removeFromSuperview();

    // The matrix from this view's bounds to its superview's bounds (or the window's base
    // coordinates for a view without superview).
    DPSMatrix transformToSuperview() const;
    // From this view's bounds to the window's base coordinates.
    DPSMatrix transformToWindow() const;
    // Points between views of one window; nullptr is the window's base coordinates.
    NSPoint convertPointFromView(NSPoint point, const NSView* view) const;
    NSPoint convertPointToView(NSPoint point, const NSView* view) const;

    // Draws the part of the view inside the rectangle (bounds coordinates); the default draws
    // nothing.
    virtual void drawRect(NSRect rect);
    // Draws the view and its subviews into its window's context, then flushes the window.
    // Nothing happens for a view outside a window.
    void display();
    void displayRect(NSRect rect);
    // Draws the view and the subviews that meet the rectangle into the context, whose matrix
    // already maps this view's bounds; the context is current meanwhile.
    void displayRectIgnoringOpacityInContext(NSRect rect, DPSContext& context);
    // Makes the window's context current with this view's coordinates, until unlockFocus. Raises
    // NSInternalInconsistencyException for a view outside a window.
    void lockFocus();
    void unlockFocus();

    // Pagination for printing: a view that knows its pages answers YES and sets the last page
    // (first is the first page asked for, and may be changed); the default answers NO.
    virtual bool knowsPagesFirstLast(int& first, int& last);
    // The rectangle (bounds coordinates) printed as page n, counted from 1; the empty rectangle
    // ends the job. The default answers the empty rectangle.
    virtual NSRect rectForPage(int page);

    // Sets the window of the view and its subviews; the window calls it for its content view.
    void setWindowDeep(NSWindow* window);

protected:
    explicit NSView(NSRect frame);

private:
    NSRect _frame;
    NSRect _bounds;
    NSView* _superview = nullptr; // not retained: the superview owns this view
    NSWindow* _window = nullptr;  // not retained: the window owns the view hierarchy
    std::vector<Ref<NSView>> _subviews;
};
