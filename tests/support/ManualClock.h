// A run-loop clock for tests of the kit and the designer: it stands still until the loop would
// wait, then jumps to the date the loop waits for, so time-outs and timers come at once and in
// a fixed order. Installed for the helper's lifetime.
#pragma once

#include "platform/kit/NSRunLoop.h"

#include <cmath>

class ManualClock final : public NSRunLoopClock {
public:
    explicit ManualClock(double start = 1000) : _now(start), _previous(NSRunLoopSetClock(this)) {}
    ~ManualClock() override { NSRunLoopSetClock(_previous); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double now() const override { return _now; }
    // A wait until input comes needs input: the test queued it, or there is none to wait for.
    void willWaitUntil(double date) override
    {
        if (std::isfinite(date) && date > _now)
            _now = date;
    }
    void advance(double seconds) { _now += seconds; }

private:
    double _now;
    NSRunLoopClock* _previous;
};
