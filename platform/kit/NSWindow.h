// NSWindow: a rectangle of the screen holding one content view, backed by the window server's
// side of it (ServerWindow), which gives the context its views draw into. The frame is the
// content rectangle in screen coordinates, y up; the window manager's title bar and border lie
// outside it. The application keeps a list of its windows; one of them is key (it gets the
// keyboard) and one main (the document the user works on). A delegate (not retained) is asked
// and told by selector: "windowShouldClose:", "windowWillClose:", "windowDidBecomeKey:",
// "windowDidResignKey:", "windowDidBecomeMain:", "windowDidResignMain:", "windowDidMove:",
// "windowDidResize:", "windowDidDeminiaturize:".
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSResponder.h"

#include <memory>

class DPSContext;
class NSBitmapImageRep;
class NSCursor;
class NSDraggingInfo;
class NSView;
class ServerWindow;

// Style mask bits.
inline constexpr unsigned NSBorderlessWindowMask = 0;
inline constexpr unsigned NSTitledWindowMask = 1;
inline constexpr unsigned NSClosableWindowMask = 2;
inline constexpr unsigned NSMiniaturizableWindowMask = 4;
inline constexpr unsigned NSResizableWindowMask = 8;

enum NSBackingStoreType : int {
    NSBackingStoreRetained = 0,
    NSBackingStoreNonretained = 1,
    NSBackingStoreBuffered = 2,
};

// Window levels.
inline constexpr int NSNormalWindowLevel = 0;
inline constexpr int NSFloatingWindowLevel = 3;
inline constexpr int NSModalPanelWindowLevel = 8;
inline constexpr int NSPopUpMenuWindowLevel = 101;

// Notification names, posted with the window as object.
extern const char* const NSWindowDidBecomeKeyNotification;
extern const char* const NSWindowDidResignKeyNotification;
extern const char* const NSWindowDidBecomeMainNotification;
extern const char* const NSWindowDidResignMainNotification;
extern const char* const NSWindowWillCloseNotification;
extern const char* const NSWindowDidMoveNotification;
extern const char* const NSWindowDidResizeNotification;

class NSWindow : public NSResponder {
    QL_OBJECT(NSWindow, NSResponder)
public:
    ~NSWindow() override;
    static void setUpClass(Class& record);

    const Ref<NSView>& contentView() const { return _contentView; }
    // The view fills the content rectangle; it leaves its superview and the window it was in.
    void setContentView(Ref<NSView> view);

    const NSRect& frame() const { return _frame; }
    void setFrame(NSRect frame);
    void setFrameDisplay(NSRect frame, bool display);
    void setFrameOrigin(NSPoint origin);
    void setFrameTopLeftPoint(NSPoint point);
    void setContentSize(NSSize size);
    // The frame of a window of the style whose content rectangle is given, and back; this kit
    // draws no border, so both are the rectangle itself.
    static NSRect frameRectForContentRect(NSRect contentRect, unsigned styleMask);
    static NSRect contentRectForFrameRect(NSRect frameRect, unsigned styleMask);
    // The rectangle moved (not resized) onto the screen, with room above it for the title bar,
    // so that a titled window can always be reached and dragged; the top-left corner wins when
    // it is larger than the screen.
    NSRect constrainFrameRectToScreen(NSRect frameRect) const;
    NSSize minSize() const { return _minSize; }
    void setMinSize(NSSize size);
    NSSize maxSize() const { return _maxSize; }
    // A maximum below the minimum size is raised to it.
    void setMaxSize(NSSize size);
    unsigned styleMask() const { return _styleMask; }
    NSBackingStoreType backingType() const { return _backingType; }
    int windowNumber() const { return _windowNumber; }
    int level() const { return _level; }
    void setLevel(int level);

    const Ref<NSString>& title() const { return _title; }
    void setTitle(const NSString& title);
    // "file  —  folder", remembering the file.
    void setTitleWithRepresentedFilename(const NSString& path);
    const Ref<NSString>& representedFilename() const { return _representedFilename; }
    bool isDocumentEdited() const { return _documentEdited; }
    void setDocumentEdited(bool edited);

    NSObject* delegate() const { return _delegate; }
    void setDelegate(NSObject* delegate) { _delegate = delegate; }

    void orderFront();
    void orderOut();
    void makeKeyAndOrderFront();
    void makeKeyWindow();
    void makeMainWindow();
    bool isVisible() const;
    bool isKeyWindow() const;
    bool isMainWindow() const;
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;
    // Called by the application as key and main status move.
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    virtual void becomeMainWindow();
    virtual void resignMainWindow();

    // Asks the delegate ("windowShouldClose:"), then closes; the close button does this.
    void performClose(NSObject* sender = nullptr);
    // Orders the window out and, when it is released when closed, drops it from the
    // application's list (which held the last reference the application kept).
    void close();
    bool isReleasedWhenClosed() const { return _releasedWhenClosed; }
    void setReleasedWhenClosed(bool released) { _releasedWhenClosed = released; }

