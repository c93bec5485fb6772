/*
 * Shows a colour swatch and lets a click replace its colour through the shared panel. A click
 * activates the well, waits for the panel's answer, takes the colour and sends the action, then
 * deactivates whether or not a colour was chosen.
 */
#include "platform/kit/NSColorWell.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSColorPanel.h"
#include "platform/kit/NSGraphics.h"

NSColorWell::NSColorWell(NSRect frame) : NSControl(frame, nullptr), _color(NSColor::whiteColor())
{
}

NSColorWell::~NSColorWell()
{
    deactivate();
}

void NSColorWell::setUpClass(Class& record)
{
    record.addMethod("color", &NSColorWell::color);
}

void NSColorWell::setColor(Ref<NSColor> color)
{
    if (!color)
        return;
    _color = std::move(color);
    setNeedsDisplay(true);
}

void NSColorWell::activate(bool)
{
    _active = true;
    NSColorPanel::sharedColorPanel()->activateWell(*this);
    setNeedsDisplay(true);
}

void NSColorWell::deactivate()
{
    // Also spares a well that was never active, when destroyed, from creating the shared panel.
    if (!_active)
        return;
    _active = false;
    NSColorPanel::sharedColorPanel()->deactivateWell(*this);
    setNeedsDisplay(true);
}

void NSColorWell::mouseDown(NSEvent&)
{
    performClick(this);
}

void NSColorWell::performClick(NSObject*)
{
    if (!isEnabled())
        return;
    // The action may drop the last other reference, yet deactivate still runs on this well
    // afterwards.
    Ref<NSColorWell> keepAlive(this);
    Ref<NSColorPanel> panel = NSColorPanel::sharedColorPanel();
    activate(true);
    if (panel->runPanel()) {
        // The colour is taken before the action goes out, so the target reads the new one.
        setColor(panel->color());
        sendActionTo(action(), target());
    }
    deactivate();
}

void NSColorWell::drawRect(NSRect rect)
{
    NSRect frame = bounds();
    NSDrawButton(frame, rect);
    NSRect swatch = NSInsetRect(frame, 5, 5);
    NSDrawWhiteBezel(swatch, rect);
    NSRect inner = NSInsetRect(swatch, 2, 2);
    _color->set();
    NSRectFill(inner);
    // The swatch colour left its own alpha in the context; without this the outline below would be
    // as translucent as the colour.
    PSsetalpha(1);
    if (_active) {
        PSsetgray(NSBlack);
        NSFrameRect(NSInsetRect(frame, 2, 2));
    }
    if (!isEnabled()) {
        // Washed out, as disabled controls are.
        PSsetgray(NSWhite);
        PSsetalpha(0.6f);
        NSRectFill(inner);
        PSsetalpha(1);
    }
}
