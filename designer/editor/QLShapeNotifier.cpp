#include "designer/editor/QLShapeNotifier.h"

#include "engine/model/QLShape.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"

namespace {

const Ref<NSString>& shapeNeedsDisplayName()
{
    static const Ref<NSString> name = "ShapeNeedsDisplay"_ns;
    return name;
}

const Ref<NSString>& boundsChangedName()
{
    static const Ref<NSString> name = "BoundsChanged"_ns;
    return name;
}

const Ref<NSString>& shapeKey()
{
    static const Ref<NSString> key = "Shape"_ns;
    return key;
}

void post(const Ref<NSString>& name, QLShape& root, QLShape& shape)
{
    // A shape still being made sets its own attributes: nobody can observe it yet.
    if (!root.isCounted() || !shape.isCounted())
        return;
    NSNotificationCenter::defaultCenter()->postNotificationName(
        name, Ref<QLShape>(&root), NSDictionary::dictionaryWithKeysAndObjects({{shapeKey(), Ref<QLShape>(&shape)}}));
}

} // namespace

const NSString* QLShapeNeedsDisplayNotification()
{
    return shapeNeedsDisplayName().get();
}

const NSString* QLBoundsChangedNotification()
{
    return boundsChangedName().get();
}

const NSString* QLShapeKey()
{
    return shapeKey().get();
}

QLShape* QLChangedShape(const NSNotification& notification)
{
    const Ref<NSDictionary>& userInfo = notification.userInfo();
    return userInfo ? dynamic_cast<QLShape*>(userInfo->objectForKey(QLShapeKey()).get()) : nullptr;
}

void QLShapeNotifier::install()
{
    static QLShapeNotifier notifier;
    ql::shapeObserver = &notifier;
}

void QLShapeNotifier::shapeNeedsDisplay(QLShape& root, QLShape& shape)
{
    post(shapeNeedsDisplayName(), root, shape);
}

void QLShapeNotifier::shapeBoundsChanged(QLShape& root, QLShape& shape)
{
    tellAncestors(shape);
    post(boundsChangedName(), root, shape);
}

// On its way to the root the change passes the shape and each of its ancestors; a kind of shape
// that lays out what it holds (a structured table row) registers its part of the passage.
void QLShapeNotifier::tellAncestors(QLShape& shape)
{
    static const SEL passage("postBoundsChangedNotificationForShape:");
    if (!shape.isCounted())
        return;
    Ref<QLShape> changed(&shape);
    for (Ref<QLShape> ancestor = changed; ancestor; ancestor = Ref<QLShape>(ancestor->parent())) {
        if (ancestor->classObject()->methodForSelector(passage))
            ancestor->performSelector(passage, {Value::ofObject(changed)});
    }
}

void QLShapeNotifier::shapeWillInsertChild(QLShape& parent, QLShape& child)
{
    static const SEL willInsert("willInsertChild:");
    if (!parent.isCounted() || !child.isCounted() || !parent.classObject()->methodForSelector(willInsert))
        return;
    parent.performSelector(willInsert, {Value::ofObject(Ref<QLShape>(&child))});
}
