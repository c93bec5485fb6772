/*
 * Builds JPEG, TIFF and GIF files in memory from plain descriptions, so that tests know the pixels
 * behind the bytes they hand to a reader. JPEG and TIFF go through their libraries, which write to
 * a memory buffer and a memory file. GIF is put together by hand: headers, then the pixel rows in
 * stored order turned into codes, packed into bytes, cut into sub-blocks and closed by the
 * trailer. JPEG, GIF and untiled TIFF pixels must fit the stated size exactly, or
 * std::invalid_argument is thrown.
 */
#include "tests/support/ImageFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include <jpeglib.h>
#include <sys/mman.h>
#include <tiffio.h>
#include <unistd.h>

std::string jpegFile(const JPEGFixture& fixture)
{
    // Widening the first factor makes the whole product std::size_t. An 8 × 8 RGB picture needs
    // 192 bytes; the check keeps the scanline loop inside the string.
    if (fixture.pixels.size() != std::size_t(fixture.width) * fixture.height * fixture.components)
        throw std::invalid_argument("jpegFile: pixels do not match the size");
    jpeg_compress_struct compressor {};
    jpeg_error_mgr errors {};
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors. The standard one prints a fatal error and exits the process, so no failure returns
    // here.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    // A null buffer of size 0 makes jpeg_mem_dest allocate and grow one itself; freeing it is left
    // to this function.
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&compressor, &output, &outputSize);
    compressor.image_width = fixture.width;
    compressor.image_height = fixture.height;
    compressor.input_components = fixture.components;
    compressor.in_color_space = fixture.components == 1 ? JCS_GRAYSCALE : fixture.components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space and overwrite earlier settings, so they come after the
    // input description and before the colour space, quality and progression below.
    jpeg_set_defaults(&compressor);
    if (fixture.components == 4)
        jpeg_set_colorspace(&compressor, fixture.ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&compressor, fixture.quality, TRUE);
    if (fixture.progressive)
        jpeg_simple_progression(&compressor);
    jpeg_start_compress(&compressor, TRUE);
    std::size_t rowBytes = std::size_t(fixture.width) * fixture.components;
    // jpeg_write_scanlines advances next_scanline, which ends the loop. With 8 RGB pixels a row,
    // row 2 starts at byte 48.
    while (compressor.next_scanline < compressor.image_height) {
        auto* row = reinterpret_cast<JSAMPLE*>(const_cast<char*>(fixture.pixels.data()))
            + compressor.next_scanline * rowBytes;
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    // The pointer and size are final once jpeg_finish_compress has flushed. Destroying the
    // compressor does not free the buffer, so it is copied and then freed by hand.
    std::string file(reinterpret_cast<const char*>(output), outputSize);
    jpeg_destroy_compress(&compressor);
    std::free(output);
    return file;
}

