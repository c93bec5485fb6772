/*
 * Moves events from the window server to the windows and keeps track of which window is visible,
 * key, main or modal. The server's sink appends to a queue; run() and runModalForWindow() take
 * events out through nextEventMatchingMask(), which also runs due timers, and pass them to
 * sendEvent(), then let updateWindows() redraw. Windows report being ordered in and out, and the
 * key and main windows are chosen again from the front-to-back list. The flags for running,
 * terminated and the modal code are set by handlers and read by the loops between events, so
 * ending a loop never interrupts the handler that asked for it.
 */
#include "platform/kit/NSApplication.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/NSValue.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>

// An unretained alias of the shared application, set while sharedApplication() makes it and
// cleared by the destructor.
NSApplication* NSApp = nullptr;

const char* const NSApplicationDidFinishLaunchingNotification = "NSApplicationDidFinishLaunchingNotification";
const char* const NSApplicationDidUpdateNotification = "NSApplicationDidUpdateNotification";
const char* const NSApplicationWillTerminateNotification = "NSApplicationWillTerminateNotification";
const char* const NSApplicationDidBecomeActiveNotification = "NSApplicationDidBecomeActiveNotification";
const char* const NSApplicationWillResignActiveNotification = "NSApplicationWillResignActiveNotification";

namespace {

// How sharedApplication makes the application: process-wide, single-threaded by design.
NSApplication::Factory g_applicationFactory = nullptr;

Ref<NSNotification> notificationNamed(const char* name, NSObject* object)
{
    return make<NSNotification>(NSString::stringWithUTF8String(name), Ref<NSObject>(object), nullptr);
}

// NSMouseMoved is not in the list, so a modal session lets it through to any window; only clicks,
// drags, keys and scrolling are held to the modal one.
bool isInputEvent(const NSEvent& event)
{
    switch (event.type()) {
    case NSLeftMouseDown:
    case NSLeftMouseUp:
    case NSRightMouseDown:
    case NSRightMouseUp:
    case NSLeftMouseDragged:
    case NSRightMouseDragged:
    case NSKeyDown:
    case NSKeyUp:
    case NSScrollWheel:
        return true;
    default:
        return false;
    }
}

} // namespace

NSApplication::NSApplication() = default;

NSApplication::~NSApplication()
{
    if (NSApp == this)
        NSApp = nullptr;
}

void NSApplication::setUpClass(Class& record)
{
    record.addMethod("terminate:", &NSApplication::terminate);
    record.addMethod("stop:", &NSApplication::stop);
}

Ref<NSApplication> NSApplication::sharedApplication()
{
    // Lives for the whole process, as the platform's does.
    static Ref<NSApplication> application = [] {
        Ref<NSApplication> made = g_applicationFactory ? g_applicationFactory() : make<NSApplication>();
        NSApp = made.get();
        // NSApp is set before the sink is installed, so an event delivered at once already finds
        // its queue. The sink captures nothing and reads NSApp each time, which makes events
        // arriving after the application is gone fall away.
        WindowServer::sharedServer().setEventSink([](Ref<NSEvent> event) {
            if (NSApp)
                NSApp->postEvent(std::move(event), false);
        });
        return made;
    }();
    return application;
}

void NSApplication::setApplicationFactory(Factory factory)
{
    // The application is made once, so a factory set later would never be called; raising makes
    // the wrong order visible.
    if (NSApp)
        NSException::raise(NSInternalInconsistencyException, "The application class is set before the application is made");
    g_applicationFactory = factory;
}

WindowServer& NSApplication::windowServer() const
{
    return WindowServer::sharedServer();
}

std::vector<NSWindow*> NSApplication::windows() const
{
    std::vector<NSWindow*> windows;
    for (const Ref<NSWindow>& window : _windows)
        windows.push_back(window.get());
    return windows;
}

std::vector<NSWindow*> NSApplication::orderedWindows() const
{
    return _ordered;
}

NSWindow* NSApplication::windowWithWindowNumber(int windowNumber) const
{
    for (const Ref<NSWindow>& window : _windows) {
        if (window->windowNumber() == windowNumber)
            return window.get();
    }
    return nullptr;
}

void NSApplication::addWindow(NSWindow& window)
{
    if (std::find(_windows.begin(), _windows.end(), &window) == _windows.end())
        _windows.push_back(Ref<NSWindow>(&window));
}

