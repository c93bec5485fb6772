// NSString(QLStringHexData): hexadecimal text to bytes.
#include "platform/foundation/NSString.h"

#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/NSData.h"

Ref<NSData> NSString::hexDataValue() const
{
    if (!canBeConvertedToEncoding(NSASCIIStringEncoding))
        return nullptr;
    return make<NSData>(ql::decodeHexadecimalText(UTF8String()));
}
