// Value: one argument or result of a message sent by name, tagged with its Objective-C type
// code ("c" BOOL, "i" int, "f" float, "d" double, "@" object, ...), which the archive reuses.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/SEL.h"

#include <cstdint>
#include <string>

class NSObject;

class QL_EXPORT Value {
public:
    enum class Kind {
        Void,
        Bool,
        Char,
        UnsignedChar,
        Short,
        UnsignedShort,
        Int,
        Unsigned,
        Long,
        UnsignedLong,
        LongLong,
        UnsignedLongLong,
        Float,
        Double,
        CString,
        Object,
        Selector,
        Point,
        Size,
        Rect,
        Range,
    };

    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    static Value ofBool(bool);
    static Value ofChar(signed char);
    static Value ofUnsignedChar(unsigned char);
    static Value ofShort(short);
    static Value ofUnsignedShort(unsigned short);
    static Value ofInt(int);
    static Value ofUnsigned(unsigned);
    static Value ofLong(long);
    static Value ofUnsignedLong(unsigned long);
    static Value ofLongLong(long long);
    static Value ofUnsignedLongLong(unsigned long long);
    static Value ofFloat(float);
    static Value ofDouble(double);
    static Value ofCString(std::string);
    static Value ofObject(Ref<NSObject>);
    static Value ofSelector(SEL);
    static Value ofPoint(NSPoint);
    static Value ofSize(NSSize);
    static Value ofRect(NSRect);
    static Value ofRange(NSRange);

    Kind kind() const { return _kind; }
    // The Objective-C type code: "c", "i", "f", "d", "@", ":", "*", "{_NSPoint=ff}", ...
    const char* objCType() const;
    static const char* objCTypeForKind(Kind);
    bool isVoid() const { return _kind == Kind::Void; }
    bool isNumeric() const;
    bool isSigned() const;
    bool isFloatingPoint() const { return _kind == Kind::Float || _kind == Kind::Double; }

    // Numeric reads convert between the numeric kinds, as a C cast would; other kinds read 0.
    bool boolValue() const;
    int intValue() const;
    unsigned unsignedValue() const;
    long long longLongValue() const;
    unsigned long long unsignedLongLongValue() const;
    float floatValue() const;
    double doubleValue() const;
    const std::string& cStringValue() const;
    const Ref<NSObject>& objectValue() const;
    SEL selectorValue() const;
    NSPoint pointValue() const;
    NSSize sizeValue() const;
    NSRect rectValue() const;
    NSRange rangeValue() const;

    // The value as an object: objects as they are, numbers as NSNumber, geometry as NSValue,
    // C strings as NSString; nil for void.
    Ref<NSObject> boxedObject() const;

private:
    Kind _kind = Kind::Void;
    union {
        long long _signed;
        unsigned long long _unsigned;
        double _double;
        NSRect _rect;
        NSRange _range;
    };
    Ref<NSObject> _object;
    std::string _string;
    SEL _selector;
};
