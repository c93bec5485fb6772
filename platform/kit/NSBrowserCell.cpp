/*
 * Paints one row in two steps: drawWithFrameInView fills the background, then the interior draws
 * the arrow and the title over it. Both steps take selection from the same test, highlighted or
 * on, so background and arrow agree. The arrow goes through a virtual method that subclasses can
 * replace, while drawBranchImageInRect does the placing.
 */
#include "platform/kit/NSBrowserCell.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSView.h"

#include <cmath>

NSBrowserCell::NSBrowserCell()
{
    setFont(NSFont::systemFontOfSize(12));
}

NSBrowserCell::~NSBrowserCell() = default;

Ref<NSObject> NSBrowserCell::copyWithZone() const
{
    // A subclass with its own state or drawing needs its own override, as this makes a plain
    // NSBrowserCell.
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
        drawBranchArrowInRect(NSMakeRect(NSMaxX(frame) - 14, NSMinY(frame), 14, NSHeight(frame)), selected, view);
    }
    if (!font())
        return;
    PSsetgray(isEnabled() ? NSBlack : NSDarkGray);
    NSDrawStringInRect(*stringValue(), *font(), NSInsetRect(title, 2, 0), NSLeftTextAlignment, view.isFlipped());
}

Ref<NSImage> NSBrowserCell::branchImage()
{
    return NSImage::imageNamed(*NSString::stringWithUTF8String("NSMenuArrow"));
}

Ref<NSImage> NSBrowserCell::highlightedBranchImage()
{
    return NSImage::imageNamed(*NSString::stringWithUTF8String("NSMenuArrowH"));
}

void NSBrowserCell::drawBranchArrowInRect(NSRect rect, bool highlighted, NSView& view)
{
    Ref<NSImage> image = highlighted ? highlightedBranchImage() : branchImage();
    drawBranchImageInRect(*image, rect, view);
}

void NSBrowserCell::drawBranchImageInRect(NSImage& image, NSRect rect, const NSView& view)
{
    NSSize size = image.size();
    // The image's lower edge has the larger y in a flipped view: for an 18-high row at y 0 and a
    // 10-high image, 14 when flipped and 4 otherwise.
    float bottom = view.isFlipped() ? std::floor(NSMidY(rect) + size.height / 2) : std::floor(NSMidY(rect) - size.height / 2);
    image.compositeToPoint(NSMakePoint(std::floor(NSMidX(rect) - size.width / 2), bottom), NSCompositeSourceOver,
                           view.isFlipped());
}
