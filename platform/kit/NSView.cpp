/*
 * Keeps the view tree and its geometry, and draws, scrolls and finds views through it. Coordinates
 * pass between views through matrices rebuilt from frame and bounds at each request, up to the
 * window and down again through an inverse. Geometry changes only mark areas on the window;
 * drawing walks the tree parent first, with each subview clipped and mapped to its own bounds.
 * Parents own their subviews while the pointers back to superview and window are plain, so adding,
 * removing and destroying views must keep both directions in step.
 */
#include "platform/kit/NSView.h"

#include "platform/dps/DPSContext.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSClipView.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSScrollView.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>

const char* const NSViewFrameDidChangeNotification = "NSViewFrameDidChangeNotification";
const char* const NSViewBoundsDidChangeNotification = "NSViewBoundsDidChangeNotification";

namespace {

// The references keep both contexts alive until unlockFocus; the view is only compared with the
// caller, never owned.
struct Focus {
    NSView* view;
    Ref<DPSContext> focused;
    Ref<DPSContext> previous;
};

// Views focused with lockFocus, innermost last: process-wide, single-threaded by design.
std::vector<Focus>& focusStack()
{
    static std::vector<Focus> stack;
    return stack;
}

// Balances a gsave even when drawing raises.
class SavedGraphicsState {
public:
    explicit SavedGraphicsState(DPSContext& context) : _context(context) { _context.gsave(); }
    ~SavedGraphicsState() { _context.grestore(); }
    SavedGraphicsState(const SavedGraphicsState&) = delete;
    SavedGraphicsState& operator=(const SavedGraphicsState&) = delete;

private:
    DPSContext& _context;
};

void appendRectangle(DPSContext& context, NSRect rect)
{
    context.moveto(NSMinX(rect), NSMinY(rect));
    context.lineto(NSMaxX(rect), NSMinY(rect));
    context.lineto(NSMaxX(rect), NSMaxY(rect));
    context.lineto(NSMinX(rect), NSMaxY(rect));
    context.closepath();
}

// The rectangle enclosing the corners of rect mapped through the matrix.
NSRect enclosingRect(const DPSMatrix& matrix, NSRect rect)
{
    DPSPoint corners[] = {{NSMinX(rect), NSMinY(rect)},
                          {NSMaxX(rect), NSMinY(rect)},
                          {NSMaxX(rect), NSMaxY(rect)},
                          {NSMinX(rect), NSMaxY(rect)}};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The first corner seeds the limits, since starting from zero would stretch the result to the
    // origin. A flip about height 50 maps y 10 to 20 onto 40 to 30, which the minimum and maximum
    // turn into 30 to 40.
    for (std::size_t index = 0; index < 4; ++index) {
        DPSPoint point = matrix.transformPoint(corners[index]);
        minX = index == 0 ? point.x : std::min(minX, point.x);
        minY = index == 0 ? point.y : std::min(minY, point.y);
        maxX = index == 0 ? point.x : std::max(maxX, point.x);
        maxY = index == 0 ? point.y : std::max(maxY, point.y);
    }
    return NSMakeRect(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
                      static_cast<float>(maxY - minY));
}

NSPoint toNSPoint(DPSPoint point)
{
    return NSMakePoint(static_cast<float>(point.x), static_cast<float>(point.y));
}

} // namespace

NSView::NSView(NSRect frame) : _frame(frame), _bounds {NSZeroPoint, frame.size}
{
}

// Subviews held elsewhere outlive this view, so their plain pointers back to it are cleared. A
// window they are in must still exist here, as setWindowDeep tells it about each leaving view.
NSView::~NSView()
{
    for (const Ref<NSView>& subview : _subviews) {
        subview->_superview = nullptr;
        subview->setNextResponder(nullptr);
        subview->setWindowDeep(nullptr);
    }
}

void NSView::setFrame(NSRect frame)
{
    setFrameOrigin(frame.origin);
    setFrameSize(frame.size);
}

void NSView::setFrameOrigin(NSPoint origin)
{
    if (NSEqualPoints(origin, _frame.origin))
        return;
    // The old area is marked while the frame still describes it; frameDidChange marks the new one.
    if (_superview)
        _superview->setNeedsDisplayInRect(_frame);
    _frame.origin = origin;
    frameDidChange();
}

