/*
 * Turns mouse drags into a number and holds that number to the cell's limits. trackMouse runs its
 * own event loop: it stores the frame, then hands successive mouse points to continueTracking,
 * which converts both to wheel values with floatValueAtPoint and adds their difference to the
 * current value. Changes go through setFloatValue, which clamps or wraps the number and keeps the
 * previous one for the relative readings. The action is sent after the value is updated, so a
 * target that asks for it reads the new one.
 */
#include "designer/widgets/TWCell.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSControl.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"

#include <cmath>
#include <numbers>

namespace {

// A value within this of a limit counts as at the limit while dragging.
constexpr float s_limitTolerance = 1e-05f;

bool alternateKeyDown()
{
    // The conditional yields a temporary Ref, which the const reference keeps alive until the
    // function returns.
    const Ref<NSEvent>& event = NSApp ? NSApp->currentEvent() : Ref<NSEvent>();
    return event && (event->modifierFlags() & NSAlternateKeyMask);
}

} // namespace

TWCell::TWCell() : _color(NSColor::lightGrayColor())
{
}

TWCell::TWCell(const TWCell& other) = default;

TWCell::~TWCell() = default;

void TWCell::setUpClass(Class& record)
{
    record.addMethod("floatValue", &TWCell::floatValue);
    record.addMethod("intValue", &TWCell::intValue);
    record.addMethod("relativeFloatValue", &TWCell::relativeFloatValue);
    record.addMethod("relativeIntValue", &TWCell::relativeIntValue);
}

Ref<NSObject> TWCell::copyWithZone() const
{
    return make<TWCell>(*this);
}

void TWCell::setDirection(int direction)
{
    if (direction == _direction)
        return;
    _direction = direction;
    // The cached background belongs to the old direction, so it is dropped here and has to be
    // generated again.
    _image = nullptr;
}

void TWCell::setColor(Ref<NSColor> color)
{
    // A null colour is ignored, so the wheel keeps the one it has; an equal colour keeps the
    // cached image too.
    if (!color || (_color && _color->isEqual(color.get())))
        return;
    _color = std::move(color);
    _image = nullptr;
}

// Both values are truncated before they are subtracted: going from 1.9 to 2.1 gives 1, although
// the float change is 0.2.
int TWCell::relativeIntValue() const
{
    return intValue() - static_cast<int>(_lastFloatValue);
}

void TWCell::setFloatValue(float value)
{
    // A value exactly on a limit is not outside: in wrapped mode the maximum stays the maximum and
    // does not become the minimum.
    bool outside = value > _absMax || value < _absMin;
    if (outside && (isBounded() || (isWrapped() && absoluteRange() <= 0))) {
        // Wrapping round limits that enclose nothing would divide by zero: they clamp instead.
        value = value > _absMax ? _absMax : _absMin;
    } else if (outside && isWrapped()) {
        float range = absoluteRange();
        if (value > _absMax) {
            // With limits -2 and 2 the range is 4: 7 lies 5 over, dropping whole turns leaves 1,
            // and the result is -1.
            float over = value - _absMax;
            value = _absMin + (over - range * std::trunc(over / range));
        } else {
            // The mirror case: -7 lies 5 under, 1 is left, and the result is 1.
            float under = _absMin - value;
            value = _absMax - (under - range * std::trunc(under / range));
        }
    }
    // The old value must be saved before it is overwritten, or the relative readings would be
    // zero.
    _lastFloatValue = _floatValue;
    _floatValue = value;
    NSCell::setFloatValue(value);
}

float TWCell::floatValueAtPoint(NSPoint point, NSRect frame) const
{
    float position = isHorizontal() ? point.x : point.y;
    float origin = isHorizontal() ? NSMinX(frame) : NSMinY(frame);
    float length = isHorizontal() ? NSWidth(frame) : NSHeight(frame);
    // An empty frame has no positions to tell apart and would divide by zero below.
    if (length == 0)
        return _visMin;
    if (isLinear())
        return _visMin + ((position - origin) / length) * visibleRange();
    // The first terms of arccos(x) / pi: a drag near the ends of the cylinder turns it faster.
    double radius = length / 2.0;
    // x runs from 1 at the near end through 0 in the middle to -1 at the far end.
    double x = (origin + radius - position) / radius;
    // The middle gives 0.5, but the ends give about 0.13 and 0.87, because the series stops after
    // the cubic term.
    double turned = (std::numbers::pi / 2 - x - x * x * x / 6) / std::numbers::pi;
    return static_cast<float>(_visMin + turned * visibleRange());
}

