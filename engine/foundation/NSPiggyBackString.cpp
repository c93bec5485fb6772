#include "engine/foundation/NSPiggyBackString.h"

NSPiggyBackString::NSPiggyBackString(Ref<NSString> base, NSRange range)
    : _string(std::move(base))
    , _range(range)
{
}

NSPiggyBackString::~NSPiggyBackString() = default;

void NSPiggyBackString::setBaseStringAndRange(Ref<NSString> base, NSRange range)
{
    _string = std::move(base);
    _range = range;
}

void NSPiggyBackString::fixRange() const
{
    NSUInteger baseLength = _string ? _string->length() : 0;
    if (_range.location >= baseLength) {
        _range = NSMakeRange(baseLength, 0);
        return;
    }
    if (_range.length > baseLength - _range.location)
        _range.length = baseLength - _range.location;
}

std::u16string_view NSPiggyBackString::characters() const
{
    fixRange();
    if (!_string)
        return {};
    return _string->characters().substr(_range.location, _range.length);
}

Ref<NSObject> NSPiggyBackString::copyWithZone() const
{
    return NSString::stringWithCharacters(characters());
}
