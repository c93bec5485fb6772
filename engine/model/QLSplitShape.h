// QLSplitShape: stacks its children from its top edge downwards, each followed by a 16-unit resize
// bar, keeps them at its own width and finds them by title.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSDictionary.h"

class QL_EXPORT QLSplitShape : public QLShape {
    QL_OBJECT(QLSplitShape, QLShape)
protected:
    QLSplitShape();
    // Copies take their own title dictionary (same titles, same children).
    QLSplitShape(const QLSplitShape& other);

public:
    // The height of the resize bar under every child.
    static constexpr float resizeBarHeight = 16;

    ~QLSplitShape() override;
    static void setUpClass(Class& record);

    Ref<QLShape> childWithTitle(const NSString* title) const;
    // The first title registered for the child; nil when it has none.
    Ref<NSString> titleForChild(const QLShape& child) const;
    const Ref<NSMutableDictionary>& titleDict() const { return _titleDict; }
    void addChild(Ref<QLShape> child) override;
    // The child takes the split shape's width and is stacked; a nil title registers nothing.
    void addChildWithTitle(Ref<QLShape> child, Ref<NSString> title);
    void removeChild(Ref<QLShape> child) override;
    void arrangeChildren();
    void setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(float width, bool constrain) override;
    void setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(float height, bool constrain) override;
    NSRect resizeBarBoundsForChildAtIndex(int index) const;
    // The index of the first child whose bar holds the point; noHandle (INT_MAX) when none does.
    int resizeBarAtPoint(NSPoint point) const;

    // A deep copy registers the copied children under their titles.
    Ref<NSObject> copyDeepWithZone() const override;
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;


private:
    Ref<NSMutableDictionary> _titleDict;
};
