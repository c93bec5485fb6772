// QLDecodeTIFF: the TIFF reader's work with libtiff, in the decoder module.
#include "engine/images/TIFFDecoding.h"

#include "engine/decoders/TIFFNSDataStream.h"
#include "engine/images/ImageSizeLimits.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <tiffio.h>

namespace {

static_assert(ql::TIFFPhotometricPalette == PHOTOMETRIC_PALETTE);

// Directories beyond this are not visited; libtiff itself stops at directory loops.
constexpr unsigned maximumDirectoryCount = 1024;
// The rows libtiff decodes (extra samples included) stay below this many bytes in all.
constexpr std::uint64_t maximumDecodedByteCount = 4 * static_cast<std::uint64_t>(ql::maximumBitmapByteCount);

struct DirectoryLayout {
    unsigned bitsPerSample = 0;
    unsigned samplesPerPixel = 0;
    unsigned extraSamples = 0;

    std::int64_t colorSamples() const { return std::int64_t(samplesPerPixel) - extraSamples; }
    std::int64_t depth() const { return colorSamples() * bitsPerSample; }
};

DirectoryLayout layoutOf(ql::TIFFNSDataStream& stream)
{
    TIFF* tiff = stream.handle();
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samplesPerPixel = 0;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    stream.call([&] { return TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample); });
    stream.call([&] { return TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel); });
    stream.call([&] { return TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes); });
    return {bitsPerSample, samplesPerPixel, extraCount};
}

[[noreturn]] void raiseScanlineError()
{
    NSException::raise(NSGenericException, "Error reading TIFF scanline");
}

void readScanline(ql::TIFFNSDataStream& stream, std::uint8_t* buffer, std::uint32_t row, std::uint16_t sample)
{
    if (stream.call([&] { return TIFFReadScanline(stream.handle(), buffer, row, sample); }) < 0)
        raiseScanlineError();
}

// The size of one scanline, checked against what the layout needs and against the caps.
std::size_t checkedScanlineSize(ql::TIFFNSDataStream& stream, std::uint64_t neededBits, std::uint64_t rowsRead)
{
    std::uint64_t size = stream.call([&] { return TIFFScanlineSize64(stream.handle()); });
    if (size == 0 || size * 8 < neededBits)
        raiseScanlineError();
    if (size > ql::maximumBitmapByteCount || size * rowsRead > maximumDecodedByteCount)
        NSException::raiseFormat(NSGenericException, "TIFF scanlines of %llu bytes are too large", size);
    return static_cast<std::size_t>(size);
}

// Copies one sample of `bits` bits between bit positions, most significant bit first, into a
// target that starts zeroed.
void copySample(const std::uint8_t* from, std::uint64_t fromBit, std::uint8_t* to, std::uint64_t toBit, unsigned bits)
{
    if (bits == 8) {
        to[toBit / 8] = from[fromBit / 8];
        return;
    }
    for (unsigned bit = 0; bit < bits; ++bit, ++fromBit, ++toBit) {
        if (from[fromBit / 8] & (0x80 >> (fromBit % 8)))
            to[toBit / 8] |= static_cast<std::uint8_t>(0x80 >> (toBit % 8));
    }
}

// 8-bit CIE L*a*b* (L* 0-255 for 0-100, a* and b* signed) under D50 to sRGB, through the Bradford-
// adapted matrix of the sRGB primaries.
void labToRGB(const std::uint8_t* lab, std::uint8_t* rgb)
{
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    double lightness = lab[0] * 100.0 / 255.0;
    double fy = (lightness + 16) / 116;
    double fx = fy + static_cast<std::int8_t>(lab[1]) / 500.0;
    double fz = fy - static_cast<std::int8_t>(lab[2]) / 200.0;
    auto inverse = [&](double f) { return f * f * f > epsilon ? f * f * f : (116 * f - 16) / kappa; };
    double x = 0.96422 * inverse(fx);
    double y = lightness > kappa * epsilon ? fy * fy * fy : lightness / kappa;
    double z = 0.82521 * inverse(fz);
    const double linear[3] = {
        3.1338561 * x - 1.6168667 * y - 0.4906146 * z,
        -0.9787684 * x + 1.9161415 * y + 0.0334540 * z,
        0.0719453 * x - 0.2289914 * y + 1.4052427 * z,
    };
    for (int channel = 0; channel < 3; ++channel) {
        double value = std::clamp(linear[channel], 0.0, 1.0);
        value = value <= 0.0031308 ? 12.92 * value : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
        rgb[channel] = static_cast<std::uint8_t>(std::lround(value * 255));
    }
}

