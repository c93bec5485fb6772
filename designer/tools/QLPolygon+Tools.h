// QLPolygon(Tools): how polygons answer the editing view and the tools: hit on their outline,
// their fill or a point; while super-selected they take the selection tool's events, so that a
// point is dragged (with the curves through it kept smooth) and the shape follows its path.
// Registered into QLPolygon's method table at start.
#pragma once

#include "platform/foundation/NSGeometry.h"

class NSEvent;
class QLPolygon;

namespace ql {

void registerPolygonToolMethods();

// The undo title of a point drag.
inline constexpr const char* movePointUndoTitle = "Move Point";

bool polygonIsHitByPoint(QLPolygon& polygon, NSPoint point);
bool polygonAcceptsEvents(QLPolygon& polygon);
void polygonMouseDown(QLPolygon& polygon, NSEvent* event);
void polygonMouseDragged(QLPolygon& polygon, NSEvent* event);
// The points shown for the polygon in path coordinates (the dragged point's control points
// among them), united with the path's bounds.
NSRect polygonControlPointBounds(QLPolygon& polygon);
// The control-point bounds in the shape's coordinates, grown by 3.
NSRect polygonSuperSelectedBounds(QLPolygon& polygon);

} // namespace ql
