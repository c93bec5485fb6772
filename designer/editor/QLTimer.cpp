/*
 * Turns run loop ticks into action messages and measures seconds against a replaceable clock.
 * Elapsed time is the clock's reading less _startTime, so resetting or presetting it just moves
 * _startTime.
 */
#include "designer/editor/QLTimer.h"

#include "platform/foundation/Class.h"
#include "platform/kit/NSRunLoop.h"

QLTimer::QLTimer() : _clock(NSRunLoopNow)
{
    _startTime = _clock();
}

QLTimer::~QLTimer()
{
    stop();
}

void QLTimer::setUpClass(Class& record)
{
    record.addMethod("start:", static_cast<void (QLTimer::*)(NSObject*)>(&QLTimer::start));
    record.addMethod("stop:", static_cast<void (QLTimer::*)(NSObject*)>(&QLTimer::stop));
    record.addMethod("sendAction:", &QLTimer::sendAction);
}

void QLTimer::start()
{
    if (_timer)
        return;
    // The run loop's timer holds only a weak tie back: this timer stops it before it dies.
    _timer = NSTimer::scheduledTimerWithTimeInterval(
        _interval, [this](NSTimer&) { sendAction(this); }, true);
    resetSecondsElapsed();
}

void QLTimer::stop()
{
    if (!_timer)
        return;
    // The member gives up the timer first, so a start that follows schedules a new one.
    Ref<NSTimer> timer = std::move(_timer);
    timer->invalidate();
}

void QLTimer::start(NSObject*)
{
    start();
}

void QLTimer::stop(NSObject*)
{
    stop();
}

void QLTimer::sendAction(NSObject*)
{
    if (!_target || !_action)
        return;
    // The action may drop the last outside reference to this timer.
    Ref<QLTimer> keep(this);
    _target->performSelector(_action, Ref<NSObject>(this));
}

double QLTimer::secondsElapsed() const
{
    return _clock() - _startTime;
}

void QLTimer::resetSecondsElapsed()
{
    _startTime = _clock();
}

void QLTimer::setSecondsElapsed(double seconds)
{
    // At clock 100, 4 seconds given set the start to 96; at 101 the elapsed time is 5.
    _startTime = _clock() - seconds;
}

void QLTimer::setInterval(double seconds)
{
    _interval = seconds;
    if (!_timer)
        return;
    stop();
    // start also sets the elapsed time back to zero.
    start();
}

void QLTimer::setClock(Clock clock)
{
    _clock = std::move(clock);
    resetSecondsElapsed();
}
