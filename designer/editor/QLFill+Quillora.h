// QLFill(Quillora): a fill drawn on screen into the current Display PostScript context.
#pragma once

#include "platform/foundation/NSGeometry.h"

class QLFill;
class QLPath;

namespace ql {

// Styles 1 to 3 first paint the bevel copies of the path (white, black and the fill colour
// darkened by half) at small offsets; then the path is filled in the fill colour (a path of one
// point is not) and the fill's image, when it has one, is tiled over the rectangle clipped to
// the path.
void fillPathInRect(const QLFill& fill, const QLPath& path, NSRect rect);

} // namespace ql
