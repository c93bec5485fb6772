#include "designer/editor/QLMutablePath+FitCurve.h"

#include "designer/editor/FitCurve.h"

#include "engine/graphics/QLMutablePath.h"

#include <vector>

namespace ql {

namespace {

// The squared distance every point may lie from the fitted curves.
constexpr double s_fitError = 40.0;

// The points from index k on, without repeats and without steps that go straight back.
std::vector<NSPoint> pointsToFit(const QLPath& path, int k)
{
    std::vector<NSPoint> kept;
    for (int index = std::max(k, 0); index < path.pointCount(); ++index) {
        NSPoint point = path.points()[index];
        if (!kept.empty() && NSEqualPoints(kept.back(), point))
            continue;
        kept.push_back(point);
        if (kept.size() > 2 && NSEqualPoints(point, kept[kept.size() - 3]))
            kept.resize(kept.size() - 2);
    }
    return kept;
}

} // namespace

void fitCurveFromPointIndex(QLMutablePath& path, int k)
{
    std::vector<NSPoint> kept = pointsToFit(path, k);
    FittedCurves curves = FitCurve(kept.data(), static_cast<int>(kept.size()), s_fitError);
    if (curves.curveCount == 0)
        return;
    while (path.elementCount() > 0 && path.pointCount() > k)
        path.removeLastElement();
    // Fitting from the first point takes the move with it: the curves then start with one.
    if (path.elementCount() == 0)
        path.moveToPoint(curves.points[0]);
    for (int curve = 0; curve < curves.curveCount; ++curve) {
        const NSPoint* points = &curves.points[1 + static_cast<std::size_t>(curve) * 3];
        path.curveToPointControlPoint1ControlPoint2(points[2], points[0], points[1]);
    }
}

} // namespace ql
