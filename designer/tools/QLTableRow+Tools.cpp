#include "designer/tools/QLTableRow+Tools.h"

#include "engine/model/QLTableRow.h"

namespace {

bool acceptsChildren(QLTableRow& row)
{
    return !row.structured();
}

} // namespace

void ql::registerTableRowToolMethods()
{
    QLTableRow::staticClass()->addMethod("acceptsChildren", &acceptsChildren);
}
