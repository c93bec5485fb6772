// The one rule for colours in HTML: "rrggbb" of the red, green and blue components, each times
// 255, truncated and held to 0..255 (components outside 0..1 from a template or a conversion
// never give more or fewer than two digits); black for no colour.
#pragma once

#include <string>

class QLColor;

namespace ql::html {

std::string HTMLColorText(const QLColor* color);

} // namespace ql::html
