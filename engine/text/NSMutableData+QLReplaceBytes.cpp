// NSMutableData(QLReplaceBytes): replacing a byte range with a run of another length.
#include "engine/text/NSMutableData+QLReplaceBytes.h"

#include "platform/foundation/NSException.h"

namespace ql {

void replaceBytesInRangeWithBytesLength(NSMutableData& data, NSRange range, const void* bytes, NSUInteger length)
{
    std::string& stored = data.storage();
    if (range.location > stored.size() || range.length > stored.size() - range.location)
        NSException::raiseFormat(NSRangeException, "byte range (%d,%d) out of bounds", range.location, range.length);
    stored.replace(range.location, range.length, static_cast<const char*>(bytes), length);
}

} // namespace ql
