// QLShape(Slices): the row and the column a shape falls into while the HTML writer lays out its
// container. Two process-wide lists (rows along the vertical axis, columns along the horizontal
// one) are emptied before a container's children are sorted; a shape then joins the first slice
// that holds the midpoint of its bounds along that axis, widening it to take the middle half of
// the shape, or starts a slice of its own. The writer groups a container's children by the slice
// each joins, in child order, and orders the groups by the slices' starts.
//
// A shape keeps the slice it joined until the list is emptied, so reading the key again while
// the rows are sorted answers the same slice. The search is by the slices' starts, so adding
// many rows stays linear. Single-threaded by design, like the whole report run.
#pragma once

#include "engine/html/QLSlice.h"
#include "engine/model/QLShape.h"

namespace ql::html {

void resetHorizontalSlices();
void resetVerticalSlices();
Ref<QLSlice> horizontalSlice(const QLShape& shape);
Ref<QLSlice> verticalSlice(const QLShape& shape);

} // namespace ql::html
