/*
 * Lays out a clip view and two scrollers inside a border and keeps scrollers and scroll position
 * in step. One path leads from the document to the scrollers: tile and scrollClipViewToPoint end
 * in reflectScrolledClipView, which turns the clip view's bounds into a knob value and proportion.
 * The other leads back: a scroller's action arrives in doScroller, which turns the hit part into a
 * new origin, and scrollWheel does the same for the wheel; both constrain the origin before the
 * clip view scrolls to it. Whatever changes the space, such as the border, a scroller or the frame
 * size, must call tile afterwards.
 */
#include "platform/kit/NSScrollView.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"

#include <algorithm>

NSScrollView::NSScrollView(NSRect frame)
    : NSView(frame), _contentView(make<NSClipView>(NSMakeRect(0, 0, frame.size.width, frame.size.height))),
      _verticalScroller(make<NSScroller>(NSMakeRect(0, 0, NSScroller::scrollerWidth(), 100))),
      _horizontalScroller(make<NSScroller>(NSMakeRect(0, 0, 100, NSScroller::scrollerWidth())))
{
    addSubview(_contentView);
    // Both scrollers exist from the start and are only added as subviews when switched on, so the
    // layout and reflecting code need no null checks. The selector must match the name registered
    // in setUpClass.
    for (NSScroller* scroller : {_verticalScroller.get(), _horizontalScroller.get()}) {
        scroller->setTarget(this);
        scroller->setAction(SEL("_doScroller:"));
    }
    // During construction this reaches NSScrollView's own tile, never a subclass's override.
    tile();
}

NSScrollView::~NSScrollView() = default;

void NSScrollView::setUpClass(Class& record)
{
    record.addMethod("_doScroller:", &NSScrollView::doScroller);
}

void NSScrollView::setContentView(Ref<NSClipView> clipView)
{
    if (!clipView)
        return;
    // The Ref keeps the document alive between leaving the old clip view and entering the new one.
    Ref<NSView> document(_contentView->documentView());
    _contentView->setDocumentView(nullptr);
    _contentView->removeFromSuperview();
    _contentView = std::move(clipView);
    addSubview(_contentView);
    if (document)
        _contentView->setDocumentView(document);
    tile();
}

void NSScrollView::setDocumentView(Ref<NSView> view)
{
    _contentView->setDocumentView(std::move(view));
    tile();
    reflectScrolledClipView(*_contentView);
}

void NSScrollView::setHasVerticalScroller(bool has)
{
    if (_hasVerticalScroller == has)
        return;
    _hasVerticalScroller = has;
    if (has)
        addSubview(_verticalScroller);
    else
        _verticalScroller->removeFromSuperview();
    tile();
}

void NSScrollView::setHasHorizontalScroller(bool has)
{
    if (_hasHorizontalScroller == has)
        return;
    _hasHorizontalScroller = has;
    if (has)
        addSubview(_horizontalScroller);
    else
        _horizontalScroller->removeFromSuperview();
    tile();
}

void NSScrollView::setBorderType(NSBorderType type)
{
    _borderType = type;
    tile();
}

void NSScrollView::setBackgroundColor(Ref<NSColor> color)
{
    _contentView->setBackgroundColor(std::move(color));
}

float NSScrollView::borderWidth() const
{
    // The widths are the room tile leaves free so that the subviews do not cover the border drawn
    // by drawRect.
    switch (_borderType) {
    case NSLineBorder:
        return 1;
    case NSBezelBorder:
    case NSGrooveBorder:
        return 2;
    default:
        return 0;
    }
}

void NSScrollView::tile()
{
    // For bounds of 200 by 100 with a line border and both scrollers, the area starts as (1, 1,
    // 198, 98). The vertical scroller takes (1, 1, 16, 98), the horizontal one (18, 83, 181, 16),
    // and the content view gets (18, 1, 181, 81), with a gap of 1 beside each scroller.
    float inset = borderWidth();
    NSRect area = NSInsetRect(bounds(), inset, inset);
    float width = NSScroller::scrollerWidth();
    if (_hasVerticalScroller) {
        _verticalScroller->setFrame(NSMakeRect(NSMinX(area), NSMinY(area), width, area.size.height));
        area.origin.x += width + 1;
        area.size.width -= width + 1;
    }
    if (_hasHorizontalScroller) {
        _horizontalScroller->setFrame(NSMakeRect(NSMinX(area), NSMaxY(area) - width, area.size.width, width));
        area.size.height -= width + 1;
    }
    // A frame too small for its scrollers would otherwise give the clip view a negative size.
    area.size.width = std::max(0.0f, area.size.width);
    area.size.height = std::max(0.0f, area.size.height);
    _contentView->setFrame(area);
    reflectScrolledClipView(*_contentView);
}

