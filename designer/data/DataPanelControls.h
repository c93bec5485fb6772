// The controls the data-source panels are built of: labels, switches, push buttons and the modal
// panel that holds them, with the answers of the modal loop.
#pragma once

#include "platform/kit/NSButton.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSTextField.h"

namespace ql {

Ref<NSPanel> dataPanel(const char* title, float width, float height);
Ref<NSTextField> addLabel(NSPanel& panel, NSRect frame, const char* text);
Ref<NSTextField> addField(NSPanel& panel, NSRect frame, NSObject* delegate);
Ref<NSButton> addSwitch(NSPanel& panel, NSRect frame, const char* title, const char* action, NSObject* target);
Ref<NSButton> addButton(NSPanel& panel, NSRect frame, const char* title, const char* action, NSObject* target);
// "OK" (Return) sending stopModal: and "Cancel" (Escape) sending abortModal: to the owner, at the
// bottom right.
Ref<NSButton> addOKAndCancelButtons(NSPanel& panel, NSObject& owner);
// Runs the panel in the application's modal loop and closes it; the loop's answer.
int runPanelModally(NSPanel& panel);
void stopModalLoop();
void abortModalLoop();

} // namespace ql
