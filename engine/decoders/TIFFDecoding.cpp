// QLDecodeTIFF: the TIFF reader's work with libtiff, in the decoder module.
#include "engine/images/TIFFDecoding.h"

#include "engine/decoders/TIFFNSDataStream.h"
#include "engine/images/ImageSizeLimits.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <tiffio.h>

namespace {

// The picture's photometric field carries libtiff's values, so the engine's own constant has to
// stay equal to libtiff's.
static_assert(ql::TIFFPhotometricPalette == PHOTOMETRIC_PALETTE);

// Directories beyond this are not visited; libtiff itself stops at directory loops.
constexpr unsigned maximumDirectoryCount = 1024;
// The rows libtiff decodes (extra samples included) stay below this many bytes in all.
constexpr std::uint64_t maximumDecodedByteCount = 4 * static_cast<std::uint64_t>(ql::maximumBitmapByteCount);

// The sample counts of one directory, as far as they decide which directory is read and how.
struct DirectoryLayout {
    unsigned bitsPerSample = 0;
    unsigned samplesPerPixel = 0;
    unsigned extraSamples = 0;

    // Signed, so that more extra samples than samples gives a negative count instead of wrapping:
    // 1 sample with 2 extras gives -1, which matches no layout in readLayout, and at 8 bits a
    // depth of -8, which selectDirectory never prefers.
    std::int64_t colorSamples() const { return std::int64_t(samplesPerPixel) - extraSamples; }
    std::int64_t depth() const { return colorSamples() * bitsPerSample; }
};

// Reads whichever directory is current in the stream. The defaulted getters fill in TIFF's
// defaults for absent tags: 1 bit, 1 sample, no extras.
DirectoryLayout layoutOf(ql::TIFFNSDataStream& stream)
{
    TIFF* tiff = stream.handle();
    // libtiff stores through untyped variadic pointers, so these variables need exactly the 16-bit
    // type it writes; a wider one would be filled only in part.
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

// The buffer must hold a whole scanline of the current directory. The sample number selects a
// plane in files with separate planes; interleaved readers pass 0.
void readScanline(ql::TIFFNSDataStream& stream, std::uint8_t* buffer, std::uint32_t row, std::uint16_t sample)
{
    if (stream.call([&] { return TIFFReadScanline(stream.handle(), buffer, row, sample); }) < 0)
        raiseScanlineError();
}

// The size of one scanline, checked against what the layout needs and against the caps.
std::size_t checkedScanlineSize(ql::TIFFNSDataStream& stream, std::uint64_t neededBits, std::uint64_t rowsRead)
{
    std::uint64_t size = stream.call([&] { return TIFFScanlineSize64(stream.handle()); });
    // The copy loops index the scanline by width and sample count, so a shorter one would be read
    // past its end. Ten pixels of three 4-bit samples need 120 bits, so 14 bytes are refused and
    // 15 pass.
    if (size == 0 || size * 8 < neededBits)
        raiseScanlineError();
    // The second test bounds the total work: rowsRead is the height for interleaved files and the
    // height times the colour planes for planar ones.
    if (size > ql::maximumBitmapByteCount || size * rowsRead > maximumDecodedByteCount)
        NSException::raiseFormat(NSGenericException, "TIFF scanlines of %llu bytes are too large", size);
    return static_cast<std::size_t>(size);
}

// Copies one sample of `bits` bits between bit positions, most significant bit first, into a
// target that starts zeroed.
void copySample(const std::uint8_t* from, std::uint64_t fromBit, std::uint8_t* to, std::uint64_t toBit, unsigned bits)
{
    // Relies on 8-bit samples starting on byte boundaries, which holds because callers pass
    // positions that are multiples of the sample size.
    if (bits == 8) {
        to[toBit / 8] = from[fromBit / 8];
        return;
    }
    // Bits are only ever set, never cleared, so neighbouring samples in a target byte survive.
    // Moving 4 bits from position 4 to position 8 puts the low half of byte 0 into the high half
    // of byte 1.
    for (unsigned bit = 0; bit < bits; ++bit, ++fromBit, ++toBit) {
        if (from[fromBit / 8] & (0x80 >> (fromBit % 8)))
            to[toBit / 8] |= static_cast<std::uint8_t>(0x80 >> (toBit % 8));
    }
}

using Matrix = std::array<std::array<double, 3>, 3>;

// The product applies b first and a second to a column vector, which fixes the order of the
// factors in XYZToLinearRGB.
Matrix multiplied(const Matrix& a, const Matrix& b)
{
    Matrix product {};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product[row][column] += a[row][k] * b[k][column];
    return product;
}

// D50, TIFF's default white for L*a*b*, and the matrix from XYZ under it to linear sRGB
// (Bradford-adapted to D65).
constexpr std::array<double, 3> s_whiteD50 = {0.96422, 1, 0.82521};
constexpr Matrix s_D50ToLinearRGB = {
    {{3.1338561, -1.6168667, -0.4906146}, {-0.9787684, 1.9161415, 0.0334540}, {0.0719453, -0.2289914, 1.4052427}}};

// The white the file names (TIFF WhitePoint, chromaticities x and y) as XYZ with Y = 1; nothing
// when it names none or an impossible one.
std::optional<std::array<double, 3>> whiteOfFile(ql::TIFFNSDataStream& stream)
{
    // Points into libtiff's own storage after the call; it is read at once and not freed.
    float* chromaticity = nullptr;
    if (stream.call([&] { return TIFFGetField(stream.handle(), TIFFTAG_WHITEPOINT, &chromaticity); }) && chromaticity) {
        double x = chromaticity[0];
        double y = chromaticity[1];
        // y > 0 keeps the divisions valid and x + y < 1 keeps Z positive. For x = 0.3127 and y =
        // 0.3290 the result is about (0.950, 1, 1.089).
        if (std::isfinite(x) && std::isfinite(y) && x > 0 && y > 0 && x + y < 1)
            return std::array<double, 3>{x / y, 1, (1 - x - y) / y};
    }
    return std::nullopt;
}

// XYZ under the white to linear sRGB: Bradford adaptation of the white to D65, then the sRGB
// primaries, so that the file's white shows as white.
Matrix XYZToLinearRGB(const std::array<double, 3>& white)
{
    constexpr Matrix bradford = {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    constexpr Matrix inverseBradford = {
        {{0.9869929, -0.1470543, 0.1599627}, {0.4323053, 0.5183603, 0.0492912}, {-0.0085287, 0.0400428, 0.9684867}}};
    constexpr Matrix sRGB = {
        {{3.2404542, -1.5371385, -0.4985314}, {-0.9692660, 1.8760108, 0.0415560}, {0.0556434, -0.2040259, 1.0572252}}};
    constexpr std::array<double, 3> d65 = {0.95047, 1, 1.08883};
    Matrix scale {};
    // Each row of the Bradford matrix gives one cone response. The ratio of D65's response to the
    // file white's is the gain for that response; a file white equal to D65 gives gains of 1,
    // leaving practically the plain sRGB matrix.
    for (int row = 0; row < 3; ++row) {
        double source = 0;
        double target = 0;
        for (int k = 0; k < 3; ++k) {
            source += bradford[row][k] * white[k];
            target += bradford[row][k] * d65[k];
        }
        scale[row][row] = target / source;
    }
    // Read from right to left: XYZ to cone responses, the gains, back to XYZ, then to linear sRGB.
    return multiplied(sRGB, multiplied(inverseBradford, multiplied(scale, bradford)));
}

// 8-bit CIE L*a*b* (L* 0-255 for 0-100, a* and b* signed) relative to the white to sRGB.
void labToRGB(const std::uint8_t* lab, std::uint8_t* rgb, const std::array<double, 3>& white, const Matrix& toRGB)
{
    // The two constants mark where CIE's cube law gives way to its straight line near black. Their
    // product is 8, so the lightness test for y below switches at L* = 8.
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    double lightness = lab[0] * 100.0 / 255.0;
    double fy = (lightness + 16) / 116;
    // The byte is reinterpreted as signed: 246 stands for -10 and moves fx by -0.02.
    double fx = fy + static_cast<std::int8_t>(lab[1]) / 500.0;
    double fz = fy - static_cast<std::int8_t>(lab[2]) / 200.0;
    auto inverse = [&](double f) { return f * f * f > epsilon ? f * f * f : (116 * f - 16) / kappa; };
    double x = white[0] * inverse(fx);
    // Needs no white factor, because both sources of the white have Y = 1.
    double y = lightness > kappa * epsilon ? fy * fy * fy : lightness / kappa;
    double z = white[2] * inverse(fz);
    double linear[3];
    for (int channel = 0; channel < 3; ++channel)
        linear[channel] = toRGB[channel][0] * x + toRGB[channel][1] * y + toRGB[channel][2] * z;
    // The lab bytes are not read from here on, so rgb may point at the same three bytes, as it
    // does in convertLabToRGB.
    for (int channel = 0; channel < 3; ++channel) {
        // Lab reaches colours outside sRGB, which come out below 0 or above 1. Clamping also keeps
        // negative values away from the power function and the result within a byte.
        double value = std::clamp(linear[channel], 0.0, 1.0);
        // The sRGB transfer curve, with its straight part near black: a linear 0.5 becomes about
        // 0.735 and is stored as 188.
        value = value <= 0.0031308 ? 12.92 * value : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
        rgb[channel] = static_cast<std::uint8_t>(std::lround(value * 255));
    }
}

// Extra samples of unspecified type are not transparency; the readers skip them.
bool hasAlpha(unsigned alphaType)
{
    return alphaType == EXTRASAMPLE_ASSOCALPHA || alphaType == EXTRASAMPLE_UNASSALPHA;
}

// One decoding: the stream and the picture it fills.
class TIFFDecoder {
public:
    TIFFDecoder(const Ref<NSData>& data, ql::TIFFPicture& picture) : _stream(data), _picture(picture) {}

    // Picks the directory, reads its layout and takes one of three paths: floating point, direct
    // scanlines or libtiff's RGBA conversion. The layout goes into the picture before any pixels
    // are read, so an exception can leave the picture partly filled.
    void decode();

private:
    void selectDirectory();
    void readLayout();
    void readInterleaved(NSMutableData& bitmap);
    void readPlanes(NSMutableData& bitmap);
    void readPalette();
    void convertLabToRGB(NSMutableData& bitmap);
    bool readsDirectly();
    void readFloatingPoint();
    void readThroughRGBA();
    void readAlpha(const std::uint8_t* scanline, std::uint64_t sampleBit, std::uint32_t row, unsigned pixel);

    ql::TIFFNSDataStream _stream;
    // Belongs to the caller and must outlive the decoder. While pixels are read it describes the
    // file's layout; afterwards its fields are changed to describe the decoded bitmap.
    ql::TIFFPicture& _picture;
    bool _direct = false;
    bool _floatingPoint = false;
    // The type of the first extra sample; further ones are not looked at.
    unsigned _alphaType = EXTRASAMPLE_UNSPECIFIED;
    // The alpha samples, read beside the colours when the file has them.
    Ref<NSMutableData> _alpha;
};

void TIFFDecoder::decode()
{
    selectDirectory();
    readLayout();
    if (_floatingPoint) {
        readFloatingPoint();
        return;
    }
    if (!readsDirectly()) {
        readThroughRGBA();
        return;
    }
    // Cannot wrap: readLayout sets _direct only for 1, 3 or 4 colour samples, so samplesPerPixel
    // is larger than extraSamples.
    unsigned colorSamples = _picture.samplesPerPixel - _picture.extraSamples;
    Ref<NSMutableData> bitmap = NSMutableData::dataWithLength(ql::checkedBitmapByteCount(
        _picture.pixelsWide, _picture.pixelsHigh, std::uint64_t(colorSamples) * _picture.bitsPerSample));
    if (_picture.planarConfiguration == PLANARCONFIG_CONTIG)
        readInterleaved(*bitmap);
    else
        readPlanes(*bitmap);
    if (_picture.photometric == PHOTOMETRIC_PALETTE)
        readPalette();
    // The picture is relabelled so that its bitmap and photometric value agree after the
    // inversion; a 4-bit 3 has become 12. Alpha lies in its own buffer and keeps its values.
    if (_picture.photometric == PHOTOMETRIC_MINISWHITE) {
        // Inverting every bit turns each sample v of n bits into 2^n - 1 - v.
        for (char& byte : bitmap->storage())
            byte = static_cast<char>(~byte);
        _picture.photometric = PHOTOMETRIC_MINISBLACK;
    }
    // Only 8-bit, three-sample Lab gets this far, so the RGB result takes exactly the bytes the
    // Lab samples occupied.
    if (_picture.photometric == PHOTOMETRIC_CIELAB) {
        convertLabToRGB(*bitmap);
        _picture.photometric = PHOTOMETRIC_RGB;
    }
    // Changed only after the readers have run, because they need the file's count, extras
    // included, to step through scanlines.
    _picture.samplesPerPixel = colorSamples;
    _picture.bitmap = bitmap;
    if (_alpha)
        _picture.alpha = _alpha;
}

// Chooses the directory with the most colour bits per pixel; extra samples do not count. A tie
// keeps the earlier one: depths of 1, 24 and 24 select the second directory. The chosen directory
// is left current, and every later read depends on that.
void TIFFDecoder::selectDirectory()
{
    tdir_t best = 0;
    std::int64_t bestDepth = -1;
    for (tdir_t directory = 0; directory < maximumDirectoryCount; ++directory) {
        // The first directory is already loaded when a TIFF is opened, so reading on starts with
        // the second pass. A failed read ends the search and keeps the best directory found so
        // far.
        if (directory > 0 && !_stream.call([&] { return TIFFReadDirectory(_stream.handle()); }))
            break;
        std::int64_t depth = layoutOf(_stream).depth();
        if (depth > bestDepth) {
            best = directory;
            bestDepth = depth;
        }
    }
    // The search has moved the stream on to other directories, so the chosen one must be loaded
    // again even when it was the first.
    if (!_stream.call([&] { return TIFFSetDirectory(_stream.handle(), best); }))
        NSException::raise("TIFF error", "unnamed : Cannot select the TIFF directory");
}

// Records the current directory's layout in the picture and decides the path decode takes. It must
// follow selectDirectory, since the tags come from the current directory.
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
    // Without the tag, -1 matches no photometric constant, so neither _direct nor _floatingPoint
    // is set and the file goes to libtiff's RGBA interface.
    _picture.photometric = hasPhotometric ? photometric : -1;
    _picture.planarConfiguration = planar;

    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    _stream.call([&] { return TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat); });
    std::uint16_t extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    _stream.call([&] { return TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes); });
    // The type array is libtiff's; just its first entry is copied, and only when the count says
    // there is one.
    _alphaType = extraCount > 0 && extraTypes ? extraTypes[0] : EXTRASAMPLE_UNSPECIFIED;

