/*
 * Gives a boxed Value its identity as an object: equality, hash, printed form and copying. The
 * work is done by switching on the kind of the Value, in equalValues for isEqual and in valueHash
 * for hash. These two switches must stay in step, because values that compare equal have to hash
 * alike for dictionary lookups to work. A new kind that needs its own comparison therefore needs a
 * matching hash case.
 */
#include "platform/foundation/NSValue.h"

#include "platform/foundation/NSString.h"

#include <cstring>
#include <functional>

namespace {

// The result depends on the order of mixing, so the ranges {1, 2} and {2, 1} will normally hash
// apart.
std::size_t combineHashes(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Equal floats must hash alike: 0 and -0 are one key.
std::size_t floatHash(float value)
{
    return value == 0 ? 0 : std::hash<float>()(value);
}

// The kinds must match before any accessor is used, so a Float 1 and a Double 1 are unequal.
// Floating values follow ==: 0 equals -0, and a NaN differs even from itself.
bool equalValues(const Value& a, const Value& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Value::Kind::Void: return true;
    case Value::Kind::Float:
    case Value::Kind::Double: return a.doubleValue() == b.doubleValue();
    case Value::Kind::CString: return a.cStringValue() == b.cStringValue();
    case Value::Kind::Object: return ql::isEqualObjects(a.objectValue().get(), b.objectValue().get());
    case Value::Kind::Selector: return a.selectorValue() == b.selectorValue();
    case Value::Kind::Point: return a.pointValue() == b.pointValue();
    case Value::Kind::Size: return a.sizeValue() == b.sizeValue();
    case Value::Kind::Rect: return a.rectValue() == b.rectValue();
    case Value::Kind::Range: return a.rangeValue() == b.rangeValue();
    // Both sides have the same kind here, so they go through the same conversion before being
    // compared.
    default: return a.unsignedLongLongValue() == b.unsignedLongLongValue();
    }
}

std::size_t valueHash(const Value& value)
{
    // Starting from the kind keeps equal numbers of different kinds apart, in line with
    // equalValues.
    auto kindHash = static_cast<std::size_t>(value.kind());
    switch (value.kind()) {
    case Value::Kind::Void: return kindHash;
    case Value::Kind::Float:
    // 0 and -0 are equal in equalValues, so both are given the same hash explicitly.
    case Value::Kind::Double: return combineHashes(kindHash, value.doubleValue() == 0 ? 0 : std::hash<double>()(value.doubleValue()));
    case Value::Kind::CString: return combineHashes(kindHash, std::hash<std::string>()(value.cStringValue()));
    case Value::Kind::Object: return combineHashes(kindHash, value.objectValue() ? value.objectValue()->hash() : 0);
    case Value::Kind::Selector: return combineHashes(kindHash, std::hash<SEL>()(value.selectorValue()));
    case Value::Kind::Point:
    case Value::Kind::Size:
    case Value::Kind::Rect: {
        NSRect rect = value.kind() == Value::Kind::Rect ? value.rectValue()
                                                        : NSRect {value.pointValue(), value.sizeValue()};
        std::size_t seed = kindHash;
        // The four components are chained in a fixed order, each result seeding the next, so
        // swapping width and height normally changes the hash.
        for (float component : {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height})
            seed = combineHashes(seed, floatHash(component));
        return seed;
    }
    case Value::Kind::Range:
        return combineHashes(combineHashes(kindHash, value.rangeValue().location), value.rangeValue().length);
    default: return combineHashes(kindHash, std::hash<unsigned long long>()(value.unsignedLongLongValue()));
    }
}

} // namespace

NSValue::NSValue(Value&& value)
    : _value(std::move(value))
{
}

NSValue::~NSValue() = default;

Ref<NSValue> NSValue::valueWithPoint(NSPoint point)
{
    return make<NSValue>(Value::ofPoint(point));
}

Ref<NSValue> NSValue::valueWithSize(NSSize size)
{
    return make<NSValue>(Value::ofSize(size));
}

Ref<NSValue> NSValue::valueWithRect(NSRect rect)
{
    return make<NSValue>(Value::ofRect(rect));
}

Ref<NSValue> NSValue::valueWithRange(NSRange range)
{
    return make<NSValue>(Value::ofRange(range));
}

const char* NSValue::objCType() const
{
    return _value.objCType();
}

bool NSValue::isEqual(const NSObject* other) const
{
    // The identity test also makes a boxed NaN equal to itself, which equalValues alone would
    // deny.
    if (other == this)
        return true;
    // The cast gives null for a null argument or another class, and the result is then false. The
    // type codes are compared through the virtual objCType, so a subclass that reports another
    // code is unequal even with the same Value.
    auto* value = dynamic_cast<const NSValue*>(other);
    return value && std::strcmp(objCType(), value->objCType()) == 0 && equalValues(_value, value->_value);
}

std::size_t NSValue::hash() const
{
    // The type code is left out of the hash. That is sound because equal objects have equal
    // Values; differing codes can at worst collide.
    return valueHash(_value);
}

Ref<NSString> NSValue::description() const
{
    // A rectangle at 1, 2 of size 3.5 by 4 prints as "NSRect: {{1, 2}, {3.5, 4}}". Kinds without a
    // case show only their type code, as in "<i value>".
    switch (_value.kind()) {
    case Value::Kind::Point:
        return NSString::stringWithFormat("NSPoint: {%g, %g}", pointValue().x, pointValue().y);
    case Value::Kind::Size:
        return NSString::stringWithFormat("NSSize: {%g, %g}", sizeValue().width, sizeValue().height);
    case Value::Kind::Rect:
        return NSString::stringWithFormat("NSRect: {{%g, %g}, {%g, %g}}", rectValue().origin.x, rectValue().origin.y,
                                          rectValue().size.width, rectValue().size.height);
    case Value::Kind::Range:
        return NSString::stringWithFormat("NSRange: {%lu, %lu}", rangeValue().location, rangeValue().length);
    case Value::Kind::Object:
        return NSString::stringWithFormat("<%@>", _value.objectValue());
    default:
        return NSString::stringWithFormat("<%s value>", objCType());
    }
}

Ref<NSObject> NSValue::copyWithZone() const
{
    // Shares this object instead of duplicating it; the const_cast is there because Ref holds a
    // non-const pointer. A subclass whose value can change would have to override this.
    return Ref<NSObject>(const_cast<NSValue*>(this));
}
