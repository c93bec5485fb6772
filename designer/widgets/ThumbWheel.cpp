/*
 * Connects the wheel control to its cell and to the controls of a panel. Setters defined here pass
 * the value to the cell and then mark the wheel for redisplay. The take... actions fetch a value
 * from their sender by message name through answer() and write it to the cell or the control
 * without marking it. makeCell picks the cell's class when a wheel is constructed and makes sure
 * that the result is a TWCell, which wheelCell() relies on. A mouse press is handed to the cell,
 * which tracks it to the end.
 */
#include "designer/widgets/ThumbWheel.h"

#include "platform/kit/NSColor.h"
#include "platform/kit/NSEvent.h"

namespace {

// The class of the cells new wheels make; process-wide, single-threaded by design.
Class* g_cellClass = nullptr;

// The sender's answer to a value message, or its selected cell's when it has none itself.
Value answer(NSObject* sender, const char* selector)
{
    // The result is an empty Value when there is no sender or nobody responds. Callers convert it
    // without a check, so the conversions of Value decide what they get.
    if (!sender)
        return {};
    SEL message(selector);
    // The sender comes first, so a control that answers the message itself is never asked for its
    // selected cell.
    if (sender->respondsToSelector(message))
        return sender->performSelector(message);
    auto* control = dynamic_cast<NSControl*>(sender);
    NSCell* cell = control ? control->selectedCell() : nullptr;
    if (cell && cell->respondsToSelector(message))
        return cell->performSelector(message);
    return {};
}

Ref<TWCell> makeCell()
{
    Class* kind = ThumbWheel::cellClass();
    // A class that does not descend from TWCell is passed over here without an error, and the
    // wheel gets a plain TWCell.
    if (kind != TWCell::staticClass() && kind->isSubclassOfClass(TWCell::staticClass())) {
        // The same fallback applies when the class yields no instance or one of another type.
        if (auto cell = ref_cast<TWCell>(kind->createInstance()))
            return cell;
    }
    return make<TWCell>();
}

} // namespace

// makeCell runs before the base class is constructed, so it must stay a free function that uses
// nothing of the wheel.
ThumbWheel::ThumbWheel(NSRect frame) : NSControl(frame, makeCell())
{
}

ThumbWheel::~ThumbWheel() = default;

// Names ending in a colon take the sender as their argument; the others are readings without one.
// The strings must match the names that senders use, since the compiler does not check them.
void ThumbWheel::setUpClass(Class& record)
{
    record.addMethod("relativeFloatValue", &ThumbWheel::relativeFloatValue);
    record.addMethod("relativeIntValue", &ThumbWheel::relativeIntValue);
    record.addMethod("takeDirectionFromMatrix:", &ThumbWheel::takeDirectionFromMatrix);
    record.addMethod("takeDisplayModeFromMatrix:", &ThumbWheel::takeDisplayModeFromMatrix);
    record.addMethod("takeAbsoluteModeFromMatrix:", &ThumbWheel::takeAbsoluteModeFromMatrix);
    record.addMethod("toggleDisplayMode:", &ThumbWheel::toggleDisplayMode);
    record.addMethod("takeVisibleMaxFrom:", &ThumbWheel::takeVisibleMaxFrom);
    record.addMethod("takeVisibleMinFrom:", &ThumbWheel::takeVisibleMinFrom);
    record.addMethod("takeAbsoluteMaxFrom:", &ThumbWheel::takeAbsoluteMaxFrom);
    record.addMethod("takeAbsoluteMinFrom:", &ThumbWheel::takeAbsoluteMinFrom);
    record.addMethod("takeSnapBackValueFrom:", &ThumbWheel::takeSnapBackValueFrom);
    record.addMethod("takeDashIntervalFrom:", &ThumbWheel::takeDashIntervalFrom);
    record.addMethod("takeSnapsBackFromSwitch:", &ThumbWheel::takeSnapsBackFromSwitch);
    record.addMethod("takeShowMainDashFromSwitch:", &ThumbWheel::takeShowMainDashFromSwitch);
    record.addMethod("takeColorFrom:", &ThumbWheel::takeColorFrom);
    record.addMethod("takeTagFrom:", &ThumbWheel::takeTagFrom);
    record.addMethod("takeDisabledFromSwitch:", &ThumbWheel::takeDisabledFromSwitch);
    record.addMethod("inspectorClassName", &ThumbWheel::inspectorClassName);
}

// Affects wheels made from now on; existing ones keep their cells. Null goes back to TWCell.
void ThumbWheel::setCellClass(Class* cellClass)
{
    g_cellClass = cellClass;
}

Class* ThumbWheel::cellClass()
{
    return g_cellClass ? g_cellClass : TWCell::staticClass();
}

// Marks the wheel for redisplay even when the direction is unchanged, though the cell then keeps
// its cached image.
void ThumbWheel::setDirection(int direction)
{
    wheelCell().setDirection(direction);
    setNeedsDisplay(true);
}

void ThumbWheel::setDisplayMode(int mode)
{
    wheelCell().setDisplayMode(mode);
    setNeedsDisplay(true);
}

