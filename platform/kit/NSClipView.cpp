/*
 * Shows a document view through a movable bounds origin and keeps that origin in step with the
 * document. Setting a document moves the notification observers to it, scrolls to its top and
 * reports to the enclosing scroll view; later frame and bounds changes arrive at documentChanged
 * by the same route. Limits on scrolling come from constrainScrollPoint, which a resize applies
 * itself, while a direct scrollToPoint sets the point as given.
 */
#include "platform/kit/NSClipView.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSScrollView.h"

#include <algorithm>

NSClipView::NSClipView(NSRect frame) : NSView(frame), _backgroundColor(NSColor::lightGrayColor())
{
}

NSClipView::~NSClipView()
{
    // The observer blocks hold a bare pointer to this view, so they must be gone before it is.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

void NSClipView::setDocumentView(Ref<NSView> view)
{
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    if (_documentView) {
        // Comes before the new registrations below, since removing by observer afterwards would
        // take those away too.
        center->removeObserver(this);
        _documentView->removeFromSuperview();
    }
    _documentView = std::move(view);
    if (!_documentView)
        return;
    addSubview(_documentView);
    auto changed = [this](NSNotification&) { documentChanged(); };
    center->addObserver(this, changed, NSString::stringWithUTF8String(NSViewFrameDidChangeNotification).get(),
                        _documentView.get());
    center->addObserver(this, changed, NSString::stringWithUTF8String(NSViewBoundsDidChangeNotification).get(),
                        _documentView.get());
    NSRect document = _documentView->frame();
    // Needs the document already set, because isFlipped asks it. In a y-up document the top is the
    // largest y: one 300 high from 0, in a view 100 high, starts at y 200.
    setBoundsOrigin(isFlipped() ? document.origin
                                : NSMakePoint(NSMinX(document), NSMaxY(document) - bounds().size.height));
    documentChanged();
}

void NSClipView::documentChanged()
{
    if (auto* scrollView = dynamic_cast<NSScrollView*>(superview()))
        scrollView->reflectScrolledClipView(*this);
    setNeedsDisplay(true);
}

void NSClipView::scrollToPoint(NSPoint point)
{
    if (auto* scrollView = dynamic_cast<NSScrollView*>(superview())) {
        scrollView->scrollClipViewToPoint(*this, point);
        return;
    }
    setBoundsOrigin(point);
}

NSPoint NSClipView::constrainScrollPoint(NSPoint point) const
{
    NSRect document = documentRect();
    NSSize size = bounds().size;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. A document from 0 to 300 in a view 100 wide lets x run from 0 to 200.
    point.x = std::clamp(point.x, NSMinX(document), std::max(NSMinX(document), NSMaxX(document) - size.width));
    point.y = std::clamp(point.y, NSMinY(document), std::max(NSMinY(document), NSMaxY(document) - size.height));
    return point;
}

NSRect NSClipView::documentRect() const
{
    if (!_documentView)
        return bounds();
    NSRect document = _documentView->frame();
    // Only the size grows, not the origin, so a document smaller than the view has its own origin
    // as the one scroll position.
    document.size.width = std::max(document.size.width, bounds().size.width);
    document.size.height = std::max(document.size.height, bounds().size.height);
    return document;
}

NSRect NSClipView::documentVisibleRect() const
{
    if (!_documentView)
        return NSZeroRect;
    return _documentView->convertRectFromView(NSIntersectionRect(bounds(), _documentView->frame()), this);
}

void NSClipView::setBackgroundColor(Ref<NSColor> color)
{
    if (color)
        _backgroundColor = std::move(color);
    setNeedsDisplay(true);
}

void NSClipView::setFrameSize(NSSize size)
{
    // Read before the resize, since the old top edge is needed below: with the top at 300 and a
    // new height of 150, the y-up origin becomes 150.
    NSRect before = bounds();
    NSView::setFrameSize(size);
    NSPoint origin = bounds().origin;
    if (!isFlipped())
        origin.y = NSMaxY(before) - bounds().size.height;
    setBoundsOrigin(constrainScrollPoint(origin));
}

bool NSClipView::isFlipped() const
{
    return _documentView && _documentView->isFlipped();
}

void NSClipView::drawRect(NSRect rect)
{
    if (!_drawsBackground)
        return;
    _backgroundColor->set();
    NSRectFill(rect);
}
