/*
 * Pairs the children of two shapes by their order from left to right and copies horizontal
 * position and width from one set to the other.
 */
#include "designer/tools/QLShape+Structuring.h"

#include "engine/model/QLShape.h"

#include "platform/foundation/NSArray.h"

#include <algorithm>

namespace ql {

std::vector<QLShape*> childrenFromLeftToRight(const QLShape& shape)
{
    std::vector<QLShape*> children;
    Ref<NSArray> list = shape.children();
    for (QLShape& child : QLShape::shapesIn(*list))
        children.push_back(&child);
    // Being stable, the sort keeps children with equal left edges in their child order, so their
    // pairing is predictable.
    std::stable_sort(children.begin(), children.end(),
                     [](const QLShape* a, const QLShape* b) { return a->minXInParentCoords() < b->minXInParentCoords(); });
    return children;
}

void syncStructureWithShape(QLShape& receiver, QLShape& shape)
{
    if (&receiver == &shape || receiver.childCount() != shape.childCount())
        return;
    // Both orders are fixed before the first column moves, since moving one changes the edge the
    // sort relies on.
    std::vector<QLShape*> columns = childrenFromLeftToRight(receiver);
    std::vector<QLShape*> models = childrenFromLeftToRight(shape);
    for (std::size_t index = 0; index < columns.size(); ++index) {
        columns[index]->setTranslationX(models[index]->translationX());
        columns[index]->setWidthDeep(models[index]->width());
    }
}

} // namespace ql