// The ratios are taken before anything changes: a frame 100 wide with bounds 200 wide, resized to
// 150, gets bounds 300 wide. A zero extent has no ratio and counts as 1. Subviews are resized
// before the notification, so observers of this view find them already adjusted.
void NSView::setFrameSize(NSSize size)
{
    if (NSEqualSizes(size, _frame.size))
        return;
    NSSize oldSize = _frame.size;
    float scaleX = _frame.size.width != 0 ? _bounds.size.width / _frame.size.width : 1;
    float scaleY = _frame.size.height != 0 ? _bounds.size.height / _frame.size.height : 1;
    if (_superview)
        _superview->setNeedsDisplayInRect(_frame);
    _bounds.size = NSMakeSize(size.width * scaleX, size.height * scaleY);
    _frame.size = size;
    if (_autoresizesSubviews)
        resizeSubviewsWithOldSize(oldSize);
    frameDidChange();
}

// Only views in a hierarchy post: a view being made is not counted yet, so it must not be
// handed out in a notification.
void NSView::frameDidChange()
{
    setNeedsDisplay(true);
    if (_postsFrameChangedNotifications && _superview)
        NSNotificationCenter::defaultCenter()->postNotificationName(
            NSString::stringWithUTF8String(NSViewFrameDidChangeNotification), Ref<NSObject>(this));
}

void NSView::boundsDidChange()
{
    setNeedsDisplay(true);
    if (_postsBoundsChangedNotifications && _superview)
        NSNotificationCenter::defaultCenter()->postNotificationName(
            NSString::stringWithUTF8String(NSViewBoundsDidChangeNotification), Ref<NSObject>(this));
}

// The frame stays, so a new size changes the scale and a new origin shifts what is seen. Subviews
// keep their frames. Unlike the frame setters, this redraws and posts even for equal values.
void NSView::setBounds(NSRect bounds)
{
    _bounds = bounds;
    boundsDidChange();
}

void NSView::setBoundsOrigin(NSPoint origin)
{
    _bounds.origin = origin;
    boundsDidChange();
}

void NSView::setBoundsSize(NSSize size)
{
    _bounds.size = size;
    boundsDidChange();
}

// Smaller bounds over the same frame enlarge the drawing: bounds 200 wide scaled by 2 become 100
// wide. A zero factor is ignored, as it would divide by zero.
void NSView::scaleUnitSquareToSize(NSSize size)
{
    if (size.width == 0 || size.height == 0)
        return;
    setBoundsSize(NSMakeSize(_bounds.size.width / size.width, _bounds.size.height / size.height));
}

bool NSView::isOpaque() const
{
    return false;
}

void NSView::resizeSubviewsWithOldSize(NSSize oldSize)
{
    std::vector<Ref<NSView>> subviews = _subviews;
    for (const Ref<NSView>& subview : subviews)
        subview->resizeWithOldSuperviewSize(oldSize);
}

namespace {

// Shares a change of the superview's extent among the flexible parts of one axis (near margin,
// extent, far margin) in proportion to their sizes, as the platform does.
void distribute(float change, bool nearFlexible, bool extentFlexible, bool farFlexible, float& nearMargin,
                float& extent, float& farMargin)
{
    // With a change of 30, a near margin of 20 and an extent of 40, both flexible, the total is
    // 60: the margin gains 10, the extent 20 and a fixed far margin nothing.
    float flexibleTotal = (nearFlexible ? nearMargin : 0) + (extentFlexible ? extent : 0) + (farFlexible ? farMargin : 0);
    int flexibleCount = int(nearFlexible) + int(extentFlexible) + int(farFlexible);
    if (flexibleCount == 0)
        return;
    // When the flexible parts add up to zero or less there is no proportion to follow, so they
    // share equally.
    auto share = [&](float part) { return flexibleTotal > 0 ? change * part / flexibleTotal : change / flexibleCount; };
    float nearShare = nearFlexible ? share(nearMargin) : 0;
    float extentShare = extentFlexible ? share(extent) : 0;
    nearMargin += nearShare;
    extent = std::max(0.0f, extent + extentShare);
    // The far margin takes the remainder, which is about zero when it is not flexible.
    farMargin += change - nearShare - extentShare;
}

} // namespace

