/*
 * Drives the shared application object through its event queue, run loop, menus, windows and
 * termination, and checks what reaches the views and delegates. The fixture puts one recording
 * view in a key window for each test; tests then either send an event directly or post it and pull
 * it back out of the queue. Timers and delayed performs run while the application waits for an
 * event, so several tests use a wait with a deadline to let them fire. The application and window
 * server are shared between tests, and teardown has to reset them.
 */
#include "platform/kit/NSApplication.h"

#include "tests/support/ManualClock.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"

#include "platform/kit/NSButton.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/ScriptedPanels.h"
#include "platform/kit/back/WindowServer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records the actions and events it gets, by name.
class Recorder final : public NSView {
    QL_OBJECT(Recorder, NSView)
protected:
    explicit Recorder(NSRect frame) : NSView(frame) {}
    Recorder(const Recorder&) = default;

public:
    // Only the registered selector makes "copy:" reachable by name; the responder chain looks
    // actions up this way and not through the C++ method.
    static void setUpClass(Class& record) { record.addMethod("copy:", &Recorder::copyAction); }
    void copyAction(NSObject*) { log.push_back("copy:"); }
    void mouseDown(NSEvent& event) override { log.push_back("down " + std::to_string(event.clickCount())); }
    void mouseDragged(NSEvent&) override { log.push_back("dragged"); }
    void mouseUp(NSEvent&) override { log.push_back("up"); }
    // Needed for a click to make this view the first responder, which the press test checks and
    // the action test relies on.
    bool acceptsFirstResponder() const override { return true; }
    void drawRect(NSRect) override { ++draws; }
    std::vector<std::string> log;
    int draws = 0;
};

// A delegate and action target in one. It answers "paste:", which the recording view does not, so
// a paste arriving here shows that an action travelled past the view.
class Delegate final : public NSObject {
    QL_OBJECT(Delegate, NSObject)
protected:
    Delegate() = default;
    Delegate(const Delegate&) = default;

public:
    static void setUpClass(Class& record)
    {
        record.addMethod("paste:", &Delegate::paste);
        record.addMethod("windowShouldClose:", &Delegate::windowShouldClose);
    }
    void paste(NSObject*) { ++pastes; }
    // Refuses by default, so a test must set allowClose before a close that asks the delegate can
    // succeed.
    bool windowShouldClose(NSObject*) { return allowClose; }
    int pastes = 0;
    bool allowClose = false;
};

class NSApplicationEventsTest : public ::testing::Test {
protected:
    // The view covers x 10 to 60 and y 10 to 60 of the window. Tests use (20, 20) as a point
    // inside it and (150, 90) as one outside it but still in the window.
    void SetUp() override
    {
        NSApplication::sharedApplication();
        window = make<NSWindow>(NSMakeRect(0, 0, 200, 100), NSTitledWindowMask, NSBackingStoreBuffered, false);
        view = make<Recorder>(NSMakeRect(10, 10, 50, 50));
        window->contentView()->addSubview(view);
        window->makeKeyAndOrderFront();
    }
    // The application object outlives each test, so windows, queued events and installed panels
    // would otherwise leak into the next one. Removing panels is done here even though just one
    // test installs them.
    void TearDown() override
    {
        NSApp->resetForTesting();
        WindowServer::sharedServer().removeInstalledPanels();
    }
    // Builds an event for the fixture's window, with the point in that window's coordinates;
    // callers decide whether to post it or send it.
    Ref<NSEvent> mouse(NSEventType type, float x, float y, int clicks = 1)
    {
        return NSEvent::mouseEvent(type, NSMakePoint(x, y), 0, 0, window->windowNumber(), 0, clicks, 1);
    }
    void dispatchQueued()
    {
        // The date 0 has long passed, so an empty queue returns null at once instead of waiting,
        // and that ends the loop.
        while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
            NSApp->sendEvent(*event);
    }

    Ref<NSWindow> window;
    Ref<Recorder> view;
};

} // namespace

