// NSView: a rectangle of a window that draws itself: its frame in its superview's coordinates,
// its bounds in its own (y up unless flipped), subviews drawn over it and clipped to their
// frames, resized with their superview by their autoresizing masks, hit by the mouse, marked
// for redisplay, scrolled by an enclosing clip view, and the pagination methods a print
// operation asks. Drawing goes to the current Display PostScript context, whose matrix maps
// the view's bounds while drawRect runs.
#pragma once

#include "platform/dps/DPSMatrix.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/kit/NSResponder.h"

#include <string>
#include <vector>

class DPSContext;
class NSClipView;
class NSCursor;
class NSEvent;
class NSImage;
class NSMenu;
class NSPasteboard;
class NSScrollView;
class NSWindow;

// Autoresizing mask bits: which of the margins and extents take up a change of the superview.
inline constexpr unsigned NSViewNotSizable = 0;
inline constexpr unsigned NSViewMinXMargin = 1;
inline constexpr unsigned NSViewWidthSizable = 2;
inline constexpr unsigned NSViewMaxXMargin = 4;
inline constexpr unsigned NSViewMinYMargin = 8;
inline constexpr unsigned NSViewHeightSizable = 16;
inline constexpr unsigned NSViewMaxYMargin = 32;

// Posted with the view as object when its frame or bounds changed (and it posts them).
extern const char* const NSViewFrameDidChangeNotification;
extern const char* const NSViewBoundsDidChangeNotification;

class NSView : public NSResponder {
    QL_OBJECT(NSView, NSResponder)
public:
    ~NSView() override;

    const NSRect& frame() const { return _frame; }
    // Changing the frame keeps the ratio of frame to bounds: the bounds size follows, and the
    // subviews are resized by their masks.
    void setFrame(NSRect frame);
    virtual void setFrameOrigin(NSPoint origin);
    virtual void setFrameSize(NSSize size);
    const NSRect& bounds() const { return _bounds; }
    void setBounds(NSRect bounds);
    virtual void setBoundsOrigin(NSPoint origin);
    void setBoundsSize(NSSize size);
    // Scales the bounds so that one unit of the view covers size units of the frame.
    void scaleUnitSquareToSize(NSSize size);
    // NO: y grows upwards. A flipped view's y grows downwards from the top of its bounds.
    virtual bool isFlipped() const;
    // YES when the view paints every pixel of its bounds.
    virtual bool isOpaque() const;
    bool postsFrameChangedNotifications() const { return _postsFrameChangedNotifications; }
    void setPostsFrameChangedNotifications(bool posts) { _postsFrameChangedNotifications = posts; }
    bool postsBoundsChangedNotifications() const { return _postsBoundsChangedNotifications; }
    void setPostsBoundsChangedNotifications(bool posts) { _postsBoundsChangedNotifications = posts; }

