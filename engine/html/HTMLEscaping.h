// The one rule for text that goes into HTML, in element content and in attribute values alike:
// "&", "<", ">" and '"' as entities, every character outside ASCII as a "&#N;" reference (so
// the output is plain ASCII, whatever encoding a reader assumes), control characters that HTML
// does not allow as U+FFFD. Tabs and line ends stay.
#pragma once

#include <string>
#include <string_view>

namespace ql::html {

void appendEscapedHTML(std::string& html, std::u16string_view text);
std::string escapedHTML(std::u16string_view text);

} // namespace ql::html