TEST_F(NSApplicationEventsTest, EventTypeCodesAndMasksAreThePlatforms)
{
    // A mask is the bit at the position of the type code: release is 2 and drag is 6, so 0x04 |
    // 0x40 = 0x44.
    EXPECT_EQ(0x44u, NSLeftMouseUpMask | NSLeftMouseDraggedMask);
    EXPECT_EQ(0x20000u, NSShiftKeyMask);
    EXPECT_EQ(0x100000u, NSCommandKeyMask);
    EXPECT_EQ(6, NSLeftMouseDragged);
    EXPECT_EQ(char16_t(0xF700), NSUpArrowFunctionKey);
}

TEST_F(NSApplicationEventsTest, PressesGoToTheViewUnderTheMouseWhichKeepsTheDragsAndTheRelease)
{
    // The press at (20, 20) is inside the view, while the drag and the release at (150, 90) are
    // outside it. They still reach the view because the press decides who gets the rest of the
    // gesture.
    NSApp->postEvent(mouse(NSLeftMouseDown, 20, 20, 2), false);
    NSApp->postEvent(mouse(NSLeftMouseDragged, 150, 90), false);
    NSApp->postEvent(mouse(NSLeftMouseUp, 150, 90), false);
    dispatchQueued();
    EXPECT_EQ((std::vector<std::string> {"down 2", "dragged", "up"}), view->log);
    EXPECT_EQ(view.get(), window->firstResponder());
}

TEST_F(NSApplicationEventsTest, TheCurrentEventIsTheEventDequeuedLast)
{
    Ref<NSEvent> down = mouse(NSLeftMouseDown, 20, 20);
    NSApp->postEvent(down, false);
    // The returned event is compared with the posted one itself, so the queue must hand back the
    // same object and not an equal copy.
    Ref<NSEvent> got = NSApp->nextEventMatchingMask(NSLeftMouseDownMask, 0, NSDefaultRunLoopMode, true);
    EXPECT_EQ(down, got);
    EXPECT_EQ(down, NSApp->currentEvent());
    // A peek leaves the current event as it was.
    NSApp->postEvent(mouse(NSLeftMouseUp, 20, 20), false);
    NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, false);
    EXPECT_EQ(down, NSApp->currentEvent());
}

// A tracking loop waits 0.2 second for a drag or the release. Events of other kinds stay queued;
// a timer of the tracking mode runs during the wait and may post what ends it.
TEST_F(NSApplicationEventsTest, ATrackingWaitTakesTheNextEventOfItsMaskOrGivesUpAtItsDate)
{
    struct Case {
        const char* name;
        std::vector<NSEventType> queued;
        const char* timerMode; // the mode of a timer posting a release after 0.1 second; none when null
        int expectedType;      // 0: nothing came
        double expectedWait;
    };
    // The first row expects no wait at all because the drag is already queued, although a key
    // stands before it. In the last row the timer is due after 0.1 second, but its mode is not the
    // one being waited in, so the full 0.2 passes.
    const std::vector<Case> cases = {
        {"a queued drag behind a key", {NSKeyDown, NSLeftMouseDragged}, nullptr, NSLeftMouseDragged, 0},
        {"only a key", {NSKeyDown}, nullptr, 0, 0.2},
        {"a release posted by a tracking timer", {}, NSEventTrackingRunLoopMode, NSLeftMouseUp, 0.1},
        {"a timer of another mode does not run", {}, NSDefaultRunLoopMode, 0, 0.2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Waits are measured on this clock rather than in real time, which is why the table can
        // demand them to within 1e-9 second. Each row gets a clock of its own.
        ManualClock clock;
        for (NSEventType type : row.queued)
            NSApp->postEvent(type == NSKeyDown ? NSEvent::keyEvent(type, NSZeroPoint, 0, clock.now(), window->windowNumber(),
                                                                   *NSString::string(), *NSString::string(), false, 0)
                                               : mouse(type, 20, 20),
                             false);
        if (row.timerMode) {
            // The event is built before the wait and captured by value, so the timer holds its own
            // reference when it fires inside the loop.
            Ref<NSEvent> up = mouse(NSLeftMouseUp, 20, 20);
            NSRunLoop::currentRunLoop()->addTimer(make<NSTimer>(0.1, [up](NSTimer&) { NSApp->postEvent(up, false); }, false),
                                                  row.timerMode);
        }
        double start = clock.now();
        Ref<NSEvent> got = window->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask, start + 0.2,
                                                         NSEventTrackingRunLoopMode, true);
        EXPECT_EQ(row.expectedType, got ? static_cast<int>(got->type()) : 0);
        EXPECT_NEAR(row.expectedWait, clock.now() - start, 1e-9);
        // What the mask refused is still there for the main loop.
        Ref<NSEvent> left = NSApp->nextEventMatchingMask(NSKeyDownMask, 0, NSDefaultRunLoopMode, true);
        // Each row that queues something queues a key, and the mask takes no keys, so a key must
        // be left exactly when the row's queue was not empty.
        EXPECT_EQ(!row.queued.empty(), left != nullptr);
        // The timer of the last row has not fired by now; left in the run loop it could post a
        // release into later work.
        NSRunLoop::currentRunLoop()->removeAllWork();
    }
}

