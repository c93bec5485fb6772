/*
 * Turns a reader's picture into packed 8-bit samples, with an alpha byte after each pixel when
 * there is transparency. eightBitPixels first settles where the transparency comes from, which can
 * switch a GIF reader to indexed mode, and only then asks for depth, row size and bitmap. It
 * checks the buffers against those sizes before its loop reads them without further bounds tests.
 */
#include "engine/images/ImagePixels.h"

#include "engine/images/ImageSizeLimits.h"
#include "engine/images/QLGIFReader.h"
#include "engine/images/QLTIFFReader.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <optional>

namespace ql {

namespace {

// One sample of a packed row as 8 bits (16-bit samples are stored high byte first).
unsigned sampleAsByte(const unsigned char* row, std::size_t index, int bits)
{
    if (bits == 8)
        return row[index];
    if (bits == 16)
        return row[2 * index];
    // Depths of 1, 2 and 4 divide 8, so a sample never straddles two bytes. At 4 bits, index 3
    // starts at bit 12: byte 1, shift 0; a value of 5 becomes 5 * 255 / 15 = 85.
    std::size_t bit = index * static_cast<std::size_t>(bits);
    unsigned most = (1u << bits) - 1;
    return ((row[bit / 8] >> (8 - bits - bit % 8)) & most) * 255 / most;
}

// The raw index, not scaled to 255 as a sample would be, since it selects a colour map entry.
// Works for up to 8 bits.
unsigned indexAt(const unsigned char* row, std::size_t pixel, int bits)
{
    std::size_t bit = pixel * static_cast<std::size_t>(bits);
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

struct Transparency {
    std::optional<unsigned> transparentIndex;
    Ref<NSData> alpha;
    bool premultiplied = false;
};

// Not a plain query: a GIF with a transparent index is left in indexed mode.
Transparency transparencyOf(QLImageReader& reader)
{
    if (auto* gif = dynamic_cast<QLGIFReader*>(&reader)) {
        std::optional<std::uint8_t> index = gif->transparentIndex();
        if (!index)
            return {};
        // Pixels are transparent by their index, not by their colour, which others may share.
        gif->setUsesIndexedColor(true);
        return {*index, nullptr, false};
    }
    if (auto* tiff = dynamic_cast<QLTIFFReader*>(&reader); tiff && tiff->alphaData())
        return {std::nullopt, tiff->alphaData(), tiff->alphaIsPremultiplied()};
    return {};
}

} // namespace

// Leaves a GIF reader's mode alone, unlike transparencyOf.
bool hasTransparency(QLImageReader& reader)
{
    if (auto* gif = dynamic_cast<QLGIFReader*>(&reader))
        return gif->transparentIndex().has_value();
    auto* tiff = dynamic_cast<QLTIFFReader*>(&reader);
    return tiff && tiff->alphaData();
}

ImagePixels eightBitPixels(QLImageReader& reader)
{
    // Must come before the reader is asked anything else: the switch to indexed mode changes a
    // GIF's samples per pixel, row size and bitmap.
    Transparency transparency = transparencyOf(reader);
    int bits = reader.bitsPerSample();
    bool indexed = reader.usesIndexedColor();
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && (bits != 16 || indexed))
        NSException::raiseFormat(NSGenericException, "pictures of %d bits are not drawn", bits);
    ImagePixels pixels;
    pixels.pixelsWide = reader.pixelsWide();
    pixels.pixelsHigh = reader.pixelsHigh();
    pixels.colorSamples = indexed ? 3 : reader.samplesPerPixel();
    // Tests that an index is present, not its value, so a transparent index 0 counts.
    pixels.hasAlpha = transparency.transparentIndex || transparency.alpha;
    if (pixels.colorSamples != 1 && pixels.colorSamples != 3 && pixels.colorSamples != 4)
        NSException::raiseFormat(NSGenericException, "pictures of %d samples are not drawn", pixels.colorSamples);
    std::size_t wide = static_cast<std::size_t>(pixels.pixelsWide);
    std::size_t high = static_cast<std::size_t>(pixels.pixelsHigh);
    std::size_t rowBytes = reader.bytesPerRow();
    Ref<NSData> samples = reader.bitmapData();
    Ref<NSData> map = indexed ? reader.colorMap() : nullptr;
    // The zero tests come first because the later terms divide by these values. A map needs three
    // bytes for every index the depth can express: 48 at 4 bits, 768 at 8, so no index can read
    // past it.
    bool cutShort = wide == 0 || rowBytes == 0 || !samples || samples->length() / rowBytes < high
        || (indexed && (!map || map->length() < std::size_t(3) << bits))
        || (transparency.alpha && transparency.alpha->length() / wide < high);
    if (cutShort)
        NSException::raise(NSGenericException, "the picture's data is cut short");
    int samplesPerPixel = pixels.colorSamples + (pixels.hasAlpha ? 1 : 0);
    Ref<NSMutableData> output = NSMutableData::dataWithLength(checkedBitmapByteCount(wide, high, 8 * static_cast<std::uint64_t>(samplesPerPixel)));
    unsigned char* target = output->mutableBytes();
    for (std::size_t row = 0; row < high; ++row) {
        const unsigned char* source = samples->bytes() + row * rowBytes;
        for (std::size_t pixel = 0; pixel < wide; ++pixel) {
            if (indexed) {
                unsigned index = indexAt(source, pixel, bits);
                // The target runs on across rows, as whole-byte samples need no padding.
                target = std::copy_n(map->bytes() + 3 * index, 3, target);
                if (pixels.hasAlpha)
                    *target++ = transparency.transparentIndex == index ? 0 : 255;
                continue;
            }
            unsigned alpha = transparency.alpha ? transparency.alpha->bytes()[row * wide + pixel] : 255;
            for (int sample = 0; sample < pixels.colorSamples; ++sample) {
                unsigned value = sampleAsByte(source, pixel * pixels.colorSamples + sample, bits);
                // Alpha 0 is skipped to avoid dividing by zero. A stored 64 at alpha 128 gives 64
                // * 255 / 128 = 127; a sample larger than its alpha is capped at 255.
                if (transparency.premultiplied && alpha > 0)
                    value = std::min(255u, value * 255 / alpha);
                *target++ = static_cast<unsigned char>(value);
            }
            if (pixels.hasAlpha)
                *target++ = static_cast<unsigned char>(alpha);
        }
    }
    pixels.data = output;
    return pixels;
}

} // namespace ql