    unsigned bits = _picture.bitsPerSample;
    int kind = _picture.photometric;
    std::int64_t colorSamples = layout.colorSamples();
    // These sizes divide 8, so no sample straddles a byte boundary.
    bool bitsHandled = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    // Colour samples exclude extras, so grey with alpha (2 samples, 1 extra) still counts as grey.
    bool grey = colorSamples == 1
        && (kind == PHOTOMETRIC_MINISWHITE || kind == PHOTOMETRIC_MINISBLACK || kind == PHOTOMETRIC_PALETTE);
    // L*a*b* is converted from 8-bit samples only; TIFF stores it with 8 or 16 bits.
    bool rgb = colorSamples == 3 && (kind == PHOTOMETRIC_RGB || (kind == PHOTOMETRIC_CIELAB && bits == 8));
    // Four separated samples can be other inks; only the CMYK ink set fixes what they mean.
    bool cmyk = colorSamples == 4 && kind == PHOTOMETRIC_SEPARATED && inkSet == INKSET_CMYK;
    bool planarHandled = planar == PLANARCONFIG_CONTIG || planar == PLANARCONFIG_SEPARATE;
    bool tiled = _stream.call([&] { return TIFFIsTiled(tiff); }) != 0;
    // Tiled files are excluded because libtiff's scanline calls work on strips only.
    _direct = bitsHandled && (grey || rgb || cmyk) && planarHandled && !tiled && sampleFormat == SAMPLEFORMAT_UINT;
    // libtiff's RGBA interface takes no floating-point samples: grey and RGB ones in strips are
    // read here, 0 to 1 becoming 0 to 255.
    _floatingPoint = sampleFormat == SAMPLEFORMAT_IEEEFP && (bits == 32 || bits == 64) && !tiled
                     && planar == PLANARCONFIG_CONTIG
                     && ((colorSamples == 1 && kind == PHOTOMETRIC_MINISBLACK) || (colorSamples == 3 && kind == PHOTOMETRIC_RGB));
}

