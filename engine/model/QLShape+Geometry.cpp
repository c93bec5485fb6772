// QLShape's tree and geometry: bounds, children, transforms, coordinate conversion, handles,
// hit testing and deep sizing.
#include "engine/model/QLShape.h"

#include "engine/foundation/QLGeometry.h"
#include "engine/graphics/QLTransform.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <cmath>

namespace {

// setSkewX() and setSkewY() are given degrees, while std::atan returns radians: atan(1) is about
// 0.785, which becomes 45.
constexpr double degreesPerRadian = 57.29577951308232;

// Keeps bounds-changed marking off while a compound change runs.
class BoundsChangedNotificationDisabled {
public:
    // The switch is static, so it covers parents and children touched meanwhile. The destructor
    // turns it back on even when an exception ends the change.
    BoundsChangedNotificationDisabled() { QLShape::disableBoundsChangedNotification(); }
    ~BoundsChangedNotificationDisabled() { QLShape::enableBoundsChangedNotification(); }
    BoundsChangedNotificationDisabled(const BoundsChangedNotificationDisabled&) = delete;
    BoundsChangedNotificationDisabled& operator=(const BoundsChangedNotificationDisabled&) = delete;
};

NSSize sizeOfPoint(NSPoint point)
{
    return NSMakeSize(point.x, point.y);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// QLShape(Bounds)

NSRect QLShape::bounds() const
{
    // Width and height are stored with a sign, negative for a flipped shape, while a rectangle
    // needs a positive extent. Location (10, 20) with width -8 and height 4 gives origin (6, 18)
    // and size 8 by 4.
    float width = std::fabs(_width);
    float height = std::fabs(_height);
    return NSMakeRect(_locationX - width / 2, _locationY - height / 2, width, height);
}

// The location is the centre, so origin (6, 18) with size 8 by 4 stores (10, 20). The sign of the
// size comes from rect, not from the shape's present flip.
void QLShape::setBounds(NSRect rect)
{
    setLocationX(rect.origin.x + rect.size.width / 2);
    setLocationY(rect.origin.y + rect.size.height / 2);
    setWidth(rect.size.width);
    setHeight(rect.size.height);
}

NSRect QLShape::boundsInParentCoords() const
{
    // The cast is needed because the conversions are not const. For a root, the null parent means
    // the world, which again comes down to the shape's own transform.
    return const_cast<QLShape*>(this)->convertRectToShape(bounds(), _parent);
}

// The centre goes into the translation, not the location, and the size is stored without taking
// out scale, roll or skew. The frame equals rect for a shape without these whose location is (0,
// 0).
void QLShape::setBoundsInParentCoords(NSRect rect)
{
    translateToPoint(NSMakePoint(NSMidX(rect), NSMidY(rect)));
    setWidth(rect.size.width);
    setHeight(rect.size.height);
}

NSRect QLShape::markedBounds() const
{
    if (!_drawsStroke)
        return bounds();
    float halfWidth = lineWidth() / 2;
    return NSInsetRect(bounds(), -halfWidth, -halfWidth);
}

void QLShape::setMarkedBounds(NSRect rect)
{
    // Takes off what markedBounds() adds, so the condition and the half width must stay the same
    // in both methods.
    if (_drawsStroke) {
        float halfWidth = lineWidth() / 2;
        rect = NSInsetRect(rect, halfWidth, halfWidth);
    }
    setBounds(rect);
}

NSRect QLShape::superSelectedBounds() const
{
    return markedBounds();
}

NSRect QLShape::boundsOfChildren() const
{
    return boundsOfChildren(*_children);
}

NSRect QLShape::boundsOfChildren(const NSArray& shapes)
{
    if (shapes.count() == 0)
        return NSZeroRect;
    // Starting from the first frame instead of NSZeroRect keeps the origin out of the union.
    // NSUnionRect would drop a frame of zero width or height, such as that of a straight line.
    NSRect united = shapeAt(shapes, 0).boundsInParentCoords();
    for (NSUInteger index = 1; index < shapes.count(); ++index)
        united = QLUnionRectEvenIfEmpty(united, shapeAt(shapes, index).boundsInParentCoords());
    return united;
}

float QLShape::minX() const
{
    return NSMinX(bounds());
}

float QLShape::minXInParentCoords() const
{
    return NSMinX(boundsInParentCoords());
}

float QLShape::midXInParentCoords() const
{
    return NSMidX(boundsInParentCoords());
}

float QLShape::maxXInParentCoords() const
{
    return NSMaxX(boundsInParentCoords());
}

float QLShape::minYInParentCoords() const
{
    return NSMinY(boundsInParentCoords());
}

float QLShape::midYInParentCoords() const
{
    return NSMidY(boundsInParentCoords());
}

float QLShape::maxYInParentCoords() const
{
    return NSMaxY(boundsInParentCoords());
}

// ---------------------------------------------------------------------------------------------
// QLShape(Children)

QLShape& QLShape::childAtIndex(NSUInteger index) const
{
    return shapeAt(*_children, index);
}

Ref<NSMutableArray> QLShape::parents() const
{
    // Nearest parent first and root last, without the shape itself.
    // transformFromWorldCoordinates() relies on this order.
    Ref<NSMutableArray> parents = NSMutableArray::array();
    for (QLShape* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
        parents->addObject(Ref<NSObject>(ancestor));
    return parents;
}

QLShape& QLShape::rootShape()
{
    QLShape* root = this;
    while (root->_parent)
        root = root->_parent;
    return *root;
}

int QLShape::parentCount() const
{
    int count = 0;
    for (const QLShape* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
        ++count;
    return count;
}

void QLShape::setChildren(Ref<NSArray> children)
{
    if (!children)
        children = sharedInstance<NSArray>();
    // The children are all checked before anything is stored, so a raise leaves the tree as it
    // was. A null entry fails the cast and raises too.
    for (const Ref<NSObject>& child : *children) {
        auto* shape = dynamic_cast<QLShape*>(child.get());
        if (!shape)
            NSException::raise(NSInvalidArgumentException, "QLShape: the children of a shape must be shapes");
        // If A holds B, giving B the child A finds A on the way up from B and raises. Otherwise
        // the loops that climb along _parent, as in rootShape(), would not end.
        if (isAncestor(shape))
            NSException::raise(NSInvalidArgumentException, "QLShape: a shape cannot be a child of itself or of its descendants");
    }
    // The stored array is never mutated, so a mutable one is copied.
    Ref<NSArray> old = std::move(_children);
    _children = static_ref_cast<NSArray>(children->copy());
    for (const Ref<NSObject>& child : *_children)
        static_cast<QLShape&>(*child)._parent = this;
    // A shape left out of the new array must lose its parent, or it would go on converting through
    // it. One that already names another parent is left alone.
    for (const Ref<NSObject>& child : *old) {
        auto& shape = static_cast<QLShape&>(*child);
        if (shape._parent == this && _children->indexOfObjectIdenticalTo(&shape) == NSNotFound)
            shape._parent = nullptr;
    }
}

void QLShape::addChild(Ref<QLShape> child)
{
    insertChildAtIndex(std::move(child), static_cast<int>(_children->count()));
}

void QLShape::insertChildAtIndex(Ref<QLShape> child, int index)
{
    if (index < 0 || static_cast<NSUInteger>(index) > _children->count())
        NSException::raiseFormat(NSRangeException, "QLShape: child index %d beyond bounds (%d children)", index,
                                 static_cast<int>(_children->count()));
    setNeedsDisplay(true);
    setChildren(_children->arrayByInsertingObjectAtIndex(child, static_cast<NSUInteger>(index)));
    if (_sizesToFitChildren)
        child->setEverythingStretches();
    {
        // What the notification sets off stays out of the undo record, so undoing the insertion
        // comes down to the removeChild registered below.
        QLUndoRegistrationDisabled undoDisabled;
        child->postBoundsChangedNotification();
    }
    recordUndo(shapeSelectors().removeChild, Value::ofObject(child));
}

void QLShape::addChildBelowLastChild(Ref<QLShape> child)
{
    // Read before addChild(), after which the last child would be the new one.
    Ref<NSObject> last = _children->lastObject();
    addChild(child);
    float childHalfHeight = std::fabs(child->_height) / 2;
    if (!last) {
        // The first child goes against the upper edge, a later one directly under its predecessor.
        // In a parent 100 high, unrotated and unscaled children of 20 and 10 get translations 50 -
        // 10 = 40 and 40 - 10 - 5 = 25.
        child->setTranslationY(std::fabs(_height) / 2 - childHalfHeight);
        return;
    }
    const auto& lastShape = static_cast<const QLShape&>(*last);
    child->setTranslationY(lastShape._translationY - std::fabs(lastShape._height) / 2 - childHalfHeight);
}

void QLShape::removeChild(Ref<QLShape> child)
{
    // Clearing the parent of a shape that is not a child would cut it from its real parent.
    if (!child || _children->indexOfObjectIdenticalTo(child.get()) == NSNotFound)
        return;
    setNeedsDisplay(true);
    setChildren(_children->arrayByRemovingObject(child.get()));
    child->_parent = nullptr;
    {
        QLUndoRegistrationDisabled undoDisabled;
        child->postBoundsChangedNotification();
    }
    recordUndo(shapeSelectors().addChild, Value::ofObject(child));
}

void QLShape::removeChildAtIndex(int index)
{
    // Checked before the cast, which would turn -1 into a huge unsigned index.
    if (index < 0)
        NSException::raiseFormat(NSRangeException, "QLShape: child index %d beyond bounds", index);
    removeChild(Ref<QLShape>(&childAtIndex(static_cast<NSUInteger>(index))));
}

void QLShape::removeLastChild()
{
    if (_children->count() == 0)
        return;
    removeChild(Ref<QLShape>(&childAtIndex(_children->count() - 1)));
}

void QLShape::removeChildren()
{
    while (_children->count() > 0)
        removeChild(Ref<QLShape>(&childAtIndex(0)));
}

Ref<QLShape> QLShape::childWithName(const NSString& name) const
{
    // Direct children come first: if the first child holds a grandchild of this name and the
    // second child has the name itself, the second child is returned. Below that, the search goes
    // depth first.
    for (const Ref<NSObject>& child : *_children) {
        auto& shape = static_cast<QLShape&>(*child);
        if (shape._name && shape._name->isEqualToString(&name))
            return Ref<QLShape>(&shape);
    }
    for (const Ref<NSObject>& child : *_children) {
        if (Ref<QLShape> found = static_cast<const QLShape&>(*child).childWithName(name))
            return found;
    }
    return nullptr;
}

bool QLShape::isDescendant(const QLShape* shape) const
{
    // Climbs from the argument, so the cost follows its depth, not the size of the receiver's
    // subtree. A shape counts as its own descendant, and null gives false.
    for (const QLShape* ancestor = shape; ancestor; ancestor = ancestor->_parent) {
        if (ancestor == this)
            return true;
    }
    return false;
}

bool QLShape::isAncestor(const QLShape* shape) const
{
    // Null stands for the world, which lies above every root, as in transformToShape().
    if (!shape)
        return true;
    return shape->isDescendant(this);
}

QLShape* QLShape::commonAncestorToShape(QLShape* shape)
{
    if (isDescendant(shape))
        return this;
    // Climbing from the argument makes the first match the nearest common ancestor. Separate trees
    // or a null argument give null.
    for (QLShape* ancestor = shape; ancestor; ancestor = ancestor->_parent) {
        if (ancestor->isDescendant(this))
            return ancestor;
    }
    return nullptr;
}

Ref<NSMutableArray> QLShape::shapeArrayToAncestor(QLShape* ancestor)
{
    Ref<NSMutableArray> shapes = NSMutableArray::array();
    shapes->addObject(Ref<NSObject>(this));
    // The array runs from the receiver to the ancestor, both included. If the ancestor is null or
    // not above the receiver, the climb ends at the root.
    for (QLShape* shape = this; shape != ancestor && shape->_parent; shape = shape->_parent)
        shapes->addObject(Ref<NSObject>(shape->_parent));
    return shapes;
}

Ref<NSMutableArray> QLShape::shapeArrayToDescendant(QLShape* descendant)
{
    if (!descendant)
        return nullptr;
    Ref<NSMutableArray> shapes = descendant->shapeArrayToAncestor(this);
    shapes->reverse();
    return shapes;
}

Ref<NSMutableArray> QLShape::shapeArrayToShape(QLShape* shape)
{
    QLShape* target = shape ? shape : &rootShape();
    if (isDescendant(target))
        return shapeArrayToDescendant(target);
    if (target->isDescendant(this))
        return shapeArrayToAncestor(target);
    QLShape* common = commonAncestorToShape(target);
    if (!common)
        return nullptr;
    Ref<NSMutableArray> shapes = shapeArrayToAncestor(common);
    Ref<NSMutableArray> down = common->shapeArrayToDescendant(target);
    // Starts at 1 because the common ancestor already ends the upward half. For siblings A and B
    // under P, [A, P] and [P, B] join to [A, P, B].
    for (NSUInteger index = 1; index < down->count(); ++index)
        shapes->addObject(down->objectAtIndex(index));
    return shapes;
}

Ref<NSMutableArray> QLShape::shapeArrayFromShape(QLShape* shape)
{
    Ref<NSMutableArray> shapes = shapeArrayToShape(shape);
    if (shapes)
        shapes->reverse();
    return shapes;
}

bool QLShape::acceptsChildren() const
{
    return isMemberOfClass(staticClass());
}

// ---------------------------------------------------------------------------------------------
// QLShape(Transform)

Ref<QLTransform> QLShape::transform() const
{
    // Maps own coordinates to the parent's, built anew from the fields on each call. The location
    // is not part of it because bounds() already contains it.
    return QLTransform::transformWithTranslationXTranslationYRotationPointOfRotationXPointOfRotationYScaleXScaleYSkewXSkewY(
        _translationX, _translationY, _roll, _pointOfRotationX, _pointOfRotationY, _scaleX, _scaleY, _skx, _sky);
}

Ref<QLTransform> QLShape::inverseTransform() const
{
    return transform()->inverseTransform();
}

Ref<QLTransform> QLShape::transformToShape(QLShape* shape)
{
    // World coordinates include the root's own transform. The nearest transform applies first, so
    // each further ancestor is multiplied on behind.
    if (!shape) {
        Ref<QLTransform> toWorld = transform();
        for (const QLShape* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
            toWorld = toWorld->transformByMultiplyingTransform(*ancestor->transform());
        return toWorld;
    }
    if (shape == _parent)
        return transform();
    if (shape->_parent == this)
        return shape->inverseTransform();
    if (shape == this)
        return QLTransform::identity();
    Ref<NSMutableArray> path = shapeArrayToShape(shape);
    Ref<QLTransform> product = QLTransform::identity();
    // Shapes in separate trees have no path between them, and coordinates then pass through
    // unchanged.
    if (!path)
        return product;
    // From the far end back: each step goes in front, so the receiver's end applies first.
    for (NSUInteger index = path->count() - 1; index > 0; --index) {
        QLShape& from = shapeAt(*path, index - 1);
        QLShape& to = shapeAt(*path, index);
        // A step down into a child undoes the child's transform, a step up applies it. From A to
        // its sibling B the product starts as the inverse of B and ends as A times that inverse.
        Ref<QLTransform> step = to._parent == &from ? to.inverseTransform() : from.transform();
        product = step->transformByMultiplyingTransform(*product);
    }
    return product;
}

Ref<QLTransform> QLShape::transformFromShape(QLShape* shape)
{
    if (shape == _parent)
        return inverseTransform();
    // A child's transform is used as it is, where transformToShape() would give its inverse, to be
    // inverted a second time.
    if (shape && shape->_parent == this)
        return shape->transform();
    return transformToShape(shape)->inverseTransform();
}

void QLShape::translateToPoint(NSPoint point)
{
    setTranslationX(point.x);
    setTranslationY(point.y);
}

void QLShape::translateBySize(NSSize size)
{
    translateToPoint(NSMakePoint(_translationX + size.width, _translationY + size.height));
}

void QLShape::rotateBy(double degrees)
{
    setRoll(static_cast<float>(_roll + degrees));
}

void QLShape::scaleWRT(QLShape*, double factorX, double factorY)
{
    _scaleX = static_cast<float>(_scaleX * factorX);
    _scaleY = static_cast<float>(_scaleY * factorY);
}

// Rewrites translation and roll as though the shape stood directly in the world, while _parent
// stays set. With an unrotated, unscaled parent at x 10 inside a root at 100, an x of 5 becomes 15
// and then 115.
void QLShape::transformToWorldCoordinates()
{
    if (!_parent)
        return;
    QLUndoRegistrationDisabled undoDisabled;
    for (const QLShape* ancestor = _parent; ancestor; ancestor = ancestor->_parent) {
        translateToPoint(ancestor->transform()->transformPoint(NSMakePoint(_translationX, _translationY)));
        _roll += ancestor->_roll;
    }
}

void QLShape::transformFromWorldCoordinates()
{
    if (!_parent)
        return;
    QLUndoRegistrationDisabled undoDisabled;
    Ref<NSMutableArray> ancestors = parents();
    // Goes from the root inward, the reverse of the way out: 115 becomes 15 and then 5. The
    // ancestors must not have moved in between, or the shape ends up elsewhere.
    for (NSUInteger index = ancestors->count(); index > 0; --index) {
        const QLShape& ancestor = shapeAt(*ancestors, index - 1);
        translateToPoint(ancestor.inverseTransform()->transformPoint(NSMakePoint(_translationX, _translationY)));
        _roll -= ancestor._roll;
    }
}

// ---------------------------------------------------------------------------------------------
// QLShape(Transforms)

NSPoint QLShape::convertPointToShape(NSPoint point, QLShape* shape)
{
    return transformToShape(shape)->transformPoint(point);
}

NSPoint QLShape::convertPointFromShape(NSPoint point, QLShape* shape)
{
    return transformFromShape(shape)->transformPoint(point);
}

NSSize QLShape::convertVectorToShape(NSSize vector, QLShape* shape)
{
    return sizeOfPoint(transformToShape(shape)->transformVector(NSMakePoint(vector.width, vector.height)));
}

NSSize QLShape::convertVectorFromShape(NSSize vector, QLShape* shape)
{
    return sizeOfPoint(transformFromShape(shape)->transformVector(NSMakePoint(vector.width, vector.height)));
}

NSSize QLShape::convertSizeToShape(NSSize size, QLShape* shape)
{
    return transformToShape(shape)->transformSize(size);
}

NSSize QLShape::convertSizeFromShape(NSSize size, QLShape* shape)
{
    return transformFromShape(shape)->transformSize(size);
}

NSRect QLShape::convertRectToShape(NSRect rect, QLShape* shape)
{
    return transformToShape(shape)->transformRect(rect);
}

NSRect QLShape::convertRectFromShape(NSRect rect, QLShape* shape)
{
    return transformFromShape(shape)->transformRect(rect);
}

// ---------------------------------------------------------------------------------------------
// QLShape(Handles)

int QLShape::handleCount() const
{
    // Indices 0 to 3 are the corners and 4 to 7 the edges; the position switch and the table of
    // opposites must agree with this count.
    return 8;
}

NSPoint QLShape::centerPointForHandleAtIndexIsSuperSelected(int index, bool superSelected) const
{
    NSRect rect = superSelected ? superSelectedBounds() : bounds();
    float centerX = NSMidX(rect);
    float centerY = NSMidY(rect);
    // Handles follow the signs of width and height, so a flipped shape swaps its sides.
    float width = _width < 0 ? -rect.size.width : rect.size.width;
    float height = _height < 0 ? -rect.size.height : rect.size.height;
    if (superSelected) {
        width += _width < 0 ? -6 : 6;
        height += _height < 0 ? -6 : 6;
    }
    // For width -20 around centre 0, minX is 10 and maxX is -10, so handle 0 sits on the right.
    float minX = centerX - width / 2;
    float maxX = centerX + width / 2;
    float minY = centerY - height / 2;
    float maxY = centerY + height / 2;
    switch (index) {
    case 0:
        return NSMakePoint(minX, minY);
    case 1:
        return NSMakePoint(maxX, minY);
    case 2:
        return NSMakePoint(minX, maxY);
    case 3:
        return NSMakePoint(maxX, maxY);
    case 4:
        return NSMakePoint(minX, centerY);
    case 5:
        return NSMakePoint(maxX, centerY);
    case 6:
        return NSMakePoint(centerX, minY);
    case 7:
        return NSMakePoint(centerX, maxY);
    default:
        return NSZeroPoint;
    }
}

NSRect QLShape::handleRectForHandleAtIndexIsSuperSelected(int index, bool superSelected)
{
    NSPoint center = convertPointToShape(centerPointForHandleAtIndexIsSuperSelected(index, superSelected), nullptr);
    // The square has a fixed size in world coordinates. A centre at (10.7, 4.2) is cut to (10, 4)
    // and gives 6 by 6 from (7, 1), or 4 by 4 from (8, 2) when super-selected.
    NSRect rect = NSMakeRect(std::trunc(center.x) - 3, std::trunc(center.y) - 3, 6, 6);
    return superSelected ? NSInsetRect(rect, 1, 1) : rect;
}

int QLShape::indexOfHandleAtPointIsSuperSelected(NSPoint point, bool superSelected)
{
    int count = handleCount();
    for (int index = 0; index < count; ++index) {
        if (NSPointInRect(point, handleRectForHandleAtIndexIsSuperSelected(index, superSelected)))
            return index;
    }
    return noHandle;
}

int QLShape::opposingHandleIndexForHandleAtIndex(int index)
{
    static constexpr int opposites[] = {3, 2, 1, 0, 5, 4, 7, 6};
    if (index < 0 || index > 7)
        return noHandle;
    return opposites[index];
}

void QLShape::moveHandleAtIndexToPoint(int index, NSPoint point)
{
    NSPoint opposite = centerPointForHandleAtIndexIsSuperSelected(opposingHandleIndexForHandleAtIndex(index), false);
    NSPoint moved = convertPointFromShape(point, _parent);
    // An edge handle moves along one axis only.
    switch (index) {
    case 4:
        // The cross axis gets its full signed extent, so handles 4 and 6 compute like corner 0 and
        // handles 5 and 7 like corner 3. Size and position across the drag come out unchanged.
        opposite.y = _locationY + _height / 2;
        moved.y = _locationY - _height / 2;
        break;
    case 5:
        opposite.y = _locationY - _height / 2;
        moved.y = _locationY + _height / 2;
        break;
    case 6:
        opposite.x = _locationX + _width / 2;
        moved.x = _locationX - _width / 2;
        break;
    case 7:
        opposite.x = _locationX - _width / 2;
        moved.x = _locationX + _width / 2;
        break;
    default:
        break;
    }
    float dx = moved.x - opposite.x;
    float dy = moved.y - opposite.y;
    // With an untransformed 20 by 10 shape centred on (0, 0), dragging handle 3 to (20, 15) keeps
    // (-10, -5) fixed: dx is 30, dy is 20 and the centre moves by (5, 5).
    NSPoint center = NSMakePoint(std::min(moved.x, opposite.x) + std::fabs(dx) / 2 - _locationX,
                                 std::min(moved.y, opposite.y) + std::fabs(dy) / 2 - _locationY);
    center = convertPointToShape(center, _parent);
    // Handles on the minimum side grow against the axis, so the sign is turned to give an
    // unflipped shape a positive size. Dragging past the opposite side makes the size negative,
    // which flips the shape.
    if (index == 0 || index == 4 || index == 6) {
        dx = -dx;
        dy = -dy;
    } else if (index == 1) {
        dy = -dy;
    } else if (index == 2) {
        dx = -dx;
    }
    {
        // The four setters pass through half-finished states, so they run unmarked and one
        // notification follows once the shape is complete.
        BoundsChangedNotificationDisabled boundsDisabled;
        setTranslationX(center.x);
        setTranslationY(center.y);
        setWidthDeep(dx);
        setHeightDeep(dy);
    }
    postBoundsChangedNotification();
}

// ---------------------------------------------------------------------------------------------
// QLShape(Hit)

bool QLShape::isHitByPoint(NSPoint point) const
{
    NSRect rect = bounds();
    // Lines and points have empty bounds: a unit of extent keeps them hittable.
    if (NSIsEmptyRect(rect)) {
        // A line of 50 by 0 is tested as 50 by 1. A shape of 50 by 0.5 is not empty and keeps its
        // height.
        if (rect.size.width <= 1)
            rect.size.width = 1;
        if (rect.size.height <= 1)
            rect.size.height = 1;
    }
    return NSPointInRect(point, rect);
}

bool QLShape::isHitByRect(NSRect rect) const
{
    // NSIntersectsRect reports no overlap for an empty rectangle, so it would miss lines and
    // points.
    return QLIntersectsRectEvenIfEmpty(rect, bounds());
}

Ref<QLShape> QLShape::childHitByPoint(NSPoint point)
{
    // Where children overlap, the later one wins. The point is brought into the child's own
    // coordinates, so a rotated or scaled child can be tested against its plain bounds.
    for (NSUInteger index = _children->count(); index > 0; --index) {
        QLShape& child = childAtIndex(index - 1);
        if (child.isHitByPoint(convertPointToShape(point, &child)))
            return Ref<QLShape>(&child);
    }
    return nullptr;
}

Ref<NSMutableArray> QLShape::childrenHitByRect(NSRect rect)
{
    Ref<NSMutableArray> hit = NSMutableArray::array();
    for (const Ref<NSObject>& child : *_children) {
        auto& shape = static_cast<QLShape&>(*child);
        if (shape.isHitByRect(convertRectToShape(rect, &shape)))
            hit->addObject(child);
    }
    return hit;
}

// ---------------------------------------------------------------------------------------------
// QLShape(SizeDeep)

void QLShape::setSizeDeep(NSSize size)
{
    setWidthDeep(size.width);
    setHeightDeep(size.height);
}

void QLShape::setWidthDeep(float width)
{
    // True applies the lower limit to the shape the caller names. The calls made for its children
    // pass false, so those may shrink further.
    setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(width, true);
}

void QLShape::setHeightDeep(float height)
{
    setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(height, true);
}

void QLShape::setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(float width, bool constrain)
{
    setSizeDeepOnAxis(Axis::Horizontal, width, constrain);
}

void QLShape::setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(float height, bool constrain)
{
    setSizeDeepOnAxis(Axis::Vertical, height, constrain);
}

void QLShape::setSizeDeepOnAxis(Axis axis, float value, bool constrain)
{
    const bool horizontal = axis == Axis::Horizontal;
    const bool sizesToFitChildren = _sizesToFitChildren;
    // Taken before the size changes, because the children's margins are measured against the old
    // edges.
    const NSRect oldBounds = bounds();
    const float oldSize = horizontal ? _width : _height;
    auto setSize = [&](float size) { horizontal ? setWidth(size) : setHeight(size); };
    if (_children->count() == 0) {
        setSize(value);
        return;
    }
    // A container of zero extent could never grow its children back.
    if (constrain && std::fabs(value) < 0.1f)
        value = std::signbit(value) ? -0.1f : 0.1f;
    setSize(value);
    const float newSize = horizontal ? _width : _height;
    const NSRect newBounds = bounds();
    const float oldMin = horizontal ? NSMinX(oldBounds) : NSMinY(oldBounds);
    const float oldMax = horizontal ? NSMaxX(oldBounds) : NSMaxY(oldBounds);
    const float newMin = horizontal ? NSMinX(newBounds) : NSMinY(newBounds);

    // Sizing to the children during the loop would change the very size being distributed. The
    // saved value is put back at the end.
    _sizesToFitChildren = false;
    // The children array is replaced, never mutated, so this one stays valid while children change.
    Ref<NSArray> children = _children;
    for (const Ref<NSObject>& object : *children) {
        auto& child = static_cast<QLShape&>(*object);
        NSSize extent = child.convertSizeToShape(child.size(), this);
        NSRect frame = child.boundsInParentCoords();
        const bool lowStretches = horizontal ? child._leftMarginStretches : child._bottomMarginStretches;
        const bool highStretches = horizontal ? child._rightMarginStretches : child._topMarginStretches;
        const bool sizeStretches = horizontal ? child._widthStretches : child._heightStretches;
        float size = horizontal ? extent.width : extent.height;
        // Say the receiver spans -50 to 50 and the child -30 to -10: low is 20, size 20 and high
        // 60.
        float low = (horizontal ? NSMinX(frame) : NSMinY(frame)) - oldMin;
        float high = oldMax - (horizontal ? NSMaxX(frame) : NSMaxY(frame));
        // A margin of zero that stretches must still be able to start growing.
        if (lowStretches && std::fabs(low) < 0.00001f)
            low = 0.001f;
        if (highStretches && std::fabs(high) < 0.00001f)
            high = 0.001f;
        float stretching = (lowStretches ? low : 0) + (sizeStretches ? size : 0) + (highStretches ? high : 0);
        // Room is what remains for the stretching parts after the rigid ones, shared in proportion
        // to their old lengths. Widened to 200 with just the size stretching, the child gets 200 -
        // 80 = 120. With just the margins stretching, 180 is split 20 to 60, so low becomes 45 and
        // high 135.
        float room = std::fabs(newSize) - (low + size + high - stretching);
        float newChildSize = size;
        float newLow = low;
        // With nothing to stretch, the child keeps its size and its distance from the minimum
        // edge, and the division is skipped.
        if (std::fabs(stretching) > 0.00001f) {
            if (sizeStretches)
                newChildSize = room * size / stretching;
            if (lowStretches)
                newLow = room * low / stretching;
        }
        // The translation is the child's centre when its location is (0, 0), so half the new size
        // is added: -100 + 20 + 60 = -20 when just the size stretches.
        float position = newMin + newLow + newChildSize / 2;
        horizontal ? child.setTranslationX(position) : child.setTranslationY(position);
        if (!sizeStretches)
            continue;
        // The child flips exactly when the receiver's size changes sign.
        const float childSize = horizontal ? child._width : child._height;
        // The distribution above worked with the length of newSize, so the signs are put in here.
        // From 100 to -50, a fully stretching child of 20 gets length 10 and becomes -10. If the
        // receiver was negative before and after, the two turns cancel.
        if (newSize < 0)
            newChildSize = -newChildSize;
        if (oldSize < 0)
            newChildSize = -newChildSize;
        if (childSize < 0)
            newChildSize = -newChildSize;
        // Going through the parent's coordinates picks the right dimension for a rotated child and
        // leads back into this method for the child's own children.
        horizontal ? child.setWidthInParentCoords(newChildSize) : child.setHeightInParentCoords(newChildSize);
    }
    _sizesToFitChildren = sizesToFitChildren;
}

void QLShape::setWidthInParentCoords(float width)
{
    setSizeInParentCoordsOnAxis(Axis::Horizontal, width);
}

void QLShape::setHeightInParentCoords(float height)
{
    setSizeInParentCoordsOnAxis(Axis::Vertical, height);
}

void QLShape::setSizeInParentCoordsOnAxis(Axis axis, float value)
{
    const bool horizontal = axis == Axis::Horizontal;
    // The parent's axis seen in the shape's own coordinates. Its direction chooses the case below,
    // while vector carries the length with the scale taken out: 50 at scale 2 becomes 25.
    NSSize unit = SizeNormalize(convertVectorFromShape(horizontal ? NSMakeSize(1, 0) : NSMakeSize(0, 1), _parent));
    NSSize vector = convertVectorFromShape(horizontal ? NSMakeSize(value, 0) : NSMakeSize(0, value), _parent);
    const float along = horizontal ? unit.width : unit.height;
    const float across = horizontal ? unit.height : unit.width;
    // Near 1 the axes are parallel, as with a roll of 0 or 180, and the same dimension is set.
    if (std::fabs(std::fabs(along) - 1) < 0.00001f) {
        horizontal ? setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(vector.width, false)
                   : setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(vector.height, false);
        return;
    }
    // At a quarter turn the parent's width is the shape's height, so the other dimension is set.
    if (std::fabs(std::fabs(across) - 1) < 0.00001f) {
        horizontal ? setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(vector.height, false)
                   : setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(vector.width, false);
        return;
    }
    // Oblique to the parent: the shape keeps its parent-aligned extent by becoming skewed.
    NSSize a = convertVectorToShape(NSMakeSize(_width, 0), _parent);
    NSSize b = convertVectorToShape(NSMakeSize(0, _height), _parent);
    float factor = horizontal ? std::fabs(value) / (std::fabs(a.width) + std::fabs(b.width))
                              : std::fabs(value) / (std::fabs(a.height) + std::fabs(b.height));
    // Cleared after a and b are measured and before they are converted back: the transform
    // contains the skew, and the new angles are taken in an unskewed frame.
    setSkewX(0);
    setSkewY(0);
    if (horizontal) {
        // Stretching one component also turns the two sides, which is why both dimensions are set
        // below. In the example, width and height become about 15 and the skews about 18.4 degrees
        // in magnitude.
        a.width *= factor;
        b.width *= factor;
    } else {
        a.height *= factor;
        b.height *= factor;
    }
    a = convertVectorFromShape(a, _parent);
    b = convertVectorFromShape(b, _parent);
    setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(a.width, false);
    setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(b.height, false);
    // A degenerate shape gives no usable angle; it then stays unskewed.
    float skewX = static_cast<float>(std::atan(a.height / a.width) * degreesPerRadian);
    float skewY = static_cast<float>(std::atan(b.width / b.height) * degreesPerRadian);
    if (isUsableSkew(skewX))
        setSkewX(skewX);
    if (isUsableSkew(skewY))
        setSkewY(skewY);
}

// Direction 3 hands growth to the parent, which then resizes this shape through its stretch flags.
// Other directions resize it here and decide which edge stays put.
void QLShape::setSizeUsingGrowthFlags(NSSize size)
{
    const float oldWidth = _width;
    const float oldHeight = _height;
    const float desiredWidth = _widthSizesToFit ? size.width : _width;
    const float desiredHeight = _heightSizesToFit ? size.height : _height;
    if (_widthSizeToFitDirection == 3 || _heightSizeToFitDirection == 3) {
        if (!_parent) {
            // A root has no parent to grow: only a dimension that grows by itself changes.
            if (_widthSizeToFitDirection != 3)
                setWidthDeep(desiredWidth);
            if (_heightSizeToFitDirection != 3)
                setHeightDeep(desiredHeight);
        } else {
            NSRect parentBounds = _parent->bounds();
            NSRect frame = boundsInParentCoords();
            // The parent is to grow by as much as this shape, with both margins kept: margins of
            // 30 and 50 and a desired width of 40 ask for 120.
            NSSize requested = NSMakeSize((NSMinX(frame) - NSMinX(parentBounds)) + desiredWidth
                                              + (NSMaxX(parentBounds) - NSMaxX(frame)),
                                          (NSMinY(frame) - NSMinY(parentBounds)) + desiredHeight
                                              + (NSMaxY(parentBounds) - NSMaxY(frame)));
            if (_widthSizeToFitDirection != 3) {
                setWidthDeep(desiredWidth);
                // Asking for its present size leaves the parent unchanged in the dimension already
                // handled here.
                requested.width = _parent->_width;
            }
            if (_heightSizeToFitDirection != 3) {
                setHeightDeep(desiredHeight);
                requested.height = _parent->_height;
            }
            // The parent carries this shape along by its stretch flags: only the size stretches.
            const bool flags[] = {_widthStretches, _heightStretches, _leftMarginStretches,
                                  _rightMarginStretches, _topMarginStretches, _bottomMarginStretches};
            // With rigid margins and a stretching size, the parent's pass gives this shape the
            // desired width: 120 less 80 leaves 40. The flags are put back afterwards in the order
            // they were saved.
            _widthStretches = _heightStretches = true;
            _leftMarginStretches = _rightMarginStretches = _topMarginStretches = _bottomMarginStretches = false;
            Ref<QLShape> parent(_parent);
            // The request climbs on while the parent has direction 3 itself. A parent whose
            // sizes-to-fit flag is off keeps that dimension, and so does this shape.
            parent->setSizeUsingGrowthFlags(requested);
            _widthStretches = flags[0];
            _heightStretches = flags[1];
            _leftMarginStretches = flags[2];
            _rightMarginStretches = flags[3];
            _topMarginStretches = flags[4];
            _bottomMarginStretches = flags[5];
        }
    } else {
        setSizeDeep(NSMakeSize(desiredWidth, desiredHeight));
    }
    // Half the growth moves the centre: from 40 to 60, direction 0 shifts by -10 and keeps the
    // right edge, direction 2 shifts by 10 and keeps the left. The size actually reached is
    // compared, since the deep setters may have limited the request.
    if (_widthSizeToFitDirection == 0)
        setTranslationX(_translationX - (_width - oldWidth) / 2);
    else if (_widthSizeToFitDirection == 2)
        setTranslationX(_translationX + (_width - oldWidth) / 2);
    // Vertically the signs are reversed: direction 0 keeps the lower edge, direction 2 the upper.
    if (_heightSizeToFitDirection == 0)
        setTranslationY(_translationY + (_height - oldHeight) / 2);
    else if (_heightSizeToFitDirection == 2)
        setTranslationY(_translationY - (_height - oldHeight) / 2);
}