// One decoding: the stream and the picture it fills.
class TIFFDecoder {
public:
    TIFFDecoder(const Ref<NSData>& data, ql::TIFFPicture& picture) : _stream(data), _picture(picture) {}

    void decode();

private:
    void selectDirectory();
    void readLayout();
    void readInterleaved(NSMutableData& bitmap);
    void readPlanes(NSMutableData& bitmap);
    void readPalette();
    void convertLabToRGB(NSMutableData& bitmap) const;

    ql::TIFFNSDataStream _stream;
    ql::TIFFPicture& _picture;
};

void TIFFDecoder::decode()
{
    selectDirectory();
    readLayout();
    unsigned colorSamples = _picture.samplesPerPixel - _picture.extraSamples;
    Ref<NSMutableData> bitmap = NSMutableData::dataWithLength(ql::checkedBitmapByteCount(
        _picture.pixelsWide, _picture.pixelsHigh, std::uint64_t(colorSamples) * _picture.bitsPerSample));
    if (_picture.planarConfiguration == PLANARCONFIG_CONTIG)
        readInterleaved(*bitmap);
    else
        readPlanes(*bitmap);
    if (_picture.photometric == PHOTOMETRIC_PALETTE)
        readPalette();
    if (_picture.photometric == PHOTOMETRIC_MINISWHITE) {
        // Inverting every bit turns each sample v of n bits into 2^n - 1 - v.
        for (char& byte : bitmap->storage())
            byte = static_cast<char>(~byte);
        _picture.photometric = PHOTOMETRIC_MINISBLACK;
    }
    if (_picture.photometric == PHOTOMETRIC_CIELAB) {
        convertLabToRGB(*bitmap);
        _picture.photometric = PHOTOMETRIC_RGB;
    }
    _picture.samplesPerPixel = colorSamples;
    _picture.bitmap = bitmap;
}

void TIFFDecoder::selectDirectory()
{
    tdir_t best = 0;
    std::int64_t bestDepth = -1;
    for (tdir_t directory = 0; directory < maximumDirectoryCount; ++directory) {
        if (directory > 0 && !_stream.call([&] { return TIFFReadDirectory(_stream.handle()); }))
            break;
        std::int64_t depth = layoutOf(_stream).depth();
        if (depth > bestDepth) {
            best = directory;
            bestDepth = depth;
        }
    }
    if (!_stream.call([&] { return TIFFSetDirectory(_stream.handle(), best); }))
        NSException::raise("TIFF error", "unnamed : Cannot select the TIFF directory");
}

void TIFFDecoder::readLayout()
{
    TIFF* tiff = _stream.handle();
    DirectoryLayout layout = layoutOf(_stream);
    _picture.bitsPerSample = layout.bitsPerSample;
    _picture.samplesPerPixel = layout.samplesPerPixel;
    _picture.extraSamples = layout.extraSamples;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t photometric = 0;
    std::uint16_t planar = 0;
    std::uint16_t inkSet = 0;
    _stream.call([&] { return TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width); });
    _stream.call([&] { return TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height); });
    bool hasPhotometric = _stream.call([&] { return TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric); });
    _stream.call([&] { return TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar); });
    _stream.call([&] { return TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet); });
    _picture.pixelsWide = width;
    _picture.pixelsHigh = height;
    _picture.photometric = hasPhotometric ? photometric : -1;
    _picture.planarConfiguration = planar;

    unsigned bits = _picture.bitsPerSample;
    int kind = _picture.photometric;
    std::int64_t colorSamples = layout.colorSamples();
    bool bitsHandled = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    bool grey = colorSamples == 1
        && (kind == PHOTOMETRIC_MINISWHITE || kind == PHOTOMETRIC_MINISBLACK || kind == PHOTOMETRIC_PALETTE);
    // L*a*b* is converted from 8-bit samples only; TIFF stores it with 8 or 16 bits.
    bool rgb = colorSamples == 3 && (kind == PHOTOMETRIC_RGB || (kind == PHOTOMETRIC_CIELAB && bits == 8));
    bool cmyk = colorSamples == 4 && kind == PHOTOMETRIC_SEPARATED && inkSet == INKSET_CMYK;
    bool planarHandled = planar == PLANARCONFIG_CONTIG || planar == PLANARCONFIG_SEPARATE;
    if (!bitsHandled || !(grey || rgb || cmyk) || !planarHandled)
        NSException::raiseFormat(
            NSGenericException,
            "Unhandled tiff format : bitsPerSample = %d, samplesPerPixel = %d, extraSamples = %d, photometric = %d\n",
            bits, _picture.samplesPerPixel, _picture.extraSamples, kind);
}

