// How C++ argument and result types travel in a Value: the conversions behind methods
// registered by selector and properties read by key.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

#include <string>
#include <type_traits>

namespace ql {

// Reports a Value that does not fit the type asked for; expected names what was wanted, either "an
// object" or a class name.
QL_EXPORT void raiseValueTypeMismatch(const char* expected, const Value& value);

} // namespace ql

// Declared without a body, so a type that has no specialization fails to compile instead of being
// converted by guesswork. The second parameter leaves room for an enable_if condition.
template <class T, class = void>
struct ValueTraits;

// Unboxing accepts any numeric kind: the reader converts to a wide type and the cast narrows it,
// so a double 3.7 unboxed as int goes through 3LL to 3. A kind that is not numeric is not reported
// as a mismatch; a string unboxed as int gives 0.
#define QL_NUMERIC_VALUE_TRAITS(Type, Factory, Reader) \
    template <> \
    struct ValueTraits<Type> { \
        static constexpr Value::Kind kind = Value::Kind::Factory; \
        static Value box(Type value) { return Value::of##Factory(value); } \
        static Type unbox(const Value& value) { return static_cast<Type>(value.Reader()); } \
    };

// Reads through boolValue, because going through an integer would turn 0.5 into false.
QL_NUMERIC_VALUE_TRAITS(bool, Bool, boolValue)
QL_NUMERIC_VALUE_TRAITS(signed char, Char, longLongValue)
QL_NUMERIC_VALUE_TRAITS(unsigned char, UnsignedChar, unsignedLongLongValue)
QL_NUMERIC_VALUE_TRAITS(short, Short, longLongValue)
QL_NUMERIC_VALUE_TRAITS(unsigned short, UnsignedShort, unsignedLongLongValue)
QL_NUMERIC_VALUE_TRAITS(int, Int, longLongValue)
QL_NUMERIC_VALUE_TRAITS(unsigned, Unsigned, unsignedLongLongValue)
QL_NUMERIC_VALUE_TRAITS(long, Long, longLongValue)
QL_NUMERIC_VALUE_TRAITS(unsigned long, UnsignedLong, unsignedLongLongValue)
QL_NUMERIC_VALUE_TRAITS(long long, LongLong, longLongValue)
QL_NUMERIC_VALUE_TRAITS(unsigned long long, UnsignedLongLong, unsignedLongLongValue)
QL_NUMERIC_VALUE_TRAITS(float, Float, doubleValue)
QL_NUMERIC_VALUE_TRAITS(double, Double, doubleValue)

#undef QL_NUMERIC_VALUE_TRAITS

template <>
struct ValueTraits<NSPoint> {
    static constexpr Value::Kind kind = Value::Kind::Point;
    static Value box(NSPoint value) { return Value::ofPoint(value); }
    // A Rect gives its origin here, and any other kind but Point gives NSZeroPoint.
    static NSPoint unbox(const Value& value) { return value.pointValue(); }
};

template <>
struct ValueTraits<NSSize> {
    static constexpr Value::Kind kind = Value::Kind::Size;
    static Value box(NSSize value) { return Value::ofSize(value); }
    static NSSize unbox(const Value& value) { return value.sizeValue(); }
};

template <>
struct ValueTraits<NSRect> {
    static constexpr Value::Kind kind = Value::Kind::Rect;
    static Value box(const NSRect& value) { return Value::ofRect(value); }
    // Only a Rect fits: a Point or a Size gives NSZeroRect, not a rectangle filled in half.
    static NSRect unbox(const Value& value) { return value.rectValue(); }
};

template <>
struct ValueTraits<NSRange> {
    static constexpr Value::Kind kind = Value::Kind::Range;
    static Value box(NSRange value) { return Value::ofRange(value); }
    static NSRange unbox(const Value& value) { return value.rangeValue(); }
};

template <>
struct ValueTraits<SEL> {
    static constexpr Value::Kind kind = Value::Kind::Selector;
    static Value box(SEL value) { return Value::ofSelector(value); }
    static SEL unbox(const Value& value) { return value.selectorValue(); }
};

// A C string argument points into the Value, which outlives the call.
template <>
struct ValueTraits<const char*> {
    static constexpr Value::Kind kind = Value::Kind::CString;
    // A std::string cannot be built from a null pointer, so null is boxed as "" and comes back as
    // "", not as null.
    static Value box(const char* value) { return Value::ofCString(value ? value : ""); }
    static const char* unbox(const Value& value) { return value.cStringValue().c_str(); }
};

template <>
struct ValueTraits<std::string> {
    static constexpr Value::Kind kind = Value::Kind::CString;
    static Value box(const std::string& value) { return Value::ofCString(value); }
    // Returns a copy, which stays good after the Value is gone.
    static std::string unbox(const Value& value) { return value.cStringValue(); }
};

// The unboxing shared by Ref<T> and T*, so both accept the same arguments: nil, a T or an object
// of a subclass of T.
template <class T>
struct ObjectValueTraits {
    static constexpr Value::Kind kind = Value::Kind::Object;
    // An argument of another class is refused rather than reinterpreted.
    static T* unboxPointer(const Value& value)
    {
        // A number or string is not boxed to make it fit; the Value must already hold an object.
        if (value.kind() != Value::Kind::Object)
            ql::raiseValueTypeMismatch("an object", value);
        NSObject* object = value.objectValue().get();
        // Nil fits every class. It has to leave before the cast, which also gives null for a wrong
        // class, or nil would be reported as a mismatch.
        if (!object)
            return nullptr;
        auto* typed = dynamic_cast<T*>(object);
        if (!typed)
            ql::raiseValueTypeMismatch(T::staticClass()->name().c_str(), value);
        return typed;
    }
};

template <class T>
struct ValueTraits<Ref<T>> : ObjectValueTraits<T> {
    static Value box(const Ref<T>& value) { return Value::ofObject(value); }
    // The new Ref adds an owner, so the object survives the Value it came from.
    static Ref<T> unbox(const Value& value) { return Ref<T>(ObjectValueTraits<T>::unboxPointer(value)); }
};

// The condition limits this to pointers to NSObject classes; const char* has its own conversion
// above.
template <class T>
struct ValueTraits<T*, std::enable_if_t<std::is_base_of_v<NSObject, T>>> : ObjectValueTraits<T> {
    // T may be const, but the Ref in a Value holds a plain NSObject, so the const is taken off for
    // the trip.
    static Value box(T* value) { return Value::ofObject(Ref<NSObject>(const_cast<std::remove_const_t<T>*>(value))); }
    // Adds no owner: the pointer is good only while the Value or someone else keeps the object.
    static T* unbox(const Value& value) { return ObjectValueTraits<T>::unboxPointer(value); }
};

// Drops the reference and outer const, so a parameter of type const std::string& finds the traits
// of std::string.
template <class T>
using ValueTraitsOf = ValueTraits<std::remove_cvref_t<T>>;
