// QLImage(HTML): a picture fills its box as the PDF stretches it over the shape's bounds. The
// picture goes into the document once, whatever the number of boxes that show it, as a class
// of the style sheet whose background is the picture's bytes (a data URL, so the HTML stays one
// file): a JPEG that needs no conversion keeps its own bytes, every other picture becomes a PNG
// of its decoded pixels with its transparency. A picture without a reader, one that cannot be
// read and placed pages of PDF files (which browsers cannot show in a page) are left out, each
// logged once with its name.
#pragma once

#include "engine/html/QLShape+HTML.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"

#include <string>
#include <string_view>

namespace ql::html {

HTMLContent htmlContent(const QLImage& image);

// The picture as PNG: 8-bit grey, grey and alpha, RGB or RGBA rows top to bottom, packed
// (samplesPerPixel 1 to 4).
std::string PNGFile(int pixelsWide, int pixelsHigh, int samplesPerPixel, std::string_view rows);

} // namespace ql::html
