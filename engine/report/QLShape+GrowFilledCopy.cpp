// QLShape(GrowFilledCopy): a filled container grows when children that size to fit in height
// need more room than the template gave them; the shapes above and below keep their distances.
#include "engine/model/QLShape.h"

#include "engine/report/QLGrowPlaceholderShape.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// A child is satisfied when it lacks no more than this.
constexpr float growthTolerance = 0.005f;

enum class BandPosition { Above = 0, Below = 1 };

// The children of the shape in the band of the child (each found child's own band included),
// found once per child: bands of stacked shapes overlap, and the walk must stay linear.
class BandSearch {
public:
    explicit BandSearch(const QLShape& parent, BandPosition position) : _parent(parent), _position(position) {}

    const std::vector<QLShape*>& childrenInBandOf(QLShape& child)
    {
        auto known = _found.find(&child);
        if (known != _found.end())
            return known->second;
        // Entries of an unordered map stay in place while others are added.
        std::vector<QLShape*>& found = _found[&child];
        found = directChildrenInBandOf(child);
        NSRect childRect = child.boundsInParentCoords();
        for (std::size_t index = 0; index < found.size(); ++index) {
            QLShape* neighbour = found[index];
            NSRect neighbourRect = neighbour->boundsInParentCoords();
            if (NSContainsRect(childRect, neighbourRect) || NSContainsRect(neighbourRect, childRect))
                continue;
            std::vector<QLShape*> more = childrenInBandOf(*neighbour);
            for (QLShape* shape : more) {
                if (shape != &child && std::find(found.begin(), found.end(), shape) == found.end())
                    found.push_back(shape);
            }
        }
        return found;
    }

private:
    std::vector<QLShape*> directChildrenInBandOf(const QLShape& child) const
    {
        NSRect parentRect = _parent.bounds();
        NSRect childRect = child.boundsInParentCoords();
        float bottom = _position == BandPosition::Above ? NSMaxY(childRect) : NSMinY(parentRect);
        float top = _position == BandPosition::Above ? NSMaxY(parentRect) : NSMinY(childRect);
        if (top - bottom <= 0)
            return {};
        NSRect band = NSMakeRect(NSMinX(childRect), bottom, NSWidth(childRect), top - bottom);
        std::vector<QLShape*> found;
        for (const Ref<NSObject>& object : *_parent.children()) {
            auto* shape = static_cast<QLShape*>(object.get());
            if (shape == &child)
                continue;
            NSRect rect = shape->boundsInParentCoords();
            float middle = NSMidY(rect);
            if (middle >= bottom && middle <= top && NSIntersectsRect(rect, band))
                found.push_back(shape);
        }
        return found;
    }

    const QLShape& _parent;
    BandPosition _position;
    std::unordered_map<QLShape*, std::vector<QLShape*>> _found;
};

// A shape that starts at or above the growing child's top and reaches down to its bottom or
// further (a frame around a text) encloses it: it stretches with it rather than moving.
void stretchShapesEnclosing(QLShape& parent, QLShape& child)
{
    NSRect childRect = child.boundsInParentCoords();
    for (QLShape& shape : parent.shapes()) {
        if (&shape == &child)
            continue;
        NSRect rect = shape.boundsInParentCoords();
        bool overlapsAcross = NSMinX(rect) < NSMaxX(childRect) && NSMaxX(rect) > NSMinX(childRect);
        if (overlapsAcross && NSMaxY(rect) >= NSMaxY(childRect) - growthTolerance
            && NSMinY(rect) <= NSMinY(childRect) + growthTolerance && NSHeight(rect) > 0)
            shape.setOnlyHeightStretches();
    }
}

struct GrowingChild {
    QLShape* shape;
    float need;
};

} // namespace

float QLShape::desiredHeight()
{
    return std::fabs(_height);
}

bool QLShape::hasChildrenWhoNeedToGrow()
{
    for (QLShape& child : shapes()) {
        if (child._heightSizesToFit && std::fabs(child._height) < child.desiredHeight())
            return true;
    }
    return false;
}

Ref<NSArray> QLShape::childrenWithPositionRelativeToChildFromFilledCopy(int position, QLShape& child,
                                                                         QLShape* filledCopy)
{
    QLShape* templateChild = &child;
    if (filledCopy) {
        NSUInteger index = filledCopy->_children.objects().indexOfObjectIdenticalTo(&child);
        if (index == NSNotFound || index >= _children.count())
            return nullptr;
        templateChild = &childAtIndex(index);
    }
    BandSearch search(*this, position == 0 ? BandPosition::Above : BandPosition::Below);
    const std::vector<QLShape*>& found = search.childrenInBandOf(*templateChild);
    if (found.empty())
        return nullptr;
    Ref<NSMutableArray> result = NSMutableArray::arrayWithCapacity(found.size());
    for (QLShape* shape : found) {
        if (!filledCopy) {
            result->addObject(Ref<NSObject>(shape));
            continue;
        }
        NSUInteger index = _children.objects().indexOfObjectIdenticalTo(shape);
        if (index < filledCopy->childCount())
            result->addObject(filledCopy->_children.objects().objectAtIndex(index));
    }
    return result;
}