// Converts 32-bit or 64-bit floating-point scanlines to 8-bit samples packed without gaps. Extra
// samples are stepped over and do not reach the picture.
void TIFFDecoder::readFloatingPoint()
{
    unsigned bytesPerSample = _picture.bitsPerSample / 8;
    unsigned samples = _picture.samplesPerPixel;
    unsigned colorSamples = samples - _picture.extraSamples;
    std::uint32_t wide = _picture.pixelsWide;
    std::size_t scanlineSize =
        checkedScanlineSize(_stream, std::uint64_t(wide) * samples * _picture.bitsPerSample, _picture.pixelsHigh);
    std::vector<std::uint8_t> scanline(scanlineSize);
    Ref<NSMutableData> bitmap =
        NSMutableData::dataWithLength(ql::checkedBitmapByteCount(wide, _picture.pixelsHigh, std::uint64_t(colorSamples) * 8));
    unsigned char* target = bitmap->mutableBytes();
    for (std::uint32_t row = 0; row < _picture.pixelsHigh; ++row) {
        readScanline(_stream, scanline.data(), row, 0);
        for (std::uint64_t pixel = 0; pixel < wide; ++pixel) {
            for (unsigned sample = 0; sample < colorSamples; ++sample) {
                // The step between pixels counts extras too: with four 32-bit samples, sample 1 of
                // pixel 2 starts at byte (2 * 4 + 1) * 4 = 36.
                const std::uint8_t* at = scanline.data() + (pixel * samples + sample) * bytesPerSample;
                double value = 0;
                // Copied with memcpy because a byte buffer gives no right to read it as float or
                // double. libtiff has already put the samples into the machine's byte order.
                if (bytesPerSample == 4) {
                    float single;
                    std::memcpy(&single, at, 4);
                    value = single;
                } else {
                    std::memcpy(&value, at, 8);
                }
                // NaN and both infinities become 0, since clamping would let NaN through to the
                // rounding. A value of 0.5 gives 127.5 and is stored as 128.
                value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0;
                *target++ = static_cast<unsigned char>(std::lround(value * 255));
            }
        }
    }
    _picture.bitmap = bitmap;
    // From here the picture describes the converted bitmap; the sizes above were computed from the
    // file's own bit count.
    _picture.bitsPerSample = 8;
    _picture.samplesPerPixel = colorSamples;
}