TEST_F(NSApplicationEventsTest, NilTargetedActionsTravelTheResponderChainToTheWindowsDelegate)
{
    Ref<Delegate> delegate = make<Delegate>();
    window->setDelegate(delegate.get());
    // The chain starts at the first responder. The view takes "copy:" itself, "paste:" goes on to
    // the window's delegate, and an action nobody answers makes sendAction return false.
    window->makeFirstResponder(view.get());
    EXPECT_TRUE(NSApp->sendAction(SEL("copy:"), nullptr, nullptr));
    EXPECT_TRUE(NSApp->sendAction(SEL("paste:"), nullptr, nullptr));
    EXPECT_FALSE(NSApp->sendAction(SEL("noSuchAction:"), nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string> {"copy:"}), view->log);
    EXPECT_EQ(1, delegate->pastes);
    // The window belongs to the fixture and outlives this local delegate, so it is detached before
    // the delegate's reference goes.
    window->setDelegate(nullptr);
}

TEST_F(NSApplicationEventsTest, KeyEquivalentsOfTheMainMenuSendTheirActions)
{
    Ref<Delegate> delegate = make<Delegate>();
    window->setDelegate(delegate.get());
    Ref<NSMenu> menu = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Main"));
    Ref<NSMenu> edit = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Edit"));
    edit->addItemWithTitle(*NSString::stringWithUTF8String("Paste"), SEL("paste:"), *NSString::stringWithUTF8String("v"));
    // The item for the submenu has an empty selector: it only opens "Edit", and the key search
    // must go down into the submenu to find "v".
    menu->addItemWithTitle(*NSString::stringWithUTF8String("Edit"), SEL(), *NSString::string())->setSubmenu(edit);
    NSApp->setMainMenu(menu);
    // The Command modifier is what turns a plain "v" into the item's key equivalent.
    Ref<NSEvent> key = NSEvent::keyEvent(NSKeyDown, NSZeroPoint, NSCommandKeyMask, 0, window->windowNumber(),
                                         *NSString::stringWithUTF8String("v"), *NSString::stringWithUTF8String("v"), false, 0);
    NSApp->sendEvent(*key);
    EXPECT_EQ(1, delegate->pastes);
    // Updating enables an item when its action finds someone to answer it. With the delegate set
    // "paste:" has a target; once it is removed the same item becomes disabled.
    menu->update();
    EXPECT_TRUE(edit->itemAtIndex(0)->isEnabled());
    window->setDelegate(nullptr);
    menu->update();
    EXPECT_FALSE(edit->itemAtIndex(0)->isEnabled());
}

