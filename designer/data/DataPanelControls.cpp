/*
 * Builds titled panels and places controls in their content views, then runs such a panel modally
 * and closes it. The OK and Cancel buttons send their owner actions that are expected to call
 * stopModalLoop() and abortModalLoop(), which end the loop started by runPanelModally().
 */
#include "designer/data/DataPanelControls.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButtonCell.h"

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

} // namespace

Ref<NSPanel> ql::dataPanel(const char* title, float width, float height)
{
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(280, 300, width, height), NSTitledWindowMask, NSBackingStoreBuffered, true);
    panel->setTitle(*text(title));
    // Closing after a run must not release the panel, because its owner still holds it and may
    // show it again.
    panel->setReleasedWhenClosed(false);
    return panel;
}

Ref<NSTextField> ql::addLabel(NSPanel& panel, NSRect frame, const char* string)
{
    Ref<NSTextField> label = NSTextField::labelWithString(frame, *text(string));
    panel.contentView()->addSubview(label);
    return label;
}

Ref<NSTextField> ql::addField(NSPanel& panel, NSRect frame, NSObject* delegate)
{
    Ref<NSTextField> field = NSTextField::fieldWithString(frame, *text(""));
    field->setDelegate(delegate);
    panel.contentView()->addSubview(field);
    return field;
}

Ref<NSButton> ql::addSwitch(NSPanel& panel, NSRect frame, const char* title, const char* action, NSObject* target)
{
    Ref<NSButton> button = addButton(panel, frame, title, action, target);
    button->setButtonType(NSSwitchButton);
    return button;
}

Ref<NSButton> ql::addButton(NSPanel& panel, NSRect frame, const char* title, const char* action, NSObject* target)
{
    // A null action becomes an empty selector, for controls whose state is only read.
    Ref<NSButton> button = NSButton::buttonWithTitle(frame, *text(title), action ? SEL(action) : SEL(), target);
    panel.contentView()->addSubview(button);
    return button;
}

Ref<NSButton> ql::addOKAndCancelButtons(NSPanel& panel, NSObject& owner)
{
    // In a content view 380 wide, right is 364: OK starts at 284 and Cancel at 196, with 8 between
    // them.
    float right = NSWidth(panel.contentView()->bounds()) - 16;
    Ref<NSButton> ok = addButton(panel, NSMakeRect(right - 80, 12, 80, 24), "OK", "stopModal:", &owner);
    ok->setKeyEquivalent(*text("\r"));
    Ref<NSButton> cancel = addButton(panel, NSMakeRect(right - 168, 12, 80, 24), "Cancel", "abortModal:", &owner);
    cancel->setKeyEquivalent(*text("\x1B"));
    return ok;
}

int ql::runPanelModally(NSPanel& panel)
{
    // Without an application no loop can run, so callers get the same answer as for Cancel.
    if (!NSApp)
        return NSRunAbortedResponse;
    // Holds the panel through the loop and the close that follows.
    Ref<NSPanel> keepAlive(&panel);
    int code = NSApp->runModalForWindow(panel);
    panel.close();
    return code;
}

void ql::stopModalLoop()
{
    if (NSApp)
        NSApp->stopModal();
}

void ql::abortModalLoop()
{
    if (NSApp)
        NSApp->abortModal();
}
