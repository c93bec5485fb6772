// QLTimer: a repeating timer on the run loop that sends its action, with itself, to its target
// and tells the seconds since it was started; the animation manager plays on one.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/SEL.h"

#include <functional>

class NSTimer;

class QLTimer : public NSObject {
    QL_OBJECT(QLTimer, NSObject)
public:
    // Seconds of a monotonic clock.
    using Clock = std::function<double()>;

    ~QLTimer() override;
    static void setUpClass(Class& record);

    // When not running: schedules the repeating timer and resets the elapsed time.
    void start();
    void stop();
    void start(NSObject* sender);
    void stop(NSObject* sender);
    bool isRunning() const { return _timer != nullptr; }
    // Performs the action on the target with the timer as argument.
    void sendAction(NSObject* sender);

    double secondsElapsed() const;
    void resetSecondsElapsed();
    // Counts on from the seconds given (a paused animation resuming).
    void setSecondsElapsed(double seconds);

    double interval() const { return _interval; }
    // A running timer is restarted with the new interval.
    void setInterval(double seconds);
    NSObject* target() const { return _target; }
    void setTarget(NSObject* target) { _target = target; }
    SEL action() const { return _action; }
    void setAction(SEL action) { _action = action; }

    // The clock the elapsed time is read from: the run loop's unless a test replaces it.
    void setClock(Clock clock);

protected:
    QLTimer();
    QLTimer(const QLTimer&) = delete;

private:
    NSObject* _target = nullptr; // not retained: the owner of the timer
    SEL _action;
    double _interval = 0.05;
    double _startTime = 0;
    Ref<NSTimer> _timer;
    Clock _clock;
};
