#include "platform/kit/NSView.h"

#include "platform/dps/DPSContext.h"
#include "platform/foundation/NSException.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>

namespace {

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
    _frame.origin = origin;
}

void NSView::setFrameSize(NSSize size)
{
    float scaleX = _frame.size.width != 0 ? _bounds.size.width / _frame.size.width : 1;
    float scaleY = _frame.size.height != 0 ? _bounds.size.height / _frame.size.height : 1;
    _bounds.size = NSMakeSize(size.width * scaleX, size.height * scaleY);
    _frame.size = size;
}

void NSView::setBounds(NSRect bounds)
{
    _bounds = bounds;
}

void NSView::setBoundsOrigin(NSPoint origin)
{
    _bounds.origin = origin;
}

void NSView::setBoundsSize(NSSize size)
{
    _bounds.size = size;
}

bool NSView::isFlipped() const
{
    return false;
}

void NSView::addSubview(Ref<NSView> view)
{
    if (!view)
        return;
    for (const NSView* ancestor = this; ancestor; ancestor = ancestor->_superview) {
        if (ancestor == view.get())
            NSException::raise(NSInvalidArgumentException, "addSubview: a view cannot be its own subview");
    }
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
    Ref<NSView> keepAlive(this);
    auto& siblings = _superview->_subviews;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _superview = nullptr;
    setNextResponder(nullptr);
    setWindowDeep(nullptr);
}

void NSView::setWindowDeep(NSWindow* window)
{
    _window = window;
    for (const Ref<NSView>& subview : _subviews)
        subview->setWindowDeep(window);
}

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
        if (!NSIntersectsRect(rect, subview->_frame))
            continue;
        DPSMatrix toSuperview = subview->transformToSuperview();
        std::optional<DPSMatrix> fromSuperview = toSuperview.inverted();
        if (!fromSuperview)
            continue;
        SavedGraphicsState saved(context);
        context.concat(toSuperview);
        context.newpath();
        appendRectangle(context, subview->_bounds);
        context.clip();
        context.newpath();
        NSRect visible = NSIntersectionRect(enclosingRect(*fromSuperview, NSIntersectionRect(rect, subview->_frame)),
                                            subview->_bounds);
        subview->displayRectIgnoringOpacityInContext(visible, context);
    }
}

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
