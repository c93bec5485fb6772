/*
 * Lays out and paints a frame around one child view. Changes to the border, margins or title
 * position go through placeContentView, which gives the child the rectangle from contentRect and
 * asks for a redraw. drawRect reads the same border and title settings, so a change to the space
 * one of them uses must be made in the other too.
 */
#include "platform/kit/NSBox.h"

#include "platform/dps/PSOperators.h"

#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSParagraphStyle.h"

namespace {

constexpr float titleHeight = 16;
// The grey a window's backing store starts in.
constexpr float windowBackgroundGray = 192.0f / 255;

} // namespace

NSBox::NSBox(NSRect frame) : NSView(frame), _title(NSString::stringWithUTF8String("Title"))
{
    setContentView(make<NSView>(contentRect()));
}

NSBox::~NSBox() = default;

void NSBox::setContentView(Ref<NSView> view)
{
    if (view == _contentView)
        return;
    if (_contentView)
        _contentView->removeFromSuperview();
    _contentView = std::move(view);
    // The old content's pixels go too.
    setNeedsDisplay(true);
    if (!_contentView)
        return;
    // The new view may still sit in another superview, so it leaves that one before it joins the
    // box.
    _contentView->removeFromSuperview();
    _contentView->setAutoresizingMask(NSViewWidthSizable | NSViewHeightSizable);
    addSubview(_contentView);
    placeContentView();
}

void NSBox::setBorderType(NSBorderType type)
{
    _borderType = type;
    placeContentView();
}

void NSBox::setTitle(const NSString& title)
{
    _title = NSString::stringWithString(title);
    // A redraw is enough: the title's space depends on its position and not on its text, so an
    // empty title still keeps its 16 units.
    setNeedsDisplay(true);
}

void NSBox::setTitlePosition(NSTitlePosition position)
{
    _titlePosition = position;
    placeContentView();
}

void NSBox::setContentViewMargins(NSSize margins)
{
    _contentViewMargins = margins;
    placeContentView();
}

float NSBox::borderWidth() const
{
    switch (_borderType) {
    case NSNoBorder:
        return 0;
    case NSLineBorder:
        return 1;
    default:
        return 2;
    }
}

NSRect NSBox::contentRect() const
{
    // With the default groove and margins of 5, bounds of 200 by 100 are inset by 7 to 186 by 86;
    // the title strip then leaves a height of 70.
    NSRect inner = NSInsetRect(bounds(), borderWidth() + _contentViewMargins.width, borderWidth() + _contentViewMargins.height);
    if (_titlePosition != NSNoTitle)
        inner.size.height -= titleHeight;
    if (inner.size.width < 0)
        inner.size.width = 0;
    if (inner.size.height < 0)
        inner.size.height = 0;
    return inner;
}

void NSBox::placeContentView()
{
    if (_contentView)
        _contentView->setFrame(contentRect());
    setNeedsDisplay(true);
}

void NSBox::drawRect(NSRect rect)
{
    // The box paints the panel's background, so that a content view it replaced leaves nothing.
    PSsetgray(windowBackgroundGray);
    NSRectFill(rect);
    NSRect frame = bounds();
    // The frame's top edge runs through the middle of the 16-unit title strip; the title's grey
    // rectangle, filled later, interrupts the line there.
    if (_titlePosition != NSNoTitle)
        frame.size.height -= titleHeight / 2;
    switch (_borderType) {
    case NSNoBorder:
        break;
    case NSLineBorder:
        PSsetgray(NSBlack);
        NSFrameRect(frame);
        break;
    case NSBezelBorder:
        NSDrawGrayBezel(frame, rect);
        break;
    case NSGrooveBorder:
        PSsetgray(NSDarkGray);
        NSFrameRect(frame);
        PSsetgray(NSWhite);
        NSFrameRect(NSInsetRect(frame, 1, 1));
        break;
    }
    if (_titlePosition == NSNoTitle || _title->length() == 0)
        return;
    Ref<NSFont> font = NSFont::systemFontOfSize(12);
    NSRect titleRect = NSMakeRect(10, NSMaxY(bounds()) - titleHeight, font->widthOfString(*_title) + 8, titleHeight);
    PSsetgray(NSLightGray);
    NSRectFill(titleRect);
    PSsetgray(NSBlack);
    NSDrawStringInRect(*_title, *font, titleRect, NSCenterTextAlignment, isFlipped());
}