void NSScrollView::reflectScrolledClipView(NSClipView& clipView)
{
    // Another clip view, which a subclass may scroll through the same methods, must not move these
    // scrollers.
    if (&clipView != _contentView.get())
        return;
    NSRect document = clipView.documentRect();
    NSRect shown = clipView.bounds();
    // The range is how far the origin can move. A document 300 high with 100 shown has a range of
    // 200; an origin 50 above the document's gives 0.25, which becomes 0.75 when y grows upwards.
    // A document that fits has no range and takes 0 instead of a division by zero.
    float rangeX = document.size.width - shown.size.width;
    float rangeY = document.size.height - shown.size.height;
    float valueX = rangeX > 0 ? (shown.origin.x - document.origin.x) / rangeX : 0;
    float valueY = rangeY > 0 ? (shown.origin.y - document.origin.y) / rangeY : 0;
    // The scroller's value 0 is the top, where a y-up document has its largest y.
    if (!clipView.isFlipped())
        valueY = 1 - valueY;
    // An empty document gets the proportion 1, which leaves the scroller without a knob.
    _horizontalScroller->setFloatValueKnobProportion(valueX, document.size.width > 0 ? shown.size.width / document.size.width : 1);
    _verticalScroller->setFloatValueKnobProportion(valueY,
                                                   document.size.height > 0 ? shown.size.height / document.size.height : 1);
}

void NSScrollView::scrollClipViewToPoint(NSClipView& clipView, NSPoint point)
{
    // The point is used as it stands; limits have to be applied before, as doScroller does with
    // constrainScrollPoint.
    clipView.setBoundsOrigin(point);
    reflectScrolledClipView(clipView);
}

void NSScrollView::doScroller(NSScroller* scroller)
{
    if (!scroller)
        return;
    NSRect document = _contentView->documentRect();
    NSRect shown = _contentView->bounds();
    NSPoint origin = shown.origin;
    bool vertical = scroller == _verticalScroller.get();
    // Paging keeps pageScroll of the old view in sight; moving towards the top is +y for a
    // y-up document.
    float page = (vertical ? shown.size.height : shown.size.width) - _pageScroll;
    // With 100 shown and a pageScroll of 10, a page is 90: a decrement adds 90 to y in a y-up
    // document and subtracts 90 in a flipped one. Horizontally the start is always towards smaller
    // x.
    float towardsStart = vertical && !_contentView->isFlipped() ? 1 : -1;
    switch (scroller->hitPart()) {
    case NSScrollerDecrementPage:
        (vertical ? origin.y : origin.x) += towardsStart * page;
        break;
    case NSScrollerIncrementPage:
        (vertical ? origin.y : origin.x) -= towardsStart * page;
        break;
    case NSScrollerKnob: {
        // This inverts reflectScrolledClipView: with a range of 200 in a y-up document, the value
        // 0.25 gives an origin 150 above the document's, which reflects as 0.25 again.
        float value = scroller->knobValue();
        if (vertical) {
            float range = document.size.height - shown.size.height;
            origin.y = NSMinY(document) + (_contentView->isFlipped() ? value : 1 - value) * range;
        } else {
            origin.x = NSMinX(document) + value * (document.size.width - shown.size.width);
        }
        break;
    }
    default:
        return;
    }
    // A page step may pass the end of the document, so the origin is constrained before it is
    // used.
    _contentView->scrollToPoint(_contentView->constrainScrollPoint(origin));
}

void NSScrollView::setFrameSize(NSSize size)
{
    // The new size must be in place first, because tile reads the bounds.
    NSView::setFrameSize(size);
    tile();
}

void NSScrollView::drawRect(NSRect rect)
{
    PSsetgray(NSLightGray);
    NSRectFill(rect);
    if (_borderType == NSBezelBorder || _borderType == NSGrooveBorder)
        NSDrawGrayBezel(bounds(), rect);
    else if (_borderType == NSLineBorder) {
        PSsetgray(NSBlack);
        NSFrameRect(bounds());
    }
}

void NSScrollView::scrollWheel(NSEvent& event)
{
    NSRect shown = _contentView->bounds();
    // The sign makes a positive deltaY move towards the top in both kinds of document.
    float direction = _contentView->isFlipped() ? -1 : 1;
    NSPoint origin = NSMakePoint(shown.origin.x - event.deltaX() * _lineScroll,
                                 shown.origin.y + direction * event.deltaY() * _lineScroll);
    _contentView->scrollToPoint(_contentView->constrainScrollPoint(origin));
}
