// NSData(Quillora): bytes as a C string and back.
#include "engine/foundation/NSData+Quillora.h"

namespace ql {

Ref<NSString> dataAsCString(const NSData& data)
{
    return NSString::stringWithCString(data.view());
}

Ref<NSData> cStringDataFromString(const NSString& string)
{
    return make<NSData>(string.cString());
}

} // namespace ql