    unsigned autoresizingMask() const { return _autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { _autoresizingMask = mask; }
    bool autoresizesSubviews() const { return _autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { _autoresizesSubviews = autoresizes; }
    virtual void resizeSubviewsWithOldSize(NSSize oldSize);
    virtual void resizeWithOldSuperviewSize(NSSize oldSize);

    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // The view itself or the first descendant with the tag; nullptr when none.
    NSView* viewWithTag(int tag);
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);

    NSView* superview() const { return _superview; }
    const std::vector<Ref<NSView>>& subviews() const { return _subviews; }
    NSWindow* window() const { return _window; }
    void addSubview(Ref<NSView> view);
    void removeFromSuperview();
    bool isDescendantOf(const NSView* view) const;
    // The nearest enclosing scroll view; nullptr when none.
    NSScrollView* enclosingScrollView() const;

    // The matrix from this view's bounds to its superview's bounds (or the window's base
    // coordinates for a view without superview).
    DPSMatrix transformToSuperview() const;
    // From this view's bounds to the window's base coordinates.
    DPSMatrix transformToWindow() const;
    // Points between views of one window; nullptr is the window's base coordinates.
    NSPoint convertPointFromView(NSPoint point, const NSView* view) const;
    NSPoint convertPointToView(NSPoint point, const NSView* view) const;
    // The rectangle enclosing the converted corners.
    NSRect convertRectFromView(NSRect rect, const NSView* view) const;
    NSRect convertRectToView(NSRect rect, const NSView* view) const;
    NSSize convertSizeFromView(NSSize size, const NSView* view) const;
    NSSize convertSizeToView(NSSize size, const NSView* view) const;

    // The part of the bounds not clipped by enclosing views (the empty rectangle outside a
    // window).
    NSRect visibleRect() const;
    // Asks the enclosing clip views to scroll so that the rectangle shows; YES when any moved.
    bool scrollRectToVisible(NSRect rect);
    // Scrolls so that the point is the enclosing clip view's origin.
    void scrollPoint(NSPoint point);
    // During a drag outside the visible part, scrolls towards the event's location; YES when
    // it scrolled.
    bool autoscroll(NSEvent& event);

    // The deepest visible view under the point (in the superview's coordinates, or the window's
    // for a view without superview); nullptr when outside.
    virtual NSView* hitTest(NSPoint point);
    // YES when the click that makes the window key also reaches the view.
    virtual bool acceptsFirstMouse(NSEvent* event) const;
    bool performKeyEquivalent(NSEvent& event) override;
    // The tip shown while the mouse rests on the point (bounds coordinates); nil for none. A
    // matrix answers the tip of the cell there.
    virtual Ref<NSString> toolTipAtPoint(NSPoint point) const;

    // Cursor rectangles: resetCursorRects names the cursor over parts of the view with
    // addCursorRect (bounds coordinates, clipped to the visible part); the window asks as the
    // mouse moves. Views name none by default.
    virtual void resetCursorRects();
    void addCursorRect(NSRect rect, NSCursor& cursor);
    // The cursor of the view's rectangles at the point (bounds coordinates); nil outside them.
    Ref<NSCursor> cursorAtPoint(NSPoint point);

    // Context menus: a right press and drag do nothing; the release shows menuForEvent's menu
    // at the mouse and sends the chosen item's action.
    void rightMouseDown(NSEvent& event) override;
    void rightMouseDragged(NSEvent& event) override;
    void rightMouseUp(NSEvent& event) override;
    virtual Ref<NSMenu> menuForEvent(NSEvent& event);
    const Ref<NSMenu>& menu() const { return _menu; }
    void setMenu(Ref<NSMenu> menu);

    // Marks the whole view, or a rectangle of its bounds, to be drawn at the window's next
    // displayIfNeeded.
    void setNeedsDisplay(bool needsDisplay);
    void setNeedsDisplayInRect(NSRect rect);
    bool needsDisplay() const;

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

    // Drops: the pasteboard types the view takes (see NSDragging.h for how it is asked).
    void registerForDraggedTypes(std::vector<std::string> types) { _draggedTypes = std::move(types); }
    void unregisterDraggedTypes() { _draggedTypes.clear(); }
    const std::vector<std::string>& registeredDraggedTypes() const { return _draggedTypes; }
    // Drags what the pasteboard holds, showing the image with its bottom-left corner at the
    // point (this view's coordinates) and the mouse's move since the press as the offset; the
    // image slides back when refused and slideBack is set. Answers the operation the
    // destination took (NSDragOperationNone when refused). The window server runs the drag.
    unsigned dragImage(NSImage& image, NSPoint at, NSSize offset, NSEvent* event, NSPasteboard& pasteboard,
                       NSObject* source, bool slideBack);

    // Sets the window of the view and its subviews; the window calls it for its content view.
    void setWindowDeep(NSWindow* window);

protected:
    explicit NSView(NSRect frame);
    NSView(const NSView&) = delete;
    // The view joined or left a window (nullptr).
    virtual void viewDidMoveToWindow();

private:
    void frameDidChange();
    void boundsDidChange();

    NSRect _frame;
    NSRect _bounds;
    unsigned _autoresizingMask = NSViewNotSizable;
    bool _autoresizesSubviews = true;
    bool _postsFrameChangedNotifications = true;
    bool _postsBoundsChangedNotifications = true;
    bool _hidden = false;
    int _tag = 0;
    Ref<NSMenu> _menu;
    NSView* _superview = nullptr; // not retained: the superview owns this view
    NSWindow* _window = nullptr;  // not retained: the window owns the view hierarchy
    std::vector<Ref<NSView>> _subviews;
    std::vector<std::string> _draggedTypes;
    // Filled while cursorAtPoint asks resetCursorRects.
    std::vector<std::pair<NSRect, Ref<NSCursor>>> _cursorRects;
};
