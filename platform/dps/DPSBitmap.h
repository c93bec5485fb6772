// DPSBitmap: sampled image data as the drawing interface takes it: one interleaved plane, rows
// top to bottom, each row starting on a byte boundary, optionally followed by an alpha sample
// per pixel. It only views the caller's bytes.
#pragma once

#include "platform/dps/DPSTypes.h"

#include <cstddef>
#include <optional>
#include <span>

struct DPSBitmap {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    // 1, 2, 4, 8 or 16.
    int bitsPerSample = 8;
    // Colour samples plus the alpha sample when hasAlpha.
    int samplesPerPixel = 1;
    bool hasAlpha = false;
    DPSColor::Space colorSpace = DPSColor::Space::Gray;
    // At least the bits of one row, rounded up to whole bytes.
    std::size_t bytesPerRow = 0;
    std::span<const unsigned char> data;
    // The data is a JPEG file of this size and colour space (baseline or progressive, 8 bits),
    // drawn through the DCTDecode filter without being decoded here. Adobe's CMYK files store
    // inverted inks.
    bool isJPEG = false;
    bool invertedCMYK = false;

    // The samples a colour in the space needs (1, 3 or 4).
    static int colorSamplesForSpace(DPSColor::Space space);
    // The bytes of one packed row; nothing when a value is out of range.
    static std::optional<std::size_t> minimumBytesPerRow(int pixelsWide, int samplesPerPixel, int bitsPerSample);
    // Raises NSInvalidArgumentException naming the problem when the description does not fit
    // its bytes: sizes are checked before they are multiplied.
    void validate() const;
};
