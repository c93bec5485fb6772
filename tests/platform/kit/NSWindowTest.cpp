/*
 * Checks when a window asks the server for its counterpart and how its content view follows it. A
 * counting server stands in front of the headless one, so a test can see the moment of creation.
 * Servers may only be exchanged while no window is alive, which fixes the order of the steps in
 * the first test.
 */
#include "platform/kit/NSWindow.h"

#include "tests/platform/kit/KitTestSupport.h"
#include "tests/support/TestSupport.h"

#include "platform/dps/DPSNullContext.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/back/HeadlessWindowServer.h"
#include "platform/kit/back/ServerWindow.h"

namespace {

// A headless server that counts the windows it made.
class CountingServer final : public WindowServer {
public:
    // The counter is only referenced, so it must live until another server has been installed.
    explicit CountingServer(int& count) : _count(count) {}
    // Counts the request, then leaves the real work to the headless server.
    std::unique_ptr<ServerWindow> createWindow(NSWindow& window) override
    {
        ++_count;
        return _headless.createWindow(window);
    }
    bool hasFont(std::string_view) const override { return true; }
    Ref<DPSFontResources> fontResources() const override { return nullptr; }
    bool runPrintPanel(NSPrintInfo&) override { return true; }

private:
    HeadlessWindowServer _headless;
    int& _count;
};

} // namespace

TEST(NSWindowTest, DeferredWindowsMeetTheServerWhenFirstNeeded)
{
    int made = 0;
    WindowServer::installServer(std::make_unique<CountingServer>(made));
    {
        // The scope ends the life of both windows before the server is exchanged below. Not being
        // deferred, this one reaches the server at once.
        Ref<NSWindow> now = make<NSWindow>(NSMakeRect(0, 0, 10, 10), NSBorderlessWindowMask, NSBackingStoreNonretained, false);
        EXPECT_EQ(1, made);
        Ref<NSWindow> later = make<NSWindow>(NSMakeRect(0, 0, 10, 10), NSTitledWindowMask, NSBackingStoreBuffered, true);
        EXPECT_EQ(1, made);
        EXPECT_FALSE(later->isVisible());
        // Showing the deferred window is what finally creates its counterpart, raising the count
        // from 1 to 2.
        later->orderFront();
        EXPECT_EQ(2, made);
        EXPECT_TRUE(later->isVisible());
        // The server cannot change under live windows.
        EXPECT_RAISES(WindowServer::installServer(std::make_unique<HeadlessWindowServer>()),
                      NSInternalInconsistencyException);
    }
    EXPECT_EQ(0u, ServerWindow::liveWindowCount());
    // Replaces the counting server before its counter goes out of scope.
    WindowServer::installServer(std::make_unique<HeadlessWindowServer>());
}

TEST(NSWindowTest, ContentViewFollowsTheWindowSize)
{
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(5, 5, 300, 200), NSBorderlessWindowMask, NSBackingStoreNonretained, false);
    Ref<NSView> view = make<PagedView>(std::vector<NSSize> {NSMakeSize(10, 10)});
    window->setContentView(view);
    // The window has no border, so the content view gets the full 400 by 100.
    window->setFrame(NSMakeRect(0, 0, 400, 100));
    EXPECT_EQ(NSMakeRect(0, 0, 400, 100), view->frame());
    EXPECT_EQ(window.get(), view->nextResponder());
    window->setContentView(nullptr);
    EXPECT_EQ(nullptr, view->window());
}

// Repeated calls give the same object, which NSApp also points to and which talks to the shared
// server.
TEST(NSApplicationTest, SharedApplicationConnectsOnce)
{
    Ref<NSApplication> application = NSApplication::sharedApplication();
    EXPECT_EQ(application.get(), NSApp);
    EXPECT_EQ(application, NSApplication::sharedApplication());
    EXPECT_EQ(&WindowServer::sharedServer(), &application->windowServer());
}
