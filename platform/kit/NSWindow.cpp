/*
 * Keeps a window's state on the toolkit side and mirrors it to a server-side window that may not
 * exist yet. The frame, title, size limits and level are stored first and forwarded if the server
 * side exists; serverWindow() creates it on first need and hands over the stored values. Frame
 * changes, whether asked for here or reported by the server, meet in frameDidChange(), which
 * resizes the content view, tells the delegate and observers, and autosaves. Events and drags
 * enter through sendEvent() and the dragging methods, which find a view by hit testing and
 * remember it between calls. Since delegates and views may release the window while they run,
 * several methods hold a reference to it until they return.
 */
#include "platform/kit/NSWindow.h"

#include "platform/dps/DPSContext.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSView.h"
#include "platform/kit/back/ServerWindow.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>
#include <cmath>
#include <limits>

const char* const NSWindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
const char* const NSWindowDidResignKeyNotification = "NSWindowDidResignKeyNotification";
const char* const NSWindowDidBecomeMainNotification = "NSWindowDidBecomeMainNotification";
const char* const NSWindowDidResignMainNotification = "NSWindowDidResignMainNotification";
const char* const NSWindowWillCloseNotification = "NSWindowWillCloseNotification";
const char* const NSWindowDidMoveNotification = "NSWindowDidMoveNotification";
const char* const NSWindowDidResizeNotification = "NSWindowDidResizeNotification";

namespace {

// Window numbers are never reused: process-wide, single-threaded by design.
int g_lastWindowNumber = 0;
// The window the mouse moved over last, and where (its base coordinates); process-wide.
NSWindow* g_mouseWindow = nullptr;
NSPoint g_mouseLocation;

// The largest finite float, so an unlimited maximum still goes through the std::max comparisons in
// setMaxSize() like an ordinary size.
constexpr float kUnlimited = std::numeric_limits<float>::max();
// The window manager's title bar and the window's menu sit above the content rectangle.
constexpr float kTitleBarRoom = 64;

// The name "Main" gives the defaults key "NSWindow Frame Main"; saving and restoring must both
// build the key here to find the same entry.
Ref<NSString> autosaveKey(const NSString& name)
{
    return NSString::stringWithUTF8String("NSWindow Frame " + name.UTF8String());
}

} // namespace

// The counter is incremented before use, so the first window gets number 1. The content view set
// at the end marks the whole window dirty, which leaves the first displayIfNeeded() something to
// draw.
NSWindow::NSWindow(NSRect contentRect, unsigned styleMask, NSBackingStoreType backing, bool defer)
    : _frame(contentRect), _styleMask(styleMask), _backingType(backing), _windowNumber(++g_lastWindowNumber),
      _minSize(NSMakeSize(1, 1)), _maxSize(NSMakeSize(kUnlimited, kUnlimited)),
      _title(NSString::stringWithUTF8String("Window")), _representedFilename(NSString::string()),
      _frameAutosaveName(NSString::string())
{
    if (!defer)
        serverWindow();
    setContentView(make<NSView>(NSMakeRect(0, 0, contentRect.size.width, contentRect.size.height)));
}

// Cuts the raw pointers that could outlive the window: the process-wide mouse window, and the
// links from the content view, which is reference counted and may still be held elsewhere.
NSWindow::~NSWindow()
{
    if (g_mouseWindow == this)
        g_mouseWindow = nullptr;
    if (NSApp)
        NSApp->windowWillDie(*this);
    if (_contentView) {
        _contentView->setNextResponder(nullptr);
        _contentView->setWindowDeep(nullptr);
    }
}

// Registers the method under its selector, so performClose: can be sent by name as well as called
// directly.
void NSWindow::setUpClass(Class& record)
{
    record.addMethod("performClose:", &NSWindow::performClose);
}

// Creates the server side once and brings it up to date. Setters called before that only stored
// their values, so a property that must survive deferral has to be handed over here too.
ServerWindow& NSWindow::serverWindow()
{
    if (!_serverWindow) {
        _serverWindow = WindowServer::sharedServer().createWindow(*this);
        _serverWindow->setFrame(_frame);
        _serverWindow->setTitle(_title->UTF8String());
        _serverWindow->setMinSize(_minSize);
        _serverWindow->setMaxSize(_maxSize);
        _serverWindow->setLevel(_level);
    }
    return *_serverWindow;
}