void QLShape::growFilledCopy(QLShape& filledCopy)
{
    // Growth pairs the copy's children with the template's by index; a copy that left a child
    // out (a wrapping text absent from this page) cannot be paired and keeps its size.
    if (filledCopy.childCount() != childCount())
        return;

    // Children that grow inside themselves first, each standing in a placeholder meanwhile. The
    // copy's children change only once all have grown; their array is copied for the first.
    Ref<NSArray> original = filledCopy.children();
    Ref<NSMutableArray> children;
    for (NSUInteger index = 0; index < original->count(); ++index) {
        Ref<QLShape> child = static_ref_cast<QLShape>(original->objectAtIndex(index));
        if (!child->hasChildrenWhoNeedToGrow())
            continue;
        if (!children)
            children = NSMutableArray::arrayWithArray(*original);
        Ref<QLGrowPlaceholderShape> placeholder = make<QLGrowPlaceholderShape>();
        placeholder->setAttributesFromShape(*child);
        placeholder->setGrownShape(child);
        childAtIndex(index).growFilledCopy(*child);
        children->replaceObjectAtIndex(index, placeholder);
    }
    if (children)
        filledCopy.setChildren(children);

    std::vector<QLShape*> growing;
    for (QLShape& shape : filledCopy.shapes()) {
        QLShape* child = &shape;
        if (child->_heightSizesToFit && std::fabs(child->_height) < child->desiredHeight())
            growing.push_back(child);
    }

    while (!growing.empty()) {
        std::vector<GrowingChild> needs;
        for (QLShape* child : growing) {
            float height = std::fabs(child->_height);
            // A child without height cannot grow with its parent.
            if (height <= 0)
                continue;
            float missing = child->desiredHeight() - height;
            float span = height;
            if (!child->_heightStretches)
                child->setOnlyHeightStretches();
            NSRect frame = child->boundsInParentCoords();
            NSRect parentBounds = filledCopy.bounds();
            if (child->_bottomMarginStretches)
                span += NSMinY(frame) - NSMinY(parentBounds);
            if (child->_topMarginStretches)
                span += NSMaxY(parentBounds) - NSMaxY(frame);
            needs.push_back({child, std::fabs(filledCopy._height) + missing * span / height});
        }
        if (needs.empty())
            break;
        std::size_t smallest = 0;
        for (std::size_t index = 1; index < needs.size(); ++index) {
            if (needs[index].need < needs[smallest].need)
                smallest = index;
        }
        std::rotate(needs.begin(), needs.begin() + static_cast<std::ptrdiff_t>(smallest),
                    needs.begin() + static_cast<std::ptrdiff_t>(smallest) + 1);
        float newHeight = needs.front().need;

        for (const GrowingChild& entry : needs) {
            QLShape& child = *entry.shape;
            if (!child._heightStretches)
                continue;
            if (!child._topMarginStretches) {
                if (Ref<NSArray> above = childrenWithPositionRelativeToChildFromFilledCopy(0, child, &filledCopy)) {
                    for (const Ref<NSObject>& shape : *above)
                        static_cast<QLShape&>(*shape).setOnlyBottomAndRightMarginStretches();
                }
            }
            if (!child._bottomMarginStretches) {
                if (Ref<NSArray> below = childrenWithPositionRelativeToChildFromFilledCopy(1, child, &filledCopy)) {
                    for (const Ref<NSObject>& shape : *below)
                        static_cast<QLShape&>(*shape).setOnlyTopAndRightMarginStretches();
                }
            }
            if (!child._topMarginStretches)
                stretchShapesEnclosing(filledCopy, child);
        }
        filledCopy.setHeightDeep(newHeight);

        std::vector<QLShape*> stillGrowing;
        for (const GrowingChild& entry : needs) {
            if (entry.shape->desiredHeight() > std::fabs(entry.shape->_height) + growthTolerance)
                stillGrowing.push_back(entry.shape);
        }
        for (NSUInteger index = 0; index < filledCopy.childCount(); ++index)
            filledCopy.childAtIndex(index).takeMarginStretchFlagsFromShape(childAtIndex(index));
        // Each pass must satisfy a child; one that does not follow its parent's growth ends it.
        if (stillGrowing.size() >= growing.size())
            break;
        growing = std::move(stillGrowing);
    }

    if (!children)
        return;
    Ref<NSMutableArray> grownChildren = NSMutableArray::arrayWithArray(filledCopy._children.objects());
    for (NSUInteger index = 0; index < grownChildren->count(); ++index) {
        auto* placeholder = dynamic_cast<QLGrowPlaceholderShape*>(grownChildren->objectAtIndex(index).get());
        if (!placeholder)
            continue;
        Ref<QLShape> grown = placeholder->grownShape();
        grown->setAttributesFromShape(*placeholder);
        grownChildren->replaceObjectAtIndex(index, grown);
    }
    filledCopy.setChildren(grownChildren);
}
