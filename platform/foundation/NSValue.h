// NSValue: a boxed point, size, rectangle, range or other typed value.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/Value.h"

class QL_EXPORT NSValue : public NSObject {
    QL_OBJECT(NSValue, NSObject)
public:
    ~NSValue() override;

    static Ref<NSValue> valueWithPoint(NSPoint point);
    static Ref<NSValue> valueWithSize(NSSize size);
    static Ref<NSValue> valueWithRect(NSRect rect);
    static Ref<NSValue> valueWithRange(NSRange range);

    // The type code of the boxed value ("{_NSRect={_NSPoint=ff}{_NSSize=ff}}", "i", ...).
    virtual const char* objCType() const;
    const Value& value() const { return _value; }
    NSPoint pointValue() const { return _value.pointValue(); }
    NSSize sizeValue() const { return _value.sizeValue(); }
    NSRect rectValue() const { return _value.rectValue(); }
    NSRange rangeValue() const { return _value.rangeValue(); }

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    Ref<NSString> description() const override;
    // Values are immutable: a copy is the value itself.
    Ref<NSObject> copyWithZone() const override;

protected:
    explicit NSValue(Value&& value);
    NSValue() = default;
    NSValue(const NSValue& other) = default;

    Value _value;
};
