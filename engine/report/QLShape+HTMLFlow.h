// QLShape(HTMLFlow): a page filled for HTML keeps every row of a table on the page, so the rows
// run on below the table's frame; what the template put below the table follows them down.
#pragma once

#include "engine/model/QLShape.h"

namespace ql {

// Moves, at every level of the shape, the children that lie wholly below children whose content
// reaches below their frames down by the sum of those overhangs, each child once. Deeper levels
// go first, so a container holding a grown table overhangs in its turn.
void flowShapesBelowOverhangingChildren(QLShape& shape);
// Flows the page's shapes. The page keeps its size: what now lies below it is printed on further
// pages of that size.
void flowPageBelowOverhangingChildren(QLShape& page);

} // namespace ql