namespace {

// libtiff writes to a descriptor; an anonymous memory file leaves nothing on disk.
class MemoryFile {
public:
    MemoryFile() : _descriptor(memfd_create("fixture.tif", 0))
    {
        if (_descriptor < 0)
            throw std::runtime_error("memfd_create failed");
    }
    ~MemoryFile() { close(_descriptor); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int descriptor() const { return _descriptor; }
    // Reads with explicit offsets from 0, because the duplicated descriptor shares its file
    // position with this one and libtiff has moved it.
    std::string contents() const
    {
        std::string bytes;
        char buffer[4096];
        ssize_t count;
        off_t offset = 0;
        while ((count = pread(_descriptor, buffer, sizeof buffer, offset)) > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
            offset += count;
        }
        return bytes;
    }

private:
    int _descriptor;
};

// Adds one directory to the file. The tags are set before any pixels, since libtiff derives tile
// and row sizes from them, and TIFFWriteDirectory then closes the page so that the next call
// starts a new one.
void writeTIFFPage(TIFF* tiff, const TIFFFixturePage& page)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, page.planarConfiguration);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression);
    // This setting belongs to the JPEG codec and is known to libtiff only after the compression
    // tag has selected that codec.
    if (page.compression == COMPRESSION_JPEG && page.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (page.sampleFormat != SAMPLEFORMAT_UINT)
        TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, page.sampleFormat);
    if (page.whitePoint.size() == 2)
        TIFFSetField(tiff, TIFFTAG_WHITEPOINT, const_cast<float*>(page.whitePoint.data()));
    if (page.extraSamples > 0) {
        std::vector<std::uint16_t> types(page.extraSamples, static_cast<std::uint16_t>(page.extraSampleType));
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(types.size()), types.data());
    }
    if (!page.palette.empty()) {
        // libtiff takes three pointers and reads 2^bitsPerSample values from each. For 4 bits the
        // palette holds 48 values: red starts at 0, green at 16 and blue at 32.
        std::size_t entries = page.palette.size() / 3;
        auto* palette = const_cast<std::uint16_t*>(page.palette.data());
        TIFFSetField(tiff, TIFFTAG_COLORMAP, palette, palette + entries, palette + 2 * entries);
    }
    if (page.tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
        // TIFFTileSize uses the tile dimensions just set. The copying below expects interleaved
        // samples and pixels of whole bytes, for example 3 bytes for three 8-bit samples.
        std::vector<char> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
        std::size_t pixelBytes = page.samplesPerPixel * page.bitsPerSample / 8;
        std::size_t rowBytes = page.width * pixelBytes;
        for (std::uint32_t y = 0; y < page.height; y += 16) {
            for (std::uint32_t x = 0; x < page.width; x += 16) {
                // Tiles at the right and bottom edges are filled only in part; without clearing
                // they would carry pixels of the tile before.
                std::fill(tile.begin(), tile.end(), '\0');
                for (std::uint32_t row = 0; !page.pixels.empty() && row < 16 && y + row < page.height; ++row) {
                    // In a picture 20 pixels wide, the tile at x = 16 takes 4 pixels from each
                    // row, while its own rows stay 16 pixels apart.
                    std::size_t count = std::min<std::size_t>(16, page.width - x) * pixelBytes;
                    std::copy_n(page.pixels.data() + (y + row) * rowBytes + x * pixelBytes, count,
                                tile.data() + row * 16 * pixelBytes);
                }
                TIFFWriteTile(tiff, tile.data(), x, y, 0, 0);
            }
        }
        TIFFWriteDirectory(tiff);
        return;
    }
    // One strip holds all rows of the page, or of one plane when the planes are separate.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.height);
    bool separate = page.planarConfiguration == PLANARCONFIG_SEPARATE;
    unsigned planes = separate ? page.samplesPerPixel : 1;
    // For separate planes this is the row of a single plane, and it is rounded up to whole bytes:
    // 10 one-bit pixels take 2. A 3 × 2 page of three 8-bit planes therefore needs 3 × 2 × 3 = 18
    // bytes.
    std::size_t rowBytes = static_cast<std::size_t>(TIFFScanlineSize(tiff));
    if (page.pixels.size() != rowBytes * page.height * planes)
        throw std::invalid_argument("tiffFile: pixels do not match the layout");
    for (unsigned plane = 0; plane < planes; ++plane) {
        for (std::uint32_t row = 0; row < page.height; ++row) {
            auto* bytes = const_cast<char*>(page.pixels.data()) + (plane * page.height + row) * rowBytes;
            TIFFWriteScanline(tiff, bytes, row, static_cast<std::uint16_t>(plane));
        }
    }
    TIFFWriteDirectory(tiff);
}

}

std::string tiffFile(const std::vector<TIFFFixturePage>& pages)
{
    MemoryFile file;
    // TIFFClose closes the descriptor it was given: give it a duplicate.
    TIFF* tiff = TIFFFdOpen(dup(file.descriptor()), "fixture.tif", "w");
    if (!tiff)
        throw std::runtime_error("TIFFFdOpen failed");
    for (const TIFFFixturePage& page : pages)
        writeTIFFPage(tiff, page);
    // Closing flushes what libtiff still holds, so it must come before the contents are read.
    TIFFClose(tiff);
    return file.contents();
}