// For a visible range of -1 to 1, the value 0.25 lies 0.625 along: 125 points on a wheel 200 long,
// or 113 degrees when radial.
int TWCell::shift(NSRect rect) const
{
    if (visibleRange() == 0)
        return 0;
    double along = (_floatValue - _visMin) / visibleRange();
    double offset = isRadial() ? 180 * along : along * (isHorizontal() ? NSWidth(rect) : NSHeight(rect));
    return static_cast<int>(offset + 0.5);
}

bool TWCell::startTrackingAt(NSPoint, NSView&)
{
    return true;
}

bool TWCell::continueTracking(NSPoint lastPoint, NSPoint currentPoint, NSView& view)
{
    float current = floatValueAtPoint(currentPoint, _cellFrame);
    float last = floatValueAtPoint(lastPoint, _cellFrame);
    float factor = alternateKeyDown() ? 0.1f : 1.0f;
    if (isBounded()) {
        // A bounded wheel resting at a limit ignores drags beyond it: the value and the relative
        // reading stay as they are.
        bool pastMax = std::fabs(_floatValue - _absMax) < s_limitTolerance && current > _absMax;
        bool pastMin = std::fabs(_floatValue - _absMin) < s_limitTolerance && current < _absMin;
        if (pastMax || pastMin)
            return true;
    }
    // Only the difference between the points counts, so pressing the wheel does not make it jump
    // to the mouse. With the alternate key down, a drag worth 0.5 adds 0.05.
    setFloatValue(_floatValue + (current - last) * factor);
    view.setNeedsDisplay(true);
    return true;
}

void TWCell::stopTracking(NSPoint, NSPoint, NSView& view, bool)
{
    if (!_snapsBack)
        return;
    setFloatValue(_snapBackValue);
    // Without this the snap back itself would show up as a relative change.
    resetRelativeValue();
    view.setNeedsDisplay(true);
}

void TWCell::sendActionFrom(NSView& view, unsigned eventMask)
{
    // A view that is not an NSControl is tracked as well, but sends no action.
    if (!(s_actionMask & eventMask))
        return;
    if (auto* control = dynamic_cast<NSControl*>(&view))
        control->sendActionTo(action(), target());
}

bool TWCell::trackMouse(NSEvent& event, NSRect cellFrame, NSView& view, bool)
{
    // An action may release the cell or the view while the loop runs; these references hold both
    // until it ends.
    Ref<TWCell> keepAlive(this);
    Ref<NSView> keepView(&view);
    // continueTracking measures against this frame, so it must be stored before the first drag.
    _cellFrame = cellFrame;
    NSPoint last = view.convertPointFromView(event.locationInWindow(), nullptr);
    if (!startTrackingAt(last, view))
        return false;
    sendActionFrom(view, NSLeftMouseDownMask);
    // The wheel tracks until the mouse goes up wherever the mouse is.
    while (NSWindow* window = view.window()) {
        Ref<NSEvent> next = window->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask);
        if (!next)
            break;
        NSPoint point = view.convertPointFromView(next->locationInWindow(), nullptr);
        if (next->type() == NSLeftMouseUp) {
            // Stopping comes before the release action, so a wheel that snaps back reports its
            // snap-back value.
            stopTracking(last, point, view, true);
            sendActionFrom(view, NSLeftMouseUpMask);
            return true;
        }
        continueTracking(last, point, view);
        sendActionFrom(view, NSLeftMouseDraggedMask);
        if (view.window())
            view.window()->displayIfNeeded();
        last = point;
    }
    // Reached when the view has left its window or no event came: the wheel still snaps back, but
    // no release action is sent.
    stopTracking(last, last, view, false);
    return true;
}

Ref<NSString> TWCell::getInspectorClassName() const
{
    return NSString::stringWithUTF8String("TWInspector");
}