// Detaches the old view before attaching the new one. Passing null leaves the window without
// content, a case the other methods test for before using the view.
void NSWindow::setContentView(Ref<NSView> view)
{
    if (_contentView) {
        _contentView->setNextResponder(nullptr);
        _contentView->setWindowDeep(nullptr);
    }
    _contentView = std::move(view);
    if (!_contentView)
        return;
    // Leaving the old parent comes first, so that the frame, next responder and window set below
    // have the last word on the view.
    _contentView->removeFromSuperview();
    _contentView->setFrame({NSZeroPoint, _frame.size});
    _contentView->setNextResponder(this);
    _contentView->setWindowDeep(this);
    setNeedsDisplayInRect({NSZeroPoint, _frame.size});
}

NSRect NSWindow::frameRectForContentRect(NSRect contentRect, unsigned)
{
    return contentRect;
}

NSRect NSWindow::contentRectForFrameRect(NSRect frameRect, unsigned)
{
    return frameRect;
}

// Clamps x and the top edge, then derives y from the top. On a 1000 by 800 screen at the origin, a
// titled window has 736 units of height to use; a frame at (900, 700) of 300 by 200 moves to x =
// 700 and top 736, so y = 536. The outer std::max and std::min are applied last, so for an
// oversized frame the left and top edges win.
NSRect NSWindow::constrainFrameRectToScreen(NSRect frameRect) const
{
    NSRect screen = WindowServer::sharedServer().screenFrame();
    // With y pointing up, a smaller height lowers the top edge and leaves the bottom where it was.
    if (_styleMask & NSTitledWindowMask)
        screen.size.height -= kTitleBarRoom;
    NSRect constrained = frameRect;
    constrained.origin.x = std::max(NSMinX(screen), std::min(NSMinX(frameRect), NSMaxX(screen) - NSWidth(frameRect)));
    constrained.origin.y = std::min(NSMaxY(screen), std::max(NSMaxY(frameRect), NSMinY(screen) + NSHeight(frameRect)))
        - NSHeight(frameRect);
    return constrained;
}

void NSWindow::setFrame(NSRect frame)
{
    setFrameDisplay(frame, false);
}

// Takes the rectangle as given: this method applies neither the size limits nor
// constrainFrameRectToScreen().
void NSWindow::setFrameDisplay(NSRect frame, bool display)
{
    bool moved = !NSEqualPoints(frame.origin, _frame.origin);
    bool resized = !NSEqualSizes(frame.size, _frame.size);
    // Stored before the server is told, so if serverDidChangeFrame() then reports the same
    // rectangle, it finds no difference and posts nothing a second time.
    _frame = frame;
    if (_serverWindow)
        _serverWindow->setFrame(frame);
    frameDidChange(moved, resized);
    if (display)
        displayIfNeeded();
}

// The server already has this frame, so it is not sent back; otherwise this follows the same path
// as setFrameDisplay().
void NSWindow::serverDidChangeFrame(NSRect frame)
{
    bool moved = !NSEqualPoints(frame.origin, _frame.origin);
    bool resized = !NSEqualSizes(frame.size, _frame.size);
    _frame = frame;
    frameDidChange(moved, resized);
}

// The content view gets its new size before anyone is notified, so delegates and observers find it
// already resized. Saving comes last and writes the current _frame, including a change a delegate
// made in response.
void NSWindow::frameDidChange(bool moved, bool resized)
{
    if (resized && _contentView) {
        _contentView->setFrameSize(_frame.size);
        setNeedsDisplayInRect({NSZeroPoint, _frame.size});
    }
    if (moved)
        postNotification(NSWindowDidMoveNotification, "windowDidMove:");
    if (resized)
        postNotification(NSWindowDidResizeNotification, "windowDidResize:");
    if ((moved || resized) && _frameAutosaveName->length() > 0)
        saveFrameUsingName(*_frameAutosaveName);
}

void NSWindow::setFrameOrigin(NSPoint origin)
{
    setFrame({origin, _frame.size});
}

// The y axis points up, so the origin lies one height below the top: for the point (100, 500) and
// a height of 200, it is (100, 300).
void NSWindow::setFrameTopLeftPoint(NSPoint point)
{
    setFrameOrigin(NSMakePoint(point.x, point.y - _frame.size.height));
}

// With y = 100 and height 200 the top is at 300; a new height of 50 therefore gives y = 250.
void NSWindow::setContentSize(NSSize size)
{
    // The top edge stays where it is, as on the platform.
    setFrame(NSMakeRect(_frame.origin.x, NSMaxY(_frame) - size.height, size.width, size.height));
}