TEST_F(NSApplicationEventsTest, TheServerSaysWhenTheApplicationBecomesActiveAndResigns)
{
    std::vector<std::string> heard;
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    for (const char* name : {NSApplicationDidBecomeActiveNotification, NSApplicationWillResignActiveNotification}) {
        // The block captures the local list by reference and is registered under this test object,
        // so it has to be removed before the list goes out of scope.
        center->addObserver(
            this, [&heard](NSNotification& notification) {
                // The state is read during the notification. That is why the resign message still
                // says "active": it is posted before the application gives up being active.
                heard.push_back(notification.name()->UTF8String() + std::string(NSApp->isActive() ? " active" : " inactive"));
            },
            NSString::stringWithUTF8String(name).get(), NSApp);
    }
    // The server may repeat itself; the application tells each change once.
    for (short subtype : {NSApplicationActivatedEventSubtype, NSApplicationActivatedEventSubtype, NSApplicationDeactivatedEventSubtype,
                          NSApplicationDeactivatedEventSubtype}) {
        NSApp->sendEvent(*NSEvent::otherEvent(NSAppKitDefined, NSZeroPoint, 0, 0, 0, subtype, 0, 0));
    }
    center->removeObserver(this);
    EXPECT_EQ((std::vector<std::string> {"NSApplicationDidBecomeActiveNotification active",
                                         "NSApplicationWillResignActiveNotification active"}),
              heard);
    EXPECT_FALSE(NSApp->isActive());
}

TEST_F(NSApplicationEventsTest, TheCloseButtonAsksTheDelegate)
{
    Ref<Delegate> delegate = make<Delegate>();
    window->setDelegate(delegate.get());
    // This is how the window server reports a click on the close button. The delegate still
    // refuses here, so the window stays visible; performClose below asks the same delegate and
    // succeeds once it allows closing.
    NSApp->sendEvent(*NSEvent::otherEvent(NSAppKitDefined, NSZeroPoint, 0, 0, window->windowNumber(),
                                          NSWindowCloseRequestedEventSubtype, window->windowNumber(), 0));
    EXPECT_TRUE(window->isVisible());
    delegate->allowClose = true;
    window->performClose(nullptr);
    EXPECT_FALSE(window->isVisible());
    // A closed window must leave the application's list as well as the screen.
    EXPECT_TRUE(NSApp->windows().empty());
    window->setDelegate(nullptr);
}

TEST_F(NSApplicationEventsTest, KeyAndMainMoveToAnotherWindowWhenTheKeyWindowCloses)
{
    Ref<NSWindow> second = make<NSWindow>(NSMakeRect(0, 0, 10, 10), NSTitledWindowMask, NSBackingStoreBuffered, false);
    second->makeKeyAndOrderFront();
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_TRUE(second->isMainWindow());
    // A panel can become key without becoming main, so the second window stays main while the
    // panel takes the keys.
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 10, 10), NSTitledWindowMask, NSBackingStoreBuffered, false);
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(panel->isKeyWindow());
    EXPECT_TRUE(second->isMainWindow());
    // The main window closes while the panel is key. Main status must pass to the remaining
    // ordinary window and not to the panel, which stays in the list.
    second->close();
    EXPECT_TRUE(window->isMainWindow());
    EXPECT_EQ((std::vector<NSWindow*> {window.get(), panel.get()}), NSApp->windows());
}

