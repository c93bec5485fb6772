// NSPanel: an auxiliary window (inspector, tool palette, welcome and preferences panels): it
// floats over documents when asked, becomes key only when a view needs the keyboard when
// asked, never becomes main, and stays in the application's list when closed.
#pragma once

#include "platform/kit/NSWindow.h"

inline constexpr unsigned NSUtilityWindowMask = 1u << 4;

class NSPanel : public NSWindow {
    QL_OBJECT(NSPanel, NSWindow)
public:
    ~NSPanel() override;

    bool isFloatingPanel() const { return level() == NSFloatingWindowLevel; }
    void setFloatingPanel(bool floating);
    bool becomesKeyOnlyIfNeeded() const { return _becomesKeyOnlyIfNeeded; }
    void setBecomesKeyOnlyIfNeeded(bool onlyIfNeeded) { _becomesKeyOnlyIfNeeded = onlyIfNeeded; }

    bool canBecomeMainWindow() const override;

protected:
    NSPanel(NSRect contentRect, unsigned styleMask, NSBackingStoreType backing, bool defer);
    NSPanel(const NSPanel&) = delete;

private:
    bool _becomesKeyOnlyIfNeeded = false;
};
