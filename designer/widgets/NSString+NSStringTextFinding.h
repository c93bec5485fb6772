// NSString(NSStringTextFinding): the find panel's search in a text, from a selection onwards (or
// backwards), wrapping round the text's end once.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

namespace ql {

// Forward: after the selection, then (wrapping) from the start up to the selection. Backwards
// (NSBackwardsSearch among the options): before the selection, then after it. The range found,
// of length 0 when none.
NSRange findString(const NSString& text, const NSString& string, NSRange selectedRange, unsigned options, bool wrap);

} // namespace ql