void NSApplication::removeWindow(NSWindow& window)
{
    // The list may hold the last reference, so this one keeps the window valid until the function
    // ends. Ordering it out first lets the key and main roles move on before the window leaves the
    // list.
    Ref<NSWindow> keepAlive(&window);
    windowDidOrderOut(window);
    std::erase(_windows, keepAlive);
}

void NSApplication::windowDidOrderIn(NSWindow& window)
{
    addWindow(window);
    // Erasing before inserting keeps each window in the list once. With A, B, C front to back,
    // ordering C in gives C, A, B.
    std::erase(_ordered, &window);
    _ordered.insert(_ordered.begin(), &window);
}

void NSApplication::windowDidOrderOut(NSWindow& window)
{
    // The window must leave the list before the choice below, which takes presence in _ordered as
    // being visible.
    std::erase(_ordered, &window);
    if (_keyWindow == &window || _mainWindow == &window)
        chooseKeyAndMainWindows();
}

void NSApplication::chooseKeyAndMainWindows()
{
    auto visible = [&](NSWindow* window) { return std::find(_ordered.begin(), _ordered.end(), window) != _ordered.end(); };
    // Main is settled before key because the key window falls back on the new main one. If A was
    // both and leaves P, B behind, where P cannot become main but B can, B becomes main and then
    // key. A role that nobody held stays empty.
    if (_mainWindow && !visible(_mainWindow)) {
        NSWindow* next = nullptr;
        for (NSWindow* window : _ordered) {
            if (window->canBecomeMainWindow()) {
                next = window;
                break;
            }
        }
        setMainWindow(next);
    }
    if (_keyWindow && !visible(_keyWindow)) {
        NSWindow* next = _mainWindow;
        if (!next) {
            for (NSWindow* window : _ordered) {
                if (window->canBecomeKeyWindow()) {
                    next = window;
                    break;
                }
            }
        }
        setKeyWindow(next);
    }
}

void NSApplication::setKeyWindow(NSWindow* window)
{
    if (_keyWindow == window)
        return;
    // Both windows are held because the resign and become calls may run code that releases them.
    // The field changes first, so that code already sees the new key window. setMainWindow() keeps
    // the same order.
    Ref<NSWindow> previous(_keyWindow);
    Ref<NSWindow> next(window);
    _keyWindow = window;
    if (previous)
        previous->resignKeyWindow();
    if (next)
        next->becomeKeyWindow();
}

void NSApplication::setMainWindow(NSWindow* window)
{
    if (_mainWindow == window)
        return;
    Ref<NSWindow> previous(_mainWindow);
    Ref<NSWindow> next(window);
    _mainWindow = window;
    if (previous)
        previous->resignMainWindow();
    if (next)
        next->becomeMainWindow();
}

void NSApplication::windowWillDie(NSWindow& window)
{
    // Only the raw pointers are dropped here: no resign or become message goes out and no
    // successor is chosen, unlike in windowDidOrderOut().
    std::erase(_ordered, &window);
    std::erase(_modalWindows, &window);
    if (_keyWindow == &window)
        _keyWindow = nullptr;
    if (_mainWindow == &window)
        _mainWindow = nullptr;
}

void NSApplication::postEvent(Ref<NSEvent> event, bool atStart)
{
    if (!event)
        return;
    // The type is read before the event is moved into the queue. The cursor hears of mouse
    // movement on posting, not when the event is dispatched.
    NSEventType type = event->type();
    if (type == NSMouseMoved || type == NSLeftMouseDragged || type == NSRightMouseDragged)
        NSCursor::mouseDidMove();
    if (atStart)
        _queue.push_front(std::move(event));
    else
        _queue.push_back(std::move(event));
}

Ref<NSEvent> NSApplication::nextEventMatchingMask(unsigned mask, double untilDate, const std::string& mode, bool dequeue)
{
    Ref<NSRunLoop> loop = NSRunLoop::currentRunLoop();
    NSRunLoop::ModeScope scope(*loop, mode);
    // Each turn runs due work, checks whether that work ended the wait, searches the queue, and
    // only then looks at the date. A date already past therefore still gets one search, which
    // makes it a way to poll without waiting.
    for (;;) {
        // What timers and delayed messages changed shows before the loop waits again.
        if (loop->runPendingInMode(mode))
            updateWindows();
        // Work that ended the application or the modal session leaves nothing to wait for.
        if (_terminated || (!_modalWindows.empty() && _modalCode != NSRunContinuesResponse))
            return nullptr;
        // The earliest match is taken; events before it that do not match stay queued in their
        // order for a later call with another mask.
        auto found = std::find_if(_queue.begin(), _queue.end(),
                                  [&](const Ref<NSEvent>& event) { return (mask & NSEventMaskFromType(event->type())) != 0; });
        if (found != _queue.end()) {
            Ref<NSEvent> event = *found;
            // Without dequeue this is a peek: the event stays in the queue and the current event
            // does not change.
            if (dequeue) {
                _queue.erase(found);
                _currentEvent = event;
            }
            return event;
        }
        if (NSRunLoopNow() >= untilDate)
            return nullptr;
        // Sleeps no longer than the mode's own limit. With a date of 10 and a limit of 4, it wakes
        // by 4, and the next turn runs what has come due.
        NSRunLoopWaitForInputUntil(std::min(untilDate, loop->limitDateForMode(mode)));
    }
}

