/*
 * Scales a path's points from its own bounds onto a rectangle and sends the result to the current
 * context as a user path. The path object itself is left unchanged; only its coordinates are
 * mapped, and its element types are used as they are.
 */
#include "designer/editor/QLPath+Mapping.h"

#include "engine/graphics/QLPath.h"

#include "platform/dps/DPSContext.h"
#include "platform/foundation/NSException.h"

#include <cmath>

namespace ql {

std::vector<float> pointsOfPathInRect(const QLPath& path, NSRect rect)
{
    NSRect pathBounds = path.bounds();
    // Avoids dividing by a side of almost nothing; the points of such an axis end up around the
    // rectangle's middle.
    float scaleX = std::fabs(pathBounds.size.width) < 0.00001f ? 1 : rect.size.width / pathBounds.size.width;
    float scaleY = std::fabs(pathBounds.size.height) < 0.00001f ? 1 : rect.size.height / pathBounds.size.height;
    float pathMidX = NSMidX(pathBounds);
    float pathMidY = NSMidY(pathBounds);
    float rectMidX = NSMidX(rect);
    float rectMidY = NSMidY(rect);
    std::vector<float> coordinates;
    coordinates.reserve(static_cast<std::size_t>(path.pointCount()) * 2);
    for (int index = 0; index < path.pointCount(); ++index) {
        // Path bounds (0, 0, 10, 10) in the rectangle (100, 100, 20, 40) give scales 2 and 4, so
        // the point (10, 0) becomes (120, 100).
        NSPoint point = path.points()[index];
        coordinates.push_back((point.x - pathMidX) * scaleX + rectMidX);
        coordinates.push_back((point.y - pathMidY) * scaleY + rectMidY);
    }
    return coordinates;
}

void doPathInRect(const QLPath& path, NSRect rect, MappedPathAction action)
{
    // A missing context raises here, so callers must have one current before they ask for any
    // action.
    DPSContext* context = DPSGetCurrentContext();
    if (!context)
        NSException::raise(NSGenericException, "No drawing context is current");
    std::vector<float> coordinates = pointsOfPathInRect(path, rect);
    DPSUserPath userPath {coordinates, {path.elementTypes(), static_cast<std::size_t>(path.elementCount())}};
    switch (action) {
    case MappedPathAction::Append:
        context->doUserPath(userPath, DPSUserPathAction::UAppend);
        break;
    case MappedPathAction::Fill:
        context->doUserPath(userPath, DPSUserPathAction::UFill);
        break;
    case MappedPathAction::EOFill:
        context->doUserPath(userPath, DPSUserPathAction::UEOFill);
        break;
    case MappedPathAction::Stroke:
        context->doUserPath(userPath, DPSUserPathAction::UStroke);
        break;
    }
}

} // namespace ql
