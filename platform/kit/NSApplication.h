// NSApplication: the application object: the one connection to the window server, the queue
// of events and the loop that dispatches them, the list of windows with the key and main
// window, modal sessions, the main menu, and the end of the responder chain for actions. A
// delegate (not retained) is asked and told by selector: "applicationDidFinishLaunching:",
// "applicationShouldTerminate:", "applicationWillTerminate:", "application:openFile:".
//
// Making it connects to the installed server, or to a headless one when none is installed.
// Single-threaded by design.
#pragma once

#include "platform/kit/NSResponder.h"

#include <deque>
#include <string>
#include <vector>

class NSEvent;
class NSMenu;
class NSString;
class NSWindow;
class WindowServer;
class NSApplication;

// The shared application once made; nullptr before.
extern NSApplication* NSApp;

extern const char* const NSApplicationDidFinishLaunchingNotification;
extern const char* const NSApplicationDidUpdateNotification;
extern const char* const NSApplicationWillTerminateNotification;
extern const char* const NSApplicationDidBecomeActiveNotification;
extern const char* const NSApplicationWillResignActiveNotification;

// Answers of runModalForWindow.
inline constexpr int NSRunStoppedResponse = -1000;
inline constexpr int NSRunAbortedResponse = -1001;
inline constexpr int NSRunContinuesResponse = -1002;

class NSApplication : public NSResponder {
    QL_OBJECT(NSApplication, NSResponder)
public:
    ~NSApplication() override;
    static void setUpClass(Class& record);

    // The one application object, made on first use as an instance of the application class.
    static Ref<NSApplication> sharedApplication();
    // How sharedApplication makes the application (an instance of a subclass); set it before the
    // first use. An application's own class takes the platform's place this way.
    using Factory = Ref<NSApplication> (*)();
    static void setApplicationFactory(Factory factory);

    WindowServer& windowServer() const;

    NSObject* delegate() const { return _delegate; }
    void setDelegate(NSObject* delegate) { _delegate = delegate; }

    // Windows: the list in the order the windows joined it (first ordered in, or loaded from an
    // interface file), the visible ones front to back, and the key and main windows.
    std::vector<NSWindow*> windows() const;
    std::vector<NSWindow*> orderedWindows() const;
    NSWindow* windowWithWindowNumber(int windowNumber) const;
    NSWindow* keyWindow() const { return _keyWindow; }
    NSWindow* mainWindow() const { return _mainWindow; }
    // The application keeps the window until it is closed (when released when closed).
    void addWindow(NSWindow& window);
    void removeWindow(NSWindow& window);
    // Called by windows as they are ordered in and out and made key and main.
    void windowDidOrderIn(NSWindow& window);
    void windowDidOrderOut(NSWindow& window);
    void setKeyWindow(NSWindow* window);
    void setMainWindow(NSWindow* window);
    void windowWillDie(NSWindow& window);

    // Events.
    void postEvent(Ref<NSEvent> event, bool atStart);
    // The first queued event of the mask, waiting in the mode until the date (seconds of the
    // run loop's clock; NSDistantFuture for ever) while the run loop runs what is due. A
    // dequeued event becomes the current event. nil when none came in time, and once what ran
    // meanwhile terminated the application or ended the modal session.
    Ref<NSEvent> nextEventMatchingMask(unsigned mask, double untilDate, const std::string& mode, bool dequeue);
    void discardEventsMatchingMask(unsigned mask);
    const Ref<NSEvent>& currentEvent() const { return _currentEvent; }
    // Dispatches one event: the window system's own events here, key equivalents to the main
    // menu, everything else to the event's window.
    virtual void sendEvent(NSEvent& event);

    // The main loop: launches, then dispatches events until stopped or terminated. An exception
    // escaping one event is logged and the loop goes on.
    void run();
    void finishLaunching();
    bool isRunning() const { return _running; }
    // Whether the user works in this application (the window server says when it changes).
    bool isActive() const { return _active; }
    // Ends run() after the current event.
    void stop(NSObject* sender = nullptr);
    // Asks the delegate ("applicationShouldTerminate:"); when it agrees, tells it
    // ("applicationWillTerminate:"), writes the user defaults to disk and ends the loop.
    void terminate(NSObject* sender = nullptr);
    bool hasTerminated() const { return _terminated; }
    // After each event: the windows draw what they need and the menus update.
    void updateWindows();

    // Modal sessions: events of other windows are held back until the session ends.
    int runModalForWindow(NSWindow& window);
    void stopModal();
    void stopModalWithCode(int code);
    void abortModal();
    NSWindow* modalWindow() const { return _modalWindows.empty() ? nullptr : _modalWindows.back(); }

    // Actions: to the target, or (nil target) to the first object of the responder chain that
    // answers: the key window's first responder up to the window, its delegate, the main
    // window's chain and delegate when it is another window, the application, its delegate.
    bool sendAction(SEL action, NSObject* target, NSObject* sender);
    NSObject* targetForAction(SEL action) const;

    NSMenu* mainMenu() const { return _mainMenu.get(); }
    void setMainMenu(Ref<NSMenu> menu);

    // Hands a file to the delegate ("application:openFile:"); NO without one that answers.
    bool openFile(const NSString& path);

    // Logs an exception that reached the event loop.
    void reportException(const std::exception& exception);

    // Back to a fresh state for tests: no windows, events, delegate, menu or modal session.
    void resetForTesting();

protected:
    NSApplication();
    NSApplication(const NSApplication&) = delete;

private:
    bool isEventForModalSession(const NSEvent& event) const;
    void dispatchWindowSystemEvent(NSEvent& event);
    NSObject* targetInChain(SEL action, NSWindow* window) const;
    void chooseKeyAndMainWindows();

    NSObject* _delegate = nullptr; // not retained, as delegates are
    std::vector<Ref<NSWindow>> _windows;
    std::vector<NSWindow*> _ordered; // visible windows, front first
    NSWindow* _keyWindow = nullptr;
    NSWindow* _mainWindow = nullptr;
    std::deque<Ref<NSEvent>> _queue;
    Ref<NSEvent> _currentEvent;
    Ref<NSMenu> _mainMenu;
    std::vector<NSWindow*> _modalWindows;
    int _modalCode = NSRunContinuesResponse;
    bool _running = false;
    bool _terminated = false;
    bool _active = false;
    bool _launched = false;
};

// The process entry of an application: makes the application, loads the main interface file
// (the builder registered under "MainMenu"), hands the files named on the command line to
// "application:openFile:" and runs. Answers the process's exit status.
int NSApplicationMain(int argc, const char* argv[]);

void NSBeep();