void TIFFDecoder::readInterleaved(NSMutableData& bitmap)
{
    unsigned bits = _picture.bitsPerSample;
    unsigned samples = _picture.samplesPerPixel;
    unsigned colorSamples = samples - _picture.extraSamples;
    std::uint32_t wide = _picture.pixelsWide;
    std::size_t rowBytes = ql::bitmapRowByteCount(wide, std::uint64_t(colorSamples) * bits);
    std::size_t scanlineSize = checkedScanlineSize(_stream, std::uint64_t(wide) * samples * bits, _picture.pixelsHigh);
    // Rows without extra samples are the scanlines themselves.
    if (_picture.extraSamples == 0 && scanlineSize == rowBytes) {
        for (std::uint32_t row = 0; row < _picture.pixelsHigh; ++row)
            readScanline(_stream, bitmap.mutableBytes() + row * rowBytes, row, 0);
        return;
    }
    std::vector<std::uint8_t> scanline(scanlineSize);
    for (std::uint32_t row = 0; row < _picture.pixelsHigh; ++row) {
        readScanline(_stream, scanline.data(), row, 0);
        std::uint8_t* target = bitmap.mutableBytes() + row * rowBytes;
        for (std::uint64_t pixel = 0; pixel < wide; ++pixel) {
            for (unsigned sample = 0; sample < colorSamples; ++sample)
                copySample(scanline.data(), (pixel * samples + sample) * bits, target,
                           (pixel * colorSamples + sample) * bits, bits);
        }
    }
}

void TIFFDecoder::readPlanes(NSMutableData& bitmap)
{
    unsigned bits = _picture.bitsPerSample;
    unsigned colorSamples = _picture.samplesPerPixel - _picture.extraSamples;
    std::uint32_t wide = _picture.pixelsWide;
    std::size_t rowBytes = ql::bitmapRowByteCount(wide, std::uint64_t(colorSamples) * bits);
    std::vector<std::uint8_t> scanline(
        checkedScanlineSize(_stream, std::uint64_t(wide) * bits, std::uint64_t(_picture.pixelsHigh) * colorSamples));
    // Plane by plane, each top to bottom: the order in which the strips are stored.
    for (unsigned sample = 0; sample < colorSamples; ++sample) {
        for (std::uint32_t row = 0; row < _picture.pixelsHigh; ++row) {
            readScanline(_stream, scanline.data(), row, static_cast<std::uint16_t>(sample));
            std::uint8_t* target = bitmap.mutableBytes() + row * rowBytes;
            for (std::uint64_t pixel = 0; pixel < wide; ++pixel)
                copySample(scanline.data(), pixel * bits, target, (pixel * colorSamples + sample) * bits, bits);
        }
    }
}

void TIFFDecoder::readPalette()
{
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!_stream.call([&] { return TIFFGetField(_stream.handle(), TIFFTAG_COLORMAP, &red, &green, &blue); }))
        NSException::raise(NSGenericException, "Error reading TIFF color palette");
    std::size_t entries = std::size_t(1) << _picture.bitsPerSample;
    const std::uint16_t* channels[3] = {red, green, blue};
    bool sixteenBit = false;
    for (const std::uint16_t* channel : channels)
        sixteenBit = sixteenBit || std::any_of(channel, channel + entries, [](std::uint16_t value) { return value > 255; });
    Ref<NSMutableData> map = NSMutableData::dataWithLength(entries * 3);
    unsigned char* triples = map->mutableBytes();
    for (std::size_t entry = 0; entry < entries; ++entry) {
        for (int channel = 0; channel < 3; ++channel) {
            std::uint16_t value = channels[channel][entry];
            triples[entry * 3 + channel] = static_cast<unsigned char>(sixteenBit ? value / 257 : value);
        }
    }
    _picture.colorMap = map;
}

void TIFFDecoder::convertLabToRGB(NSMutableData& bitmap) const
{
    unsigned char* pixel = bitmap.mutableBytes();
    for (std::size_t count = std::size_t(_picture.pixelsWide) * _picture.pixelsHigh; count > 0; --count, pixel += 3)
        labToRGB(pixel, pixel);
}

} // namespace

void ql::QLDecodeTIFF(const Ref<NSData>& data, TIFFPicture& picture)
{
    TIFFDecoder(data, picture).decode();
}