void NSWindow::setMinSize(NSSize size)
{
    _minSize = size;
    if (_serverWindow)
        _serverWindow->setMinSize(size);
    // Applies the maximum again, since it may now be too small: a minimum of 300 by 200 turns a
    // maximum of 200 by 400 into 300 by 400. Lowering the minimum later does not bring the old
    // maximum back.
    setMaxSize(_maxSize);
}

void NSWindow::setMaxSize(NSSize size)
{
    // Never below the minimum: a window the maximum would shrink past it stays usable.
    _maxSize = NSMakeSize(std::max(size.width, _minSize.width), std::max(size.height, _minSize.height));
    if (_serverWindow)
        _serverWindow->setMaxSize(_maxSize);
}

void NSWindow::setLevel(int level)
{
    _level = level;
    if (_serverWindow)
        _serverWindow->setLevel(level);
}

void NSWindow::setTitle(const NSString& title)
{
    _title = NSString::stringWithString(title);
    if (_serverWindow)
        _serverWindow->setTitle(_title->UTF8String());
}

// "/docs/a.txt" shows the file name first and "/docs" after the dash; when the folder part is
// empty, the file name stands alone.
void NSWindow::setTitleWithRepresentedFilename(const NSString& path)
{
    _representedFilename = NSString::stringWithString(path);
    Ref<NSString> folder = path.stringByDeletingLastPathComponent();
    Ref<NSString> title = path.lastPathComponent();
    if (folder->length() > 0)
        title = title->stringByAppendingString("  \xe2\x80\x94  " + folder->UTF8String());
    setTitle(*title);
}

void NSWindow::setDocumentEdited(bool edited)
{
    if (_documentEdited == edited)
        return;
    _documentEdited = edited;
    if (_serverWindow)
        _serverWindow->setDocumentEdited(edited);
}

// The delegate hears first, if it implements the selector, and then the observers, with the same
// notification object. Either may drop the last outside reference to the window, so one is held
// here throughout.
void NSWindow::postNotification(const char* name, const char* delegateSelector)
{
    Ref<NSWindow> keepAlive(this);
    auto notification = make<NSNotification>(NSString::stringWithUTF8String(name), Ref<NSObject>(this), nullptr);
    if (_delegate) {
        SEL selector(delegateSelector);
        if (_delegate->respondsToSelector(selector))
            _delegate->performSelector(selector, {Value::ofObject(notification)});
    }
    NSNotificationCenter::defaultCenter()->postNotification(notification);
}

// Showing a deferred window is one of the points where its server side comes into being.
void NSWindow::orderFront()
{
    serverWindow().orderFront();
    if (NSApp)
        NSApp->windowDidOrderIn(*this);
}

// Does not create a server side just to hide it. The reference guards against the application
// letting go of the window while it is being told.
void NSWindow::orderOut()
{
    Ref<NSWindow> keepAlive(this);
    if (_serverWindow)
        _serverWindow->orderOut();
    if (NSApp)
        NSApp->windowDidOrderOut(*this);
}

void NSWindow::makeKeyAndOrderFront()
{
    // Ordering in must come first: makeKeyWindow() makes the window main only if
    // canBecomeMainWindow() agrees, and by default that requires a visible window.
    orderFront();
    makeKeyWindow();
}

// Does nothing for a window that cannot become key, by default one without a title bar. A titled
// window that is not yet visible can become key here without becoming main.
void NSWindow::makeKeyWindow()
{
    if (!NSApp || !canBecomeKeyWindow())
        return;
    NSApp->windowDidOrderIn(*this);
    NSApp->setKeyWindow(this);
    if (canBecomeMainWindow())
        NSApp->setMainWindow(this);
}

void NSWindow::makeMainWindow()
{
    if (NSApp && canBecomeMainWindow())
        NSApp->setMainWindow(this);
}

bool NSWindow::isVisible() const
{
    return _serverWindow && _serverWindow->isVisible();
}

bool NSWindow::isKeyWindow() const
{
    return NSApp && NSApp->keyWindow() == this;
}

bool NSWindow::isMainWindow() const
{
    return NSApp && NSApp->mainWindow() == this;
}

bool NSWindow::canBecomeKeyWindow() const
{
    return (_styleMask & NSTitledWindowMask) != 0;
}

