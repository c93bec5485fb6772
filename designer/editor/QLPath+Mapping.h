// Paths mapped into a shape's rectangle for screen drawing: the points as a user path takes
// them, scaled from the path's bounds onto the rectangle about the two centres (the same
// mapping the PDF writer applies).
#pragma once

#include "platform/foundation/NSGeometry.h"

#include <vector>

class QLPath;

namespace ql {

// x, y pairs; an axis thinner than 0.00001 keeps scale 1, so a vertical line stays a line.
std::vector<float> pointsOfPathInRect(const QLPath& path, NSRect rect);

// Appends the mapped path to the current path, or paints it on its own (fill, eofill,
// stroke), as the user-path operator does.
enum class MappedPathAction { Append, Fill, EOFill, Stroke };
void doPathInRect(const QLPath& path, NSRect rect, MappedPathAction action);

} // namespace ql
