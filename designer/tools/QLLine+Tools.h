// QLLine(Tools): how lines answer the editing view and the tools: hit by points near the
// segment (never less than 8 units wide), two handles at the ends, and an end dragged
// anywhere, the other staying put. Registered into QLLine's method table at start.
#pragma once

#include "platform/foundation/NSGeometry.h"

class QLLine;

namespace ql {

void registerLineToolMethods();

// The point and rectangle in the line's coordinates.
bool lineIsHitByPoint(QLLine& line, NSPoint point);
bool lineIsHitByRect(QLLine& line, NSRect rect);
int lineHandleCount(QLLine& line);
NSPoint lineCenterPointForHandleAtIndexIsSuperSelected(QLLine& line, int index, bool superSelected);
int lineOpposingHandleIndexForHandleAtIndex(QLLine& line, int index);
// The point in the parent's coordinates.
void lineMoveHandleAtIndexToPoint(QLLine& line, int index, NSPoint point);

} // namespace ql
