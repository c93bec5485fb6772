// NSValue(Quillora): values that hold an object.
#include "platform/foundation/NSValue.h"

#include "engine/foundation/QLObjectValue.h"
#include "platform/foundation/NSException.h"

Ref<NSValue> NSValue::valueWithObject(Ref<NSObject> object)
{
    return make<QLObjectValue>(std::move(object));
}

Ref<NSObject> NSValue::objectValue() const
{
    NSException::raise(NSGenericException, "NSValue -objectValue: Subclass Responsibility");
}
