#include "engine/report/QLShape+HTMLFlow.h"

#include "engine/model/QLChangeRecording.h"

#include <algorithm>
#include <vector>

namespace ql {

namespace {

// Overhangs smaller than this are rounding, not content.
constexpr float flowTolerance = 0.005f;

// How far the child's content reaches below the child's frame, in the parent's coordinates.
float overhang(QLShape& child, QLShape& parent)
{
    if (child.childCount() == 0)
        return 0;
    NSRect content = child.convertRectToShape(child.boundsOfChildren(), &parent);
    return NSMinY(child.boundsInParentCoords()) - NSMinY(content);
}

// A locked shape refuses to move in the designer; the filled copy must still follow the rows.
void moveDown(QLShape& shape, float distance)
{
    bool locked = shape.locked();
    shape.setLocked(false);
    shape.translateBySize(NSMakeSize(0, -distance));
    shape.setLocked(locked);
}

// A child whose content overhangs its frame: its frame's bottom and the overhang.
struct Grown {
    float frameBottom;
    float distance;
};

void flowChildren(QLShape& shape)
{
    if (shape.childCount() == 0)
        return;
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = shape.children();
    std::vector<Grown> grown;
    for (QLShape& child : QLShape::shapesIn(*children)) {
        flowChildren(child);
        float distance = overhang(child, shape);
        if (distance > flowTolerance)
            grown.push_back({NSMinY(child.boundsInParentCoords()), distance});
    }
    if (grown.empty())
        return;
    // From the lowest frame bottom up, with the sum of the overhangs of that child and all above
    // it: a shape moves by the sum for the lowest bottom at or below its top.
    std::sort(grown.begin(), grown.end(), [](const Grown& first, const Grown& second) {
        return first.frameBottom < second.frameBottom;
    });
    std::vector<float> sums(grown.size());
    float sum = 0;
    for (std::size_t index = grown.size(); index-- > 0;)
        sums[index] = sum += grown[index].distance;
    for (QLShape& child : QLShape::shapesIn(*children)) {
        NSRect frame = child.boundsInParentCoords();
        auto first = std::lower_bound(grown.begin(), grown.end(), NSMaxY(frame),
                                      [](const Grown& entry, float top) { return entry.frameBottom < top; });
        if (first == grown.end())
            continue;
        float distance = sums[static_cast<std::size_t>(first - grown.begin())];
        // A child without height lies below its own frame's bottom: it does not move itself.
        if (NSMaxY(frame) <= NSMinY(frame))
            distance -= overhang(child, shape) > flowTolerance ? overhang(child, shape) : 0;
        if (distance > flowTolerance)
            moveDown(child, distance);
    }
}

} // namespace

void flowShapesBelowOverhangingChildren(QLShape& shape)
{
    // A filled copy has nothing to undo.
    QLUndoRegistrationDisabled undoDisabled;
    flowChildren(shape);
}

void flowPageBelowOverhangingChildren(QLShape& page)
{
    flowShapesBelowOverhangingChildren(page);
}

} // namespace ql
