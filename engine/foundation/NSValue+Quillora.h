// NSValue(Quillora): values that hold an object.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSValue.h"

namespace ql {

QL_EXPORT Ref<NSValue> valueWithObject(Ref<NSObject> object);
// The object of a value made by valueWithObject; any other value raises.
Ref<NSObject> objectValue(const NSValue& value);

} // namespace ql