TEST_F(NSApplicationEventsTest, PerformsRunOnceInOrderInTheirModesAndDelayedOnesAfterTheirDelay)
{
    Ref<Delegate> target = make<Delegate>();
    Ref<NSRunLoop> loop = NSRunLoop::currentRunLoop();
    std::vector<std::string> order;
    Ref<NSTimer> timer = make<NSTimer>(0, [&](NSTimer&) { order.push_back("timer"); }, false);
    loop->addTimer(timer, NSEventTrackingRunLoopMode);
    // This perform is registered for two modes but is a single request: running it in the tracking
    // mode uses it up for the default mode too.
    loop->performSelector(SEL("paste:"), target, nullptr, 599999, {NSDefaultRunLoopMode, NSEventTrackingRunLoopMode});
    // The same selector and target again, for the modal mode only. It stays pending through the
    // two runs below, so the count remains 1 until it is cancelled.
    loop->performSelector(SEL("paste:"), target, nullptr, 599999, {NSModalPanelRunLoopMode});
    EXPECT_TRUE(loop->hasPerformSelector(SEL("paste:"), target.get()));
    loop->runPendingInMode(NSEventTrackingRunLoopMode);
    EXPECT_EQ(1, target->pastes);
    EXPECT_EQ((std::vector<std::string> {"timer"}), order);
    loop->runPendingInMode(NSDefaultRunLoopMode);
    EXPECT_EQ(1, target->pastes);
    // Cancelling matches on selector, target and argument and takes away the modal request, so the
    // run in its mode finds nothing to do.
    loop->cancelPerformSelector(SEL("paste:"), target.get(), nullptr);
    loop->runPendingInMode(NSModalPanelRunLoopMode);
    EXPECT_EQ(1, target->pastes);
    loop->performSelectorAfterDelay(SEL("paste:"), target, nullptr, 0.05);
    // The 0.05 second delay has not passed yet, so a run right after scheduling must not perform
    // it. The wait of up to 0.2 second below gives it time, and the count goes from 1 to 2.
    loop->runPendingInMode(NSDefaultRunLoopMode);
    EXPECT_EQ(1, target->pastes);
    NSApp->nextEventMatchingMask(NSAnyEventMask, NSRunLoopNow() + 0.2, NSDefaultRunLoopMode, true);
    EXPECT_EQ(2, target->pastes);
}

// A playing animation changes shapes from a timer, with no event to follow: the change shows.
TEST_F(NSApplicationEventsTest, WhatATimerChangesShowsBeforeTheLoopWaitsAgain)
{
    // Drawing first clears what is still pending from setup, so the count taken next moves only
    // for the change the timer makes.
    window->display();
    int drawn = view->draws;
    Ref<Recorder> changed = view;
    NSTimer::scheduledTimerWithTimeInterval(0.01, [changed](NSTimer&) { changed->setNeedsDisplay(true); }, false);
    // No event arrives, so the call waits out its 0.2 second. The view must be redrawn within the
    // wait, and exactly once for one change.
    NSApp->nextEventMatchingMask(NSAnyEventMask, NSRunLoopNow() + 0.2, NSDefaultRunLoopMode, true);
    EXPECT_EQ(drawn + 1, view->draws);
}

TEST_F(NSApplicationEventsTest, ButtonsClickFromTheMouseAndFromTheirKeyEquivalent)
{
    Ref<Delegate> target = make<Delegate>();
    Ref<NSButton> button = NSButton::buttonWithTitle(NSMakeRect(100, 10, 60, 24), *NSString::stringWithUTF8String("Paste"),
                                                     SEL("paste:"), target.get());
    button->setKeyEquivalent(*NSString::stringWithUTF8String("\r"));
    window->contentView()->addSubview(button);
    // The release is queued before the press is sent because the button tracks the mouse inside
    // sendEvent until it sees a release. Sent the other way round, the press would have nothing to
    // end its tracking.
    NSApp->postEvent(mouse(NSLeftMouseUp, 110, 20), false);
    NSApp->sendEvent(*mouse(NSLeftMouseDown, 110, 20));
    EXPECT_EQ(1, target->pastes);
    // Released outside: no click.
    NSApp->postEvent(mouse(NSLeftMouseUp, 5, 5), false);
    // The button covers x 100 to 160 and y 10 to 34. The press at (110, 20) is inside and the
    // queued release at (5, 5) is outside, so the count stays 1.
    NSApp->sendEvent(*mouse(NSLeftMouseDown, 110, 20));
    EXPECT_EQ(1, target->pastes);
    NSApp->sendEvent(*NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, 0, window->windowNumber(), *NSString::stringWithUTF8String("\r"),
                                        *NSString::stringWithUTF8String("\r"), false, 0));
    EXPECT_EQ(2, target->pastes);
}

