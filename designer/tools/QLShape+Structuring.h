// QLShape(Structuring): columns that follow another shape's columns. A structured table row
// keeps its stored versions, and the row above when asked, laid out as its own columns.
#pragma once

#include <vector>

class QLShape;

namespace ql {

// When the shape has as many children as the receiver, both taken from left to right, each child
// of the receiver takes the x translation and the width (setWidthDeep) of the shape's child at
// the same place. Otherwise nothing changes.
void syncStructureWithShape(QLShape& receiver, QLShape& shape);

// The children from left to right (ascending minXInParentCoords).
std::vector<QLShape*> childrenFromLeftToRight(const QLShape& shape);

} // namespace ql
