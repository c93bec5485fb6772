// NSMutableData(QLReplaceBytes): replacing a byte range with a run of another length.
#pragma once

#include "platform/foundation/NSData.h"

namespace ql {

// Replaces the range with the bytes, growing or shrinking the data; a range beyond the end raises
// NSRangeException "byte range (%d,%d) out of bounds".
void replaceBytesInRangeWithBytesLength(NSMutableData& data, NSRange range, const void* bytes, NSUInteger length);

} // namespace ql
