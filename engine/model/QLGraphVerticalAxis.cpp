/*
 * Supplies the outline of a value scale: the path that was set, or a shared default until there is
 * one.
 */
#include "engine/model/QLGraphVerticalAxis.h"

#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLChangeRecording.h"

QLGraphVerticalAxis::QLGraphVerticalAxis()
{
    QLUndoRegistrationDisabled quiet;
    setDrawsStroke(true);
    setDrawsFill(false);
}

QLGraphVerticalAxis::QLGraphVerticalAxis(const QLGraphVerticalAxis& other) : QLShape(other), _path(other._path)
{
}

QLGraphVerticalAxis::~QLGraphVerticalAxis() = default;

Ref<QLPath> QLGraphVerticalAxis::path() const
{
    if (!_path)
        return defaultPath();
    return _path;
}

void QLGraphVerticalAxis::setPath(Ref<QLMutablePath> path)
{
    _path = std::move(path);
}

Ref<QLPath> QLGraphVerticalAxis::defaultPath()
{
    // Built once and never changed; single-threaded by design.
    static const Ref<QLPath> shared = [] {
        Ref<QLMutablePath> path = QLPath::path();
        // Fitting scales the path's whole width, 30 with this move; a tick then takes 10 of 30, a
        // third of the axis, where it would otherwise take all of it.
        path->moveToPoint(NSMakePoint(-30, 0));
        path->moveToPoint(NSMakePoint(0, 0));
        path->lineToPoint(NSMakePoint(0, 100));
        // Ticks at 0, 10 and so on to 100, both ends included.
        for (int tick = 0; tick <= 10; ++tick) {
            path->moveToPoint(NSMakePoint(0, 10.0f * tick));
            path->lineToPoint(NSMakePoint(-10, 10.0f * tick));
        }
        return Ref<QLPath>(path);
    }();
    return shared;
}