// Reads the superview's bounds as the new size, so they must be updated before this is called, as
// setFrameSize does. The far margins only feed the shares: the frame is rebuilt from near margin
// and extent.
void NSView::resizeWithOldSuperviewSize(NSSize oldSize)
{
    if (!_superview || _autoresizingMask == NSViewNotSizable)
        return;
    NSSize newSize = _superview->_bounds.size;
    NSRect frame = _frame;
    float left = frame.origin.x, width = frame.size.width, right = oldSize.width - NSMaxX(frame);
    distribute(newSize.width - oldSize.width, _autoresizingMask & NSViewMinXMargin, _autoresizingMask & NSViewWidthSizable,
               _autoresizingMask & NSViewMaxXMargin, left, width, right);
    float bottom = frame.origin.y, height = frame.size.height, top = oldSize.height - NSMaxY(frame);
    distribute(newSize.height - oldSize.height, _autoresizingMask & NSViewMinYMargin,
               _autoresizingMask & NSViewHeightSizable, _autoresizingMask & NSViewMaxYMargin, bottom, height, top);
    setFrame(NSMakeRect(left, bottom, width, height));
}

// Searches depth first, each view before its subviews. Views start with tag 0, so asking for 0
// finds the first untagged one, often this view itself.
NSView* NSView::viewWithTag(int tag)
{
    if (_tag == tag)
        return this;
    for (const Ref<NSView>& subview : _subviews) {
        if (NSView* found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void NSView::setHidden(bool hidden)
{
    if (_hidden == hidden)
        return;
    // Goes through the superview because a hidden view ignores requests to mark itself; this
    // serves both hiding and showing.
    if (_superview)
        _superview->setNeedsDisplayInRect(_frame);
    _hidden = hidden;
}

bool NSView::isDescendantOf(const NSView* view) const
{
    for (const NSView* ancestor = this; ancestor; ancestor = ancestor->_superview) {
        if (ancestor == view)
            return true;
    }
    return false;
}

NSScrollView* NSView::enclosingScrollView() const
{
    for (NSView* ancestor = _superview; ancestor; ancestor = ancestor->_superview) {
        if (auto* scrollView = dynamic_cast<NSScrollView*>(ancestor))
            return scrollView;
    }
    return nullptr;
}

bool NSView::isFlipped() const
{
    return false;
}

void NSView::addSubview(Ref<NSView> view)
{
    if (!view)
        return;
    // Starting at this view catches both adding a view to itself and adding one of its ancestors,
    // which would make upward walks endless.
    for (const NSView* ancestor = this; ancestor; ancestor = ancestor->_superview) {
        if (ancestor == view.get())
            NSException::raise(NSInvalidArgumentException, "addSubview: a view cannot be its own subview");
    }
    // The view leaves its old parent first, while the parameter holds a reference. Its superview
    // is set before its window, because setWindowDeep marks it for redisplay and needs the chain
    // to convert the rectangle. viewDidMoveToWindow therefore runs before the view is in the list.
    view->removeFromSuperview();
    view->_superview = this;
    view->setNextResponder(this);
    view->setWindowDeep(_window);
    _subviews.push_back(std::move(view));
}

void NSView::removeFromSuperview()
{
    if (!_superview)
        return;
    // The list may hold the last reference, and the steps after the erase still use this object.
    Ref<NSView> keepAlive(this);
    auto& siblings = _superview->_subviews;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _superview = nullptr;
    setNextResponder(nullptr);
    setWindowDeep(nullptr);
}

// The old window is told while the view still points at it. Subviews switch before this view's own
// viewDidMoveToWindow, so the hook runs from the leaves up. A view that already has the given
// window ends the walk for its subtree.
void NSView::setWindowDeep(NSWindow* window)
{
    if (_window == window)
        return;
    if (_window)
        _window->viewWillLeaveWindow(*this);
    _window = window;
    for (const Ref<NSView>& subview : _subviews)
        subview->setWindowDeep(window);
    viewDidMoveToWindow();
    setNeedsDisplay(true);
}

void NSView::viewDidMoveToWindow()
{
}

// concatenatedWith applies its argument first, so read the chain backwards: take off the bounds
// origin, scale, flip if needed, add the frame origin. A flipped view in an unflipped superview,
// with frame (10, 20, 100, 50) and bounds (0, 0, 200, 100), maps (20, 10) to (10, 5), then (10,
// 45), then (20, 65).
DPSMatrix NSView::transformToSuperview() const
{
    double scaleX = _bounds.size.width != 0 ? _frame.size.width / _bounds.size.width : 1;
    double scaleY = _bounds.size.height != 0 ? _frame.size.height / _bounds.size.height : 1;
    DPSMatrix matrix = DPSMatrix::translation(_frame.origin.x, _frame.origin.y);
    // Flipping is relative: a flipped view in a flipped superview keeps the same direction.
    if (isFlipped() != (_superview && _superview->isFlipped()))
        matrix = matrix.concatenatedWith(DPSMatrix {1, 0, 0, -1, 0, _frame.size.height});
    return matrix.concatenatedWith(DPSMatrix::scaling(scaleX, scaleY))
        .concatenatedWith(DPSMatrix::translation(-_bounds.origin.x, -_bounds.origin.y));
}

// Each ancestor's matrix is applied after what was gathered below it. Nothing is cached, so the
// cost grows with depth and moved ancestors need no invalidation.
DPSMatrix NSView::transformToWindow() const
{
    DPSMatrix matrix = transformToSuperview();
    for (const NSView* view = _superview; view; view = view->_superview)
        matrix = view->transformToSuperview().concatenatedWith(matrix);
    return matrix;
}

NSPoint NSView::convertPointFromView(NSPoint point, const NSView* view) const
{
    DPSPoint inWindow = view ? view->transformToWindow().transformPoint({point.x, point.y}) : DPSPoint {point.x, point.y};
    std::optional<DPSMatrix> fromWindow = transformToWindow().inverted();
    return toNSPoint(fromWindow ? fromWindow->transformPoint(inWindow) : inWindow);
}

NSPoint NSView::convertPointToView(NSPoint point, const NSView* view) const
{
    DPSPoint inWindow = transformToWindow().transformPoint({point.x, point.y});
    if (!view)
        return toNSPoint(inWindow);
    std::optional<DPSMatrix> fromWindow = view->transformToWindow().inverted();
    return toNSPoint(fromWindow ? fromWindow->transformPoint(inWindow) : inWindow);
}

// Joins both steps into one matrix, so the corners are enclosed only once. Without an inverse the
// rectangle comes back as given.
NSRect NSView::convertRectFromView(NSRect rect, const NSView* view) const
{
    DPSMatrix toWindow = view ? view->transformToWindow() : DPSMatrix::identity();
    std::optional<DPSMatrix> fromWindow = transformToWindow().inverted();
    if (!fromWindow)
        return rect;
    return enclosingRect(fromWindow->concatenatedWith(toWindow), rect);
}

NSRect NSView::convertRectToView(NSRect rect, const NSView* view) const
{
    DPSMatrix toWindow = transformToWindow();
    if (!view)
        return enclosingRect(toWindow, rect);
    std::optional<DPSMatrix> fromWindow = view->transformToWindow().inverted();
    if (!fromWindow)
        return rect;
    return enclosingRect(fromWindow->concatenatedWith(toWindow), rect);
}

NSSize NSView::convertSizeFromView(NSSize size, const NSView* view) const
{
    NSRect converted = convertRectFromView({NSZeroPoint, size}, view);
    return converted.size;
}

NSSize NSView::convertSizeToView(NSSize size, const NSView* view) const
{
    NSRect converted = convertRectToView({NSZeroPoint, size}, view);
    return converted.size;
}

// Clips in window coordinates, where the rectangles of all ancestors can be compared, and converts
// the result back. The last intersection keeps rounding from reaching past the bounds.
NSRect NSView::visibleRect() const
{
    if (!_window || _hidden)
        return NSZeroRect;
    NSRect visible = convertRectToView(_bounds, nullptr);
    for (const NSView* ancestor = _superview; ancestor; ancestor = ancestor->_superview)
        visible = NSIntersectionRect(visible, ancestor->convertRectToView(ancestor->_bounds, nullptr));
    visible = NSIntersectionRect(visible, {NSZeroPoint, _window->frame().size});
    if (NSIsEmptyRect(visible))
        return NSZeroRect;
    return NSIntersectionRect(convertRectFromView(visible, nullptr), _bounds);
}

// Handles the nearest clip view and stops. It moves as little as needed: with 0 to 100 shown, a
// wanted 150 to 170 gives origin 70. The near edge is tested last and wins when the rectangle is
// too large: 50 to 200 first gives 100, then 50.
bool NSView::scrollRectToVisible(NSRect rect)
{
    for (NSView* ancestor = _superview; ancestor; ancestor = ancestor->_superview) {
        auto* clip = dynamic_cast<NSClipView*>(ancestor);
        if (!clip)
            continue;
        NSRect wanted = clip->convertRectFromView(rect, this);
        NSRect shown = clip->bounds();
        NSPoint origin = shown.origin;
        if (NSMaxX(wanted) > NSMaxX(shown))
            origin.x += NSMaxX(wanted) - NSMaxX(shown);
        if (NSMinX(wanted) < origin.x)
            origin.x = NSMinX(wanted);
        if (NSMaxY(wanted) > NSMaxY(shown))
            origin.y += NSMaxY(wanted) - NSMaxY(shown);
        if (NSMinY(wanted) < origin.y)
            origin.y = NSMinY(wanted);
        NSPoint before = clip->bounds().origin;
        clip->scrollToPoint(clip->constrainScrollPoint(origin));
        return !NSEqualPoints(before, clip->bounds().origin);
    }
    return false;
}

void NSView::scrollPoint(NSPoint point)
{
    for (NSView* ancestor = _superview; ancestor; ancestor = ancestor->_superview) {
        if (auto* clip = dynamic_cast<NSClipView*>(ancestor)) {
            clip->scrollToPoint(clip->constrainScrollPoint(clip->convertPointFromView(point, this)));
            return;
        }
    }
}

bool NSView::autoscroll(NSEvent& event)
{
    NSPoint point = convertPointFromView(event.locationInWindow(), nullptr);
    NSRect visible = visibleRect();
    if (NSIsEmptyRect(visible) || NSPointInRect(point, visible))
        return false;
    return scrollRectToVisible(NSMakeRect(point.x, point.y, 1, 1));
}

NSView* NSView::hitTest(NSPoint point)
{
    if (_hidden || !NSPointInRect(point, _frame))
        return nullptr;
    std::optional<DPSMatrix> fromSuperview = transformToSuperview().inverted();
    if (!fromSuperview)
        return nullptr;
    NSPoint local = toNSPoint(fromSuperview->transformPoint({point.x, point.y}));
    // Later subviews are drawn over earlier ones, so they are asked first.
    for (auto subview = _subviews.rbegin(); subview != _subviews.rend(); ++subview) {
        if (NSView* hit = (*subview)->hitTest(local))
            return hit;
    }
    return this;
}

bool NSView::acceptsFirstMouse(NSEvent*) const
{
    return false;
}

Ref<NSString> NSView::toolTipAtPoint(NSPoint) const
{
    return nullptr;
}

void NSView::resetCursorRects()
{
}

void NSView::addCursorRect(NSRect rect, NSCursor& cursor)
{
    NSRect visible = NSIntersectionRect(rect, visibleRect());
    if (!NSIsEmptyRect(visible))
        _cursorRects.emplace_back(visible, Ref<NSCursor>(&cursor));
}

Ref<NSCursor> NSView::cursorAtPoint(NSPoint point)
{
    // Rebuilt at each request, so scrolling and resizing need no bookkeeping. A moved-from vector
    // has no guaranteed contents, hence the second clear.
    _cursorRects.clear();
    resetCursorRects();
    std::vector<std::pair<NSRect, Ref<NSCursor>>> rects = std::move(_cursorRects);
    _cursorRects.clear();
    // The rectangle named last lies on top.
    for (auto rect = rects.rbegin(); rect != rects.rend(); ++rect) {
        if (NSPointInRect(point, rect->first))
            return rect->second;
    }
    return nullptr;
}

bool NSView::performKeyEquivalent(NSEvent& event)
{
    std::vector<Ref<NSView>> subviews = _subviews;
    for (const Ref<NSView>& subview : subviews) {
        if (subview->performKeyEquivalent(event))
            return true;
    }
    return false;
}

void NSView::rightMouseDown(NSEvent&)
{
}

void NSView::rightMouseDragged(NSEvent&)
{
}

void NSView::rightMouseUp(NSEvent& event)
{
    // The chosen item's action may remove this view, which must last until the menu call returns.
    Ref<NSView> keepAlive(this);
    if (Ref<NSMenu> menu = menuForEvent(event))
        NSMenu::popUpContextMenu(*menu, event, this);
}

Ref<NSMenu> NSView::menuForEvent(NSEvent&)
{
    return _menu;
}

void NSView::setMenu(Ref<NSMenu> menu)
{
    _menu = std::move(menu);
}

// False does nothing: the window holds the area to redraw, and the view has no mark of its own to
// clear.
void NSView::setNeedsDisplay(bool needsDisplay)
{
    if (needsDisplay)
        setNeedsDisplayInRect(_bounds);
}

void NSView::setNeedsDisplayInRect(NSRect rect)
{
    if (!_window || _hidden)
        return;
    // Cut to the bounds first, then widened to whole units in the window, so that partly covered
    // edges are redrawn too.
    NSRect inWindow = convertRectToView(NSIntersectionRect(rect, _bounds), nullptr);
    _window->setNeedsDisplayInRect(NSIntegralRect(inWindow));
}

bool NSView::needsDisplay() const
{
    if (!_window || !_window->viewsNeedDisplay())
        return false;
    return NSIntersectsRect(_window->rectNeedingDisplay(), convertRectToView(_bounds, nullptr));
}

void NSView::drawRect(NSRect)
{
}

void NSView::display()
{
    displayRect(_bounds);
}

void NSView::displayRect(NSRect rect)
{
    if (!_window)
        return;
    DPSContext& context = _window->graphicsContext();
    {
        // The scope ends before the flush, so the context is back in its former state by then.
        SavedGraphicsState saved(context);
        context.concat(transformToWindow());
        displayRectIgnoringOpacityInContext(rect, context);
    }
    _window->flushWindow();
}

void NSView::displayRectIgnoringOpacityInContext(NSRect rect, DPSContext& context)
{
    DPSContext::CurrentScope focus(context);
    drawRect(rect);
    // Drawing may change the list; the copy keeps every subview alive meanwhile.
    std::vector<Ref<NSView>> subviews = _subviews;
    for (const Ref<NSView>& subview : subviews) {
        if (subview->_hidden || !NSIntersectsRect(rect, subview->_frame))
            continue;
        DPSMatrix toSuperview = subview->transformToSuperview();
        std::optional<DPSMatrix> fromSuperview = toSuperview.inverted();
        if (!fromSuperview)
            continue;
        SavedGraphicsState saved(context);
        context.concat(toSuperview);
        // A path left by drawing would join the clip, and clip itself leaves its path in place, so
        // the path is cleared before and after.
        context.newpath();
        appendRectangle(context, subview->_bounds);
        context.clip();
        context.newpath();
        // The part to draw is cut to the frame, then mapped into the subview. With frame (10, 20,
        // 100, 50), bounds (0, 0, 200, 100) and no flip between the views, a request for (0, 0,
        // 60, 40) is cut to (10, 20, 50, 20) and becomes (0, 0, 100, 40).
        NSRect visible = NSIntersectionRect(enclosingRect(*fromSuperview, NSIntersectionRect(rect, subview->_frame)),
                                            subview->_bounds);
        subview->displayRectIgnoringOpacityInContext(visible, context);
    }
}

// Calls must nest, the view focused last being unlocked first. The former context is noted before
// the switch, and the state is saved in the window's context, so unlockFocus has both to undo.
void NSView::lockFocus()
{
    if (!_window)
        NSException::raise(NSInternalInconsistencyException, "lockFocus: the view is in no window");
    Ref<DPSContext> context(&_window->graphicsContext());
    focusStack().push_back({this, context, DPSGetCurrentContext()});
    DPSSetContext(context.get());
    context->gsave();
    context->concat(transformToWindow());
}

void NSView::unlockFocus()
{
    auto& stack = focusStack();
    if (stack.empty() || stack.back().view != this)
        NSException::raise(NSInternalInconsistencyException, "unlockFocus: the view does not hold the focus");
    Focus focus = std::move(stack.back());
    stack.pop_back();
    // The context comes from the stack entry and not from the window, so this works even if the
    // view has left its window since.
    focus.focused->grestore();
    DPSSetContext(focus.previous.get());
}

bool NSView::knowsPagesFirstLast(int&, int&)
{
    return false;
}

NSRect NSView::rectForPage(int)
{
    return NSZeroRect;
}

unsigned NSView::dragImage(NSImage& image, NSPoint at, NSSize offset, NSEvent* event, NSPasteboard& pasteboard,
                           NSObject* source, bool slideBack)
{
    WindowServer::DragRequest request;
    request.view = this;
    request.image = &image;
    request.imageLocation = at;
    request.offset = offset;
    request.event = event;
    request.pasteboardName = pasteboard.name();
    request.source = source;
    request.slideBack = slideBack;
    // The request carries the pasteboard's name in place of the object, and the server's answer is
    // passed on unchanged.
    return WindowServer::sharedServer().dragImage(request);
}
