// NSCharacterSet(Quillora): the character sets key chains and substitution tags cut at.
#pragma once

#include "platform/foundation/NSCharacterSet.h"

namespace ql {

Ref<NSCharacterSet> periodCharacterSet();
Ref<NSCharacterSet> periodAndOpenBracketCharacterSet();
Ref<NSCharacterSet> closeBracketCharacterSet();
Ref<NSCharacterSet> atSignCharacterSet();
Ref<NSCharacterSet> forwardSlashCharacterSet();

} // namespace ql
