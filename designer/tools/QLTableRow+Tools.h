// QLTableRow(Tools): a table row in the editing view. An unstructured row takes dropped and pasted
// shapes as its cells; a structured row's cells are its columns, so it takes none. Registered
// into QLTableRow's method table at start.
#pragma once

namespace ql {

void registerTableRowToolMethods();

} // namespace ql
