// TIFFDecoding: TIFF bytes decoded through libtiff. The function lives in the decoder module
// (engine/decoders), which the engine loads on first use (ql::decoderFunction); QLTIFFReader
// keeps what it delivers.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSData.h"

namespace ql {

// The TIFF photometric interpretation of palette pictures.
inline constexpr int TIFFPhotometricPalette = 3;

// A decoded picture: the colour samples of the first directory with the deepest colour, without
// extra samples, in the layout QLTIFFReader describes.
struct TIFFPicture {
    Ref<NSData> bitmap;
    // Palette pictures: 3 × 2^bitsPerSample bytes of red, green and blue; nil otherwise.
    Ref<NSData> colorMap;
    unsigned bitsPerSample = 0;
    // The colour samples, extra samples left out.
    unsigned samplesPerPixel = 0;
    // The extra samples (alpha) the file stores beside them.
    unsigned extraSamples = 0;
    unsigned pixelsWide = 0;
    unsigned pixelsHigh = 0;
    int photometric = -1;
    unsigned planarConfiguration = 0;
    // The alpha of each pixel (8 bits, rows top to bottom) when the file has an alpha sample;
    // nil otherwise. With premultipliedAlpha, the colours are already multiplied by it.
    Ref<NSData> alpha;
    bool premultipliedAlpha = false;
};

extern "C" {

// The decoder module's entry point, exported from the module (not from the engine library).
// Decodes the picture into picture; raises "TIFF error" with libtiff's message, or
// NSGenericException for layouts it does not handle and unreadable scanlines or palettes.
QL_EXPORT void QLDecodeTIFF(const Ref<NSData>& data, TIFFPicture& picture);
}

} // namespace ql
