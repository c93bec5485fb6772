// NSPiggyBackString: a substring that shows a range of a base string's characters without
// copying them; key chains cut their segments this way.
#pragma once

#include "platform/foundation/NSString.h"

class NSPiggyBackString : public NSString {
    QL_OBJECT(NSPiggyBackString, NSString)
protected:
    NSPiggyBackString(Ref<NSString> base, NSRange range);
    NSPiggyBackString(const NSPiggyBackString&) = default;

public:
    ~NSPiggyBackString() override;

    void setBaseStringAndRange(Ref<NSString> base, NSRange range);
    // The base may have become shorter since: the range is cut to what is left of it.
    void fixRange() const;
    const NSRange& range() const { return _range; }

    std::u16string_view characters() const override;
    // Substrings are values: a copy owns its characters.
    Ref<NSObject> copyWithZone() const override;

private:
    void clampRange(NSUInteger baseLength) const;

    Ref<NSString> _string;
    mutable NSRange _range;
};
