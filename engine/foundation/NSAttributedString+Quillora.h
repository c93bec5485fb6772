// NSAttributedString(Quillora): the whole range and the empty range at the end.
#pragma once

#include "platform/foundation/NSAttributedString.h"

namespace ql {

NSRange maxRange(const NSAttributedString& string);
NSRange endRange(const NSAttributedString& string);

} // namespace ql
