// QLText(HTML): a text as a block of styled spans, one per attribute run, written side by side so
// a reader shows no space between runs: the run's font (size, family with a generic fallback,
// italic and bold from its metrics) and colour in the style, its characters escaped. The block
// is aligned as the text's paragraph style says.
#pragma once

#include "engine/model/QLText.h"
#include "platform/foundation/Export.h"

#include <string>

namespace ql::html {

QL_EXPORT std::string htmlString(const QLText& text);

} // namespace ql::html
