/*
 * Builds small TIFF files from page descriptions, opens them with the TIFF reader and checks the
 * reported layout, the colour bytes, the alpha and the palette. A plain page description can be
 * passed through small functions that change one setting each, then tiffFile turns it into bytes,
 * which withEntries can patch so that the directory no longer matches the data. A file the reader
 * cannot use must raise while the reader is being made, so the tests for bad input wrap just the
 * construction.
 */
#include "engine/images/QLTIFFReader.h"

#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// samples counts colour and extra samples together: RGBA is 4 here, with the 1 extra set by
// withExtras. pixels holds the rows as the file lays them out, packed to the bit and padded to
// whole bytes. Settings not passed keep the fixture's defaults.
TIFFFixturePage page(unsigned width, unsigned height, unsigned bits, unsigned samples, unsigned photometric,
                     std::string pixels)
{
    TIFFFixturePage fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.bitsPerSample = bits;
    fixture.samplesPerPixel = samples;
    fixture.photometric = photometric;
    fixture.pixels = std::move(pixels);
    return fixture;
}

TIFFFixturePage withExtras(TIFFFixturePage fixture, unsigned extras)
{
    fixture.extraSamples = extras;
    return fixture;
}

// Changes the setting alone, not the pixels. The caller lists them plane by plane already, so two
// RGB pixels go in as 1 4 2 5 3 6 to mean (1, 2, 3) and (4, 5, 6).
TIFFFixturePage separatePlanes(TIFFFixturePage fixture)
{
    fixture.planarConfiguration = PLANARCONFIG_SEPARATE;
    return fixture;
}

TIFFFixturePage compressed(TIFFFixturePage fixture, unsigned compression)
{
    fixture.compression = compression;
    return fixture;
}

std::string bytes(std::initializer_list<unsigned> values)
{
    std::string result;
    for (unsigned value : values)
        result += static_cast<char>(value);
    return result;
}

// The file with the values of some of its first directory's entries replaced, each written as
// one LONG (little-endian files).
std::string withEntries(std::string file, std::initializer_list<std::pair<unsigned, std::uint32_t>> entries)
{
    // read16 and write32 work low byte first, and on the local copy of the file, so the caller's
    // string is unchanged.
    auto read16 = [&](std::size_t at) { return unsigned(std::uint8_t(file[at])) | unsigned(std::uint8_t(file[at + 1])) << 8; };
    auto write32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(value >> (8 * i));
    };
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory.
    std::size_t directory = read16(4) | std::size_t(read16(6)) << 16;
    for (unsigned entry = 0; entry < read16(directory); ++entry) {
        // A directory is a two-byte count followed by entries of 12 bytes: tag at 0, type at 2,
        // count at 4, value at 8. Entry 3 thus starts at directory + 38.
        std::size_t at = directory + 2 + entry * 12;
        for (auto [tag, value] : entries) {
            if (read16(at) != tag)
                continue;
            // The type becomes LONG because a new value such as 4000000 does not fit a SHORT. One
            // byte is enough, as TIFF type codes are small and their high byte is already zero.
            // The count is not touched, so the entry must hold a single value.
            file[at + 2] = TIFF_LONG;
            write32(at + 8, value);
        }
    }
    return file;
}

}