// Layouts read scanline by scanline into their own samples; every other layout libtiff reads
// (tiles, 16 bits, floating point, YCbCr, JPEG, ...) goes through its RGBA interface.
bool TIFFDecoder::readsDirectly()
{
    return _direct;
}

// 8-bit RGB (and alpha, premultiplied as libtiff delivers it) of any layout libtiff can show.
void TIFFDecoder::readThroughRGBA()
{
    TIFF* tiff = _stream.handle();
    char reason[1024] = {};
    // libtiff writes its reason into the buffer when it refuses a layout, and the exception passes
    // it on.
    if (!_stream.call([&] { return TIFFRGBAImageOK(tiff, reason); }))
        NSException::raiseFormat(
            NSGenericException,
            "Unhandled tiff format : bitsPerSample = %d, samplesPerPixel = %d, extraSamples = %d, photometric = %d (%s)\n",
            _picture.bitsPerSample, _picture.samplesPerPixel, _picture.extraSamples, _picture.photometric, reason);
    std::uint32_t wide = _picture.pixelsWide;
    std::uint32_t high = _picture.pixelsHigh;
    // The raster takes 32 bits per pixel, so its byte count divided by 4 is the number of pixels:
    // 100 by 50 gives 20000 bytes and 5000 entries.
    std::size_t pixels = ql::checkedBitmapByteCount(wide, high, 32) / 4;
    std::vector<std::uint32_t> raster(pixels);
    // Asks for the top row first, where libtiff's plain RGBA call would deliver the bottom row
    // first. The final 0 tells libtiff not to stop at the first decoding error.
    if (!_stream.call([&] { return TIFFReadRGBAImageOriented(tiff, wide, high, raster.data(), ORIENTATION_TOPLEFT, 0); }))
        raiseScanlineError();
    Ref<NSMutableData> bitmap = NSMutableData::dataWithLength(pixels * 3);
    bool alpha = _picture.extraSamples > 0 && hasAlpha(_alphaType);
    Ref<NSMutableData> alphaBytes = alpha ? NSMutableData::dataWithLength(pixels) : nullptr;
    unsigned char* target = bitmap->mutableBytes();
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        // Each pixel is one packed integer; libtiff's macros take the channels out by shifting, so
        // the result does not depend on the machine's byte order.
        std::uint32_t value = raster[pixel];
        *target++ = static_cast<unsigned char>(TIFFGetR(value));
        *target++ = static_cast<unsigned char>(TIFFGetG(value));
        *target++ = static_cast<unsigned char>(TIFFGetB(value));
        if (alpha)
            alphaBytes->mutableBytes()[pixel] = static_cast<unsigned char>(TIFFGetA(value));
    }
    _picture.bitmap = bitmap;
    // libtiff has already applied palettes, ink conversion and planes, so the file's values are
    // replaced by those of interleaved 8-bit RGB and the colour map is dropped.
    _picture.bitsPerSample = 8;
    _picture.samplesPerPixel = 3;
    _picture.photometric = PHOTOMETRIC_RGB;
    _picture.planarConfiguration = PLANARCONFIG_CONTIG;
    _picture.colorMap = nullptr;
    _picture.alpha = alphaBytes;
    _picture.premultipliedAlpha = alpha;
}

