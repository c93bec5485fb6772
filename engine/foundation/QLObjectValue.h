// QLObjectValue: a value that holds one object (ql::valueWithObject).
#pragma once

#include "platform/foundation/NSValue.h"

class QLObjectValue : public NSValue {
    QL_OBJECT(QLObjectValue, NSValue)
protected:
    explicit QLObjectValue(Ref<NSObject> object);
    QLObjectValue(const QLObjectValue&) = default;

public:
    ~QLObjectValue() override;

    const char* objCType() const override { return "@"; }
    const Ref<NSObject>& objectValue() const { return _object; }

    // Equal when the other holds an equal object.
    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    Ref<NSString> description() const override;

private:
    Ref<NSObject> _object;
};
