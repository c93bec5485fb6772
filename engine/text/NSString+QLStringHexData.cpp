/*
 * Checks that the text is ASCII before the shared decoder turns it into bytes.
 */
#include "engine/text/NSString+QLStringHexData.h"

#include "engine/text/QLTextPrivate.h"

Ref<NSData> ql::hexDataValue(const NSString& string)
{
    if (!string.canBeConvertedToEncoding(NSASCIIStringEncoding))
        return nullptr;
    return make<NSData>(decodeHexadecimalText(string.UTF8String()));
}
