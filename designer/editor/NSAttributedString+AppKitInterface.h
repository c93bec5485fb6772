// NSAttributedString(AppKitInterface): texts between the engine and the window system. The
// engine's texts carry its fonts, colours and paragraph styles; the designer's text views carry
// the window system's. Every other attribute (a formatter on a key, an underline, a link) passes
// through as it is, and a value with no counterpart stays what it was, so a round trip loses
// nothing.
#pragma once

#include "platform/foundation/NSAttributedString.h"

namespace ql {

Ref<NSAttributedString> appKitVersion(const NSAttributedString& string);
Ref<NSAttributedString> nonAppKitVersion(const NSAttributedString& string);

} // namespace ql
