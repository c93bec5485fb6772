#include "platform/kit/NSBrowserCell.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSView.h"

NSBrowserCell::NSBrowserCell()
{
    setFont(NSFont::systemFontOfSize(12));
}

NSBrowserCell::~NSBrowserCell() = default;

Ref<NSObject> NSBrowserCell::copyWithZone() const
{
    return make<NSBrowserCell>(*this);
}

void NSBrowserCell::drawWithFrameInView(NSRect frame, NSView& view)
{
    setControlView(&view);
    bool selected = isHighlighted() || state() == NSOnState;
    PSsetgray(selected ? NSWhite : NSLightGray);
    NSRectFill(frame);
    drawInteriorWithFrameInView(frame, view);
}

void NSBrowserCell::drawInteriorWithFrameInView(NSRect frame, NSView& view)
{
    bool selected = isHighlighted() || state() == NSOnState;
    NSRect title = frame;
    if (!_leaf) {
        title.size.width -= 14;
        drawBranchArrowInRect(NSMakeRect(NSMaxX(frame) - 14, NSMinY(frame), 14, NSHeight(frame)), selected);
    }
    if (!font())
        return;
    PSsetgray(isEnabled() ? NSBlack : NSDarkGray);
    NSDrawStringInRect(*stringValue(), *font(), NSInsetRect(title, 2, 0), NSLeftTextAlignment, view.isFlipped());
}

void NSBrowserCell::drawBranchArrowInRect(NSRect rect, bool highlighted)
{
    float middle = NSMidY(rect);
    PSsetgray(highlighted ? NSBlack : NSDarkGray);
    PSnewpath();
    PSmoveto(NSMinX(rect) + 4, middle - 4);
    PSlineto(NSMinX(rect) + 10, middle);
    PSlineto(NSMinX(rect) + 4, middle + 4);
    PSclosepath();
    PSfill();
}
