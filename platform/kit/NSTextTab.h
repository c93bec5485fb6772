// NSTextTab: one tab stop of a paragraph style: its kind and its location in points.
#pragma once

#include "platform/foundation/NSObject.h"

// The number itself is added into the tab's hash, which tells apart stops of different kinds at
// one location.
enum NSTextTabType : int {
    NSLeftTabStopType = 0,
    NSRightTabStopType = 1,
    NSCenterTabStopType = 2,
    NSDecimalTabStopType = 3,
};

class NSTextTab : public NSObject {
    QL_OBJECT(NSTextTab, NSObject)
public:
    ~NSTextTab() override;

    static Ref<NSTextTab> textTabWithTypeLocation(NSTextTabType type, float location);

    NSTextTabType tabStopType() const { return _tabStopType; }
    float location() const { return _location; }

    bool isEqual(const NSObject* other) const override;
    // Must use no field that isEqual ignores, or equal tabs could hash differently.
    std::size_t hash() const override;
    Ref<NSObject> copyWithZone() const override;

protected:
    NSTextTab(NSTextTabType type, float location);
    NSTextTab(const NSTextTab&) = default;

private:
    // Set by the constructor alone; a setter would break copyWithZone, which returns the same
    // object.
    NSTextTabType _tabStopType;
    float _location;
};
