// DPSUserPath: a user path as the callers hand it over: coordinates as floats (x, y pairs, so
// twice the point count) and one operator code per element (1 move, 3 line, 5 curve, 10 close).
// It only views the caller's arrays. No bounding box is needed: paths are never sent to an
// interpreter that would check one.
//
//   const float coordinates[] = {0, 0, 100, 0, 100, 50};
//   const unsigned char operators[] = {1, 3, 3, 10};
//   context.doUserPath({coordinates, operators}, DPSUserPathAction::UFill);
#pragma once

#include "platform/dps/DPSPath.h"

#include <span>

struct DPSUserPath {
    std::span<const float> coordinates;
    std::span<const unsigned char> operators;

    // The path in the user space it was given in. An unknown operator, a coordinate count that
    // does not match the operators, or a line or curve before the first move raises
    // NSInvalidArgumentException.
    DPSPath path() const;
};