// The first extra sample of a pixel, when it is alpha, scaled to 8 bits.
void TIFFDecoder::readAlpha(const std::uint8_t* scanline, std::uint64_t sampleBit, std::uint32_t row, unsigned pixel)
{
    unsigned bits = _picture.bitsPerSample;
    unsigned value = 0;
    // Collects the sample bit by bit, most significant first, from any bit position in the
    // scanline.
    for (unsigned bit = 0; bit < bits; ++bit, ++sampleBit)
        value = value << 1 | ((scanline[sampleBit / 8] >> (7 - sampleBit % 8)) & 1u);
    // Scales with rounding so that the largest sample becomes 255: for 4 bits, 9 gives (2295 + 7)
    // / 15 = 153. Only direct layouts come here, so bits is at most 8.
    unsigned maximum = (1u << bits) - 1;
    // One byte per pixel, rows without gaps; the caller must have allocated _alpha.
    _alpha->mutableBytes()[std::size_t(row) * _picture.pixelsWide + pixel] =
        static_cast<unsigned char>((value * 255 + maximum / 2) / maximum);
}

// Reads files whose samples lie side by side, moving colours into the bitmap and the first extra
// sample, if it is alpha, into _alpha.
void TIFFDecoder::readInterleaved(NSMutableData& bitmap)
{
    unsigned bits = _picture.bitsPerSample;
    unsigned samples = _picture.samplesPerPixel;
    unsigned colorSamples = samples - _picture.extraSamples;
    std::uint32_t wide = _picture.pixelsWide;
    std::size_t rowBytes = ql::bitmapRowByteCount(wide, std::uint64_t(colorSamples) * bits);
    // The scanline must cover all samples, extras included, while rowBytes above counts colours
    // only.
    std::size_t scanlineSize = checkedScanlineSize(_stream, std::uint64_t(wide) * samples * bits, _picture.pixelsHigh);
    if (_picture.extraSamples > 0 && hasAlpha(_alphaType)) {
        _alpha = NSMutableData::dataWithLength(ql::checkedBitmapByteCount(wide, _picture.pixelsHigh, 8));
        _picture.premultipliedAlpha = _alphaType == EXTRASAMPLE_ASSOCALPHA;
    }
    // Rows without extra samples are the scanlines themselves.
    if (_picture.extraSamples == 0 && scanlineSize == rowBytes) {
        // libtiff writes straight into the bitmap, which fits only because both sizes are equal; a
        // longer scanline would spill into the next row and, on the last one, past the end.
        for (std::uint32_t row = 0; row < _picture.pixelsHigh; ++row)
            readScanline(_stream, bitmap.mutableBytes() + row * rowBytes, row, 0);
        return;
    }
    std::vector<std::uint8_t> scanline(scanlineSize);
    for (std::uint32_t row = 0; row < _picture.pixelsHigh; ++row) {
        readScanline(_stream, scanline.data(), row, 0);
        std::uint8_t* target = bitmap.mutableBytes() + row * rowBytes;
        // Source and target advance by different steps. With 8-bit RGB plus alpha, pixel 1 starts
        // at bit 32 of the scanline and bit 24 of the row. The 64-bit counter keeps these bit
        // positions from overflowing.
        for (std::uint64_t pixel = 0; pixel < wide; ++pixel) {
            for (unsigned sample = 0; sample < colorSamples; ++sample)
                copySample(scanline.data(), (pixel * samples + sample) * bits, target,
                           (pixel * colorSamples + sample) * bits, bits);
            // The first extra sample follows the colours: for pixel 1 of the same layout it starts
            // at bit (4 + 3) * 8 = 56.
            if (_alpha)
                readAlpha(scanline.data(), (pixel * samples + colorSamples) * bits, row, static_cast<unsigned>(pixel));
        }
    }
}

