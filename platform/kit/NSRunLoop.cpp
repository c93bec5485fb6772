/*
 * Drives timers and queued selector calls for named run loop modes, and waits for window server
 * input in between. A pass first fires the timers that are due, then sends the queued performs;
 * the wait that follows ends at the earliest remaining work or the caller's date. Delayed performs
 * are one-shot timers with a side list that ties them to their target for cancelling. Time is read
 * through one replaceable clock, so timers and waits agree on what "now" is. Actions may re-enter
 * the loop or change its lists, which is why a pass works on snapshots.
 */
#include "platform/kit/NSRunLoop.h"

#include "platform/foundation/NSValue.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Single-threaded by design, as the loop is.
NSRunLoopClock* g_clock = nullptr;

// A steady clock, so changing the system time doesn't move timers. Its starting point is
// arbitrary: dates are comparable with NSRunLoopNow(), not with calendar time.
double monotonicSeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

} // namespace

// Answers the previous clock so the caller can put it back; nil returns to the steady clock. The
// clock isn't owned and must outlive its use here.
NSRunLoopClock* NSRunLoopSetClock(NSRunLoopClock* clock)
{
    return std::exchange(g_clock, clock);
}

double NSRunLoopNow()
{
    return g_clock ? g_clock->now() : monotonicSeconds();
}

void NSRunLoopWaitForInputUntil(double date)
{
    // The clock is told before the time left is computed: if it moves itself to the date, the wait
    // comes out as 0.
    if (g_clock)
        g_clock->willWaitUntil(date);
    WindowServer::sharedServer().waitForInput(std::max(0.0, date - NSRunLoopNow()));
}

NSTimer::NSTimer(double interval, std::function<void(NSTimer&)> action, bool repeats)
    : _interval(std::max(0.0, interval)), _fireDate(NSRunLoopNow() + _interval), _action(std::move(action)),
      _repeats(repeats)
{
}

NSTimer::~NSTimer() = default;

Ref<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double seconds, std::function<void(NSTimer&)> action, bool repeats)
{
    Ref<NSTimer> timer = make<NSTimer>(seconds, std::move(action), repeats);
    NSRunLoop::currentRunLoop()->addTimer(timer, NSDefaultRunLoopMode);
    return timer;
}

// The state changes before the action runs, so a nested pass inside the action doesn't fire the
// same timer again at once. A repeating timer counts from now, not from its old date: with a 1
// second interval, due at 10 but fired at 13.5, it is next due at 14.5. The small minimum keeps a
// zero interval from staying permanently due.
void NSTimer::fire()
{
    if (!_valid)
        return;
    Ref<NSTimer> keepAlive(this);
    if (_repeats)
        _fireDate = NSRunLoopNow() + std::max(_interval, 0.0001);
    else
        _valid = false;
    if (_action)
        _action(*this);
}

// Only marks the timer; the loop drops its entries at the start of a later pass.
void NSTimer::invalidate()
{
    _valid = false;
}

NSRunLoop::NSRunLoop() = default;

NSRunLoop::~NSRunLoop() = default;

Ref<NSRunLoop> NSRunLoop::currentRunLoop()
{
    // Lives for the whole process; single-threaded by design.
    static Ref<NSRunLoop> loop = make<NSRunLoop>();
    return loop;
}

bool NSRunLoop::inModes(const std::vector<std::string>& modes, std::string_view mode)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

void NSRunLoop::performSelector(SEL selector, Ref<NSObject> target, Ref<NSObject> argument, unsigned order,
                                std::vector<std::string> modes)
{
    if (!target)
        return;
    // The sequence number breaks ties between equal orders and identifies this perform during a
    // pass.
    _performs.push_back({selector, std::move(target), std::move(argument), order, _sequence++, std::move(modes)});
}

// Matches by identity, so an equal but distinct argument doesn't count. Delayed performs live
// among the timers and aren't touched.
void NSRunLoop::cancelPerformSelector(SEL selector, const NSObject* target, const NSObject* argument)
{
    std::erase_if(_performs, [&](const Perform& perform) {
        return perform.selector == selector && perform.target.get() == target && perform.argument.get() == argument;
    });
}

bool NSRunLoop::hasPerformSelector(SEL selector, const NSObject* target) const
{
    return std::any_of(_performs.begin(), _performs.end(), [&](const Perform& perform) {
        return perform.selector == selector && perform.target.get() == target;
    });
}

void NSRunLoop::send(const Perform& perform)
{
    if (perform.selector.argumentCount() == 0) {
        perform.target->performSelector(perform.selector);
        return;
    }
    perform.target->performSelector(perform.selector, {Value::ofObject(perform.argument)});
}

