// NSString(QLControlEncoding): encoding in a single-byte encoding that lacks newline and tab.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

namespace ql {

// The bytes in a single-byte encoding that may lack newline and tab: those two become ASCII,
// everything else goes through the encoding; nil when a character cannot be encoded.
Ref<NSData> dataUsingEncodingWithControlChars(const NSString& string, NSStringEncoding encoding);

} // namespace ql
