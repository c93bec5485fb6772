// NSCharacterSet(Quillora): the character sets key chains and substitution tags cut at.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSCharacterSet.h"

namespace ql {

QL_EXPORT Ref<NSCharacterSet> periodCharacterSet();
QL_EXPORT Ref<NSCharacterSet> periodAndOpenBracketCharacterSet();
QL_EXPORT Ref<NSCharacterSet> closeBracketCharacterSet();
QL_EXPORT Ref<NSCharacterSet> atSignCharacterSet();
QL_EXPORT Ref<NSCharacterSet> forwardSlashCharacterSet();

} // namespace ql
