// QLShape(HTMLFlow): a page filled for HTML keeps every row of a table on the page, so the rows
// run on below the table's frame; what the template put below the table follows them down.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"

namespace ql {

// Moves, at every level of the shape, the children that lie wholly below a child whose content
// reaches below its frame down by as much as that content overhangs. Deeper levels go first, so
// a container holding a grown table overhangs in its turn.
QL_EXPORT void flowShapesBelowOverhangingChildren(QLShape& shape);
// Flows the page's shapes, then makes the page taller by as far as they now reach below where its
// children's frames reached, its top and everything on it staying in place.
QL_EXPORT void flowPageBelowOverhangingChildren(QLShape& page);

} // namespace ql