// Weaves separate colour planes into interleaved rows; each scanline here holds a single sample
// per pixel.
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
            // Every plane returns to the same rows and fills in its own samples, so the bitmap
            // must not be cleared between planes. Blue (sample 2) of pixel 1 at 8 bits lands at
            // bit (3 + 2) * 8 = 40.
            std::uint8_t* target = bitmap.mutableBytes() + row * rowBytes;
            for (std::uint64_t pixel = 0; pixel < wide; ++pixel)
                copySample(scanline.data(), pixel * bits, target, (pixel * colorSamples + sample) * bits, bits);
        }
    }
    // Planes of other extra samples are not read at all.
    if (_picture.extraSamples == 0 || !hasAlpha(_alphaType))
        return;
    _alpha = NSMutableData::dataWithLength(ql::checkedBitmapByteCount(wide, _picture.pixelsHigh, 8));
    _picture.premultipliedAlpha = _alphaType == EXTRASAMPLE_ASSOCALPHA;
    for (std::uint32_t row = 0; row < _picture.pixelsHigh; ++row) {
        // Planes count from 0, so the one after the colours has the index colorSamples: 3 for RGB,
        // 1 for grey.
        readScanline(_stream, scanline.data(), row, static_cast<std::uint16_t>(colorSamples));
        for (unsigned pixel = 0; pixel < wide; ++pixel)
            readAlpha(scanline.data(), std::uint64_t(pixel) * bits, row, pixel);
    }
}

