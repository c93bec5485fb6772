#include "engine/report/QLShape+HTMLFlow.h"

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

// The lowest point any descendant of the shape reaches, in the shape's coordinates.
float lowestPoint(QLShape& shape)
{
    float lowest = NSMinY(shape.boundsOfChildren());
    std::vector<QLShape*> pending;
    for (QLShape& child : shape.shapes())
        pending.push_back(&child);
    while (!pending.empty()) {
        QLShape* next = pending.back();
        pending.pop_back();
        lowest = std::min(lowest, NSMinY(next->convertRectToShape(next->bounds(), &shape)));
        for (QLShape& child : next->shapes())
            pending.push_back(&child);
    }
    return lowest;
}

} // namespace

void flowShapesBelowOverhangingChildren(QLShape& shape)
{
    if (shape.childCount() == 0)
        return;
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = shape.children();
    std::vector<QLShape*> ordered;
    for (QLShape& child : QLShape::shapesIn(*children)) {
        flowShapesBelowOverhangingChildren(child);
        ordered.push_back(&child);
    }
    // From the top down: a grown child moves those below it, which may grow in their turn.
    std::stable_sort(ordered.begin(), ordered.end(), [](QLShape* first, QLShape* second) {
        return NSMaxY(first->boundsInParentCoords()) > NSMaxY(second->boundsInParentCoords());
    });
    for (QLShape* child : ordered) {
        float distance = overhang(*child, shape);
        if (!(distance > flowTolerance))
            continue;
        float frameBottom = NSMinY(child->boundsInParentCoords());
        for (QLShape* other : ordered) {
            if (other != child && NSMaxY(other->boundsInParentCoords()) <= frameBottom)
                moveDown(*other, distance);
        }
    }
}

void flowPageBelowOverhangingChildren(QLShape& page)
{
    if (page.childCount() == 0)
        return;
    float framesBottom = NSMinY(page.boundsOfChildren());
    flowShapesBelowOverhangingChildren(page);
    float growth = framesBottom - lowestPoint(page);
    if (!(growth > flowTolerance))
        return;
    NSRect bounds = page.bounds();
    bounds.size.height += growth;
    bool locked = page.locked();
    page.setLocked(false);
    page.setBounds(bounds);
    page.setLocked(locked);
    // The page grew upward in its own coordinates: lift everything on it to keep the top in place.
    for (QLShape& child : page.shapes())
        moveDown(child, -growth);
}

} // namespace ql
