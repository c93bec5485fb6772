/*
 * Sets up a window that closing does not release, whose floating state is purely its window level,
 * and that never becomes main.
 */
#include "platform/kit/NSPanel.h"

NSPanel::NSPanel(NSRect contentRect, unsigned styleMask, NSBackingStoreType backing, bool defer)
    : NSWindow(contentRect, styleMask, backing, defer)
{
    setReleasedWhenClosed(false);
}

NSPanel::~NSPanel() = default;

void NSPanel::setFloatingPanel(bool floating)
{
    setLevel(floating ? NSFloatingWindowLevel : NSNormalWindowLevel);
}

bool NSPanel::canBecomeMainWindow() const
{
    return false;
}
