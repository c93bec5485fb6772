/*
 * Turns a report picture into an empty element whose style class paints it as a background from a
 * base64 data URL. htmlContent asks the current style sheet for the picture's class and hands it
 * pictureDeclarations to produce the CSS. That function takes the JPEG bytes unchanged where
 * JPEGAsItIs allows it, and otherwise sends the decoded pixels through PNGOfPixels to PNGFile,
 * which builds the file with zlib. A failure on the way ends as an empty string, which htmlContent
 * turns into empty content, so the report goes on without the picture.
 */
#include "engine/html/QLImage+HTML.h"

#include "engine/html/HTMLStyleSheet.h"
#include "engine/images/ImagePixels.h"
#include "engine/images/QLImageData.h"
#include "engine/images/QLJPEGReader.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>

namespace ql::html {

namespace {

// PNG stores its integers with the highest byte first, whatever the machine's own order: 300
// becomes the bytes 0, 0, 1, 44.
void appendBigEndian(std::string& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xff);
}

// Writes length, type, data and checksum, in the order PNG requires. The type must be four
// characters; the data may be empty, as for IEND.
void appendChunk(std::string& png, const char* type, std::string_view data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length, which counts the data alone.
    std::size_t start = png.size();
    png += type;
    png += data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + start), static_cast<uInt>(png.size() - start));
    appendBigEndian(png, static_cast<std::uint32_t>(crc));
}

