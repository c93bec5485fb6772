// EOJoin: one pair of columns that links a relationship's source rows to its destination rows,
// named by the attributes of the two entities.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class EOJoin : public NSObject {
    QL_OBJECT(EOJoin, NSObject)
public:
    ~EOJoin() override;

    const Ref<NSString>& sourceAttributeName() const { return _sourceAttributeName; }
    const Ref<NSString>& destinationAttributeName() const { return _destinationAttributeName; }

protected:
    EOJoin(Ref<NSString> sourceAttributeName, Ref<NSString> destinationAttributeName);
    EOJoin(const EOJoin&) = default;

private:
    Ref<NSString> _sourceAttributeName;
    Ref<NSString> _destinationAttributeName;
};
