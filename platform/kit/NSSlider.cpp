/*
 * Maps a mouse position to a number and back to a knob position. Every change of value goes
 * through setDoubleValue, which limits it, passes it to the cell and asks for a redraw. mouseDown
 * runs its own event loop until the button is released, with takeValueFromEvent setting the value
 * before each action is sent. valueAtPoint and knobRect must stay inverse to each other, or the
 * knob would slip away from the mouse.
 */
#include "platform/kit/NSSlider.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float knobWidth = 10;

} // namespace

NSSlider::NSSlider(NSRect frame) : NSControl(frame, make<NSCell>()) {}

NSSlider::~NSSlider() = default;

void NSSlider::setUpClass(Class& record)
{
    record.addMethod("doubleValue", &NSSlider::doubleValue);
    record.addMethod("setDoubleValue:", &NSSlider::setDoubleValue);
}

void NSSlider::setMinValue(double value)
{
    _minValue = value;
    // Setting the value again brings it into the new range.
    setDoubleValue(_value);
}

void NSSlider::setMaxValue(double value)
{
    _maxValue = value;
    setDoubleValue(_value);
}

void NSSlider::setDoubleValue(double value)
{
    if (!std::isfinite(value))
        return;
    // std::clamp requires its low bound not to exceed the high one, so an empty or reversed range
    // yields the minimum.
    _value = _maxValue > _minValue ? std::clamp(value, _minValue, _maxValue) : _minValue;
    cell()->setFloatValue(static_cast<float>(_value));
    setNeedsDisplay(true);
}

double NSSlider::valueAtPoint(NSPoint point) const
{
    // The track is inset by half a knob because the value belongs to the knob's centre. In a width
    // of 110 from 0 to 1, x 55 gives 0.5, and knobRect then places the knob from 50 to 60.
    NSRect track = NSInsetRect(bounds(), knobWidth / 2, 0);
    if (NSWidth(track) <= 0)
        return _minValue;
    double fraction = std::clamp(double(point.x - NSMinX(track)) / NSWidth(track), 0.0, 1.0);
    return _minValue + fraction * (_maxValue - _minValue);
}

NSRect NSSlider::knobRect() const
{
    NSRect frame = bounds();
    double range = _maxValue - _minValue;
    double fraction = range > 0 ? (_value - _minValue) / range : 0;
    float x = NSMinX(frame) + static_cast<float>(fraction) * (NSWidth(frame) - knobWidth);
    return NSMakeRect(x, NSMinY(frame), knobWidth, NSHeight(frame));
}

void NSSlider::takeValueFromEvent(NSEvent& event)
{
    setDoubleValue(valueAtPoint(convertPointFromView(event.locationInWindow(), nullptr)));
    // The tracking loop stays in mouseDown between events, so the knob is redrawn here.
    if (window())
        window()->displayIfNeeded();
}

void NSSlider::mouseDown(NSEvent& event)
{
    if (!isEnabled())
        return;
    Ref<NSSlider> keepAlive(this);
    takeValueFromEvent(event);
    if (_continuous)
        sendActionTo(action(), target());
    while (window()) {
        Ref<NSEvent> next = window()->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask);
        if (!next)
            break;
        takeValueFromEvent(*next);
        // The release point has already been taken, so the final action below reports it.
        if (next->type() == NSLeftMouseUp)
            break;
        if (_continuous)
            sendActionTo(action(), target());
    }
    sendActionTo(action(), target());
}

void NSSlider::drawRect(NSRect)
{
    NSRect frame = bounds();
    PSsetgray(NSWindowBackgroundGray);
    NSRectFill(frame);
    NSRect groove = NSMakeRect(NSMinX(frame) + knobWidth / 2, NSMidY(frame) - 2, NSWidth(frame) - knobWidth, 4);
    NSDrawGrayBezel(groove, groove);
    NSRect knob = knobRect();
    NSDrawButton(knob, knob);
    if (!isEnabled()) {
        PSsetgray(NSLightGray);
        NSRectFill(NSInsetRect(knob, 2, 2));
    }
}