TEST(QLTIFFReaderTest, DecodesEachLayoutIntoColourSamplesOnly)
{
    struct Row {
        const char* name;
        TIFFFixturePage page;
        int bitsPerSample;
        int samplesPerPixel;
        bool isColor;
        // What the reader reports, not what the file says: min-is-white comes back as 1 (min is
        // black) and L*a*b* as 2 (RGB), because the samples have been converted.
        int photometric;
        // Rows stay packed and start on a byte boundary, so three 4-bit greys take two bytes. The
        // unused bits at a row's end are compared as well: in the ten-pixel min-is-white row 0x40
        // becomes 0xBF, padding included.
        std::string bitmap;
    };
    const std::string rgb2x2 = patternBytes(12, 11, 3);
    // Two packed rows traced. Grey with alpha: 0x9E is 10 01 11 10, grey first in each pair, so
    // the greys 1 0 1 1 pack to 0xB0. RGB in 4-bit planes: red is 1 2, green 3 4, blue 5 6, which
    // interleaves to 1 3 5, 2 4 6 and packs to 0x13 0x52 0x46.
    const Row rows[] = {
        {"8-bit grey", page(3, 2, 8, 1, PHOTOMETRIC_MINISBLACK, bytes({0, 50, 100, 150, 200, 250})), 8, 1, false, 1,
         bytes({0, 50, 100, 150, 200, 250})},
        {"4-bit grey", page(3, 1, 4, 1, PHOTOMETRIC_MINISBLACK, bytes({0x1F, 0x80})), 4, 1, false, 1,
         bytes({0x1F, 0x80})},
        {"2-bit grey", page(5, 1, 2, 1, PHOTOMETRIC_MINISBLACK, bytes({0x1B, 0xC0})), 2, 1, false, 1,
         bytes({0x1B, 0xC0})},
        // Min-is-white: the samples arrive inverted, so black stays black.
        {"1-bit min-is-white", page(10, 2, 1, 1, PHOTOMETRIC_MINISWHITE, bytes({0xF0, 0x40, 0x00, 0xC0})), 1, 1,
         false, 1, bytes({0x0F, 0xBF, 0xFF, 0x3F})},
        {"8-bit min-is-white", page(2, 1, 8, 1, PHOTOMETRIC_MINISWHITE, bytes({0, 200})), 8, 1, false, 1,
         bytes({255, 55})},
        {"RGB", page(2, 2, 8, 3, PHOTOMETRIC_RGB, rgb2x2), 8, 3, true, 2, rgb2x2},
        {"RGBA", withExtras(page(2, 1, 8, 4, PHOTOMETRIC_RGB, bytes({1, 2, 3, 255, 4, 5, 6, 128})), 1), 8, 3,
         true, 2, bytes({1, 2, 3, 4, 5, 6})},
        {"RGB in planes", separatePlanes(page(2, 1, 8, 3, PHOTOMETRIC_RGB, bytes({1, 4, 2, 5, 3, 6}))), 8, 3, true,
         2, bytes({1, 2, 3, 4, 5, 6})},
        {"RGBA in planes",
         separatePlanes(withExtras(page(2, 1, 8, 4, PHOTOMETRIC_RGB, bytes({1, 4, 2, 5, 3, 6, 255, 9})), 1)), 8, 3,
         true, 2, bytes({1, 2, 3, 4, 5, 6})},
        // 1-bit grey with a 1-bit alpha: rows of one byte either way, yet the alpha must go.
        {"1-bit grey with alpha", withExtras(page(4, 1, 1, 2, PHOTOMETRIC_MINISBLACK, bytes({0x9E})), 1), 1, 1,
         false, 1, bytes({0xB0})},
        {"4-bit RGB in planes",
         separatePlanes(page(2, 1, 4, 3, PHOTOMETRIC_RGB, bytes({0x12, 0x34, 0x56}))), 4, 3, true, 2,
         bytes({0x13, 0x52, 0x46})},
        {"CMYK", page(2, 1, 8, 4, PHOTOMETRIC_SEPARATED, bytes({10, 20, 30, 40, 50, 60, 70, 80})), 8, 4, true, 5,
         bytes({10, 20, 30, 40, 50, 60, 70, 80})},
        // CIE L*a*b*: white, black, and a* = 80 (a strong red-magenta).
        {"Lab", page(3, 1, 8, 3, PHOTOMETRIC_CIELAB, bytes({255, 0, 0, 0, 0, 0, 128, 80, 0})), 8, 3, true, 2,
         bytes({255, 255, 255, 0, 0, 0, 231, 0, 124})},
        {"LZW RGB", compressed(page(2, 2, 8, 3, PHOTOMETRIC_RGB, rgb2x2), COMPRESSION_LZW), 8, 3, true, 2, rgb2x2},
        {"Deflate grey", compressed(page(64, 64, 8, 1, PHOTOMETRIC_MINISBLACK, patternBytes(4096)), COMPRESSION_ADOBE_DEFLATE),
         8, 1, false, 1, patternBytes(4096)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLTIFFReader> reader = readerWithBytes<QLTIFFReader>(tiffFile({row.page}));
        EXPECT_EQ(row.bitsPerSample, reader->bitsPerSample());
        EXPECT_EQ(row.samplesPerPixel, reader->samplesPerPixel());
        EXPECT_EQ(row.samplesPerPixel, reader->samplesPerColor());
        EXPECT_EQ(row.isColor, reader->isColor());
        EXPECT_EQ(row.photometric, reader->photometric());
        EXPECT_FALSE(reader->usesIndexedColor());
        EXPECT_EQ(nullptr, reader->colorMap());
        EXPECT_EQ(static_cast<int>(row.page.width), reader->pixelsWide());
        EXPECT_EQ(static_cast<int>(row.page.height), reader->pixelsHigh());
        EXPECT_EQ(row.bitmap, bitmapBytes(*reader));
    }
}

TEST(QLTIFFReaderTest, PaletteImagesGiveIndexesAndAMapOf2ToTheBitsEntries)
{
    struct Row {
        const char* name;
        unsigned bits;
        // Multiplies the 8-bit map values in the file.
        unsigned scale;
    };
    // A factor of 257 spreads 8 bits evenly over 16: 255 * 257 = 65535. The last row puts plain
    // 8-bit values in the 16-bit map, and they must come out unscaled, so the reader has to tell
    // the two kinds apart.
    const Row rows[] = {
        {"1-bit, 16-bit values", 1, 257},
        {"4-bit, 16-bit values", 4, 257},
        {"8-bit, 16-bit values", 8, 257},
        {"4-bit, values all 255 or below", 4, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::size_t entries = std::size_t(1) << row.bits;
        std::string map = patternBytes(entries * 3, 37, 1);
        // Eight pixels of row.bits bits fill exactly row.bits bytes, so two rows need twice that
        // and no padding.
        TIFFFixturePage fixture = page(8, 2, row.bits, 1, PHOTOMETRIC_PALETTE, patternBytes(row.bits * 2, 29));
        fixture.palette.resize(entries * 3);
        // map is RGB by entry, as the reader returns it, while the file keeps all reds, then all
        // greens, then all blues. With 16 entries, green of entry 2 goes from map[7] to
        // palette[18]. The cast to an unsigned byte keeps values above 127 from turning negative
        // before they are scaled.
        for (std::size_t entry = 0; entry < entries; ++entry)
            for (int channel = 0; channel < 3; ++channel)
                fixture.palette[channel * entries + entry] =
                    static_cast<std::uint16_t>(std::uint8_t(map[entry * 3 + channel]) * row.scale);
        Ref<QLTIFFReader> reader = readerWithBytes<QLTIFFReader>(tiffFile({fixture}));
        EXPECT_TRUE(reader->usesIndexedColor());
        EXPECT_TRUE(reader->isColor());
        EXPECT_EQ(static_cast<int>(row.bits), reader->bitsPerSample());
        EXPECT_EQ(1, reader->samplesPerPixel());
        // One index per pixel, but three components in the colour it selects.
        EXPECT_EQ(3, reader->samplesPerColor());
        EXPECT_EQ(fixture.pixels, bitmapBytes(*reader));
        ASSERT_TRUE(reader->colorMap());
        EXPECT_EQ(map, std::string(reader->colorMap()->view()));
    }
}

TEST(QLTIFFReaderTest, TheFirstDirectoryWithTheDeepestColourIsRead)
{
    TIFFFixturePage mask = page(8, 1, 1, 1, PHOTOMETRIC_MINISBLACK, bytes({0xAA}));
    TIFFFixturePage colour = page(2, 1, 8, 3, PHOTOMETRIC_RGB, bytes({1, 2, 3, 4, 5, 6}));
    TIFFFixturePage grey = page(2, 1, 8, 1, PHOTOMETRIC_MINISBLACK, bytes({7, 8}));
    TIFFFixturePage otherGrey = page(2, 1, 8, 1, PHOTOMETRIC_MINISBLACK, bytes({9, 10}));

    Ref<QLTIFFReader> reader = readerWithBytes<QLTIFFReader>(tiffFile({mask, colour}));
    EXPECT_EQ(3, reader->samplesPerPixel());
    EXPECT_EQ(colour.pixels, bitmapBytes(*reader));
    // Both pages have 8 bits a pixel; on a tie the earlier directory stays chosen.
    EXPECT_EQ(grey.pixels, bitmapBytes(*readerWithBytes<QLTIFFReader>(tiffFile({grey, otherGrey}))));
}

TEST(QLTIFFReaderTest, LayoutsBeyondScanlinesArriveAsRGBThroughLibtiff)
{
    struct Row {
        const char* name;
        TIFFFixturePage page;
        std::string rgb;
        int tolerance;
    };
    // TIFF tile sides are multiples of 16, which 20 and 18 are not, so the tiles at the right and
    // bottom edges are only partly picture. Red follows x and green follows y, so a misplaced or
    // flipped tile would show.
    TIFFFixturePage tiled = page(20, 18, 8, 3, PHOTOMETRIC_RGB, "");
    std::string tiledPixels;
    for (unsigned y = 0; y < 18; ++y)
        for (unsigned x = 0; x < 20; ++x)
            tiledPixels += bytes({x * 12, y * 14, 200});
    tiled.pixels = tiledPixels;
    tiled.tiled = true;
    // 16-bit samples, big values first in each (libtiff keeps the machine's order in memory).
    std::string sixteen;
    // The low byte is appended first, so 0x8000 goes in as 00 80. The expected 8-bit value is the
    // high byte, here 128.
    for (std::uint16_t value : {0x0000, 0x8000, 0xFFFF, 0x4000, 0x2000, 0xC000}) {
        sixteen += static_cast<char>(value & 0xFF);
        sixteen += static_cast<char>(value >> 8);
    }
    TIFFFixturePage floatRGB = page(2, 1, 32, 3, PHOTOMETRIC_RGB, "");
    // 2.0 and -1.0 lie outside the range 0 to 1 and are expected to clamp to 255 and 0; 0.5
    // becomes 128 and 0.25 becomes 64.
    for (float value : {0.0f, 0.5f, 1.0f, 2.0f, -1.0f, 0.25f})
        floatRGB.pixels += std::string(reinterpret_cast<const char*>(&value), 4);
    floatRGB.sampleFormat = SAMPLEFORMAT_IEEEFP;
    // One flat colour, so neither block coding nor coarser chroma can move it far from what went
    // in.
    std::string flat;
    for (int pixel = 0; pixel < 16 * 16; ++pixel)
        flat += bytes({200, 40, 90});
    TIFFFixturePage jpeg = compressed(page(16, 16, 8, 3, PHOTOMETRIC_YCBCR, flat), COMPRESSION_JPEG);
    const Row rows[] = {
        {"tiled RGB", tiled, tiledPixels, 0},
        {"16-bit RGB", page(2, 1, 16, 3, PHOTOMETRIC_RGB, sixteen), bytes({0, 128, 255, 64, 32, 192}), 1},
        {"floating-point RGB", floatRGB, bytes({0, 128, 255, 255, 0, 64}), 1},
        {"JPEG YCbCr", jpeg, flat, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLTIFFReader> reader = readerWithBytes<QLTIFFReader>(tiffFile({row.page}));
        EXPECT_EQ(8, reader->bitsPerSample());
        EXPECT_EQ(3, reader->samplesPerPixel());
        EXPECT_EQ(PHOTOMETRIC_RGB, reader->photometric());
        EXPECT_EQ(static_cast<int>(row.page.width), reader->pixelsWide());
        EXPECT_EQ(static_cast<int>(row.page.height), reader->pixelsHigh());
        std::string bitmap = bitmapBytes(*reader);
        ASSERT_EQ(row.rgb.size(), bitmap.size());
        int largest = 0;
        for (std::size_t index = 0; index < bitmap.size(); ++index)
            largest = std::max(largest, std::abs(int(std::uint8_t(bitmap[index])) - int(std::uint8_t(row.rgb[index]))));
        EXPECT_LE(largest, row.tolerance);
        EXPECT_FALSE(reader->alphaData());
    }
}

TEST(QLTIFFReaderTest, AlphaComesApartFromTheColours)
{
    struct Row {
        const char* name;
        TIFFFixturePage page;
        std::string colours;
        // One byte a pixel even where the file's samples are smaller; empty where the reader must
        // report no alpha.
        std::string alpha;
        bool premultiplied;
    };
    // The same bytes as the RGBA row; only the meaning of the fourth sample differs. Associated
    // means the colours are already multiplied by alpha, so they come back as stored and flagged.
    // Unspecified is not taken for alpha: the sample is dropped and alphaData gives nothing.
    TIFFFixturePage associated = withExtras(page(2, 1, 8, 4, PHOTOMETRIC_RGB, bytes({10, 20, 30, 255, 4, 5, 6, 128})), 1);
    associated.extraSampleType = EXTRASAMPLE_ASSOCALPHA;
    TIFFFixturePage unspecified = withExtras(page(2, 1, 8, 4, PHOTOMETRIC_RGB, bytes({10, 20, 30, 255, 4, 5, 6, 128})), 1);
    unspecified.extraSampleType = EXTRASAMPLE_UNSPECIFIED;
    // Every sample is 0x8080, which is 128 in 8 bits. Multiplied by alpha, a colour becomes 128 *
    // 128 / 255, about 64.
    TIFFFixturePage sixteen =
        withExtras(page(1, 1, 16, 4, PHOTOMETRIC_RGB, bytes({0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80})), 1);
    // In the 1-bit row the alpha bits of 0x9E are 0 1 1 0 and widen to 0, 255, 255, 0, while the
    // greys stay packed.
    const Row rows[] = {
        {"RGBA", withExtras(page(2, 1, 8, 4, PHOTOMETRIC_RGB, bytes({10, 20, 30, 255, 4, 5, 6, 128})), 1),
         bytes({10, 20, 30, 4, 5, 6}), bytes({255, 128}), false},
        {"RGBA in planes",
         separatePlanes(withExtras(page(2, 1, 8, 4, PHOTOMETRIC_RGB, bytes({1, 4, 2, 5, 3, 6, 255, 9})), 1)),
         bytes({1, 2, 3, 4, 5, 6}), bytes({255, 9}), false},
        {"1-bit grey with alpha", withExtras(page(4, 1, 1, 2, PHOTOMETRIC_MINISBLACK, bytes({0x9E})), 1), bytes({0xB0}),
         bytes({0, 255, 255, 0}), false},
        {"associated alpha", associated, bytes({10, 20, 30, 4, 5, 6}), bytes({255, 128}), true},
        {"unspecified extra sample", unspecified, bytes({10, 20, 30, 4, 5, 6}), "", false},
        // Through libtiff's RGBA interface the colours come multiplied by alpha.
        {"16-bit RGBA", sixteen, bytes({64, 64, 64}), bytes({128}), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLTIFFReader> reader = readerWithBytes<QLTIFFReader>(tiffFile({row.page}));
        std::string colours = bitmapBytes(*reader);
        // These samples are scaled down and multiplied, so they may be off by one; the 8-bit and
        // 1-bit colours must match exactly.
        if (row.page.bitsPerSample == 16) {
            ASSERT_EQ(row.colours.size(), colours.size());
            for (std::size_t index = 0; index < colours.size(); ++index)
                EXPECT_NEAR(std::uint8_t(row.colours[index]), std::uint8_t(colours[index]), 1);
        } else {
            EXPECT_EQ(row.colours, colours);
        }
        if (row.alpha.empty()) {
            EXPECT_FALSE(reader->alphaData());
            continue;
        }
        ASSERT_TRUE(reader->alphaData());
        EXPECT_EQ(row.alpha, std::string(reader->alphaData()->view()));
        EXPECT_EQ(row.premultiplied, reader->alphaIsPremultiplied());
    }
}

// In the file L* is an unsigned byte scaled to 100, so 153 * 100 / 255 = 60. a* and b* are signed
// bytes, so 216 means 216 - 256 = -40.
TEST(QLTIFFReaderTest, LabConvertsRelativeToTheFilesWhitePoint)
{
    // L* 60, a* 30, b* -40 (L* 153 of 255): sRGB 161 129 215 against D65, 169 127 216 against D50.
    TIFFFixturePage lab = page(1, 1, 8, 3, PHOTOMETRIC_CIELAB, bytes({153, 30, 216}));
    struct Row {
        const char* name;
        std::vector<float> whitePoint;
        std::string rgb;
    };
    // The two numbers are chromaticities x and y, whose sum cannot pass 1, so 0.9 and 0.9 describe
    // no light. Such a point must give the D50 result, as if the file had none.
    const Row rows[] = {
        {"no white point (D50)", {}, bytes({169, 127, 216})},
        {"D65", {0.3127f, 0.3290f}, bytes({161, 129, 215})},
        {"an impossible white point", {0.9f, 0.9f}, bytes({169, 127, 216})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One page serves all rows, so each sets the white point anew, the empty one included.
        lab.whitePoint = row.whitePoint;
        std::string rgb = bitmapBytes(*readerWithBytes<QLTIFFReader>(tiffFile({lab})));
        ASSERT_EQ(3u, rgb.size());
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(std::uint8_t(row.rgb[channel]), std::uint8_t(rgb[channel]), 1) << channel;
    }
}

TEST(QLTIFFReaderTest, UnhandledLayoutsRaiseWithTheirNumbers)
{
    struct Row {
        const char* name;
        TIFFFixturePage page;
        std::string reason;
    };
    // What neither the scanlines nor libtiff's RGBA interface can show, with libtiff's reason.
    const Row rows[] = {
        {"ICC L*a*b*", page(1, 1, 8, 3, PHOTOMETRIC_ICCLAB, std::string(3, '\0')),
         "Unhandled tiff format : bitsPerSample = 8, samplesPerPixel = 3, extraSamples = 0, photometric = 9 "
         "(Sorry, can not handle image with PhotometricInterpretation=9)\n"},
        {"4-bit L*a*b*", page(2, 1, 4, 3, PHOTOMETRIC_CIELAB, std::string(3, '\0')),
         "Unhandled tiff format : bitsPerSample = 4, samplesPerPixel = 3, extraSamples = 0, photometric = 8 "
         "(Sorry, can not handle image with Samples/pixel=3, colorchannels=3 and Bits/sample=4)\n"},
        {"two-sample RGB", page(1, 1, 8, 2, PHOTOMETRIC_RGB, std::string(2, '\0')),
         "Unhandled tiff format : bitsPerSample = 8, samplesPerPixel = 2, extraSamples = 0, photometric = 2 "
         "(Sorry, can not handle RGB image with Color channels=2)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_RAISES(readerWithBytes<QLTIFFReader>(tiffFile({row.page})), NSGenericException, row.reason);
    }
}

TEST(QLTIFFReaderTest, BadFilesRaiseATIFFErrorWithoutLeavingAnythingOpen)
{
    struct Row {
        const char* name;
        std::string bytes;
        const char* exceptionName;
        std::string reason;
    };
    std::string file = tiffFile({page(64, 64, 8, 1, PHOTOMETRIC_MINISBLACK, patternBytes(4096))});
    // 65535 * 65535 is 4294836225, just under 2 to the 32nd but over the byte limit. 4000000 x 1
    // would need only 4 MB, so there the limit on each side, 1048576, stops it. A strip moved to
    // 100 bytes before the end leaves 100 of its 4096 bytes to read. The h and e of "hello" are
    // 0x68 and 0x65, which read low byte first as 0x6568.
    const Row rows[] = {
        {"empty", "", "TIFF error", "unnamed : Cannot read TIFF header"},
        {"not a TIFF", "hello, world", "TIFF error", "unnamed : Not a TIFF or MDI file, bad magic number 25960 (0x6568)"},
        {"cut in the header", file.substr(0, 6), "TIFF error", "unnamed : Cannot read TIFF header"},
        // libtiff writes the directory after the pixels.
        {"cut before the directory", file.substr(0, 2000), "TIFF error",
         "TIFFFetchDirectory : Can not read TIFF directory count"},
        {"strip past the end", withEntries(file, {{TIFFTAG_STRIPOFFSETS, std::uint32_t(file.size() - 100)}}),
         "TIFF error", "TIFFFillStrip : Read error on strip 0; got 100 bytes, expected 4096"},
        {"65535 x 65535 pixels", withEntries(file, {{TIFFTAG_IMAGEWIDTH, 65535}, {TIFFTAG_IMAGELENGTH, 65535}}),
         NSGenericException, "Image of 65535 x 65535 pixels needs 4294836225 bytes, more than the 268435456 bytes allowed"},
        {"4 million pixels wide", withEntries(file, {{TIFFTAG_IMAGEWIDTH, 4000000}, {TIFFTAG_IMAGELENGTH, 1}}), NSGenericException,
         "Image of 4000000 x 1 pixels is too large (at most 1048576 x 1048576)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_RAISES(readerWithBytes<QLTIFFReader>(row.bytes), row.exceptionName, row.reason);
    }
}
