/*
 * Puts a control's interface on a button cell, which holds the type, state and key. Setters that
 * change the look also ask for a redraw; the key is not drawn, so its setter does not. Key presses
 * arrive in performKeyEquivalent, which clicks the button on a match and reports whether it took
 * the event.
 */
#include "platform/kit/NSButton.h"

#include "platform/kit/NSEvent.h"

NSButton::NSButton(NSRect frame) : NSControl(frame, make<NSButtonCell>())
{
}

NSButton::~NSButton() = default;

Ref<NSButton> NSButton::buttonWithTitle(NSRect frame, const NSString& title, SEL action, NSObject* target)
{
    Ref<NSButton> button = make<NSButton>(frame);
    button->setTitle(title);
    button->setAction(action);
    button->setTarget(target);
    return button;
}

NSButtonCell& NSButton::buttonCell() const
{
    // The cast is unchecked and relies on the cell the constructor installs; a replacement must be
    // an NSButtonCell too.
    return static_cast<NSButtonCell&>(*cell());
}

void NSButton::setButtonType(NSButtonType type)
{
    buttonCell().setButtonType(type);
    setNeedsDisplay(true);
}

int NSButton::state() const
{
    return cell()->state();
}

void NSButton::setState(int state)
{
    cell()->setState(state);
    setNeedsDisplay(true);
}

void NSButton::setKeyEquivalent(const NSString& key)
{
    buttonCell().setKeyEquivalent(key);
}

void NSButton::setBordered(bool bordered)
{
    cell()->setBordered(bordered);
    setNeedsDisplay(true);
}

bool NSButton::performKeyEquivalent(NSEvent& event)
{
    const Ref<NSString>& key = buttonCell().keyEquivalent();
    if (key->length() == 0 || !event.characters() || !isEnabled() || isHidden())
        return false;
    if (!key->isEqualToString(event.characters().get()))
        return false;
    performClick(this);
    return true;
}
