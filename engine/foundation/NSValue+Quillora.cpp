/*
 * Wraps an object in an NSValue by making a QLObjectValue, and gets it back after checking at run
 * time that the value is of that class.
 */
#include "engine/foundation/NSValue+Quillora.h"

#include "engine/foundation/QLObjectValue.h"
#include "platform/foundation/NSException.h"

Ref<NSValue> ql::valueWithObject(Ref<NSObject> object)
{
    return make<QLObjectValue>(std::move(object));
}

Ref<NSObject> ql::objectValue(const NSValue& value)
{
    auto* objectValue = dynamic_cast<const QLObjectValue*>(&value);
    if (!objectValue)
        NSException::raise(NSGenericException, "NSValue -objectValue: Subclass Responsibility");
    return objectValue->objectValue();
}