// One timer is listed under each mode, and the first mode to fire it makes it invalid for the
// others. The perform captured by the action holds the target, so the plain pointer in
// _delayedTargets stays good while its timer is listed.
void NSRunLoop::performSelectorAfterDelay(SEL selector, Ref<NSObject> target, Ref<NSObject> argument, double delay,
                                          std::vector<std::string> modes)
{
    if (!target)
        return;
    Perform perform {selector, target, argument, 0, 0, {}};
    Ref<NSTimer> timer = make<NSTimer>(delay, [perform](NSTimer&) { send(perform); }, false);
    // The timer is keyed by its target so that cancelling finds it.
    for (const std::string& mode : modes)
        _timers.push_back({timer, mode});
    _delayedTargets.push_back({timer, target.get()});
}

void NSRunLoop::cancelPreviousPerformRequestsWithTarget(const NSObject* target)
{
    for (const auto& [timer, delayedTarget] : _delayedTargets) {
        if (delayedTarget == target)
            timer->invalidate();
    }
    // Also sweeps out entries whose one-shot timers have already fired.
    std::erase_if(_delayedTargets, [](const auto& entry) { return !entry.first->isValid(); });
}

void NSRunLoop::addTimer(Ref<NSTimer> timer, std::string_view mode)
{
    if (timer)
        _timers.push_back({std::move(timer), std::string(mode)});
}

bool NSRunLoop::runPendingInMode(std::string_view mode)
{
    ModeScope scope(*this, mode);
    bool ran = false;
    std::erase_if(_timers, [](const TimerEntry& entry) { return !entry.timer->isValid(); });
    std::erase_if(_delayedTargets, [](const auto& entry) { return !entry.first->isValid(); });
    double now = NSRunLoopNow();
    // Gathered before firing because actions can add or remove timers. A timer listed twice for
    // the mode is taken once, and one invalidated by an earlier action is ignored by fire().
    std::vector<Ref<NSTimer>> due;
    for (const TimerEntry& entry : _timers) {
        if (entry.mode == mode && entry.timer->fireDate() <= now
            && std::find(due.begin(), due.end(), entry.timer) == due.end())
            due.push_back(entry.timer);
    }
    for (const Ref<NSTimer>& timer : due) {
        ran = true;
        timer->fire();
    }

    // Only the performs waiting now run in this pass; those they schedule wait for the next.
    std::vector<Perform> ready;
    // Collected after the timers have fired, so performs queued by their actions still run in this
    // pass.
    for (const Perform& perform : _performs) {
        if (inModes(perform.modes, mode))
            ready.push_back(perform);
    }
    // Lower orders go first: order 1 queued after order 5 is still sent before it. Equal orders
    // keep their queueing order.
    std::stable_sort(ready.begin(), ready.end(), [](const Perform& a, const Perform& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (const Perform& perform : ready) {
        auto waiting = std::find_if(_performs.begin(), _performs.end(),
                                    [&](const Perform& candidate) { return candidate.sequence == perform.sequence; });
        // Cancelled by an earlier perform of this pass.
        if (waiting == _performs.end())
            continue;
        // Removed before sending, so a nested pass can't send it a second time; the copy in ready
        // keeps its target alive.
        _performs.erase(waiting);
        ran = true;
        send(perform);
    }
    return ran;
}

double NSRunLoop::limitDateForMode(std::string_view mode) const
{
    // A waiting perform makes the limit now, so the loop doesn't sleep on it.
    for (const Perform& perform : _performs) {
        if (inModes(perform.modes, mode))
            return NSRunLoopNow();
    }
    double limit = NSDistantFuture;
    for (const TimerEntry& entry : _timers) {
        if (entry.mode == mode && entry.timer->isValid())
            limit = std::min(limit, entry.timer->fireDate());
    }
    return limit;
}

void NSRunLoop::runModeBeforeDate(std::string_view mode, double date)
{
    ModeScope scope(*this, mode);
    runPendingInMode(mode);
    // The limit is worked out after the pass, which may have scheduled more. At time 10, with a
    // date of 20 and a timer due at 12, the wait is 2 seconds; that timer fires in a later pass,
    // not here.
    NSRunLoopWaitForInputUntil(std::min(date, limitDateForMode(mode)));
}

NSRunLoop::ModeScope::ModeScope(NSRunLoop& loop, std::string_view mode) : _loop(loop), _previous(loop._currentMode)
{
    _loop._currentMode = mode;
}

// Gives the outer run its mode back after a nested one, also when an action throws.
NSRunLoop::ModeScope::~ModeScope()
{
    _loop._currentMode = _previous;
}

// Timers are forgotten, not invalidated. Called from within a pass, it stops the remaining
// performs, but due timers already gathered still fire.
void NSRunLoop::removeAllWork()
{
    _performs.clear();
    _timers.clear();
    _delayedTargets.clear();
}
