// NSMutableData(QLReplaceBytes): replacing a byte range with a run of another length.
#include "platform/foundation/NSData.h"

#include "platform/foundation/NSException.h"

void NSMutableData::replaceBytesInRangeWithBytesLength(NSRange range, const void* bytes, NSUInteger length)
{
    if (range.location > _bytes.size() || range.length > _bytes.size() - range.location)
        NSException::raiseFormat(NSRangeException, "byte range (%d,%d) out of bounds", range.location, range.length);
    _bytes.replace(range.location, range.length, static_cast<const char*>(bytes), length);
}
