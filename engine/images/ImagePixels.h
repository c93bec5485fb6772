// A picture's pixels in the one plain form that consumers without palettes, odd depths or alpha
// planes take (the PostScript bundle's masked images, HTML's PNG files): 8-bit grey, RGB or CMYK
// samples as the reader gives them (palette indexes looked up into RGB), each pixel followed by
// its alpha when the picture has transparency: a GIF's transparent index, a TIFF's alpha (whose
// premultiplied colours are divided back out).
#pragma once

#include "engine/images/QLImageReader.h"
#include "platform/foundation/Export.h"

namespace ql {

struct ImagePixels {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    // 1 (grey), 3 (RGB) or 4 (CMYK).
    int colorSamples = 0;
    bool hasAlpha = false;
    // Rows top to bottom, packed: pixelsWide × (colorSamples + alpha) bytes each.
    Ref<NSData> data;
};

// Whether some pixels of the picture are (partly) transparent by its file.
QL_EXPORT bool hasTransparency(QLImageReader& reader);
// Raises NSGenericException when the reader's data are cut short or of a depth not drawn.
QL_EXPORT ImagePixels eightBitPixels(QLImageReader& reader);

} // namespace ql
