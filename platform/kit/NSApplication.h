// NSApplication: the application object: the one connection to the window server. Making it
// connects to the installed server, or to a headless one when none is installed.
#pragma once

#include "platform/kit/NSResponder.h"

class WindowServer;
class NSApplication;

// The shared application once made; nullptr before.
extern NSApplication* NSApp;

class NSApplication : public NSResponder {
    QL_OBJECT(NSApplication, NSResponder)
    template <class T, class... Arguments>
    friend Ref<T> make(Arguments&&... arguments);

public:
    ~NSApplication() override;

    // The one application object, made on first use; single-threaded by design.
    static Ref<NSApplication> sharedApplication();

    WindowServer& windowServer() const;

protected:
    NSApplication();
};
