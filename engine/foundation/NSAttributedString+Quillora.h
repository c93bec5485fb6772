// NSAttributedString(Quillora): the whole range and the empty range at the end.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSAttributedString.h"

namespace ql {

QL_EXPORT NSRange maxRange(const NSAttributedString& string);
QL_EXPORT NSRange endRange(const NSAttributedString& string);

} // namespace ql