void NSApplication::discardEventsMatchingMask(unsigned mask)
{
    std::erase_if(_queue, [&](const Ref<NSEvent>& event) { return (mask & NSEventMaskFromType(event->type())) != 0; });
}

void NSApplication::sendEvent(NSEvent& event)
{
    // A handler can run a nested event loop that replaces _currentEvent, so the event is held here
    // until dispatch ends.
    Ref<NSEvent> keepAlive(&event);
    if (event.type() == NSAppKitDefined) {
        dispatchWindowSystemEvent(event);
        return;
    }
    // Keys with Command or Control are offered as shortcuts, first to the key window and then to
    // the main menu. One that neither takes goes on below as an ordinary key press.
    if (event.type() == NSKeyDown && (event.modifierFlags() & (NSCommandKeyMask | NSControlKeyMask)) != 0) {
        if (_keyWindow && _keyWindow->performKeyEquivalent(event))
            return;
        if (_mainMenu && _mainMenu->performKeyEquivalent(event))
            return;
    }
    NSWindow* window = event.window();
    // Key events without a window go to the key window; any other event without one is dropped.
    if (!window && (event.type() == NSKeyDown || event.type() == NSKeyUp))
        window = _keyWindow;
    if (window)
        window->sendEvent(event);
}

void NSApplication::dispatchWindowSystemEvent(NSEvent& event)
{
    NSWindow* window = event.window();
    switch (event.subtype()) {
    case NSWindowActivatedEventSubtype:
        // The user brought it forward already: it only becomes key.
        if (window && window != _keyWindow && window->canBecomeKeyWindow() && !modalWindow())
            window->makeKeyWindow();
        return;
    case NSWindowCloseRequestedEventSubtype:
        // During a modal session only the modal window itself may be closed this way.
        if (window && (!modalWindow() || window == modalWindow()))
            window->performClose(nullptr);
        return;
    case NSWindowMovedEventSubtype:
        if (auto frame = ref_cast<NSValue>(event.object()); window && frame)
            window->serverDidChangeFrame(frame->rectValue());
        return;
    case NSMenuItemChosenEventSubtype:
        if (auto item = ref_cast<NSMenuItem>(event.object()); item && !modalWindow())
            item->performAction();
        return;
    case NSApplicationQuitRequestedEventSubtype:
        if (!modalWindow())
            terminate(this);
        return;
    case NSApplicationActivatedEventSubtype:
    case NSApplicationDeactivatedEventSubtype: {
        bool active = event.subtype() == NSApplicationActivatedEventSubtype;
        // A repeat of the present state posts nothing, so observers see each change once.
        if (active == _active)
            return;
        // Told before it resigns, after it became active.
        if (active)
            _active = true;
        NSNotificationCenter::defaultCenter()->postNotification(
            notificationNamed(active ? NSApplicationDidBecomeActiveNotification : NSApplicationWillResignActiveNotification, this));
        _active = active;
        return;
    }
    default:
        return;
    }
}

void NSApplication::finishLaunching()
{
    if (_launched)
        return;
    // Set before the delegate is called, so a nested call returns at once. NSApplicationMain()
    // launches before opening files, and the later call from run() then does nothing.
    _launched = true;
    Ref<NSNotification> notification = notificationNamed(NSApplicationDidFinishLaunchingNotification, this);
    static const SEL didFinish("applicationDidFinishLaunching:");
    if (_delegate && _delegate->respondsToSelector(didFinish))
        _delegate->performSelector(didFinish, {Value::ofObject(notification)});
    NSNotificationCenter::defaultCenter()->postNotification(notification);
    updateWindows();
}