    NSResponder* firstResponder() const { return _firstResponder; }
    // NO when the current first responder refuses to resign or the new one to become it;
    // nullptr makes the window itself first responder.
    bool makeFirstResponder(NSResponder* responder);
    // The key-view loop: the views that accept first responder, in the order of the view tree
    // from the content view; makes the one after (or before) the view first responder, wrapping.
    void selectKeyViewFollowingView(NSView* view, bool backward = false);
    NSView* initialFirstResponder() const { return _initialFirstResponder; }
    void setInitialFirstResponder(NSView* view) { _initialFirstResponder = view; }

    // Dispatches an event of this window: mouse presses to the view under the mouse (which
    // then gets the drags and the release), keys to the first responder.
    virtual void sendEvent(NSEvent& event);
    // The next event of the mask for a tracking loop (event-tracking mode); nil when none comes
    // before the date.
    Ref<NSEvent> nextEventMatchingMask(unsigned mask);
    Ref<NSEvent> nextEventMatchingMask(unsigned mask, double untilDate, const char* mode, bool dequeue);
    bool acceptsMouseMovedEvents() const { return _acceptsMouseMovedEvents; }
    void setAcceptsMouseMovedEvents(bool accepts) { _acceptsMouseMovedEvents = accepts; }
    // The view the last mouse press went to; drags and releases follow it.
    NSView* mouseDownView() const { return _mouseDownView; }
    bool performKeyEquivalent(NSEvent& event) override;
    // The tool tip of the deepest view under the point (base coordinates) that has one there;
    // nil when none.
    Ref<NSString> toolTipAtPoint(NSPoint point) const;

    NSPoint convertBaseToScreen(NSPoint point) const;
    NSPoint convertScreenToBase(NSPoint point) const;

    // The context the window's views draw into; a deferred window gets its server side here.
    DPSContext& graphicsContext();
    void display();
    // Draws what was marked as needing display.
    void displayIfNeeded();
    // A rectangle of the base coordinates to draw at the next displayIfNeeded.
    void setNeedsDisplayInRect(NSRect rect);
    bool viewsNeedDisplay() const { return !NSIsEmptyRect(_dirtyRect); }
    const NSRect& rectNeedingDisplay() const { return _dirtyRect; }
    void flushWindow();
    // While disabled, flushWindow shows nothing (printing draws other pages meanwhile).
    void disableFlushWindow() { ++_flushDisabled; }
    void enableFlushWindow();
    // The pixels of a rectangle of the window (base coordinates); nil without a display.
    Ref<NSBitmapImageRep> bitmapOfRect(NSRect rect);
    // The cursor follows the mouse: as it moves over the window, the innermost view under it
    // that names a cursor there (NSView::resetCursorRects) decides, the arrow elsewhere. A view
    // whose cursor changed asks for it again now, while the mouse is over the window.
    void invalidateCursorRectsForView(NSView* view);
    Ref<NSCursor> cursorAtPoint(NSPoint point) const;

    // The frame kept in the user defaults under the name ("NSWindow Frame <name>": "x y w h"),
    // restored when set and saved whenever the window moves or is resized.
    const Ref<NSString>& frameAutosaveName() const { return _frameAutosaveName; }
    bool setFrameAutosaveName(const NSString& name);
    void saveFrameUsingName(const NSString& name) const;
    bool setFrameUsingName(const NSString& name);

    // The window server moved or resized the window (the user did).
    void serverDidChangeFrame(NSRect frame);

    // A drag passing over the window (the window server calls these). The destination is the
    // deepest view under the mouse that registered one of the pasteboard's types; it is asked by
    // name (see NSDragging.h). Updating answers the operation the destination takes (entering
    // a new destination tells the old one it was left); the drop answers YES when taken.
    unsigned draggingUpdated(NSDraggingInfo& info);
    void draggingExited(NSDraggingInfo& info);
    bool performDragOperation(NSDraggingInfo& info);

protected:
    // Made with make<NSWindow>(contentRect, styleMask, backing, defer): a window that is not
    // deferred gets its server side at once.
    NSWindow(NSRect contentRect, unsigned styleMask, NSBackingStoreType backing, bool defer);
    NSWindow(const NSWindow&) = delete;

private:
    ServerWindow& serverWindow();
    void postNotification(const char* name, const char* delegateSelector);
    void frameDidChange(bool moved, bool resized);
    NSView* dragDestinationAt(NSDraggingInfo& info) const;

    NSRect _frame;
    unsigned _styleMask;
    NSBackingStoreType _backingType;
    int _windowNumber;
    int _level = NSNormalWindowLevel;
    NSSize _minSize;
    NSSize _maxSize;
    Ref<NSString> _title;
    Ref<NSString> _representedFilename;
    Ref<NSString> _frameAutosaveName;
    bool _documentEdited = false;
    bool _releasedWhenClosed = true;
    bool _acceptsMouseMovedEvents = false;
    int _flushDisabled = 0;
    NSRect _dirtyRect;
    Ref<NSView> _dragDestination;
    NSObject* _delegate = nullptr;          // not retained, as delegates are
    NSResponder* _firstResponder = nullptr; // not retained: the window itself or one of its views
    NSView* _initialFirstResponder = nullptr; // not retained: one of the window's views
    NSView* _mouseDownView = nullptr;         // not retained: one of the window's views
    Ref<NSView> _contentView;
    std::unique_ptr<ServerWindow> _serverWindow;

    friend class NSView;
    void viewWillLeaveWindow(NSView& view);
    void updateCursorAtPoint(NSPoint point);
};
