// QLStroke(Quillora): a stroke drawn on screen into the current Display PostScript context.
#pragma once

#include "platform/foundation/NSGeometry.h"

class QLPath;
class QLStroke;

namespace ql {

// The mapped path stroked at the stroke's width and colour (a path of one point is not). With
// handles, a raised 6 by 6 bezel on every on-curve point, and the control points next to the
// selected point with hairlines to their on-curve points.
void strokePathInRect(const QLStroke& stroke, const QLPath& path, NSRect rect, bool showHandles = false,
                      int selectedPointIndex = 0);

} // namespace ql
