/*
 * Stacks child shapes vertically and keeps a dictionary from titles to those children. Adding a
 * child and changing the height both end in arrangeChildren, which works out each position afresh
 * from the top edge. The resize-bar methods derive the same geometry from the child heights
 * instead of storing it, so the two calculations must agree. The dictionary is a second index over
 * the child list, and removal, deep copying and archive reading each take care to keep it in step.
 */
#include "engine/model/QLSplitShape.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSArray+Quillora.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"

#include <cmath>

namespace {

const SEL& arrangeChildrenSelector()
{
    // Registration in setUpClass and the undo record in arrangeChildren share this selector, so
    // both use the same name.
    static const SEL selector("arrangeChildren");
    return selector;
}

} // namespace

QLSplitShape::QLSplitShape() : _titleDict(NSMutableDictionary::dictionary())
{
}

QLSplitShape::QLSplitShape(const QLSplitShape& other)
    : QLShape(other)
    , _titleDict(NSMutableDictionary::dictionaryWithDictionary(*other._titleDict))
{
}

QLSplitShape::~QLSplitShape() = default;

void QLSplitShape::setUpClass(Class& record)
{
    record.addMethod(arrangeChildrenSelector().name().c_str(), &QLSplitShape::arrangeChildren);
    record.addMethod("addChild:", &QLSplitShape::addChild);
    record.addMethod("removeChild:", &QLSplitShape::removeChild);
}

Ref<QLShape> QLSplitShape::childWithTitle(const NSString* title) const
{
    if (!title)
        return nullptr;
    return static_ref_cast<QLShape>(_titleDict->objectForKey(title));
}

Ref<NSString> QLSplitShape::titleForChild(const QLShape& child) const
{
    Ref<NSArray> titles = _titleDict->allKeysForObject(&child);
    return titles->count() > 0 ? static_ref_cast<NSString>(titles->objectAtIndex(0)) : nullptr;
}

void QLSplitShape::addChild(Ref<QLShape> child)
{
    addChildWithTitle(std::move(child), nullptr);
}

void QLSplitShape::addChildWithTitle(Ref<QLShape> child, Ref<NSString> title)
{
    // The base class attaches the child first, since arrangeChildren walks children() and would
    // otherwise leave the new one unplaced.
    QLShape::addChild(child);
    child->setWidthDeep(width());
    arrangeChildren();
    if (title)
        _titleDict->setObjectForKey(child, title);
}

void QLSplitShape::removeChild(Ref<QLShape> child)
{
    if (!child)
        return;
    // One child may be registered under several titles, and each must go, or childWithTitle would
    // still return the removed shape. The keys are gathered into their own array, so the
    // dictionary can shrink during the loop.
    Ref<NSArray> titles = _titleDict->allKeysForObject(child.get());
    for (const Ref<NSObject>& title : *titles)
        _titleDict->removeObjectForKey(title.get());
    QLShape::removeChild(std::move(child));
}

void QLSplitShape::arrangeChildren()
{
    // Positions are centres measured from the middle of the shape, with y growing upwards. At
    // height 100 with children 20 and 30 high, top starts at 50, the first child is centred at 40,
    // top drops to 40 - 10 - 16 = 14, and the second is centred at -1. Heights go through fabs, so
    // negative ones stack the same way.
    float top = std::fabs(height()) / 2;
    Ref<NSArray> children = this->children();
    for (const Ref<NSObject>& object : *children) {
        auto& child = static_cast<QLShape&>(*object);
        float halfHeight = std::fabs(child.height()) / 2;
        float y = top - halfHeight;
        child.translateToPoint(NSMakePoint(0, y));
        top = y - halfHeight - resizeBarHeight;
    }
    setNeedsDisplay(true);
    ql::recordUndo(*this, arrangeChildrenSelector(), {});
}

void QLSplitShape::setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(float width, bool)
{
    setWidth(width);
    // Children get the width read back after setWidth, not the argument, so they match whatever
    // the shape really stored.
    ql::makeObjectsPerformSelectorWithFloatValue(*children(), ql::shapeSelectors().setWidthDeep, this->width());
}

void QLSplitShape::setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(float height, bool)
{
    setHeight(height);
    // Child heights stay as they are; only the top edge moved, so the stack is placed again from
    // there.
    arrangeChildren();
}

NSRect QLSplitShape::resizeBarBoundsForChildAtIndex(int index) const
{
    NSRect rect = bounds();
    float stacked = 0;
    for (int position = 0; position <= index && static_cast<NSUInteger>(position) < childCount(); ++position)
        stacked += std::fabs(childAtIndex(static_cast<NSUInteger>(position)).height());
    // Gives the bar's lower edge. With height 100 and children 20 and 30 high, bar 0 starts at 50
    // - 20 - 16 = 14, which is where arrangeChildren puts the top of the second child.
    float y = std::fabs(height()) / 2 - stacked - resizeBarHeight * static_cast<float>(index) - resizeBarHeight;
    return NSMakeRect(NSMinX(rect), y, NSWidth(rect), resizeBarHeight);
}

int QLSplitShape::resizeBarAtPoint(NSPoint point) const
{
    for (NSUInteger index = 0; index < childCount(); ++index) {
        if (NSPointInRect(point, resizeBarBoundsForChildAtIndex(static_cast<int>(index))))
            return static_cast<int>(index);
    }
    return noHandle;
}

Ref<NSObject> QLSplitShape::copyDeepWithZone() const
{
    Ref<QLSplitShape> copy = static_ref_cast<QLSplitShape>(QLShape::copyDeepWithZone());
    copy->_titleDict = NSMutableDictionary::dictionary();
    const NSArray& originals = *children();
    for (const NSDictionary::Entry& entry : *_titleDict) {
        // Original and copied children are matched by position, so this relies on the base copy
        // keeping the child order. A title whose shape is not among the children is dropped.
        NSUInteger index = originals.indexOfObjectIdenticalTo(entry.second.get());
        if (index != NSNotFound)
            copy->_titleDict->setObjectForKey(copy->children()->objectAtIndex(index), entry.first);
    }
    return copy;
}

void QLSplitShape::writeToArchiver(QLArchiver& archiver)
{
    QLShape::writeToArchiver(archiver);
    archiver.writeObjectWithName(_titleDict.get(), "TitleDict");
}

void QLSplitShape::initWithArchiver(QLArchiver& archiver)
{
    // The base class restores the children first, because the titles below are checked against
    // them.
    QLShape::initWithArchiver(archiver);
    Ref<NSMutableDictionary> titles = NSMutableDictionary::dictionary();
    if (auto stored = archiver.readObjectWithName<NSDictionary>("TitleDict")) {
        // Only titles naming one of the children are kept: the rows are found by title.
        for (const NSDictionary::Entry& entry : *stored) {
            if (dynamic_cast<NSString*>(entry.first.get()) && children()->indexOfObjectIdenticalTo(entry.second.get()) != NSNotFound)
                titles->setObjectForKey(entry.second, entry.first);
        }
    }
    _titleDict = titles;
}
