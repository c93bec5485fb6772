// PSViewAppKitInterface: the window system's colours, fonts and paragraph styles as the
// engine's, so that the engine takes attributed text made with them. C++ callers use the
// functions; the engine asks by the selector "nonAppKitVersion", which registration adds to the
// three kit classes.
#pragma once

#include "platform/foundation/Ref.h"

class NSColor;
class NSFont;
class NSParagraphStyle;
class QLColor;
class QLFont;
class QLParagraphStyle;

namespace ql {

// Calibrated RGB with the colour's alpha; a CMYK colour stays CMYK; black for a colour that
// has no RGB form.
Ref<QLColor> nonAppKitVersion(const NSColor& color);
// The engine's font of the same key (name and size); nil when the engine has no such font.
Ref<QLFont> nonAppKitVersion(const NSFont& font);
// The same spacings, indents and tab stops; right and centred alignment stay, every other
// alignment becomes left.
Ref<QLParagraphStyle> nonAppKitVersion(const NSParagraphStyle& style);

// Adds "nonAppKitVersion" to NSColor, NSFont and NSParagraphStyle; once is enough.
void registerPSViewAppKitInterface();

} // namespace ql
