// The bridge between the engine's values and the window system's: QLColor(AppKitInterface),
// NSColor(AppKitInterface), QLFont(AppKitInterface), NSFont(AppKitInterface),
// QLParagraphStyle(AppKitInterface) and NSParagraphStyle(AppKitInterface). The designer keeps
// the engine's values in its documents (the template archive reads and writes them); the
// window system's turn up where panels and text views hand values over.
#pragma once

#include "platform/foundation/Ref.h"

class NSColor;
class NSFont;
class NSParagraphStyle;
class QLColor;
class QLFont;
class QLParagraphStyle;

namespace ql {

// A calibrated-RGB colour with the receiver's components converted to calibrated RGB; a colour
// without that conversion is black with its alpha.
Ref<NSColor> appKitVersion(const QLColor& color);
Ref<QLColor> nonAppKitVersion(const NSColor& color);
// Makes the colour's window-system version the current colour.
void setColor(const QLColor& color);

// The window system's font of the same name and size; nil when the screen cannot draw it.
Ref<NSFont> appKitVersion(const QLFont& font);
// The engine's font of the description's key; nil when the engine has no metrics for it.
Ref<QLFont> nonAppKitVersion(const NSFont& font);

// A mutable copy of the default style with the spacings and indents copied; alignment 0 stays
// left, 1 right, anything else centre; a left tab stop at each of the style's tabs.
Ref<NSParagraphStyle> appKitVersion(const QLParagraphStyle& style);
// The spacings and indents, right and centre alignment (every other alignment is left) and the
// locations of the tab stops; tab types are dropped.
Ref<QLParagraphStyle> nonAppKitVersion(const NSParagraphStyle& style);

} // namespace ql
