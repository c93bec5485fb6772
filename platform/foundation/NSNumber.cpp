/*
 * Wraps a numeric Value as an object and defines its order, equality, hash and text. The factories
 * tag the value with its C type, and the constructor rejects kinds that are not numeric.
 * Comparison, equality and hashing go by numeric value whatever the type, so an int 1 equals a
 * double 1.0 and both must hash alike. Only stringValue lets the stored kind decide the form of
 * the result. A change to compareValues therefore usually needs a matching one in hashValue.
 */
#include "platform/foundation/NSNumber.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <iterator>
#include <string_view>

namespace {

bool isNegativeInteger(const Value& value)
{
    // The signedness test comes first because a large unsigned value read as long long could look
    // negative.
    return value.isSigned() && value.longLongValue() < 0;
}

// long double holds every 64-bit integer and every double exactly, so mixed comparisons are
// exact. NaN sorts before every number and equals itself, which keeps sorting well-defined.
long double exactValue(const Value& value)
{
    if (value.isFloatingPoint())
        return value.doubleValue();
    if (value.isSigned())
        return static_cast<long double>(value.longLongValue());
    return static_cast<long double>(value.unsignedLongLongValue());
}

NSComparisonResult compareValues(const Value& a, const Value& b)
{
    if (!a.isFloatingPoint() && !b.isFloatingPoint()) {
        // Signs are settled before magnitudes: -1 converted to unsigned would equal
        // 18446744073709551615, the largest unsigned value, instead of sorting below it.
        bool aNegative = isNegativeInteger(a);
        bool bNegative = isNegativeInteger(b);
        if (aNegative != bNegative)
            return aNegative ? NSOrderedAscending : NSOrderedDescending;
        if (aNegative) {
            long long x = a.longLongValue();
            long long y = b.longLongValue();
            return x < y ? NSOrderedAscending : (x > y ? NSOrderedDescending : NSOrderedSame);
        }
        // Neither value is negative here, so unsigned long long holds both, whatever mix of signed
        // and unsigned they are.
        unsigned long long x = a.unsignedLongLongValue();
        unsigned long long y = b.unsignedLongLongValue();
        return x < y ? NSOrderedAscending : (x > y ? NSOrderedDescending : NSOrderedSame);
    }
    long double x = exactValue(a);
    long double y = exactValue(b);
    // NaN needs its own branch: each < and > with it is false, so the last line would call it
    // equal to every number.
    if (std::isnan(x) || std::isnan(y)) {
        if (std::isnan(x) && std::isnan(y))
            return NSOrderedSame;
        return std::isnan(x) ? NSOrderedAscending : NSOrderedDescending;
    }
    return x < y ? NSOrderedAscending : (x > y ? NSOrderedDescending : NSOrderedSame);
}

std::size_t hashSigned(long long value)
{
    return std::hash<long long>()(value);
}

std::size_t hashUnsigned(unsigned long long value)
{
    // An unsigned 5 must hash like a signed 5, so values that fit in long long take the signed
    // route.
    if (value <= static_cast<unsigned long long>(LLONG_MAX))
        return hashSigned(static_cast<long long>(value));
    return std::hash<unsigned long long>()(value);
}

// Numbers that compare equal hash alike: a whole double hashes as the integer it equals.
std::size_t hashValue(const Value& value)
{
    if (!value.isFloatingPoint())
        return value.isSigned() ? hashSigned(value.longLongValue()) : hashUnsigned(value.unsignedLongLongValue());
    double number = value.doubleValue();
    // Since all NaNs compare equal, they share one hash whatever their bits.
    if (std::isnan(number))
        return 0x7ff8000000000000ULL;
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // The bounds come before the casts because converting a double outside the integer's range is
    // undefined; they also exclude the infinities, which pass the trunc test. So 3.0 hashes as the
    // integer 3, 2 to the power 63 takes the unsigned route, and 2.5 falls through to the double
    // hash.
    if (std::trunc(number) == number && number >= -kTwoTo63 && number < 2 * kTwoTo63)
        return number < kTwoTo63 ? hashSigned(static_cast<long long>(number))
                                 : hashUnsigned(static_cast<unsigned long long>(number));
    return std::hash<double>()(number);
}

} // namespace

NSNumber::NSNumber(Value&& value)
    : NSValue(std::move(value))
{
    // Tests _value because the parameter has already been moved into the base class.
    if (!_value.isNumeric())
        NSException::raiseFormat(NSInvalidArgumentException, "*** -[NSNumber initWithValue:]: a value of type %s is not a number",
                                 _value.objCType());
}

NSNumber::~NSNumber() = default;

