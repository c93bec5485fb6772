// NSData(Quillora): bytes as a C string and back.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSData.h"

namespace ql {

QL_EXPORT Ref<NSString> dataAsCString(const NSData& data);
QL_EXPORT Ref<NSData> cStringDataFromString(const NSString& string);

} // namespace ql
