// NSNumber: a boxed scalar that remembers its type code (c s i l q C S I L Q f d). Numbers of
// different types compare by value: 1 equals 1.0.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSValue.h"
#include "platform/foundation/ObjectBlocks.h"

#include <cstddef>

#include <string>

class QL_EXPORT NSNumber : public NSValue {
    QL_OBJECT(NSNumber, NSValue)
protected:
    // A value that is not numeric raises NSInvalidArgumentException.
    explicit NSNumber(Value&& value);
    NSNumber(const NSNumber&) = default;

public:
    ~NSNumber() override;
    // A data file makes numbers by the ten thousand: they live in object blocks.
    static void* operator new(std::size_t size) { return ql::allocateObjectBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { ql::releaseObjectBlock(block, size); }
    // Registers "compare:" for sorting by selector.
    static void setUpClass(Class& record);

    static Ref<NSNumber> numberWithBool(bool value);
    static Ref<NSNumber> numberWithChar(signed char value);
    static Ref<NSNumber> numberWithUnsignedChar(unsigned char value);
    static Ref<NSNumber> numberWithShort(short value);
    static Ref<NSNumber> numberWithUnsignedShort(unsigned short value);
    static Ref<NSNumber> numberWithInt(int value);
    static Ref<NSNumber> numberWithUnsignedInt(unsigned value);
    static Ref<NSNumber> numberWithLong(long value);
    static Ref<NSNumber> numberWithUnsignedLong(unsigned long value);
    static Ref<NSNumber> numberWithLongLong(long long value);
    static Ref<NSNumber> numberWithUnsignedLongLong(unsigned long long value);
    static Ref<NSNumber> numberWithFloat(float value);
    static Ref<NSNumber> numberWithDouble(double value);
    // A numeric Value keeps its kind; any other kind gives nil.
    static Ref<NSNumber> numberWithValue(const Value& value);

    bool boolValue() const { return _value.boolValue(); }
    signed char charValue() const { return static_cast<signed char>(_value.longLongValue()); }
    short shortValue() const { return static_cast<short>(_value.longLongValue()); }
    int intValue() const { return _value.intValue(); }
    unsigned unsignedIntValue() const { return _value.unsignedValue(); }
    long longValue() const { return static_cast<long>(_value.longLongValue()); }
    long long longLongValue() const { return _value.longLongValue(); }
    unsigned long long unsignedLongLongValue() const { return _value.unsignedLongLongValue(); }
    float floatValue() const { return _value.floatValue(); }
    double doubleValue() const { return _value.doubleValue(); }

    // Integers in decimal; floats and doubles as "%g" would show them at their own precision
    // ("%0.7g" and "%0.16g"); booleans as 1 or 0.
    Ref<NSString> stringValue() const;
    // The characters of stringValue, without making a string (a report cell takes them in place).
    std::u16string stringValueCharacters() const;
    NSComparisonResult compare(const NSNumber& other) const;
    bool isEqualToNumber(const NSNumber& other) const;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    Ref<NSString> description() const override;
};
