// Picture files made by the tests themselves: JPEG through libjpeg, TIFF through libtiff, and GIF
// through a small writer of our own (uncompressed LZW, or any code stream a test spells out).
#pragma once

#include "engine/images/QLImageReader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct JPEGFixture {
    unsigned width = 8;
    unsigned height = 8;
    // 1 grey, 3 RGB, 4 CMYK (stored as Adobe CMYK, or YCCK when ycck is set).
    int components = 3;
    bool ycck = false;
    bool progressive = false;
    int quality = 95;
    // width × height × components bytes, rows top to bottom.
    std::string pixels;
};
std::string jpegFile(const JPEGFixture& fixture);
// The JPEG file with an EXIF marker (APP1) after its start that gives the orientation (1-8).
std::string withEXIFOrientation(const std::string& jpeg, int orientation, bool littleEndian = false);

struct TIFFFixturePage {
    unsigned width = 1;
    unsigned height = 1;
    unsigned bitsPerSample = 8;
    unsigned samplesPerPixel = 1;
    // The last extraSamples samples of each pixel are unassociated alpha.
    unsigned extraSamples = 0;
    unsigned photometric = 1;
    unsigned planarConfiguration = 1;
    unsigned compression = 1;
    // Written in 16 × 16 tiles instead of strips (empty pixels write empty tiles).
    bool tiled = false;
    // TIFF SampleFormat (1 unsigned integers, 3 floating point).
    unsigned sampleFormat = 1;
    // The kind of the extra samples (2 unassociated alpha, 1 associated, 0 unspecified).
    unsigned extraSampleType = 2;
    // The WhitePoint chromaticities, when given.
    std::vector<float> whitePoint;
    // 2^bitsPerSample red values, then as many green and blue ones.
    std::vector<std::uint16_t> palette;
    // The rows as stored: packed rows top to bottom; for separate planes, each plane's rows in turn.
    // JPEG-compressed YCbCr pages take RGB rows (libtiff converts them).
    std::string pixels;
};
// A TIFF file with one directory per page, in order.
std::string tiffFile(const std::vector<TIFFFixturePage>& pages);

struct GIFFixture {
    std::string version = "89a";
    unsigned width = 1;
    unsigned height = 1;
    // RGB triples, a power of two of them from 2 to 256; empty for none.
    std::string globalColorMap;
    std::string localColorMap;
    bool interlaced = false;
    // A graphic-control and a comment extension before the image.
    bool withExtensions = false;
    // The logical screen (0: the image's size), the image's place on it and the screen's
    // background index.
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    unsigned left = 0;
    unsigned top = 0;
    unsigned backgroundIndex = 0;
    // A graphic control extension that makes this index transparent (-1: none).
    int transparentIndex = -1;
    // The LZW minimum code size; every index must be below 2^codeSize.
    int codeSize = 8;
    // width × height indexes in display order.
    std::string pixels;
    std::size_t subBlockSize = 255;
};
std::string gifFile(const GIFFixture& fixture);
// The headers of gifFile up to and including the LZW code size byte (no pixel data).
std::string gifHeaders(const GIFFixture& fixture);
// Codes of the given bit widths packed least significant bit first.
std::string gifCodeStream(const std::vector<std::pair<int, int>>& codesAndWidths);
// Bytes cut into data sub-blocks with the terminating empty block.
std::string gifSubBlocks(const std::string& bytes, std::size_t blockSize = 255);

// A test pattern: byte i of a picture is (i × step + offset) mod 256.
std::string patternBytes(std::size_t count, unsigned step = 7, unsigned offset = 0);

// A reader of the class made over the bytes, as QLImageData makes one.
template <class Reader>
Ref<Reader> readerWithBytes(const std::string& bytes)
{
    Ref<Reader> reader = make<Reader>();
    reader->initWithData(NSData::dataWithBytes(bytes));
    return reader;
}

// The reader's bitmap as bytes.
std::string bitmapBytes(QLImageReader& reader);
