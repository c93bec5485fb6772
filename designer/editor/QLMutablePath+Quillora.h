// QLMutablePath(Quillora): moving one point of a path the way path editing does, with every
// point it moves recorded for undo ("setPointAtIndex:toPoint:", which the designer adds to the
// path's method table) and the curves through it kept smooth.
#pragma once

#include "platform/foundation/NSGeometry.h"

class QLMutablePath;

namespace ql {

// Adds "setPointAtIndex:toPoint:" to QLMutablePath's methods, so undo can replay it.
void registerPathEditingMethods();

// Moves point i. A curve's control point turns the opposite control point of the neighbouring
// curve to stay in line through their joint (its length kept); an end point or a move or line
// point carries the control points next to it along.
void structuredSetPointAtIndexToPoint(QLMutablePath& path, int index, NSPoint point);

} // namespace ql