bool NSWindow::canBecomeMainWindow() const
{
    return (_styleMask & NSTitledWindowMask) != 0 && isVisible();
}

void NSWindow::becomeKeyWindow()
{
    if (_serverWindow)
        _serverWindow->makeKey();
    // Chooses a first responder only when there is none, so a window that becomes key again keeps
    // its earlier focus. If the initial view refuses, makeFirstResponder() falls back to the
    // window itself.
    if (!_firstResponder) {
        if (_initialFirstResponder)
            makeFirstResponder(_initialFirstResponder);
        else
            _firstResponder = this;
    }
    postNotification(NSWindowDidBecomeKeyNotification, "windowDidBecomeKey:");
}

// The first responder is left in place, ready for when the window becomes key again.
void NSWindow::resignKeyWindow()
{
    postNotification(NSWindowDidResignKeyNotification, "windowDidResignKey:");
}

void NSWindow::becomeMainWindow()
{
    postNotification(NSWindowDidBecomeMainNotification, "windowDidBecomeMain:");
}

void NSWindow::resignMainWindow()
{
    postNotification(NSWindowDidResignMainNotification, "windowDidResignMain:");
}

// A delegate that does not implement windowShouldClose: counts as agreeing. The delegate may
// release the window while answering, hence the reference held across the question and close().
void NSWindow::performClose(NSObject*)
{
    Ref<NSWindow> keepAlive(this);
    static const SEL shouldClose("windowShouldClose:");
    if (_delegate && _delegate->respondsToSelector(shouldClose)
        && !_delegate->performSelector(shouldClose, {Value::ofObject(Ref<NSObject>(this))}).boolValue())
        return;
    close();
}

// Closes without asking the delegate. The notification goes out before the window is ordered out
// or removed, so receivers still find it in place; the local reference keeps it alive past
// removeWindow(), which may drop the last other one.
void NSWindow::close()
{
    Ref<NSWindow> keepAlive(this);
    postNotification(NSWindowWillCloseNotification, "windowWillClose:");
    orderOut();
    if (_releasedWhenClosed && NSApp)
        NSApp->removeWindow(*this);
}

// The old responder must resign before the new one is asked. If it refuses, nothing changes.
bool NSWindow::makeFirstResponder(NSResponder* responder)
{
    if (responder == _firstResponder)
        return true;
    if (_firstResponder && !_firstResponder->resignFirstResponder())
        return false;
    NSResponder* candidate = responder ? responder : this;
    // The old responder has already resigned here, so a refusal by the new one leaves the focus on
    // the window, not on the old view, and the answer is still false. The window itself is taken
    // without being asked.
    if (candidate != this && (!candidate->acceptsFirstResponder() || !candidate->becomeFirstResponder())) {
        _firstResponder = this;
        return false;
    }
    _firstResponder = candidate;
    return true;
}

// Clears the unretained pointers to a departing view, which would dangle once it is destroyed. The
// focus passes to the window without calling resignFirstResponder().
void NSWindow::viewWillLeaveWindow(NSView& view)
{
    if (_firstResponder == static_cast<NSResponder*>(&view))
        _firstResponder = this;
    if (_initialFirstResponder == &view)
        _initialFirstResponder = nullptr;
    if (_mouseDownView == &view)
        _mouseDownView = nullptr;
}

namespace {

// Lists a parent before its subviews, in subview order. A hidden view takes its whole subtree out
// of the loop.
void collectKeyViews(NSView& view, std::vector<NSView*>& views)
{
    if (view.isHidden())
        return;
    if (view.acceptsFirstResponder())
        views.push_back(&view);
    for (const Ref<NSView>& subview : view.subviews())
        collectKeyViews(*subview, views);
}

} // namespace

void NSWindow::selectKeyViewFollowingView(NSView* view, bool backward)
{
    std::vector<NSView*> views;
    if (_contentView)
        collectKeyViews(*_contentView, views);
    if (views.empty())
        return;
    auto found = std::find(views.begin(), views.end(), view);
    // An unknown or null view counts as the last one, so moving forward from it starts at the
    // first view.
    std::size_t index = found == views.end() ? views.size() - 1 : static_cast<std::size_t>(found - views.begin());
    // Adding the size before subtracting keeps the unsigned index from going below zero: with
    // three views, backward from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
    std::size_t next = backward ? (index + views.size() - 1) % views.size() : (index + 1) % views.size();
    makeFirstResponder(views[next]);
}

