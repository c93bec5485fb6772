/*
 * Checks that the description of an image agrees with the bytes it views before anything draws
 * them. Validation goes from side lengths to depth, samples and row sizes, because the later steps
 * compute with values the earlier ones have bounded.
 */
#include "platform/dps/DPSBitmap.h"

#include "platform/foundation/NSException.h"

namespace {

// A side longer than this is not an image a report can hold.
constexpr int kMaximumSide = 1 << 16;

[[noreturn]] void raiseBadBitmap(const char* problem)
{
    NSException::raiseFormat(NSInvalidArgumentException, "Bad bitmap: %s", problem);
}

} // namespace

int DPSBitmap::colorSamplesForSpace(DPSColor::Space space)
{
    switch (space) {
    case DPSColor::Space::Gray:
        return 1;
    case DPSColor::Space::RGB:
        return 3;
    case DPSColor::Space::CMYK:
        return 4;
    }
    return 1;
}

std::optional<std::size_t> DPSBitmap::minimumBytesPerRow(int pixelsWide, int samplesPerPixel, int bitsPerSample)
{
    // Five samples are CMYK plus alpha. Adding 7 before dividing rounds up to whole bytes: 10
    // pixels of 3 one-bit samples are 30 bits, so 37 / 8 gives 4.
    if (pixelsWide <= 0 || pixelsWide > kMaximumSide || samplesPerPixel < 1 || samplesPerPixel > 5 || bitsPerSample < 1
        || bitsPerSample > 16)
        return std::nullopt;
    // Every factor is bounded, so the product fits.
    return (static_cast<std::size_t>(pixelsWide) * samplesPerPixel * bitsPerSample + 7) / 8;
}

void DPSBitmap::validate() const
{
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaximumSide || pixelsHigh > kMaximumSide)
        raiseBadBitmap("width or height out of range");
    if (bitsPerSample != 1 && bitsPerSample != 2 && bitsPerSample != 4 && bitsPerSample != 8 && bitsPerSample != 16)
        raiseBadBitmap("unsupported bits per sample");
    if (samplesPerPixel != colorSamplesForSpace(colorSpace) + (hasAlpha ? 1 : 0))
        raiseBadBitmap("samples per pixel do not match the colour space");
    // Compressed data has no rows to measure, so bytesPerRow is not looked at.
    if (isJPEG) {
        if (bitsPerSample != 8 || hasAlpha || data.empty())
            raiseBadBitmap("JPEG data of another depth, with alpha or empty");
        return;
    }
    if (bytesPerRow < minimumBytesPerRow(pixelsWide, samplesPerPixel, bitsPerSample).value_or(0))
        raiseBadBitmap("rows shorter than their pixels");
    // Dividing avoids a product of row size and height that could overflow; the height is known to
    // be positive here.
    if (bytesPerRow > data.size() / static_cast<std::size_t>(pixelsHigh))
        raiseBadBitmap("fewer bytes than its rows");
}
