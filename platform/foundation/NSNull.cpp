/*
 * Provides one shared instance, created on the first call of null(), so that it can be recognised
 * by comparing pointers.
 */
#include "platform/foundation/NSNull.h"

#include "platform/foundation/NSString.h"

NSNull::~NSNull() = default;

Ref<NSNull> NSNull::null()
{
    // Kept for the whole process.
    static NSNull* const instance = make<NSNull>().leakRef();
    return Ref<NSNull>(instance);
}

Ref<NSString> NSNull::description() const
{
    return NSString::stringWithUTF8String("<null>");
}

Ref<NSObject> NSNull::copyWithZone() const
{
    // Answers the same object, because a second instance would break that comparison.
    return Ref<NSObject>(const_cast<NSNull*>(this));
}
