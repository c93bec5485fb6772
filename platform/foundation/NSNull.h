// NSNull: the one object that stands for nil inside collections.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class QL_EXPORT NSNull : public NSObject {
    QL_OBJECT(NSNull, NSObject)
public:
    static Ref<NSNull> null();
    ~NSNull() override;

    Ref<NSString> description() const override;
    Ref<NSObject> copyWithZone() const override;

private:
    NSNull() = default;
    NSNull(const NSNull&) = default;
};
