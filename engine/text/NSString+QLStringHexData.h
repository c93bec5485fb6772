// NSString(QLStringHexData): hexadecimal text to bytes.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

namespace ql {

// The bytes that hexadecimal text stands for; nil when the text is not ASCII. Blanks, line
// ends and angle brackets are skipped; a character that is not a digit ends the data when it
// is the last one and raises "Error parsing hexadecimal data" otherwise.
Ref<NSData> hexDataValue(const NSString& string);

} // namespace ql
