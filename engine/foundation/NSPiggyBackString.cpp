#include "engine/foundation/NSPiggyBackString.h"

#include <algorithm>

NSPiggyBackString::NSPiggyBackString(Ref<NSString> base, NSRange range)
{
    setBaseStringAndRange(std::move(base), range);
}

NSPiggyBackString::~NSPiggyBackString() = default;

void NSPiggyBackString::setBaseStringAndRange(Ref<NSString> base, NSRange range)
{
    // A substring of a substring reads its characters straight from the innermost base, so a
    // key chain cut segment by segment costs one step per read, not one per segment.
    if (auto* piece = dynamic_cast<const NSPiggyBackString*>(base.get())) {
        piece->fixRange();
        NSRange outer = piece->_range;
        NSUInteger location = std::min(range.location, outer.length);
        NSUInteger length = std::min(range.length, outer.length - location);
        _string = piece->_string;
        _range = NSMakeRange(outer.location + location, length);
        return;
    }
    _string = std::move(base);
    _range = range;
}

void NSPiggyBackString::fixRange() const
{
    clampRange(_string ? _string->length() : 0);
}

void NSPiggyBackString::clampRange(NSUInteger baseLength) const
{
    if (_range.location >= baseLength) {
        _range = NSMakeRange(baseLength, 0);
        return;
    }
    if (_range.length > baseLength - _range.location)
        _range.length = baseLength - _range.location;
}

std::u16string_view NSPiggyBackString::characters() const
{
    if (!_string)
        return {};
    // One read of the base: it may itself be a substring.
    std::u16string_view base = _string->characters();
    clampRange(base.size());
    return base.substr(_range.location, _range.length);
}

Ref<NSObject> NSPiggyBackString::copyWithZone() const
{
    return NSString::stringWithCharacters(characters());
}
