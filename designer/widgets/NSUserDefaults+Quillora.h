// NSUserDefaults(Quillora): a font kept in the defaults as two keys, the base key followed by
// "Name" (the font's name) and by "Size" (its point size).
#pragma once

#include "platform/foundation/NSString.h"

class NSFont;
class NSUserDefaults;

namespace ql {

// nil when the name is missing or names no font.
Ref<NSFont> fontForKey(const NSUserDefaults& defaults, const std::string& key);
void setFontForKey(NSUserDefaults& defaults, const NSFont& font, const std::string& key);
// As registered defaults, the size as text written with "%f".
void registerFontForKey(NSUserDefaults& defaults, const NSFont& font, const std::string& key);

} // namespace ql