std::string base64(std::string_view bytes)
{
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t index = 0;
    // Adding to the index, rather than subtracting from the size, keeps inputs shorter than two
    // bytes from wrapping the unsigned size. Each full triple gives four digits: "Man" becomes
    // "TWFu".
    for (; index + 2 < bytes.size(); index += 3) {
        auto triple = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index])) << 16
            | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 1])) << 8
            | static_cast<unsigned char>(bytes[index + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            text += digits[(triple >> shift) & 63];
    }
    // One or two bytes left over are padded with zero bits, and "=" fills the group up to four
    // characters: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (std::size_t rest = bytes.size() - index; rest > 0) {
        std::uint32_t triple = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index])) << 16;
        if (rest == 2)
            triple |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 1])) << 8;
        text += digits[(triple >> 18) & 63];
        text += digits[(triple >> 12) & 63];
        text += rest == 2 ? digits[(triple >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// The JPEG file itself when browsers show it as the PDF does: grey or RGB, upright as stored.
std::optional<std::string> JPEGAsItIs(QLImageReader& reader)
{
    auto* jpeg = dynamic_cast<QLJPEGReader*>(&reader);
    if (!jpeg)
        return std::nullopt;
    std::optional<QLJPEGReader::CompressedLayout> layout = jpeg->compressedLayout();
    // Other component counts, such as the four of CMYK, take the PNG path, where inks are
    // converted by RGBOfInks.
    if (!layout || (layout->components != 1 && layout->components != 3))
        return std::nullopt;
    return std::string(jpeg->JPEGData()->view());
}

// The RGB of CMYK inks as PDF viewers show DeviceCMYK without a profile: the colours the sixteen
// corners of the ink cube print as on white paper, blended by the inks' amounts.
std::array<double, 3> RGBOfInks(const unsigned char* inks)
{
    static constexpr double corners[16][3] = {
        {1, 1, 1},                {0.1373, 0.1216, 0.1255}, {1, 0.9490, 0},          {0.1098, 0.1020, 0},
        {0.9255, 0, 0.5490},      {0.1412, 0, 0},           {0.9294, 0.1098, 0.1412}, {0.1333, 0, 0},
        {0, 0.6784, 0.9373},      {0, 0.0588, 0.1412},      {0, 0.6510, 0.3137},      {0, 0.0745, 0},
        {0.1804, 0.1922, 0.5725}, {0, 0, 0.0078},           {0.2118, 0.2119, 0.2235}, {0, 0, 0},
    };
    std::array<double, 3> rgb {};
    // The bits of the corner number say which inks are full, the first ink being the highest bit.
    // The sixteen weights add up to 1. For inks 255, 0, 0, 0 only corner 8 has weight, giving 0,
    // 0.6784, 0.9373, which PNGOfPixels stores as 0, 173, 239.
    for (int corner = 0; corner < 16; ++corner) {
        double weight = 1;
        for (int ink = 0; ink < 4; ++ink) {
            double amount = inks[ink] / 255.0;
            weight *= (corner >> (3 - ink)) & 1 ? amount : 1 - amount;
        }
        for (int channel = 0; channel < 3; ++channel)
            rgb[static_cast<std::size_t>(channel)] += weight * corners[corner][channel];
    }
    return rgb;
}

// The decoded pixels as PNG; CMYK as the inks print on white.
std::string PNGOfPixels(QLImageReader& reader)
{
    ImagePixels pixels = eightBitPixels(reader);
    int alpha = pixels.hasAlpha ? 1 : 0;
    // Grey and RGB samples already have the layout PNGFile expects, with or without alpha.
    if (pixels.colorSamples != 4)
        return PNGFile(pixels.pixelsWide, pixels.pixelsHigh, pixels.colorSamples + alpha, pixels.data->view());
    const unsigned char* cmyk = pixels.data->bytes();
    std::size_t count = static_cast<std::size_t>(pixels.pixelsWide) * static_cast<std::size_t>(pixels.pixelsHigh);
    std::string rgb;
    rgb.reserve(count * static_cast<std::size_t>(3 + alpha));
    // The step is five bytes when there is alpha, so cmyk[4] is this pixel's alpha; without alpha
    // it would belong to the next pixel.
    for (std::size_t pixel = 0; pixel < count; ++pixel, cmyk += 4 + alpha) {
        for (double channel : RGBOfInks(cmyk))
            rgb += static_cast<char>(std::lround(std::clamp(channel, 0.0, 1.0) * 255));
        if (alpha)
            rgb += static_cast<char>(cmyk[4]);
    }
    return PNGFile(pixels.pixelsWide, pixels.pixelsHigh, 3 + alpha, rgb);
}

// The declarations that show the picture as its box's background; empty, logged, when it
// cannot be shown.
std::string pictureDeclarations(const QLImageData& imageData)
{
    if (imageData.isMultiplePage()) {
        NSLog("Error reading %@ : pages of PDF files are not shown in HTML\n", imageData.name());
        return {};
    }
    if (!imageData.imageReaderClass()) {
        NSLog("Error reading %@ : no reader for pictures of type \"%@\"\n", imageData.name(), imageData.type());
        return {};
    }
    // imageReader logs its own failures.
    Ref<QLImageReader> reader = imageData.imageReader();
    if (!reader)
        return {};
    // Decoding, PNGFile and the large strings can all throw; catching here costs the report one
    // picture instead of the whole document.
    try {
        std::optional<std::string> jpeg = JPEGAsItIs(*reader);
        std::string url = jpeg ? "data:image/jpeg;base64," + base64(*jpeg) : "data:image/png;base64," + base64(PNGOfPixels(*reader));
        return "background-image:url(" + url + ")";
    } catch (const NSException& exception) {
        NSLog("Error reading %@ : %s\n", imageData.name(), exception.reason());
    } catch (const std::bad_alloc&) {
        NSLog("Error reading %@ : %s\n", imageData.name(), "out of memory");
    }
    return {};
}

} // namespace

std::string PNGFile(int pixelsWide, int pixelsHigh, int samplesPerPixel, std::string_view rows)
{
    // PNG colour types indexed by samples per pixel: 1 is grey, 2 grey with alpha, 3 RGB, 4 RGBA.
    // Index 0 is never used, as the check below rejects it.
    static constexpr std::array<char, 5> colorTypes {0, 0, 4, 2, 6};
    std::size_t rowBytes = static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(samplesPerPixel);
    // The counts are tested first so that rowBytes is not zero when it divides. Dividing avoids an
    // overflowing product and ignores a partial row: a 2 by 2 RGB picture needs 12 bytes, and 11 /
    // 6 gives only one row. Surplus bytes are accepted and left out.
    if (samplesPerPixel < 1 || samplesPerPixel > 4 || pixelsWide <= 0 || pixelsHigh <= 0
        || rows.size() / rowBytes < static_cast<std::size_t>(pixelsHigh))
        NSException::raise(NSInvalidArgumentException, "PNG: the rows do not fit the picture's size");
    // Each row after its filter type, 0 (none).
    std::string filtered;
    filtered.reserve((rowBytes + 1) * static_cast<std::size_t>(pixelsHigh));
    for (std::size_t row = 0; row < static_cast<std::size_t>(pixelsHigh); ++row) {
        filtered += '\0';
        filtered += rows.substr(row * rowBytes, rowBytes);
    }
    // length goes in as the buffer's capacity, the worst case for this input, and comes back as
    // the size really used, hence the resize after compression.
    uLongf length = compressBound(static_cast<uLong>(filtered.size()));
    std::string compressed(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &length, reinterpret_cast<const Bytef*>(filtered.data()),
                  static_cast<uLong>(filtered.size()), 6) != Z_OK)
        NSException::raise(NSMallocException, "PNG: the picture could not be compressed");
    compressed.resize(length);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(pixelsWide));
    appendBigEndian(header, static_cast<std::uint32_t>(pixelsHigh));
    // Eight bits per sample, then the colour type, then three zeros for compression, filter method
    // and no interlacing; with the two sizes this makes the 13 bytes IHDR must have.
    header += '\x08';
    header += colorTypes[static_cast<std::size_t>(samplesPerPixel)];
    header.append(3, '\0');
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

HTMLContent htmlContent(const QLImage& image)
{
    const Ref<QLImageData>& imageData = image.imageData();
    if (!imageData || !imageData->data())
        return {};
    // One entry per picture of the document, also for a picture left out (logged once).
    std::string key = "picture " + std::to_string(reinterpret_cast<std::uintptr_t>(imageData.get()));
    // The key is the address of the image data, so shapes sharing one QLImageData object share one
    // class and its embedded bytes.
    const std::string& name = HTMLStyleSheet::current().classForKey(key, [&imageData] { return pictureDeclarations(*imageData); });
    if (name.empty())
        return {};
    return {{}, "<i class=\"p " + name + "\"></i>"};
}

} // namespace ql::html
