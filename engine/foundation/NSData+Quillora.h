// NSData(Quillora): bytes as a C string and back.
#pragma once

#include "platform/foundation/NSData.h"

namespace ql {

Ref<NSString> dataAsCString(const NSData& data);
Ref<NSData> cStringDataFromString(const NSString& string);

} // namespace ql
