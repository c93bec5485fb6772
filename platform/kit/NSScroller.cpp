/*
 * Draws a knob in a slot and turns mouse presses into actions. setFloatValueKnobProportion stores
 * the state, and knobRect turns it into the rectangle that both drawing and hit testing use.
 * mouseDown sets _hitPart before it sends the action, so the target can read hitPart and knobValue
 * while it handles the message; afterwards the part is reset.
 */
#include "platform/kit/NSScroller.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>

NSScroller::NSScroller(NSRect frame) : NSControl(frame, make<NSCell>())
{
}

NSScroller::~NSScroller() = default;

void NSScroller::setFloatValueKnobProportion(float value, float proportion)
{
    _value = std::clamp(value, 0.0f, 1.0f);
    _knobProportion = std::clamp(proportion, 0.0f, 1.0f);
    setNeedsDisplay(true);
}

NSRect NSScroller::knobRect() const
{
    if (_knobProportion >= 1)
        return NSZeroRect;
    NSRect slot = NSInsetRect(bounds(), 1, 1);
    if (isVertical()) {
        // The knob never gets shorter than 12, and travel is what the slot has left. In a slot 200
        // high, a proportion of 0.25 gives a length of 50 and a travel of 150.
        float length = std::max(12.0f, slot.size.height * _knobProportion);
        float travel = slot.size.height - length;
        // Value 0 is the top: the maximum y of the scroller's own y-up coordinates.
        return NSMakeRect(NSMinX(slot), NSMaxY(slot) - length - _value * travel, slot.size.width, length);
    }
    float length = std::max(12.0f, slot.size.width * _knobProportion);
    float travel = slot.size.width - length;
    return NSMakeRect(NSMinX(slot) + _value * travel, NSMinY(slot), length, slot.size.height);
}

void NSScroller::mouseDown(NSEvent& event)
{
    if (_knobProportion >= 1)
        return;
    // The action runs outside code that may release the scroller while this method still uses its
    // members.
    Ref<NSScroller> keepAlive(this);
    NSPoint point = convertPointFromView(event.locationInWindow(), nullptr);
    NSRect knob = knobRect();
    if (!NSPointInRect(point, knob)) {
        bool before = isVertical() ? point.y > NSMaxY(knob) : point.x < NSMinX(knob);
        _hitPart = before ? NSScrollerDecrementPage : NSScrollerIncrementPage;
        sendActionTo(action(), target());
        _hitPart = NSScrollerNoPart;
        return;
    }
    _hitPart = NSScrollerKnob;
    NSRect slot = NSInsetRect(bounds(), 1, 1);
    float travel = isVertical() ? slot.size.height - knob.size.height : slot.size.width - knob.size.width;
    float startValue = _value;
    NSPoint start = point;
    // The window is looked up on each pass because an action may have taken the view out of it.
    while (window()) {
        Ref<NSEvent> next = window()->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask);
        if (!next || next->type() == NSLeftMouseUp)
            break;
        NSPoint now = convertPointFromView(next->locationInWindow(), nullptr);
        // Movement is measured from the press, not from the last event, so a mouse dragged past
        // the end and back finds the knob under it again. With a travel of 150, moving 30 adds
        // 0.2.
        float moved = isVertical() ? start.y - now.y : now.x - start.x;
        if (travel > 0)
            setFloatValueKnobProportion(startValue + moved / travel, _knobProportion);
        sendActionTo(action(), target());
    }
    _hitPart = NSScrollerNoPart;
}

void NSScroller::drawRect(NSRect)
{
    PSsetgray(NSDarkGray);
    NSRectFill(bounds());
    NSRect knob = knobRect();
    if (!NSIsEmptyRect(knob))
        NSDrawButton(knob, knob);
}
