/*
 * Passes a control's values and settings to its cell and turns mouse clicks into actions. Values
 * and the selected tag go through selectedCell, which may give none, while target, action,
 * enabling and font go straight to the control's own cell. A press runs from mouseDown through
 * trackMouse to performClick, which updates the cell and then sends the action. Setters that
 * affect the look also ask for a redraw.
 */
#include "platform/kit/NSControl.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSWindow.h"

NSControl::NSControl(NSRect frame, Ref<NSCell> cell) : NSView(frame), _cell(std::move(cell))
{
    // The control's cell is never null: a plain one is made here and setCell refuses null, so the
    // methods below use it untested.
    if (!_cell)
        _cell = make<NSCell>();
    _cell->setControlView(this);
}

NSControl::~NSControl()
{
    // The cell can outlive the control, and may meanwhile belong to another view, whose link must
    // stay.
    if (_cell && _cell->controlView() == this)
        _cell->setControlView(nullptr);
}

void NSControl::setUpClass(Class& record)
{
    record.addMethod("stringValue", &NSControl::stringValue);
    record.addMethod("intValue", &NSControl::intValue);
    record.addMethod("floatValue", &NSControl::floatValue);
    record.addMethod("tag", &NSView::tag);
    record.addMethod("selectedTag", &NSControl::selectedTag);
    record.addMethod("performClick:", &NSControl::performClick);
}

void NSControl::setCell(Ref<NSCell> cell)
{
    if (!cell)
        return;
    _cell = std::move(cell);
    _cell->setControlView(this);
    setNeedsDisplay(true);
}

Ref<NSString> NSControl::stringValue() const
{
    NSCell* cell = selectedCell();
    return cell ? cell->stringValue() : NSString::string();
}

void NSControl::setStringValue(const NSString& value)
{
    if (NSCell* cell = selectedCell())
        cell->setStringValue(value);
    setNeedsDisplay(true);
}

int NSControl::intValue() const
{
    NSCell* cell = selectedCell();
    return cell ? cell->intValue() : 0;
}

void NSControl::setIntValue(int value)
{
    if (NSCell* cell = selectedCell())
        cell->setIntValue(value);
    setNeedsDisplay(true);
}

float NSControl::floatValue() const
{
    NSCell* cell = selectedCell();
    return cell ? cell->floatValue() : 0;
}

void NSControl::setFloatValue(float value)
{
    if (NSCell* cell = selectedCell())
        cell->setFloatValue(value);
    setNeedsDisplay(true);
}

int NSControl::selectedTag() const
{
    NSCell* cell = selectedCell();
    // -1 tells a missing cell from one with the default tag 0.
    return cell ? cell->tag() : -1;
}

NSObject* NSControl::target() const
{
    return _cell->target();
}

void NSControl::setTarget(NSObject* target)
{
    _cell->setTarget(target);
}

SEL NSControl::action() const
{
    return _cell->action();
}

void NSControl::setAction(SEL action)
{
    _cell->setAction(action);
}

bool NSControl::isEnabled() const
{
    return _cell->isEnabled();
}

void NSControl::setEnabled(bool enabled)
{
    _cell->setEnabled(enabled);
    setNeedsDisplay(true);
}

void NSControl::setAlignment(int alignment)
{
    _cell->setAlignment(alignment);
    setNeedsDisplay(true);
}

void NSControl::setFont(Ref<NSFont> font)
{
    _cell->setFont(std::move(font));
    setNeedsDisplay(true);
}

bool NSControl::sendActionTo(SEL action, NSObject* target)
{
    if (!action || !NSApp)
        return false;
    // The receiver may release the control while handling the action.
    Ref<NSControl> keepAlive(this);
    return NSApp->sendAction(action, target, this);
}

void NSControl::performClick(NSObject*)
{
    if (!isEnabled())
        return;
    Ref<NSControl> keepAlive(this);
    // The cell changes its state before the action is sent, so a target that asks a switch for its
    // state gets the new one.
    _cell->performClick();
    setNeedsDisplay(true);
    sendActionTo(action(), target());
}

void NSControl::sizeToFit()
{
    setFrameSize(_cell->cellSize());
}

// Follows the mouse in an event loop of its own until the button goes up, and returns whether it
// ended inside the cell's frame. The caller sends any action.
bool NSControl::trackMouse(NSEvent& event, NSCell& cell, NSRect cellFrame)
{
    Ref<NSControl> keepAlive(this);
    Ref<NSCell> keepCell(&cell);
    auto inside = [&](NSEvent& current) {
        // Event locations are in window coordinates, which the null view stands for; the frame is
        // in this view's.
        return NSPointInRect(convertPointFromView(current.locationInWindow(), nullptr), cellFrame);
    };
    cell.setHighlighted(true);
    setNeedsDisplayInRect(cellFrame);
    // Drawn at once, since the loop below does not return to the application's own event handling
    // until tracking ends.
    if (window())
        window()->displayIfNeeded();
    bool releasedInside = inside(event);
    // Asked anew on each pass, because the control may leave its window meanwhile; the last known
    // position then decides.
    while (window()) {
        Ref<NSEvent> next = window()->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask);
        if (!next)
            break;
        releasedInside = inside(*next);
        // Redraws only when the mouse crosses the frame's edge, not on each drag.
        if (cell.isHighlighted() != releasedInside) {
            cell.setHighlighted(releasedInside);
            setNeedsDisplayInRect(cellFrame);
            window()->displayIfNeeded();
        }
        if (next->type() == NSLeftMouseUp)
            break;
    }
    cell.setHighlighted(false);
    setNeedsDisplayInRect(cellFrame);
    return releasedInside;
}

void NSControl::mouseDown(NSEvent& event)
{
    if (!isEnabled())
        return;
    // Releasing outside cancels the click. The call is virtual, so a subclass's own performClick
    // runs.
    if (trackMouse(event, *_cell, bounds()))
        performClick(this);
}

void NSControl::drawRect(NSRect)
{
    _cell->drawWithFrameInView(bounds(), *this);
}

bool NSControl::acceptsFirstMouse(NSEvent*) const
{
    // The click that brings a window forward also works the control, with no second click needed.
    return true;
}
