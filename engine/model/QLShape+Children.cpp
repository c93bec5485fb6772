// QLShape(Children): the tree: the children array, ancestors, and paths between shapes.
#include "engine/model/QLShape.h"

#include "engine/foundation/NSArray+Quillora.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSException.h"

#include <cmath>

QLShape& QLShape::childAtIndex(NSUInteger index) const
{
    return shapes()[index];
}

Ref<NSMutableArray> QLShape::parents() const
{
    // Ordered from the direct parent up to the root; a root gets an empty array.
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
    // Null means no children. Unlike adding or removing one child, this method records no undo
    // step and posts no bounds notification, which the archiving code of QLRptShape relies on to
    // set children aside quietly.
    if (!children)
        children = ql::sharedInstance<NSArray>();
    // A walk up the class records: cheaper than a dynamic_cast across QLShape's two bases.
    for (const Ref<NSObject>& child : *children)
        checkCanAdopt(child && child->isKindOfClass(QLShape::staticClass()) ? static_cast<QLShape*>(child.get()) : nullptr);
    // Old children first lose this parent, then the new ones take it: children dropped from the
    // tree keep none, in one pass each (a search per child would make adding rows quadratic).
    Ref<NSArray> old = _children.snapshot();
    // Every new child was checked above, so a refused one leaves the tree unchanged.
    _children.setArray(*children);
    for (QLShape& shape : shapesIn(*old)) {
        // A former child that now names another parent is left alone.
        if (shape._parent == this)
            shape._parent = nullptr;
    }
    // Children present in both arrays lost their parent in the loop above and get it back here.
    for (QLShape& child : shapes())
        child._parent = this;
}

void QLShape::checkCanAdopt(const QLShape* shape) const
{
    if (!shape)
        NSException::raise(NSInvalidArgumentException, "QLShape: the children of a shape must be shapes");
    // True when the shape is this one or lies above it; adopting it would close a loop, and the
    // walks up the parents would not end.
    if (isAncestor(shape))
        NSException::raise(NSInvalidArgumentException, "QLShape: a shape cannot be a child of itself or of its descendants");
}

void QLShape::addChild(Ref<QLShape> child)
{
    insertChildAtIndex(std::move(child), static_cast<int>(_children.count()));
}

void QLShape::insertChildAtIndex(Ref<QLShape> child, int index)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || static_cast<NSUInteger>(index) > _children.count())
        NSException::raiseFormat(NSRangeException, "QLShape: child index %d beyond bounds (%d children)", index,
                                 static_cast<int>(_children.count()));
    checkCanAdopt(child.get());
    // The observer is told after the checks and before the change, so it still sees the old tree.
    if (ql::shapeObserver)
        ql::shapeObserver->shapeWillInsertChild(*this, *child);
    setNeedsDisplay(true);
    _children.insertObject(child, static_cast<NSUInteger>(index));
    child->_parent = this;
    if (_sizesToFitChildren)
        child->setEverythingStretches();
    {
        // Keeps undo registration off while the notification is handled, so the insertion is
        // undone by the single removeChild step recorded below.
        QLUndoRegistrationDisabled undoDisabled;
        child->postBoundsChangedNotification();
    }
    recordUndo(ql::shapeSelectors().removeChild, Value::ofObject(child));
}

void QLShape::addChildBelowLastChild(Ref<QLShape> child)
{
    // Has to be fetched before adding, since afterwards the last child would be the new one.
    Ref<NSObject> last = _children.objects().lastObject();
    addChild(child);
    float childHalfHeight = std::fabs(child->_height) / 2;
    if (!last) {
        // The first child is placed against the top edge, with y growing upwards: in a parent 100
        // high, a child 20 high goes to 50 - 10 = 40.
        child->setTranslationY(std::fabs(_height) / 2 - childHalfHeight);
        return;
    }
    const auto& lastShape = static_cast<const QLShape&>(*last);
    // Puts the new top edge on the previous bottom edge. After that child at 40, one 30 high goes
    // to 40 - 10 - 15 = 15.
    child->setTranslationY(lastShape._translationY - std::fabs(lastShape._height) / 2 - childHalfHeight);
}

