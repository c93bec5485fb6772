/*
 * Holds one tagged value and converts it when it is read. A factory starts from a void Value, sets
 * the kind and fills the store that goes with it: the union for numbers, geometry and ranges, or a
 * member of its own for a string, an object or a selector. The kind alone tells which union member
 * is live, so readers of the union test it first. The narrower numeric readers go through the long
 * long, unsigned long long and double ones, and boxedObject turns any kind into an object or nil.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSValue.h"

Value::Value()
    : _unsigned(0)
{
}

// The union is copied through _rect whatever the kind is, so a member added to the union must not
// be larger than NSRect, or part of it would be lost in copies and moves.
Value::Value(const Value& other)
    : _kind(other._kind)
    , _rect(other._rect)
    , _object(other._object)
    , _string(other._string)
    , _selector(other._selector)
{
}

// The source keeps its kind but loses its object and string: a moved-from Object value still says
// Object and reads nil.
Value::Value(Value&& other) noexcept
    : _kind(other._kind)
    , _rect(other._rect)
    , _object(std::move(other._object))
    , _string(std::move(other._string))
    , _selector(other._selector)
{
}

Value& Value::operator=(const Value& other)
{
    // The copy is made first because copying the string can throw; the target is then still
    // unchanged. It also makes self-assignment harmless.
    Value copy(other);
    *this = std::move(copy);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    _kind = other._kind;
    _rect = other._rect;
    _object = std::move(other._object);
    _string = std::move(other._string);
    _selector = other._selector;
    return *this;
}

Value::~Value() = default;

// The number is widened to long long with its sign, so ofChar(-1) stores -1, and the kind
// remembers the narrow type. A kind made with this macro must also be listed in isSigned, or the
// readers would take it from _unsigned.
#define QL_VALUE_SIGNED(Name, Type, KindName) \
    Value Value::of##Name(Type number) \
    { \
        Value value; \
        value._kind = Kind::KindName; \
        value._signed = number; \
        return value; \
    }
#define QL_VALUE_UNSIGNED(Name, Type, KindName) \
    Value Value::of##Name(Type number) \
    { \
        Value value; \
        value._kind = Kind::KindName; \
        value._unsigned = number; \
        return value; \
    }

QL_VALUE_SIGNED(Bool, bool, Bool)
QL_VALUE_SIGNED(Char, signed char, Char)
QL_VALUE_SIGNED(Short, short, Short)
QL_VALUE_SIGNED(Int, int, Int)
QL_VALUE_SIGNED(Long, long, Long)
QL_VALUE_SIGNED(LongLong, long long, LongLong)
QL_VALUE_UNSIGNED(UnsignedChar, unsigned char, UnsignedChar)
QL_VALUE_UNSIGNED(UnsignedShort, unsigned short, UnsignedShort)
QL_VALUE_UNSIGNED(Unsigned, unsigned, Unsigned)
QL_VALUE_UNSIGNED(UnsignedLong, unsigned long, UnsignedLong)
QL_VALUE_UNSIGNED(UnsignedLongLong, unsigned long long, UnsignedLongLong)

#undef QL_VALUE_SIGNED
#undef QL_VALUE_UNSIGNED

Value Value::ofFloat(float number)
{
    Value value;
    value._kind = Kind::Float;
    // Every float fits a double exactly, so floatValue gives back the same number.
    value._double = number;
    return value;
}

Value Value::ofDouble(double number)
{
    Value value;
    value._kind = Kind::Double;
    value._double = number;
    return value;
}

Value Value::ofCString(std::string string)
{
    Value value;
    value._kind = Kind::CString;
    value._string = std::move(string);
    return value;
}

Value Value::ofObject(Ref<NSObject> object)
{
    Value value;
    value._kind = Kind::Object;
    value._object = std::move(object);
    return value;
}

Value Value::ofSelector(SEL selector)
{
    Value value;
    value._kind = Kind::Selector;
    value._selector = selector;
    return value;
}

Value Value::ofPoint(NSPoint point)
{
    Value value;
    value._kind = Kind::Point;
    // A point lives in the origin of _rect and a size in its size, so pointValue and sizeValue can
    // answer for a whole rectangle with the same read.
    value._rect = NSRect {point, {}};
    return value;
}

Value Value::ofSize(NSSize size)
{
    Value value;
    value._kind = Kind::Size;
    value._rect = NSRect {{}, size};
    return value;
}

Value Value::ofRect(NSRect rect)
{
    Value value;
    value._kind = Kind::Rect;
    value._rect = rect;
    return value;
}

Value Value::ofRange(NSRange range)
{
    Value value;
    value._kind = Kind::Range;
    value._range = range;
    return value;
}

const char* Value::objCTypeForKind(Kind kind)
{
    switch (kind) {
    case Kind::Void: return "v";
    // Bool and Char share the code "c"; only kind() tells them apart.
    case Kind::Bool: return "c";
    case Kind::Char: return "c";
    case Kind::UnsignedChar: return "C";
    case Kind::Short: return "s";
    case Kind::UnsignedShort: return "S";
    case Kind::Int: return "i";
    case Kind::Unsigned: return "I";
    case Kind::Long: return "l";
    case Kind::UnsignedLong: return "L";
    case Kind::LongLong: return "q";
    case Kind::UnsignedLongLong: return "Q";
    case Kind::Float: return "f";
    case Kind::Double: return "d";
    case Kind::CString: return "*";
    case Kind::Object: return "@";
    case Kind::Selector: return ":";
    case Kind::Point: return "{_NSPoint=ff}";
    case Kind::Size: return "{_NSSize=ff}";
    case Kind::Rect: return "{_NSRect={_NSPoint=ff}{_NSSize=ff}}";
    case Kind::Range: return "{_NSRange=II}";
    }
    return "v";
}

const char* Value::objCType() const
{
    return objCTypeForKind(_kind);
}

bool Value::isNumeric() const
{
    // Relies on the order of the enumerators: the numeric kinds run unbroken from Bool to Double.
    // A numeric kind added outside that span would read as 0.
    return _kind >= Kind::Bool && _kind <= Kind::Double;
}

bool Value::isSigned() const
{
    switch (_kind) {
    case Kind::Bool:
    case Kind::Char:
    case Kind::Short:
    case Kind::Int:
    case Kind::Long:
    case Kind::LongLong:
        return true;
    default:
        return false;
    }
}

long long Value::longLongValue() const
{
    // Floating point is tested first because Float and Double are numeric but not signed: further
    // down, their bits would be read as an unsigned integer. The cast drops the fraction, so 2.9
    // gives 2 and -2.9 gives -2.
    if (isFloatingPoint())
        return static_cast<long long>(_double);
    if (isSigned())
        return _signed;
    if (isNumeric())
        return static_cast<long long>(_unsigned);
    return 0;
}

unsigned long long Value::unsignedLongLongValue() const
{
    if (isFloatingPoint())
        return static_cast<unsigned long long>(_double);
    // A negative number wraps around: ofInt(-1) reads as the largest unsigned long long.
    if (isSigned())
        return static_cast<unsigned long long>(_signed);
    if (isNumeric())
        return _unsigned;
    return 0;
}

double Value::doubleValue() const
{
    if (isFloatingPoint())
        return _double;
    if (isSigned())
        return static_cast<double>(_signed);
    if (isNumeric())
        return static_cast<double>(_unsigned);
    return 0;
}

bool Value::boolValue() const
{
    // Tested on the double itself: 0.5 is true here, while longLongValue would cut it to 0. An
    // object is true when it is not nil, and the remaining non-numeric kinds come out false.
    if (isFloatingPoint())
        return _double != 0;
    if (_kind == Kind::Object)
        return _object != nullptr;
    return longLongValue() != 0;
}

int Value::intValue() const
{
    // Keeps the low bits only: with a 32-bit int, 4294967297 reads as 1.
    return static_cast<int>(longLongValue());
}

unsigned Value::unsignedValue() const
{
    return static_cast<unsigned>(unsignedLongLongValue());
}

float Value::floatValue() const
{
    return static_cast<float>(doubleValue());
}

const std::string& Value::cStringValue() const
{
    // Empty for the other kinds, since only ofCString fills it. The reference is good only as long
    // as this Value lives and is not assigned to.
    return _string;
}

const Ref<NSObject>& Value::objectValue() const
{
    return _object;
}

SEL Value::selectorValue() const
{
    return _selector;
}

NSPoint Value::pointValue() const
{
    // The kind must be checked because _rect shares its storage with the numbers; without the
    // check, the bits of an integer would come out as coordinates.
    return (_kind == Kind::Point || _kind == Kind::Rect) ? _rect.origin : NSZeroPoint;
}

NSSize Value::sizeValue() const
{
    return (_kind == Kind::Size || _kind == Kind::Rect) ? _rect.size : NSZeroSize;
}

NSRect Value::rectValue() const
{
    return _kind == Kind::Rect ? _rect : NSZeroRect;
}

NSRange Value::rangeValue() const
{
    return _kind == Kind::Range ? _range : NSRange {};
}

Ref<NSObject> Value::boxedObject() const
{
    switch (_kind) {
    case Kind::Void:
        return nullptr;
    case Kind::Object:
        // The same object with one more owner, not a copy.
        return _object;
    case Kind::CString:
        return NSString::stringWithUTF8String(_string);
    case Kind::Selector:
        return NSString::stringWithUTF8String(_selector.name());
    case Kind::Point:
        return NSValue::valueWithPoint(_rect.origin);
    case Kind::Size:
        return NSValue::valueWithSize(_rect.size);
    case Kind::Rect:
        return NSValue::valueWithRect(_rect);
    case Kind::Range:
        return NSValue::valueWithRange(_range);
    default:
        // Only numeric kinds get here. A new kind that is not a number needs a case of its own
        // above.
        return NSNumber::numberWithValue(*this);
    }
}