void NSApplication::run()
{
    Ref<NSApplication> keepAlive(this);
    finishLaunching();
    _running = true;
    while (_running) {
        // The try sits inside the loop so that one failing event does not end it. A throw skips
        // the rest of that turn, including the update; anything not derived from std::exception
        // still escapes.
        try {
            Ref<NSEvent> event = nextEventMatchingMask(NSAnyEventMask, NSDistantFuture, NSDefaultRunLoopMode, true);
            if (event)
                sendEvent(*event);
            updateWindows();
        } catch (const std::exception& exception) {
            reportException(exception);
        }
    }
}

void NSApplication::stop(NSObject*)
{
    _running = false;
}

void NSApplication::terminate(NSObject*)
{
    Ref<NSApplication> keepAlive(this);
    static const SEL shouldTerminate("applicationShouldTerminate:");
    // A delegate that does not implement the question counts as agreeing. A refusal returns before
    // anything is told or changed.
    if (_delegate && _delegate->respondsToSelector(shouldTerminate)
        && !_delegate->performSelector(shouldTerminate, {Value::ofObject(Ref<NSObject>(this))}).boolValue())
        return;
    Ref<NSNotification> notification = notificationNamed(NSApplicationWillTerminateNotification, this);
    static const SEL willTerminate("applicationWillTerminate:");
    if (_delegate && _delegate->respondsToSelector(willTerminate))
        _delegate->performSelector(willTerminate, {Value::ofObject(notification)});
    NSNotificationCenter::defaultCenter()->postNotification(notification);
    // Comes after the delegate and the observers, so that defaults they write on the way out are
    // saved too.
    NSUserDefaults::standardUserDefaults()->synchronize();
    _terminated = true;
    _running = false;
    // Gives the innermost session NSRunAbortedResponse as its answer; _terminated alone would end
    // its loop but leave the code at NSRunContinuesResponse.
    if (!_modalWindows.empty())
        abortModal();
}

// Observers of the update (inspectors) change views: the windows are drawn after them, so what
// an event changed shows before the next event, which may be a while coming.
void NSApplication::updateWindows()
{
    if (_mainMenu)
        _mainMenu->update();
    NSNotificationCenter::defaultCenter()->postNotification(notificationNamed(NSApplicationDidUpdateNotification, this));
    for (NSWindow* window : windows()) {
        if (window->isVisible())
            window->displayIfNeeded();
    }
}

bool NSApplication::isEventForModalSession(const NSEvent& event) const
{
    NSWindow* modal = modalWindow();
    if (!modal || !isInputEvent(event))
        return true;
    // Judges a key event by the window sendEvent() would give it to. Other input without a window
    // is refused while a session is open.
    NSWindow* window = event.window();
    if (!window && (event.type() == NSKeyDown || event.type() == NSKeyUp))
        window = _keyWindow;
    // Windows over the modal one (its pop-ups) still take input.
    return window == modal || (window && window->level() > modal->level());
}

int NSApplication::runModalForWindow(NSWindow& window)
{
    Ref<NSWindow> keepAlive(&window);
    // Sessions nest: the newest window is at the back, and modalWindow() answers that one.
    _modalWindows.push_back(&window);
    _modalCode = NSRunContinuesResponse;
    window.makeKeyAndOrderFront();
    while (_modalCode == NSRunContinuesResponse && !_terminated) {
        try {
            Ref<NSEvent> event = nextEventMatchingMask(NSAnyEventMask, NSDistantFuture, NSModalPanelRunLoopMode, true);
            if (!event)
                continue;
            // The event has already left the queue, so a refused one is lost rather than delivered
            // after the session. Only a left click beeps.
            if (!isEventForModalSession(*event)) {
                if (event->type() == NSLeftMouseDown)
                    NSBeep();
                continue;
            }
            sendEvent(*event);
            updateWindows();
        } catch (const std::exception& exception) {
            reportException(exception);
        }
    }
    std::erase(_modalWindows, &window);
    int code = _modalCode;
    // Resetting the code lets an enclosing session, whose loop tests the same field, carry on
    // after this one ends.
    _modalCode = NSRunContinuesResponse;
    return code;
}

void NSApplication::stopModal()
{
    stopModalWithCode(NSRunStoppedResponse);
}

void NSApplication::stopModalWithCode(int code)
{
    // Outside a session the request is ignored, so the code stays at NSRunContinuesResponse.
    if (!_modalWindows.empty())
        _modalCode = code;
}

void NSApplication::abortModal()
{
    stopModalWithCode(NSRunAbortedResponse);
}