TEST_F(NSApplicationEventsTest, ScriptedPanelsAnswerInOrderAndComplainWhenUnanswered)
{
    auto& panels = WindowServer::sharedServer().installPanels(std::make_unique<ScriptedPanels>());
    // One answer is scripted and two alerts are run: the first uses it up and the second raises,
    // so an unexpected panel fails a test instead of passing unnoticed.
    panels.answerAlert(NSAlertOtherReturn);
    AlertPanelRequest request {"Quit", "There are edited windows.", "Review Unsaved", "Quit Anyway", "Cancel"};
    EXPECT_EQ(NSAlertOtherReturn, WindowServer::sharedServer().panels().runAlertPanel(request));
    EXPECT_RAISES(WindowServer::sharedServer().panels().runAlertPanel(request), NSInternalInconsistencyException);
}

TEST_F(NSApplicationEventsTest, WorkThatTerminatesEndsTheLoopWithoutWaitingForAnEvent)
{
    Ref<NSRunLoop> loop = NSRunLoop::currentRunLoop();
    // A delay of 0 still goes through the run loop, so termination happens inside run() and not
    // before it starts.
    loop->performSelectorAfterDelay(SEL("terminate:"), Ref<NSObject>(NSApp), nullptr, 0);
    // Should the loop go on waiting, this event ends the wait and the test fails instead of hanging.
    Ref<NSEvent> late = mouse(NSMouseMoved, 1, 1);
    Ref<NSTimer> poster = make<NSTimer>(5, [late](NSTimer&) { NSApp->postEvent(late, false); }, false);
    loop->addTimer(poster, NSDefaultRunLoopMode);
    NSApp->run();
    EXPECT_TRUE(NSApp->hasTerminated());
    // Checking the current event tells the two ways out apart: had the loop waited for an event,
    // the late one would be current.
    EXPECT_FALSE(NSApp->currentEvent() == late);
}

TEST_F(NSApplicationEventsTest, AModalSessionStoppedByATimerEndsWithoutAnEvent)
{
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 10, 10), NSTitledWindowMask, NSBackingStoreBuffered, false);
    Ref<NSRunLoop> loop = NSRunLoop::currentRunLoop();
    Ref<NSTimer> stopper = make<NSTimer>(0, [](NSTimer&) { NSApp->stopModalWithCode(7); }, false);
    // The timer is added for the modal mode because that is the mode the session runs in; in the
    // default mode it would not fire there.
    loop->addTimer(stopper, NSModalPanelRunLoopMode);
    // As above: an event that ends a wait that should not happen.
    Ref<NSEvent> late = mouse(NSMouseMoved, 1, 1);
    Ref<NSTimer> poster = make<NSTimer>(5, [late](NSTimer&) { NSApp->postEvent(late, false); }, false);
    loop->addTimer(poster, NSModalPanelRunLoopMode);
    // The code given to stopModalWithCode comes back as the result of the session.
    EXPECT_EQ(7, NSApp->runModalForWindow(*panel));
    EXPECT_FALSE(NSApp->currentEvent() == late);
}

TEST_F(NSApplicationEventsTest, TerminatingWritesTheUserDefaultsToDisk)
{
    std::string folder = makeTemporaryDirectory();
    std::string file = folder + "/Defaults.plist";
    {
        // The variable must be set before the reset below, so that the standard defaults are built
        // anew from this file. The inner block limits how long it stays set.
        ScopedEnvironment defaults("QUILLORA_DEFAULTS_FILE", file.c_str());
        NSUserDefaults::resetStandardUserDefaults();
        NSUserDefaults::standardUserDefaults()->setObjectForKey(NSString::stringWithUTF8String("Landscape"), "Orientation");
        // Setting a value changes memory only; the file appears when the application terminates.
        EXPECT_FALSE(std::filesystem::exists(file));
        NSApp->terminate(nullptr);
        // Dropping the shared object makes the next read load the file, so the value found cannot
        // be the one still in memory.
        NSUserDefaults::resetStandardUserDefaults();
        Ref<NSString> read = NSUserDefaults::standardUserDefaults()->stringForKey("Orientation");
        ASSERT_TRUE(read);
        EXPECT_EQ("Landscape", read->UTF8String());
    }
    // Another reset after the variable is restored, so later tests do not go on using defaults
    // tied to the deleted folder.
    NSUserDefaults::resetStandardUserDefaults();
    std::filesystem::remove_all(folder);
}