// Handlers may close the window, so a reference is held for the whole dispatch.
void NSWindow::sendEvent(NSEvent& event)
{
    Ref<NSWindow> keepAlive(this);
    NSPoint location = event.locationInWindow();
    // Returns a counted reference, so the view outlives its own handler even if that removes it
    // from the tree.
    auto hitView = [&]() -> Ref<NSView> { return _contentView ? Ref<NSView>(_contentView->hitTest(location)) : nullptr; };
    switch (event.type()) {
    case NSLeftMouseDown: {
        // The click that activates the window is not swallowed: it goes on to the view below.
        if (!isKeyWindow() && canBecomeKeyWindow())
            makeKeyAndOrderFront();
        Ref<NSView> view = hitView();
        _mouseDownView = view.get();
        if (!view)
            return;
        // Whether the view actually gets the focus does not matter here; it receives the press
        // either way.
        if (view->acceptsFirstResponder())
            makeFirstResponder(view.get());
        view->mouseDown(event);
        return;
    }
    case NSLeftMouseDragged:
    case NSLeftMouseUp: {
        // The view that took the press keeps the drags and the release even when the mouse has
        // left it. Without a recorded press, the view under the mouse is used.
        Ref<NSView> view = _mouseDownView ? Ref<NSView>(_mouseDownView) : hitView();
        // Cleared before mouseUp() runs, so the handler already sees the press as finished; the
        // local reference keeps the view alive.
        if (event.type() == NSLeftMouseUp)
            _mouseDownView = nullptr;
        if (!view)
            return;
        if (event.type() != NSLeftMouseUp) {
            view->mouseDragged(event);
            return;
        }
        view->mouseUp(event);
        // The click may have changed what lies under the mouse.
        updateCursorAtPoint(location);
        return;
    }
    // Right-button events are hit tested one by one, so a drag that crosses into another view
    // continues there, unlike with the left button.
    case NSRightMouseDown:
    case NSRightMouseDragged:
    case NSRightMouseUp: {
        Ref<NSView> view = hitView();
        if (!view)
            return;
        if (event.type() == NSRightMouseDown)
            view->rightMouseDown(event);
        else if (event.type() == NSRightMouseDragged)
            view->rightMouseDragged(event);
        else
            view->rightMouseUp(event);
        return;
    }
    // The cursor is updated on each move, while the event itself goes on only if the window
    // accepts such events, and then to the first responder, not to the view under the mouse.
    case NSMouseMoved:
        updateCursorAtPoint(location);
        if (_acceptsMouseMovedEvents && _firstResponder)
            _firstResponder->mouseMoved(event);
        return;
    // With Command held, performKeyEquivalent() is skipped here and the key goes straight to the
    // first responder.
    case NSKeyDown:
        // Return and Escape reach the default and cancel buttons first.
        if ((event.modifierFlags() & NSCommandKeyMask) == 0 && performKeyEquivalent(event))
            return;
        if (_firstResponder)
            _firstResponder->keyDown(event);
        return;
    case NSKeyUp:
        if (_firstResponder)
            _firstResponder->keyUp(event);
        return;
    // Scrolling follows the mouse, not the keyboard focus.
    case NSScrollWheel:
        if (Ref<NSView> view = hitView())
            view->scrollWheel(event);
        return;
    default:
        return;
    }
}

bool NSWindow::performKeyEquivalent(NSEvent& event)
{
    return _contentView && _contentView->performKeyEquivalent(event);
}

Ref<NSString> NSWindow::toolTipAtPoint(NSPoint point) const
{
    for (NSView* view = _contentView ? _contentView->hitTest(point) : nullptr; view; view = view->superview()) {
        // The point stays in base coordinates through the climb and is converted afresh for each
        // view; null as the source view means the window's base coordinates.
        Ref<NSString> tip = view->toolTipAtPoint(view->convertPointFromView(point, nullptr));
        if (tip && tip->length() > 0)
            return tip;
    }
    return nullptr;
}

// Waits without a practical time limit and removes the event from the queue, as a loop following
// the mouse needs.
Ref<NSEvent> NSWindow::nextEventMatchingMask(unsigned mask)
{
    return nextEventMatchingMask(mask, NSDistantFuture, NSEventTrackingRunLoopMode, true);
}

