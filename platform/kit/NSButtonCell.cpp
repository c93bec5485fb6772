/*
 * Draws the button kinds and changes their state from one type value. drawWithFrameInView paints
 * the bezel or highlight and hands over to the interior, which draws either an image with the
 * title beside it, or an optional mark and arrow and then the rest through NSCell. performClick
 * changes only the state. marksBesideTitle ties together the sizing, border and drawing of
 * switches and radio buttons.
 */
#include "platform/kit/NSButtonCell.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSView.h"

#include <cmath>

NSButtonCell::NSButtonCell() : _keyEquivalent(NSString::string())
{
    setBordered(true);
    setAlignment(NSCenterTextAlignment);
}

NSButtonCell::~NSButtonCell() = default;

Ref<NSButtonCell> NSButtonCell::buttonCellWithTitle(const NSString& title)
{
    Ref<NSButtonCell> cell = make<NSButtonCell>();
    cell->setTitle(title);
    return cell;
}

void NSButtonCell::setButtonType(NSButtonType type)
{
    _buttonType = type;
    if (marksBesideTitle()) {
        // A later change to a push type does not bring back the border or the centred title; both
        // stay as they are until set again.
        setBordered(false);
        setAlignment(NSLeftTextAlignment);
    }
}

void NSButtonCell::performClick()
{
    switch (_buttonType) {
    case NSPushOnPushOffButton:
    case NSToggleButton:
    case NSSwitchButton:
    case NSOnOffButton:
        setState(state() == NSOnState ? NSOffState : NSOnState);
        return;
    case NSRadioButton:
        // A radio button only turns on here; turning its neighbours off is not done by the cell.
        setState(NSOnState);
        return;
    default:
        return;
    }
}

NSSize NSButtonCell::cellSize() const
{
    NSSize size = NSCell::cellSize();
    // Covers the room the mark takes in drawing: 2 before it, 12 for it and 2 up to the title at
    // 16, with 2 to spare.
    if (marksBesideTitle())
        size.width += 18;
    else
        size.width += 16;
    return size;
}

void NSButtonCell::drawWithFrameInView(NSRect frame, NSView& view)
{
    setControlView(&view);
    // A push-on-push-off button that is on stays pushed in, as the palette's current tool does.
    bool pushedIn = isHighlighted()
        || (state() == NSOnState && (_buttonType == NSPushOnPushOffButton || _buttonType == NSOnOffButton));
    if (isBordered() && !marksBesideTitle()) {
        if (pushedIn) {
            NSDrawGrayBezel(frame, frame);
            PSsetgray(NSWhite);
            NSRectFill(NSInsetRect(frame, 2, 2));
        } else {
            NSDrawButton(frame, frame);
        }
    } else if (isHighlighted()) {
        // A flat cell without highlight paints no background, so what lies behind it shows.
        PSsetgray(NSWhite);
        NSRectFill(frame);
    }
    drawInteriorWithFrameInView(frame, view);
}

void NSButtonCell::drawInteriorWithFrameInView(NSRect frame, NSView& view)
{
    // This layout returns early, so neither a mark nor a submenu arrow is drawn with it.
    if (_imagePosition == NSImageLeft && image()) {
        drawImageLeftOfTitle(frame, view);
        return;
    }
    NSRect titleFrame = frame;
    if (marksBesideTitle()) {
        float side = 12;
        NSRect mark = NSMakeRect(NSMinX(frame) + 2, NSMidY(frame) - side / 2, side, side);
        NSDrawWhiteBezel(mark, mark);
        if (state() == NSOnState) {
            PSsetgray(NSBlack);
            NSRectFill(NSInsetRect(mark, 3.5f, 3.5f));
        }
        titleFrame.origin.x += side + 4;
        titleFrame.size.width -= side + 4;
    }
    if (_showsSubmenuArrow) {
        PSsetgray(NSBlack);
        float middle = NSMidY(frame);
        // In a frame ending at x 100 the tip is at 94, the base at 89, and the title's frame ends
        // at 88.
        float tip = NSMaxX(frame) - 6;
        PSnewpath();
        PSmoveto(tip, middle);
        PSlineto(tip - 5, middle + 4);
        PSlineto(tip - 5, middle - 4);
        PSclosepath();
        PSfill();
        titleFrame.size.width -= 12;
    }
    NSCell::drawInteriorWithFrameInView(titleFrame, view);
}

// The image where a switch shows its mark, upright in flipped views too, and the title after it,
// on white while the cell is on (the chosen row of a list).
void NSButtonCell::drawImageLeftOfTitle(NSRect frame, NSView& view)
{
    NSSize size = image()->size();
    if (state() == NSOnState) {
        PSsetgray(NSWhite);
        NSRectFill(NSMakeRect(NSMinX(frame) + size.width + 4, NSMinY(frame), NSWidth(frame) - size.width - 4, NSHeight(frame)));
    }
    NSRect placed = NSMakeRect(NSMinX(frame) + 2, std::floor(NSMidY(frame) - size.height / 2), size.width, size.height);
    PSgsave();
    if (view.isFlipped()) {
        // Mirrors the image's rectangle onto itself: for y from 4 to 20 the shift is 24, so 4 maps
        // to 20 and 20 to 4. The restore below then returns the title to the view's own
        // coordinates.
        PStranslate(0, NSMinY(placed) + NSMaxY(placed));
        PSscale(1, -1);
    }
    image()->drawInRect(placed);
    PSgrestore();
    if (!font() || !stringValue())
        return;
    NSRect titleFrame = frame;
    titleFrame.origin.x += size.width + 4;
    titleFrame.size.width -= size.width + 4;
    PSsetgray(isEnabled() ? NSBlack : NSDarkGray);
    NSDrawStringInRect(*stringValue(), *font(), NSInsetRect(titleFrame, 2, 0), alignment(), view.isFlipped());
}

Ref<NSObject> NSButtonCell::copyWithZone() const
{
    return make<NSButtonCell>(*this);
}
