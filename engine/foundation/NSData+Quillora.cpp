// NSData(Quillora): bytes as a C string and back.
#include "platform/foundation/NSData.h"

Ref<NSString> NSData::dataAsCString() const
{
    return NSString::stringWithCString(view());
}

Ref<NSData> NSData::cStringDataFromString(const NSString& string)
{
    return make<NSData>(string.cString());
}
