/*
 * Turns a user path's flat coordinate array and operator codes into a DPSPath by one walk over the
 * operators, each taking its coordinates from a shared cursor. Counts are checked while walking
 * and again at the end, so a path is returned only when both arrays match exactly.
 */
#include "platform/dps/DPSUserPath.h"

#include "platform/foundation/NSException.h"

namespace {

[[noreturn]] void raiseMalformed(const char* problem)
{
    NSException::raiseFormat(NSInvalidArgumentException, "Malformed user path: %s", problem);
}

} // namespace

DPSPath DPSUserPath::path() const
{
    DPSPath path;
    std::size_t next = 0;
    auto take = [&](std::size_t count) {
        // The cursor never passes the end, so this subtraction cannot wrap below zero.
        if (coordinates.size() - next < count)
            raiseMalformed("fewer coordinates than its operators need");
        const float* values = coordinates.data() + next;
        next += count;
        return values;
    };
    // Picks the pair at an index: index 1 reads values[2] and values[3].
    auto point = [](const float* values, int index) { return DPSPoint {values[2 * index], values[2 * index + 1]}; };
    for (unsigned char code : operators) {
        bool drawn = true;
        switch (static_cast<DPSUserPathOp>(code)) {
        case DPSUserPathOp::MoveTo:
            path.moveTo(point(take(2), 0));
            break;
        case DPSUserPathOp::LineTo:
            drawn = path.lineTo(point(take(2), 0));
            break;
        case DPSUserPathOp::CurveTo: {
            const float* values = take(6);
            drawn = path.curveTo(point(values, 0), point(values, 1), point(values, 2));
            break;
        }
        case DPSUserPathOp::ClosePath:
            path.closePath();
            break;
        default:
            NSException::raiseFormat(NSInvalidArgumentException, "Malformed user path: unknown operator %d", code);
        }
        if (!drawn)
            raiseMalformed("a line or curve before the first move");
    }
    // Codes 1, 3, 10 use 2 + 2 + 0 coordinates, so an array of six is refused here.
    if (next != coordinates.size())
        raiseMalformed("more coordinates than its operators use");
    return path;
}