Ref<NSEvent> NSWindow::nextEventMatchingMask(unsigned mask, double untilDate, const char* mode, bool dequeue)
{
    if (!NSApp)
        return nullptr;
    return NSApp->nextEventMatchingMask(mask, untilDate, mode, dequeue);
}

// A shift is enough because the frame is the content rectangle itself: with the frame at (200,
// 100), the base point (10, 20) is (210, 120) on screen.
NSPoint NSWindow::convertBaseToScreen(NSPoint point) const
{
    return NSMakePoint(point.x + _frame.origin.x, point.y + _frame.origin.y);
}

NSPoint NSWindow::convertScreenToBase(NSPoint point) const
{
    return NSMakePoint(point.x - _frame.origin.x, point.y - _frame.origin.y);
}

DPSContext& NSWindow::graphicsContext()
{
    return serverWindow().graphicsContext();
}

void NSWindow::display()
{
    // Cleared before drawing, so anything a view marks while it draws is kept for the next pass.
    _dirtyRect = NSZeroRect;
    if (_contentView)
        _contentView->display();
}

void NSWindow::displayIfNeeded()
{
    if (!_contentView || NSIsEmptyRect(_dirtyRect))
        return;
    // Marks may reach beyond the window, for instance after it shrank: 400 by 300 marked in a
    // window now 200 by 300 leaves 200 by 300 to draw.
    NSRect dirty = NSIntersectionRect(_dirtyRect, {NSZeroPoint, _frame.size});
    _dirtyRect = NSZeroRect;
    if (NSIsEmptyRect(dirty))
        return;
    // Marks are kept in base coordinates, while displayRect() is given the content view's own.
    _contentView->displayRect(_contentView->convertRectFromView(dirty, nullptr));
}

void NSWindow::setNeedsDisplayInRect(NSRect rect)
{
    if (NSIsEmptyRect(rect))
        return;
    // Keeps one bounding rectangle, not a list: marking 10 by 10 at (0, 0) and again at (90, 90)
    // makes the whole 100 by 100 area redraw.
    _dirtyRect = NSIsEmptyRect(_dirtyRect) ? rect : NSUnionRect(_dirtyRect, rect);
}

// Flushing does not create a server side; a window without one has nothing to show.
void NSWindow::flushWindow()
{
    if (_serverWindow && _flushDisabled == 0)
        _serverWindow->flush();
}

// Calls nest: after two disables, flushing resumes at the second enable. A surplus enable is
// ignored, so the count never goes negative here.
void NSWindow::enableFlushWindow()
{
    if (_flushDisabled > 0)
        --_flushDisabled;
}

Ref<NSBitmapImageRep> NSWindow::bitmapOfRect(NSRect rect)
{
    return serverWindow().bitmapOfRect(rect);
}

// The cursor is looked up again for the last known mouse position, whichever view asked; when the
// mouse was last seen over another window, nothing happens.
void NSWindow::invalidateCursorRectsForView(NSView*)
{
    if (g_mouseWindow == this)
        updateCursorAtPoint(g_mouseLocation);
}

// Climbs from the deepest view under the point, so an inner view's cursor wins over that of its
// parents.
Ref<NSCursor> NSWindow::cursorAtPoint(NSPoint point) const
{
    for (NSView* view = _contentView ? _contentView->hitTest(point) : nullptr; view; view = view->superview()) {
        if (Ref<NSCursor> cursor = view->cursorAtPoint(view->convertPointFromView(point, nullptr)))
            return cursor;
    }
    return NSCursor::arrowCursor();
}

// Records the window and position first, since invalidateCursorRectsForView() relies on them when
// the mouse is still. The cursor is set only when it differs from the current one.
void NSWindow::updateCursorAtPoint(NSPoint point)
{
    g_mouseWindow = this;
    g_mouseLocation = point;
    Ref<NSCursor> cursor = cursorAtPoint(point);
    if (cursor != NSCursor::currentCursor())
        cursor->set();
}

// A usable stored frame wins over the current one; if there is none, the current frame is saved at
// once. An empty name turns autosaving off.
bool NSWindow::setFrameAutosaveName(const NSString& name)
{
    _frameAutosaveName = NSString::stringWithString(name);
    if (name.length() == 0)
        return true;
    if (!setFrameUsingName(name))
        saveFrameUsingName(name);
    return true;
}