namespace {

void appendLittleEndian16(std::string& bytes, unsigned value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// The exponent n of a colour map of 2^(n+1) entries, as the flags byte stores it.
unsigned colorMapSizeBits(const std::string& map)
{
    // Finds the smallest n whose 2^(n+1) triples cover the map, then insists on an exact fit. 12
    // bytes are 4 entries and give 1; 9 bytes stop at the same n and throw. An empty map would
    // throw too, so callers test for it first.
    unsigned bits = 0;
    while ((std::size_t(2) << bits) * 3 < map.size())
        ++bits;
    if ((std::size_t(2) << bits) * 3 != map.size())
        throw std::invalid_argument("gifFile: a colour map needs a power of two of entries");
    return bits;
}

// Rows in the order an interlaced file stores them.
std::vector<unsigned> storedRowOrder(unsigned height, bool interlaced)
{
    std::vector<unsigned> rows;
    if (!interlaced) {
        for (unsigned row = 0; row < height; ++row)
            rows.push_back(row);
        return rows;
    }
    // Four passes over the picture. For height 10 they give rows 0, 8, then 4, then 2, 6, then 1,
    // 3, 5, 7, 9.
    const unsigned starts[] = {0, 4, 2, 1};
    const unsigned steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (unsigned row = starts[pass]; row < height; row += steps[pass])
            rows.push_back(row);
    return rows;
}

// Literals only, with a clear code before the table would make codes grow: every code has
// codeSize + 1 bits.
std::string uncompressedCodes(const GIFFixture& fixture)
{
    int clear = 1 << fixture.codeSize;
    int width = fixture.codeSize + 1;
    std::vector<std::pair<int, int>> codes;
    // Starting at the limit puts a clear code in front of the first pixel.
    int sinceClear = clear;
    for (unsigned row : storedRowOrder(fixture.height, fixture.interlaced)) {
        for (unsigned column = 0; column < fixture.width; ++column) {
            // A decoder adds a table entry for nearly each literal and widens its codes when the
            // table fills. Clearing after clear - 2 literals stays below that point: with codeSize
            // 8, 254 pixels of 9 bits between clears.
            if (sinceClear >= clear - 2) {
                codes.emplace_back(clear, width);
                sinceClear = 0;
            }
            // The cast keeps indexes from 128 up from turning negative, which would spoil the bit
            // packing.
            codes.emplace_back(static_cast<unsigned char>(fixture.pixels[row * fixture.width + column]), width);
            ++sinceClear;
        }
    }
    // The code after the clear code marks the end of the data.
    codes.emplace_back(clear + 1, width);
    return gifCodeStream(codes);
}

}

std::string withEXIFOrientation(const std::string& jpeg, int orientation, bool littleEndian)
{
    auto u16 = [littleEndian](unsigned value) {
        char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
        if (littleEndian)
            std::swap(bytes[0], bytes[1]);
        return std::string(bytes, 2);
    };
    // The halves are ordered here and the bytes within them by u16, so both together give either
    // byte order.
    auto u32 = [&](unsigned value) {
        return littleEndian ? u16(value & 0xFFFF) + u16(value >> 16) : u16(value >> 16) + u16(value & 0xFFFF);
    };
    // The TIFF structure: header, then one directory at offset 8 with the orientation entry.
    std::string tiff = littleEndian ? "II" : "MM";
    tiff += u16(42) + u32(8) + u16(1);
    // Tag, type 3 (16-bit), count 1 and the value. The value sits at the start of its 4-byte field
    // in both byte orders, so the padding follows it.
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(static_cast<unsigned>(orientation)) + u16(0);
    tiff += u32(0);
    std::string payload = std::string("Exif\0\0", 6) + tiff;
    // The length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. It is written high
    // byte first whatever the EXIF byte order, as JPEG segments require.
    std::size_t length = payload.size() + 2;
    std::string marker = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
    // The first two bytes must be the start-of-image marker; the new segment goes directly behind
    // it.
    return jpeg.substr(0, 2) + marker + jpeg.substr(2);
}

std::string gifHeaders(const GIFFixture& fixture)
{
    std::string bytes = "GIF" + fixture.version;
    appendLittleEndian16(bytes, fixture.screenWidth ? fixture.screenWidth : fixture.width);
    appendLittleEndian16(bytes, fixture.screenHeight ? fixture.screenHeight : fixture.height);
    // 0x80 announces a global map, 0x70 is the colour resolution and the low three bits give the
    // map's size: 256 entries make 0xF7.
    bytes += static_cast<char>(fixture.globalColorMap.empty() ? 0 : 0xF0 | colorMapSizeBits(fixture.globalColorMap));
    bytes += static_cast<char>(fixture.backgroundIndex);
    bytes += '\0';
    bytes += fixture.globalColorMap;
    if (fixture.withExtensions) {
        // The explicit length keeps the zero bytes, at which a plain literal would be cut off.
        bytes += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
        bytes += "\x21\xFE" + gifSubBlocks("made by the tests");
    }
    if (fixture.transparentIndex >= 0) {
        bytes += std::string("\x21\xF9\x04\x01\x00\x00", 6);
        bytes += static_cast<char>(fixture.transparentIndex);
        bytes += '\0';
    }
    bytes += ',';
    appendLittleEndian16(bytes, fixture.left);
    appendLittleEndian16(bytes, fixture.top);
    appendLittleEndian16(bytes, fixture.width);
    appendLittleEndian16(bytes, fixture.height);
    // An interlaced image with a local map of 16 entries gets 0x40 | 0x80 | 3 = 0xC3.
    unsigned flags = fixture.interlaced ? 0x40 : 0;
    if (!fixture.localColorMap.empty())
        flags |= 0x80 | colorMapSizeBits(fixture.localColorMap);
    bytes += static_cast<char>(flags);
    bytes += fixture.localColorMap;
    bytes += static_cast<char>(fixture.codeSize);
    return bytes;
}

std::string gifFile(const GIFFixture& fixture)
{
    if (fixture.pixels.size() != std::size_t(fixture.width) * fixture.height)
        throw std::invalid_argument("gifFile: pixels do not match the size");
    return gifHeaders(fixture) + gifSubBlocks(uncompressedCodes(fixture), fixture.subBlockSize) + ";";
}

std::string gifCodeStream(const std::vector<std::pair<int, int>>& codesAndWidths)
{
    std::string bytes;
    std::uint32_t buffer = 0;
    int count = 0;
    for (auto [code, width] : codesAndWidths) {
        // New bits go above those still waiting, so a code must be below 2^width or it would run
        // into the next one. Codes 4, 1, 5 of 3 bits make 0x14C, written as 0x4C and 0x01; the
        // last byte is padded with zero bits.
        buffer |= std::uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            bytes += static_cast<char>(buffer & 0xFF);
            buffer >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        bytes += static_cast<char>(buffer & 0xFF);
    return bytes;
}

std::string gifSubBlocks(const std::string& bytes, std::size_t blockSize)
{
    std::string blocks;
    // The size goes into one byte, so blockSize must lie between 1 and 255. 300 bytes become
    // blocks of 255 and 45 and the terminator; empty input gives the terminator alone.
    for (std::size_t start = 0; start < bytes.size(); start += blockSize) {
        std::string block = bytes.substr(start, blockSize);
        blocks += static_cast<char>(block.size());
        blocks += block;
    }
    blocks += '\0';
    return blocks;
}

std::string patternBytes(std::size_t count, unsigned step, unsigned offset)
{
    std::string bytes(count, '\0');
    // With step 7 and offset 0 the bytes run 0, 7, 14 and wrap at byte 37, where 259 becomes 3.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * step + offset) & 0xFF);
    return bytes;
}

std::string bitmapBytes(QLImageReader& reader)
{
    Ref<NSData> bitmap = reader.bitmapData();
    // A missing bitmap gives an empty string; otherwise the bytes are copied and outlive the
    // bitmap.
    return bitmap ? std::string(bitmap->view()) : std::string();
}
