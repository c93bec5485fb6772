/*
 * Implements paragraph styles as a readable base class and a mutable subclass, with copying that
 * moves between the two. Copying an immutable style returns the same object, while copying a
 * mutable one makes a separate immutable snapshot. Copies share the tab stop array, which works
 * because setTabStops installs a new array instead of editing the old one.
 */
#include "platform/kit/NSParagraphStyle.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSTextTab.h"

#include <functional>

namespace {

constexpr int kDefaultTabCount = 12;
constexpr float kDefaultTabInterval = 28;

// Positions count from 1, so the stops lie at 28, 56 and so on up to 336, with none at 0.
Ref<NSArray> defaultTabStops()
{
    NSArray::Storage tabs;
    for (int index = 1; index <= kDefaultTabCount; ++index)
        tabs.push_back(NSTextTab::textTabWithTypeLocation(NSLeftTabStopType, kDefaultTabInterval * index));
    return make<NSArray>(std::move(tabs));
}

} // namespace

NSParagraphStyle::NSParagraphStyle() : _tabStops(defaultTabStops())
{
}

NSParagraphStyle::NSParagraphStyle(const NSParagraphStyle& other) = default;

NSParagraphStyle::~NSParagraphStyle() = default;

Ref<NSParagraphStyle> NSParagraphStyle::defaultParagraphStyle()
{
    // Shared and immutable; single-threaded by design.
    static Ref<NSParagraphStyle> style = make<NSParagraphStyle>();
    return style;
}

bool NSParagraphStyle::isEqual(const NSObject* other) const
{
    // The cast yields null for a null or unrelated object, which then compares unequal. A mutable
    // and an immutable style with the same values are equal.
    const auto* style = dynamic_cast<const NSParagraphStyle*>(other);
    return style && _lineSpacing == style->_lineSpacing && _paragraphSpacing == style->_paragraphSpacing
        && _headIndent == style->_headIndent && _tailIndent == style->_tailIndent
        && _firstLineHeadIndent == style->_firstLineHeadIndent && _minimumLineHeight == style->_minimumLineHeight
        && _maximumLineHeight == style->_maximumLineHeight && _alignment == style->_alignment
        && _lineBreakMode == style->_lineBreakMode && _tabStops->isEqualToArray(*style->_tabStops);
}

std::size_t NSParagraphStyle::hash() const
{
    // Uses only values that isEqual also compares, so equal styles hash alike; styles that differ
    // only in, say, tail indent collide and are told apart by isEqual. Changing a mutable style
    // can change its hash.
    return std::hash<float>()(_lineSpacing) ^ std::hash<float>()(_headIndent) * 31 ^ (_alignment << 4)
        ^ _tabStops->count();
}

Ref<NSObject> NSParagraphStyle::copyWithZone() const
{
    return Ref<NSObject>(const_cast<NSParagraphStyle*>(this));
}

Ref<NSObject> NSParagraphStyle::mutableCopy() const
{
    return make<NSMutableParagraphStyle>(*this);
}

NSMutableParagraphStyle::NSMutableParagraphStyle() = default;

NSMutableParagraphStyle::NSMutableParagraphStyle(const NSParagraphStyle& other) : NSParagraphStyle(other)
{
}

NSMutableParagraphStyle::~NSMutableParagraphStyle() = default;

Ref<NSMutableParagraphStyle> NSMutableParagraphStyle::paragraphStyle()
{
    return make<NSMutableParagraphStyle>();
}

void NSMutableParagraphStyle::setTabStops(const NSArray* tabStops)
{
    // Only tab stops are kept: the array may come from outside input.
    NSArray::Storage tabs;
    if (tabStops) {
        for (const Ref<NSObject>& tab : *tabStops)
            if (ref_cast<NSTextTab>(tab))
                tabs.push_back(tab);
    }
    // The comparator's static casts rely on the filter above having kept nothing but NSTextTab
    // objects.
    _tabStops = make<NSArray>(std::move(tabs))->sortedArrayUsingFunction([](NSObject* a, NSObject* b) {
        float first = static_cast<NSTextTab*>(a)->location();
        float second = static_cast<NSTextTab*>(b)->location();
        return first < second ? NSOrderedAscending : first > second ? NSOrderedDescending : NSOrderedSame;
    });
}

Ref<NSObject> NSMutableParagraphStyle::copyWithZone() const
{
    // Constructs the base class from this object, so the result has no setters and later edits
    // here do not reach it.
    return make<NSParagraphStyle>(*this);
}