void NSWindow::saveFrameUsingName(const NSString& name) const
{
    // Written as four numbers separated by single spaces, such as "100 200 640 480";
    // setFrameUsingName() splits on that space and expects exactly four parts.
    Ref<NSString> text = NSString::stringWithUTF8String(
        formatText("%g %g %g %g", _frame.origin.x, _frame.origin.y, _frame.size.width, _frame.size.height));
    NSUserDefaults::standardUserDefaults()->setObjectForKey(text, *autosaveKey(name));
}

// Checks the whole text before touching the window, so a rejected entry leaves the frame as it
// was. "100 200 640" fails on the count, "100 200 0 480" on the zero width.
bool NSWindow::setFrameUsingName(const NSString& name)
{
    Ref<NSString> text = NSUserDefaults::standardUserDefaults()->stringForKey(autosaveKey(name)->UTF8String());
    if (!text)
        return false;
    Ref<NSArray> parts = text->componentsSeparatedByString(*NSString::stringWithUTF8String(" "));
    if (parts->count() != 4)
        return false;
    float values[4];
    for (NSUInteger index = 0; index < 4; ++index) {
        auto part = ref_cast<NSString>(parts->objectAtIndex(index));
        values[index] = part ? part->floatValue() : 0;
        if (!std::isfinite(values[index]))
            return false;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return false;
    // The autosave name is blank during setFrame(), so that frameDidChange() does not write the
    // frame being restored back to the defaults. Move and resize notifications are still posted.
    Ref<NSString> keep = _frameAutosaveName;
    _frameAutosaveName = NSString::string();
    setFrame(NSMakeRect(values[0], values[1], values[2], values[3]));
    _frameAutosaveName = keep;
    return true;
}

// A view that registered none of the offered types passes the drag up to its parent, so a
// container can take drops over its subviews.
NSView* NSWindow::dragDestinationAt(NSDraggingInfo& info) const
{
    const Ref<NSPasteboard>& pasteboard = info.draggingPasteboard();
    NSView* view = _contentView && pasteboard ? _contentView->hitTest(info.draggingLocation()) : nullptr;
    for (; view; view = view->superview()) {
        if (!pasteboard->availableTypeFromArray(view->registeredDraggedTypes()).empty())
            return view;
    }
    return nullptr;
}

namespace {

// The caller chooses what a view that lacks the method is taken to answer, which lets views
// implement just the steps they need.
Value askDestination(NSView& view, const char* selector, NSDraggingInfo& info, Value otherwise)
{
    SEL name(selector);
    if (!view.respondsToSelector(name))
        return otherwise;
    return view.performSelector(name, Ref<NSObject>(&info));
}

} // namespace

unsigned NSWindow::draggingUpdated(NSDraggingInfo& info)
{
    Ref<NSView> destination(dragDestinationAt(info));
    // On a change of destination the old view is told it was left before the new one is entered.
    // The entering view's answer is returned for this call; draggingUpdated: reaches it from the
    // next call on.
    if (destination != _dragDestination) {
        if (_dragDestination)
            askDestination(*_dragDestination, "draggingExited:", info, Value());
        _dragDestination = destination;
        if (destination)
            return askDestination(*destination, "draggingEntered:", info, Value::ofUnsigned(NSDragOperationNone)).unsignedValue();
    }
    if (!destination)
        return NSDragOperationNone;
    return askDestination(*destination, "draggingUpdated:", info, Value::ofUnsigned(NSDragOperationNone)).unsignedValue();
}

// The destination is moved out before the view is told, so a repeated exit finds none and does
// nothing.
void NSWindow::draggingExited(NSDraggingInfo& info)
{
    Ref<NSView> destination = std::move(_dragDestination);
    if (destination)
        askDestination(*destination, "draggingExited:", info, Value());
}

// Uses the destination from the last update, or looks one up if there is none. A view without
// prepareForDragOperation: counts as willing, but one without performDragOperation: as refusing;
// concludeDragOperation: is sent only after a drop that was taken.
bool NSWindow::performDragOperation(NSDraggingInfo& info)
{
    Ref<NSView> destination = std::move(_dragDestination);
    if (!destination)
        destination = Ref<NSView>(dragDestinationAt(info));
    if (!destination)
        return false;
    if (!askDestination(*destination, "prepareForDragOperation:", info, Value::ofBool(true)).boolValue())
        return false;
    if (!askDestination(*destination, "performDragOperation:", info, Value::ofBool(false)).boolValue())
        return false;
    askDestination(*destination, "concludeDragOperation:", info, Value());
    return true;
}