NSObject* NSApplication::targetInChain(SEL action, NSWindow* window) const
{
    if (!window)
        return nullptr;
    for (NSResponder* responder = window->firstResponder(); responder; responder = responder->nextResponder()) {
        if (responder->respondsToSelector(action))
            return responder;
        // The walk stops at the window, even if it has a next responder. The window is asked again
        // below because the chain may end before reaching it.
        if (responder == window)
            break;
    }
    if (window->respondsToSelector(action))
        return window;
    if (window->delegate() && window->delegate()->respondsToSelector(action))
        return window->delegate();
    return nullptr;
}

NSObject* NSApplication::targetForAction(SEL action) const
{
    if (NSObject* target = targetInChain(action, _keyWindow))
        return target;
    // When one window is both key and main, its chain has already been searched.
    if (_mainWindow != _keyWindow) {
        if (NSObject* target = targetInChain(action, _mainWindow))
            return target;
    }
    if (respondsToSelector(action))
        return const_cast<NSApplication*>(this);
    if (_delegate && _delegate->respondsToSelector(action))
        return _delegate;
    return nullptr;
}

bool NSApplication::sendAction(SEL action, NSObject* target, NSObject* sender)
{
    if (!action)
        return false;
    // Only a nil target is searched for. A given target that does not answer the action makes this
    // return false; the responder chain is not tried instead.
    NSObject* receiver = target ? target : targetForAction(action);
    if (!receiver || !receiver->respondsToSelector(action))
        return false;
    // The action may release its own receiver, for instance by closing a window.
    Ref<NSObject> keepAlive(receiver);
    if (action.argumentCount() == 0)
        receiver->performSelector(action);
    else
        receiver->performSelector(action, {Value::ofObject(Ref<NSObject>(sender))});
    return true;
}

void NSApplication::setMainMenu(Ref<NSMenu> menu)
{
    _mainMenu = std::move(menu);
    windowServer().mainMenuDidChange(_mainMenu.get());
}

bool NSApplication::openFile(const NSString& path)
{
    static const SEL openFileSelector("application:openFile:");
    if (!_delegate || !_delegate->respondsToSelector(openFileSelector))
        return false;
    return _delegate
        ->performSelector(openFileSelector, {Value::ofObject(Ref<NSObject>(this)), Value::ofObject(NSString::stringWithString(path))})
        .boolValue();
}

void NSApplication::reportException(const std::exception& exception)
{
    if (const auto* raised = dynamic_cast<const NSException*>(&exception)) {
        NSLog("%s: %s", raised->name().c_str(), raised->reason().c_str());
        return;
    }
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    NSLog("%s", exception.what());
}

void NSApplication::resetForTesting()
{
    // The windows closed below tell no delegate of the application's.
    _delegate = nullptr;
    _modalWindows.clear();
    _modalCode = NSRunContinuesResponse;
    _active = false;
    // Goes through the setters, so the old windows still get their resign messages before the
    // lists are emptied.
    setKeyWindow(nullptr);
    setMainWindow(nullptr);
    _ordered.clear();
    // Works on a copy of the references because close() can change _windows, and the copy keeps
    // each window alive until all are closed.
    std::vector<Ref<NSWindow>> windows = _windows;
    for (const Ref<NSWindow>& window : windows) {
        window->setReleasedWhenClosed(true);
        window->close();
    }
    windows.clear();
    _windows.clear();
    _queue.clear();
    _currentEvent = nullptr;
    // The window server keeps the menu it shows without retaining it: it must hear of the change.
    setMainMenu(nullptr);
    _running = false;
    _terminated = false;
    _launched = false;
    NSRunLoop::currentRunLoop()->removeAllWork();
}

int NSApplicationMain(int argc, const char* argv[])
{
    Ref<NSApplication> application = NSApplication::sharedApplication();
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), application.get());
    application->finishLaunching();
    // Arguments that are empty or start with a dash are skipped. With "-v a.txt" only a.txt
    // reaches the delegate, and its answer is not used.
    for (int index = 1; index < argc; ++index) {
        std::string_view argument(argv[index]);
        if (argument.empty() || argument.front() == '-')
            continue;
        application->openFile(*NSString::stringWithUTF8String(argument));
    }
    application->updateWindows();
    // Launching or opening a file may already have terminated the application; run() would set
    // _running again.
    if (!application->hasTerminated())
        application->run();
    application->resetForTesting();
    return 0;
}

void NSBeep()
{
    WindowServer& server = WindowServer::sharedServer();
    server.countBeep();
    server.beep();
}