// Turns the file's three channel tables into RGB byte triples; the bitmap keeps the indexes. The
// tables belong to libtiff and are only read here.
void TIFFDecoder::readPalette()
{
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!_stream.call([&] { return TIFFGetField(_stream.handle(), TIFFTAG_COLORMAP, &red, &green, &blue); }))
        NSException::raise(NSGenericException, "Error reading TIFF color palette");
    // Each table has one entry for every possible sample value: 16 for 4 bits, 256 for 8.
    std::size_t entries = std::size_t(1) << _picture.bitsPerSample;
    const std::uint16_t* channels[3] = {red, green, blue};
    // TIFF colour maps are 16-bit, but some files fill them with 8-bit values. A single value
    // above 255 in any channel marks the whole map as 16-bit, so all three channels are scaled
    // alike.
    bool sixteenBit = false;
    for (const std::uint16_t* channel : channels)
        sixteenBit = sixteenBit || std::any_of(channel, channel + entries, [](std::uint16_t value) { return value > 255; });
    Ref<NSMutableData> map = NSMutableData::dataWithLength(entries * 3);
    unsigned char* triples = map->mutableBytes();
    for (std::size_t entry = 0; entry < entries; ++entry) {
        for (int channel = 0; channel < 3; ++channel) {
            std::uint16_t value = channels[channel][entry];
            // 257 maps the full range exactly: 65535 becomes 255 and 32896 becomes 128.
            triples[entry * 3 + channel] = static_cast<unsigned char>(sixteenBit ? value / 257 : value);
        }
    }
    _picture.colorMap = map;
}

// Without a usable white in the file, D50 and its ready-made matrix are used; otherwise the matrix
// is built once for that white and applied to every pixel.
void TIFFDecoder::convertLabToRGB(NSMutableData& bitmap)
{
    std::optional<std::array<double, 3>> fileWhite = whiteOfFile(_stream);
    std::array<double, 3> white = fileWhite.value_or(s_whiteD50);
    Matrix toRGB = fileWhite ? XYZToLinearRGB(white) : s_D50ToLinearRGB;
    unsigned char* pixel = bitmap.mutableBytes();
    // Converts in place, three bytes at a time. The width is widened before multiplying, so the
    // pixel count is not computed in 32 bits where std::size_t is larger.
    for (std::size_t count = std::size_t(_picture.pixelsWide) * _picture.pixelsHigh; count > 0; --count, pixel += 3)
        labToRGB(pixel, pixel, white, toRGB);
}

} // namespace

void ql::QLDecodeTIFF(const Ref<NSData>& data, TIFFPicture& picture)
{
    // The decoder is a temporary: its stream is destroyed before this returns, or while an
    // exception leaves, and only what was stored in the picture remains.
    TIFFDecoder(data, picture).decode();
}
