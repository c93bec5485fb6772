#include "platform/kit/NSApplication.h"

#include "platform/kit/back/WindowServer.h"

NSApplication* NSApp = nullptr;

NSApplication::NSApplication() = default;

NSApplication::~NSApplication() = default;

Ref<NSApplication> NSApplication::sharedApplication()
{
    // Lives for the whole process, as the platform's does.
    static Ref<NSApplication> application = [] {
        Ref<NSApplication> made = make<NSApplication>();
        WindowServer::sharedServer();
        NSApp = made.get();
        return made;
    }();
    return application;
}

WindowServer& NSApplication::windowServer() const
{
    return WindowServer::sharedServer();
}
