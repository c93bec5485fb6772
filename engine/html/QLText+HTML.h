// QLText(HTML): a text as the PDF shows it: laid out by the engine's own text layout, each line
// (or the piece of it after a tab) a block whose baseline and left edge are where the PDF puts
// them, in the run's font, size and colour (underlined where the text is); the browser only sets
// the glyphs. Lines the layout leaves out (below the box) are left out here too.
#pragma once

#include "engine/html/QLShape+HTML.h"
#include "engine/model/QLText.h"

namespace ql::html {

HTMLContent htmlContent(const QLText& text);

} // namespace ql::html
