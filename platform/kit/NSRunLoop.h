// NSRunLoop: the loop that waits for input from the window server and, between inputs, runs
// the work scheduled on it: timers, delayed messages, and ordered performs that run once at the
// next pass. Each piece of work names the modes it runs in; the loop runs in one mode at a
// time (default, modal panel, event tracking).
//
//   NSRunLoop::currentRunLoop()->performSelector(SEL("flushDirtyShapes"), view, nullptr, 599999,
//                                                {NSDefaultRunLoopMode, NSEventTrackingRunLoopMode});
//
// Single-threaded by design: one loop per process.
#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr const char* NSDefaultRunLoopMode = "NSDefaultRunLoopMode";
inline constexpr const char* NSModalPanelRunLoopMode = "NSModalPanelRunLoopMode";
inline constexpr const char* NSEventTrackingRunLoopMode = "NSEventTrackingRunLoopMode";
inline constexpr const char* NSConnectionReplyMode = "NSConnectionReplyMode";

// A moment far enough away to mean "never".
inline constexpr double NSDistantFuture = std::numeric_limits<double>::infinity();

class NSTimer : public NSObject {
    QL_OBJECT(NSTimer, NSObject)
public:
    ~NSTimer() override;

    // A timer added to the current run loop in the default mode.
    static Ref<NSTimer> scheduledTimerWithTimeInterval(double seconds, std::function<void(NSTimer&)> action,
                                                       bool repeats);

    void fire();
    void invalidate();
    bool isValid() const { return _valid; }
    double fireDate() const { return _fireDate; }
    double timeInterval() const { return _interval; }

protected:
    NSTimer(double interval, std::function<void(NSTimer&)> action, bool repeats);
    NSTimer(const NSTimer&) = default;

private:
    friend class NSRunLoop;

    double _interval;
    double _fireDate;
    std::function<void(NSTimer&)> _action;
    bool _repeats;
    bool _valid = true;
};

class NSRunLoop : public NSObject {
    QL_OBJECT(NSRunLoop, NSObject)
public:
    ~NSRunLoop() override;

    static Ref<NSRunLoop> currentRunLoop();

    // The mode the loop runs in; empty when it is not running.
    const std::string& currentMode() const { return _currentMode; }

    // Sends the message once at the next pass of the loop in one of the modes: lower orders
    // first, equal orders in the order asked. The target and argument are retained until then.
    // A selector without ':' is sent without the argument.
    void performSelector(SEL selector, Ref<NSObject> target, Ref<NSObject> argument, unsigned order,
                         std::vector<std::string> modes);
    // Forgets the performs of that selector, target and argument (compared by identity).
    void cancelPerformSelector(SEL selector, const NSObject* target, const NSObject* argument);
    // Whether such a perform is waiting.
    bool hasPerformSelector(SEL selector, const NSObject* target) const;

    // The message after the delay, in the modes (NSObject's performSelector:withObject:afterDelay:).
    void performSelectorAfterDelay(SEL selector, Ref<NSObject> target, Ref<NSObject> argument, double delay,
                                   std::vector<std::string> modes = {NSDefaultRunLoopMode});
    // Forgets every delayed message to the target.
    void cancelPreviousPerformRequestsWithTarget(const NSObject* target);

    void addTimer(Ref<NSTimer> timer, std::string_view mode);

    // Runs what is due in the mode: the timers whose date has passed, then the ordered performs
    // waiting when the pass began. Answers whether anything ran. An exception leaves the work
    // not yet run waiting for the next pass.
    bool runPendingInMode(std::string_view mode);
    // When the loop must wake up for the mode: now when performs wait, else the first timer
    // date, else NSDistantFuture.
    double limitDateForMode(std::string_view mode) const;

    // Runs the loop in the mode until the date: what is due, and the window server's input,
    // which it turns into events for the application.
    void runModeBeforeDate(std::string_view mode, double date);

    // Sets the current mode for its lifetime and puts the previous one back.
    class ModeScope {
    public:
        ModeScope(NSRunLoop& loop, std::string_view mode);
        ~ModeScope();
        ModeScope(const ModeScope&) = delete;
        ModeScope& operator=(const ModeScope&) = delete;

    private:
        NSRunLoop& _loop;
        std::string _previous;
    };

    // Drops every timer and perform (tests, and the end of the application).
    void removeAllWork();

protected:
    NSRunLoop();
    NSRunLoop(const NSRunLoop&) = default;

private:
    struct Perform {
        SEL selector;
        Ref<NSObject> target;
        Ref<NSObject> argument;
        unsigned order;
        unsigned long long sequence;
        std::vector<std::string> modes;
    };
    struct TimerEntry {
        Ref<NSTimer> timer;
        std::string mode;
    };

    static bool inModes(const std::vector<std::string>& modes, std::string_view mode);
    static void send(const Perform& perform);

    std::vector<Perform> _performs;
    std::vector<TimerEntry> _timers;
    // The timers of delayed messages and their targets, for cancelling.
    std::vector<std::pair<Ref<NSTimer>, const NSObject*>> _delayedTargets;
    unsigned long long _sequence = 0;
    std::string _currentMode;
};

// The clock that timers, delayed messages, the time-outs of tracking loops and the time stamps
// of events read: the process's monotonic clock unless another is installed. A test installs
// one that moves only when the loop would wait, so that a time-out passes at once and always
// in the same order relative to the queued events.
class NSRunLoopClock {
public:
    virtual ~NSRunLoopClock() = default;
    virtual double now() const = 0;
    // The loop is about to wait for input until the date (NSDistantFuture: until input comes).
    virtual void willWaitUntil(double date) = 0;
};

// Installs the clock (nullptr: the monotonic clock again) and answers the one it replaces.
NSRunLoopClock* NSRunLoopSetClock(NSRunLoopClock* clock);

// Seconds of the clock timers and events use.
double NSRunLoopNow();
// Waits for the window server's input until the date at the latest.
void NSRunLoopWaitForInputUntil(double date);