void ThumbWheel::setVisibleMax(float value)
{
    wheelCell().setVisibleMax(value);
    setNeedsDisplay(true);
}

void ThumbWheel::setVisibleMin(float value)
{
    wheelCell().setVisibleMin(value);
    setNeedsDisplay(true);
}

void ThumbWheel::setAbsoluteMode(int mode)
{
    wheelCell().setAbsoluteMode(mode);
    setNeedsDisplay(true);
}

void ThumbWheel::setSnapsBack(bool snapsBack)
{
    wheelCell().setSnapsBack(snapsBack);
    setNeedsDisplay(true);
}

void ThumbWheel::setSnapBackValue(float value)
{
    wheelCell().setSnapBackValue(value);
    setNeedsDisplay(true);
}

// The cell drops the fraction: 7.9 becomes 7.
void ThumbWheel::setDashInterval(float interval)
{
    wheelCell().setDashInterval(interval);
    setNeedsDisplay(true);
}

void ThumbWheel::setShowMainDash(bool shows)
{
    wheelCell().setShowMainDash(shows);
    setNeedsDisplay(true);
}

void ThumbWheel::setColor(Ref<NSColor> color)
{
    wheelCell().setColor(std::move(color));
    setNeedsDisplay(true);
}

// The tags of the matrix must be the cell's own constants, 0 for horizontal and 1 for vertical;
// they are stored without a range check.
void ThumbWheel::takeDirectionFromMatrix(NSObject* sender)
{
    wheelCell().setDirection(answer(sender, "selectedTag").intValue());
}

// Expects the tag 0 for linear or 1 for radial.
void ThumbWheel::takeDisplayModeFromMatrix(NSObject* sender)
{
    wheelCell().setDisplayMode(answer(sender, "selectedTag").intValue());
}

// Expects 0 for unbounded, 1 for bounded or 2 for wrapped. The current value is not adjusted: the
// new mode takes effect at the next setFloatValue.
void ThumbWheel::takeAbsoluteModeFromMatrix(NSObject* sender)
{
    wheelCell().setAbsoluteMode(answer(sender, "selectedTag").intValue());
}

void ThumbWheel::toggleDisplayMode(NSObject*)
{
    // Any mode other than linear, not just radial, turns into linear.
    wheelCell().setDisplayMode(isLinear() ? TWCell::TWRadial : TWCell::TWLinear);
}

void ThumbWheel::takeVisibleMaxFrom(NSObject* sender)
{
    wheelCell().setVisibleMax(answer(sender, "floatValue").floatValue());
}

void ThumbWheel::takeVisibleMinFrom(NSObject* sender)
{
    wheelCell().setVisibleMin(answer(sender, "floatValue").floatValue());
}

void ThumbWheel::takeAbsoluteMaxFrom(NSObject* sender)
{
    wheelCell().setAbsoluteMax(answer(sender, "floatValue").floatValue());
}

void ThumbWheel::takeAbsoluteMinFrom(NSObject* sender)
{
    wheelCell().setAbsoluteMin(answer(sender, "floatValue").floatValue());
}

void ThumbWheel::takeSnapBackValueFrom(NSObject* sender)
{
    wheelCell().setSnapBackValue(answer(sender, "floatValue").floatValue());
}

void ThumbWheel::takeDashIntervalFrom(NSObject* sender)
{
    wheelCell().setDashInterval(answer(sender, "floatValue").floatValue());
}

void ThumbWheel::takeSnapsBackFromSwitch(NSObject* sender)
{
    // Every state except off counts as on, a mixed state included.
    wheelCell().setSnapsBack(answer(sender, "state").intValue() != NSOffState);
}

void ThumbWheel::takeShowMainDashFromSwitch(NSObject* sender)
{
    wheelCell().setShowMainDash(answer(sender, "state").intValue() != NSOffState);
}

void ThumbWheel::takeColorFrom(NSObject* sender)
{
    // An answer that is not a colour leaves the current one in place.
    if (auto color = ref_cast<NSColor>(answer(sender, "color").objectValue()))
        wheelCell().setColor(std::move(color));
}

void ThumbWheel::takeTagFrom(NSObject* sender)
{
    // The tag is set on the wheel itself, not through wheelCell().
    setTag(answer(sender, "intValue").intValue());
}

void ThumbWheel::takeDisabledFromSwitch(NSObject* sender)
{
    // The sense is reversed: a switch that is on disables the wheel.
    wheelCell().setEnabled(answer(sender, "state").intValue() == NSOffState);
}

void ThumbWheel::mouseDown(NSEvent& event)
{
    if (!isEnabled())
        return;
    // Does not return until tracking ends, as the cell fetches the drag and release events itself.
    // The bounds are in the view's own coordinates, like the points the cell converts.
    wheelCell().trackMouse(event, bounds(), *this, TWCell::prefersTrackingUntilMouseUp());
}

Ref<NSString> ThumbWheel::inspectorClassName() const
{
    return NSString::stringWithUTF8String("TWInspector");
}