void NSNumber::setUpClass(Class& record)
{
    // Registers compare: on the class record so that it can be called by selector: it takes one
    // object and returns the order as an int.
    SEL selector("compare:");
    Method method {selector, "i", {"@"}, {}};
    method.invoke = [](NSObject& receiver, std::span<const Value> arguments) {
        // A wrong argument count, a null object and an object of another class all end as a null
        // pointer here and raise below.
        auto* other = arguments.size() == 1 ? dynamic_cast<const NSNumber*>(arguments[0].objectValue().get()) : nullptr;
        if (!other)
            NSException::raise(NSInvalidArgumentException, "*** -[NSNumber compare:]: the argument is not a number");
        return Value::ofInt(static_cast<NSNumber&>(receiver).compare(*other));
    };
    record.addMethod(selector, std::move(method));
}

Ref<NSNumber> NSNumber::numberWithBool(bool value)
{
    return make<NSNumber>(Value::ofBool(value));
}

Ref<NSNumber> NSNumber::numberWithChar(signed char value)
{
    return make<NSNumber>(Value::ofChar(value));
}

Ref<NSNumber> NSNumber::numberWithUnsignedChar(unsigned char value)
{
    return make<NSNumber>(Value::ofUnsignedChar(value));
}

Ref<NSNumber> NSNumber::numberWithShort(short value)
{
    return make<NSNumber>(Value::ofShort(value));
}

Ref<NSNumber> NSNumber::numberWithUnsignedShort(unsigned short value)
{
    return make<NSNumber>(Value::ofUnsignedShort(value));
}

Ref<NSNumber> NSNumber::numberWithInt(int value)
{
    return make<NSNumber>(Value::ofInt(value));
}

Ref<NSNumber> NSNumber::numberWithUnsignedInt(unsigned value)
{
    return make<NSNumber>(Value::ofUnsigned(value));
}

Ref<NSNumber> NSNumber::numberWithLong(long value)
{
    return make<NSNumber>(Value::ofLong(value));
}

Ref<NSNumber> NSNumber::numberWithUnsignedLong(unsigned long value)
{
    return make<NSNumber>(Value::ofUnsignedLong(value));
}

Ref<NSNumber> NSNumber::numberWithLongLong(long long value)
{
    return make<NSNumber>(Value::ofLongLong(value));
}

Ref<NSNumber> NSNumber::numberWithUnsignedLongLong(unsigned long long value)
{
    return make<NSNumber>(Value::ofUnsignedLongLong(value));
}

Ref<NSNumber> NSNumber::numberWithFloat(float value)
{
    // Stored as a float, not widened to double, so that stringValue later picks the shorter
    // precision.
    return make<NSNumber>(Value::ofFloat(value));
}

Ref<NSNumber> NSNumber::numberWithDouble(double value)
{
    return make<NSNumber>(Value::ofDouble(value));
}

Ref<NSNumber> NSNumber::numberWithValue(const Value& value)
{
    // Answers nil for a value that is not numeric, where the constructor would raise.
    if (!value.isNumeric())
        return nullptr;
    return make<NSNumber>(Value(value));
}

Ref<NSString> NSNumber::stringValue() const
{
    switch (_value.kind()) {
    // Seven significant digits hide the noise of widening: 0.1f becomes about 0.100000001 as a
    // double but prints as 0.1.
    case Value::Kind::Float: return NSString::stringWithFormat("%0.7g", _value.doubleValue());
    // Sixteen digits print 0.1 + 0.2 as 0.3, so two doubles that differ slightly can share one
    // text; compare the numbers, not their strings.
    case Value::Kind::Double: return NSString::stringWithFormat("%0.16g", _value.doubleValue());
    default: {
        // Integers are the common case of report data: written without the formatter.
        char digits[24];
        // The longest results, such as -9223372036854775808, take 20 characters, so the buffer of
        // 24 cannot run out and no error check is needed. No terminator is written; written.ptr
        // marks the end.
        std::to_chars_result written = _value.isSigned()
                                           ? std::to_chars(std::begin(digits), std::end(digits), _value.longLongValue())
                                           : std::to_chars(std::begin(digits), std::end(digits), _value.unsignedLongLongValue());
        // Digits are ASCII: widened as they are, with no UTF-8 decoding.
        return make<NSString>(std::u16string(digits, written.ptr));
    }
    }
}

NSComparisonResult NSNumber::compare(const NSNumber& other) const
{
    return compareValues(_value, other._value);
}

bool NSNumber::isEqualToNumber(const NSNumber& other) const
{
    // Equality follows compare, so NaN equals NaN here, unlike with the C++ operator.
    return compare(other) == NSOrderedSame;
}

bool NSNumber::isEqual(const NSObject* other) const
{
    if (other == this)
        return true;
    // The cast gives null for a null pointer as well as for another class, so both answer false.
    auto* number = dynamic_cast<const NSNumber*>(other);
    return number && isEqualToNumber(*number);
}

std::size_t NSNumber::hash() const
{
    // Must stay consistent with isEqual, or equal numbers of different types would be missed in
    // hashed lookups.
    return hashValue(_value);
}

Ref<NSString> NSNumber::description() const
{
    return stringValue();
}