void QLShape::removeChild(Ref<QLShape> child)
{
    // Clearing the parent of a shape that is not a child would cut it from its real parent.
    if (!child || _children.objects().indexOfObjectIdenticalTo(child.get()) == NSNotFound)
        return;
    setNeedsDisplay(true);
    _children.removeObjectIdenticalTo(child.get());
    // Cleared before the notification goes out, so its handlers find the child already detached.
    child->_parent = nullptr;
    {
        QLUndoRegistrationDisabled undoDisabled;
        child->postBoundsChangedNotification();
    }
    recordUndo(ql::shapeSelectors().addChild, Value::ofObject(child));
}

void QLShape::removeChildAtIndex(int index)
{
    // Tested before the cast, which would turn -1 into a huge unsigned index.
    if (index < 0)
        NSException::raiseFormat(NSRangeException, "QLShape: child index %d beyond bounds", index);
    removeChild(Ref<QLShape>(&childAtIndex(static_cast<NSUInteger>(index))));
}

void QLShape::removeLastChild()
{
    if (_children.count() == 0)
        return;
    removeChild(Ref<QLShape>(&childAtIndex(_children.count() - 1)));
}

void QLShape::removeChildren()
{
    // Each child leaves through removeChild and so gets its own undo step and notification; the
    // array shrinks on each pass, which is why index 0 is used again.
    while (_children.count() > 0)
        removeChild(Ref<QLShape>(&childAtIndex(0)));
}

Ref<QLShape> QLShape::childWithName(const NSString& name) const
{
    // Direct children are compared first, and only then is each subtree searched in order, so a
    // near match wins over a deeper one. The receiver's own name is not considered.
    for (QLShape& shape : shapes()) {
        if (shape._name && shape._name->isEqualToString(&name))
            return Ref<QLShape>(&shape);
    }
    for (const QLShape& child : shapes()) {
        if (Ref<QLShape> found = child.childWithName(name))
            return found;
    }
    return nullptr;
}

bool QLShape::isDescendant(const QLShape* shape) const
{
    // Walks up from the given shape, so a shape counts as its own descendant and null gives false.
    for (const QLShape* ancestor = shape; ancestor; ancestor = ancestor->_parent) {
        if (ancestor == this)
            return true;
    }
    return false;
}

bool QLShape::isAncestor(const QLShape* shape) const
{
    // Null counts as lying above any shape, so callers for whom null is an error, such as
    // checkCanAdopt, test for it first.
    if (!shape)
        return true;
    return shape->isDescendant(this);
}

QLShape* QLShape::commonAncestorToShape(QLShape* shape)
{
    if (isDescendant(shape))
        return this;
    // Climbs from the other shape, so the first ancestor that also contains this one is the
    // nearest. Shapes in separate trees give null.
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
    // Both ends are included. If the ancestor is null or not above this shape, the walk stops at
    // the root.
    for (QLShape* shape = this; shape != ancestor && shape->_parent; shape = shape->_parent)
        shapes->addObject(Ref<NSObject>(shape->_parent));
    return shapes;
}

Ref<NSMutableArray> QLShape::shapeArrayToDescendant(QLShape* descendant)
{
    if (!descendant)
        return nullptr;
    // Only parent links lead straight between two levels, so the path is collected upwards and
    // then reversed.
    Ref<NSMutableArray> shapes = descendant->shapeArrayToAncestor(this);
    ql::reverse(*shapes);
    return shapes;
}

Ref<NSMutableArray> QLShape::shapeArrayToShape(QLShape* shape)
{
    // A null target stands for the root of this shape's tree.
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
    // Starts at 1 because the common ancestor already ends the upward part. For siblings B and C
    // under A, {B, A} and {A, C} join to {B, A, C}.
    for (NSUInteger index = 1; index < down->count(); ++index)
        shapes->addObject(down->objectAtIndex(index));
    return shapes;
}

Ref<NSMutableArray> QLShape::shapeArrayFromShape(QLShape* shape)
{
    Ref<NSMutableArray> shapes = shapeArrayToShape(shape);
    // Null, for shapes with no common ancestor, is passed on as it is.
    if (shapes)
        ql::reverse(*shapes);
    return shapes;
}

bool QLShape::acceptsChildren() const
{
    // Compares the exact class, so a plain QLShape answers true here and an instance of a subclass
    // false.
    return isMemberOfClass(staticClass());
}
