/*
 * Checks the GIF decoder on files built in memory. A fixture from picture() is turned into bytes
 * by gifFile, given to a reader, and the decoded bitmap is compared with the indexes or colours
 * that went in. withCodes writes the LZW codes by hand for streams that a normal encoder would not
 * produce. Two kinds of failure are kept apart: bad headers or sizes raise while the reader is
 * being made, while damaged picture data logs a warning and leaves index zero in the pixels that
 * could not be decoded.
 */
#include "engine/images/QLGIFReader.h"

#include "platform/foundation/NSLog.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Four colours: black, red, green, blue.
const std::string fourColors("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);

// Code size 2 gives the literals 0 to 3, one for each of the four colours, so indexes must stay in
// that range unless the caller also changes the code size and the map.
GIFFixture picture(unsigned width, unsigned height, std::string indexes)
{
    GIFFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.globalColorMap = fourColors;
    fixture.codeSize = 2;
    fixture.pixels = std::move(indexes);
    return fixture;
}

// The RGB bytes of indexes into a colour map.
std::string rgbOf(const std::string& indexes, const std::string& map)
{
    std::string rgb;
    // The cast keeps an index above 127 from becoming a negative offset where char is signed.
    for (char index : indexes)
        rgb += map.substr(static_cast<unsigned char>(index) * 3, 3);
    return rgb;
}

Ref<QLGIFReader> indexedReader(const std::string& file)
{
    // The mode is set before the first bitmap is asked for, so the result holds one index byte per
    // pixel instead of three colour bytes.
    Ref<QLGIFReader> reader = readerWithBytes<QLGIFReader>(file);
    reader->setUsesIndexedColor(true);
    return reader;
}

// Headers for a 1-row picture of `width` pixels with code size 2, followed by the codes
// (3 bits each until the table grows) in sub-blocks.
std::string withCodes(unsigned width, const std::vector<std::pair<int, int>>& codes, int codeSize = 2)
{
    // The picture data comes from codes alone. With code size 2 the codes 0 to 3 are literals, 4
    // clears the table, 5 ends the picture and 6 is the first free code; a code size n moves clear
    // to 2^n and end to 2^n + 1.
    GIFFixture fixture = picture(width, 1, std::string(width, '\0'));
    fixture.codeSize = codeSize;
    return gifHeaders(fixture) + gifSubBlocks(gifCodeStream(codes)) + ";";
}

// The explicit length is needed because the first byte is zero and would end a plain C string at
// once.
const std::string sixPixels("\x00\x01\x02\x03\x02\x01", 6);

}

TEST(QLGIFReaderTest, VersionsDecodeAlike)
{
    // 90a is neither of the two GIF versions, yet it must decode like them: the digits after the
    // signature do not choose a way of decoding.
    for (const char* version : {"87a", "89a", "90a"}) {
        SCOPED_TRACE(version);
        GIFFixture fixture = picture(3, 2, sixPixels);
        fixture.version = version;
        Ref<QLGIFReader> reader = readerWithBytes<QLGIFReader>(gifFile(fixture));
        EXPECT_EQ(3, reader->pixelsWide());
        EXPECT_EQ(2, reader->pixelsHigh());
        EXPECT_EQ(8, reader->bitsPerSample());
        EXPECT_EQ(3, reader->samplesPerPixel());
        EXPECT_EQ(3, reader->samplesPerColor());
        EXPECT_TRUE(reader->isColor());
        EXPECT_EQ(rgbOf(sixPixels, fourColors), bitmapBytes(*reader));
    }
}

TEST(QLGIFReaderTest, IndexedModeGivesOneBytePerPixelAndTheColorMap)
{
    Ref<QLGIFReader> reader = readerWithBytes<QLGIFReader>(gifFile(picture(3, 2, sixPixels)));
    EXPECT_FALSE(reader->usesIndexedColor());
    EXPECT_EQ(nullptr, reader->colorMap());
    // 3 x 2 pixels of 3 bytes each make 18.
    EXPECT_EQ(18u, bitmapBytes(*reader).size());

    // A change of mode after decoding decodes again in the new mode.
    reader->setUsesIndexedColor(true);
    EXPECT_TRUE(reader->usesIndexedColor());
    EXPECT_EQ(1, reader->samplesPerPixel());
    EXPECT_EQ(3, reader->samplesPerColor());
    EXPECT_EQ(sixPixels, bitmapBytes(*reader));
    ASSERT_TRUE(reader->colorMap());
    std::string map(reader->colorMap()->view());
    // The map is filled up to 256 entries of 3 bytes, 768 in all, with black after the file's four
    // colours, so an index of any byte value has an entry.
    EXPECT_EQ(768u, map.size());
    EXPECT_EQ(fourColors, map.substr(0, 12));
    EXPECT_EQ(std::string(768 - 12, '\0'), map.substr(12));

    reader->setUsesIndexedColor(false);
    EXPECT_EQ(rgbOf(sixPixels, fourColors), bitmapBytes(*reader));
}

TEST(QLGIFReaderTest, InterlacedRowsComeInDisplayOrder)
{
    // Ten rows, row r all index r: the file stores them as rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    std::string rows;
    for (char row = 0; row < 10; ++row)
        rows += std::string(3, row);
    GIFFixture fixture = picture(3, 10, rows);
    // Code size 4 allows indexes 0 to 15, which covers rows 0 to 9 and matches the 16 map entries.
    fixture.codeSize = 4;
    fixture.globalColorMap = patternBytes(16 * 3);
    fixture.interlaced = true;
    std::string file = gifFile(fixture);
    EXPECT_EQ(rows, bitmapBytes(*indexedReader(file)));

    fixture.interlaced = false;
    // The two files must differ, or the flag would have had no effect on the fixture and the
    // interlaced case would prove nothing.
    EXPECT_NE(file, gifFile(fixture));
    EXPECT_EQ(rows, bitmapBytes(*indexedReader(gifFile(fixture))));
}

TEST(QLGIFReaderTest, CodesStraddleSubBlocksOfAnySize)
{
    GIFFixture fixture = picture(40, 30, patternBytes(1200, 13));
    fixture.codeSize = 8;
    fixture.globalColorMap = patternBytes(768, 5);
    fixture.withExtensions = true;
    // With code size 8 the codes start at 9 bits, so in sub-blocks of one byte each code is spread
    // over at least two blocks.
    for (std::size_t blockSize : {255, 3, 1}) {
        SCOPED_TRACE(blockSize);
        fixture.subBlockSize = blockSize;
        NSLogCapture log;
        EXPECT_EQ(fixture.pixels, bitmapBytes(*indexedReader(gifFile(fixture))));
        // An empty log shows that running into the end of a sub-block is not taken for damage.
        EXPECT_TRUE(log.lines().empty()) << log.text();
    }
}

TEST(QLGIFReaderTest, LocalColorMapReplacesTheGlobalOne)
{
    GIFFixture fixture = picture(4, 1, std::string("\x00\x01\x02\x03", 4));
    // The local map has two entries but the pixels use four indexes. Indexes 2 and 3 come out
    // black and do not fall back to the global map.
    fixture.localColorMap = std::string("\x10\x20\x30\x40\x50\x60", 6);
    Ref<QLGIFReader> reader = readerWithBytes<QLGIFReader>(gifFile(fixture));
    EXPECT_EQ(std::string("\x10\x20\x30\x40\x50\x60", 6) + std::string(6, '\0'), bitmapBytes(*reader));
}

TEST(QLGIFReaderTest, AFirstImageSmallerThanItsScreenStandsInItsPlaceOnTheScreen)
{
    struct Row {
        const char* name;
        // -1 means that the file names no transparent index.
        int transparentIndex;
        // One index per screen pixel, row by row: 4 x 3 = 12 bytes.
        std::string expected;
    };
    // A 2 x 1 image (indexes 1 and 2) at column 1, row 1 of a 4 x 3 screen whose background is
    // index 3: the rest of the screen shows the transparent index when there is one.
    const Row rows[] = {
        {"opaque", -1, std::string("\3\3\3\3" "\3\1\2\3" "\3\3\3\3", 12)},
        {"transparent", 0, std::string("\0\0\0\0" "\0\1\2\0" "\0\0\0\0", 12)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GIFFixture fixture = picture(2, 1, std::string("\1\2", 2));
        fixture.screenWidth = 4;
        fixture.screenHeight = 3;
        fixture.left = 1;
        fixture.top = 1;
        fixture.backgroundIndex = 3;
        fixture.transparentIndex = row.transparentIndex;
        Ref<QLGIFReader> reader = indexedReader(gifFile(fixture));
        // The reader answers the size of the screen, not the 2 x 1 of the image in it.
        EXPECT_EQ(4, reader->pixelsWide());
        EXPECT_EQ(3, reader->pixelsHigh());
        EXPECT_EQ(row.expected, bitmapBytes(*reader));
        EXPECT_EQ(row.transparentIndex < 0, !reader->transparentIndex().has_value());
    }
}

TEST(QLGIFReaderTest, TheLastGraphicControlBeforeTheImageGivesItsTransparentIndex)
{
    GIFFixture fixture = picture(3, 2, sixPixels);
    fixture.transparentIndex = 2;
    Ref<QLGIFReader> reader = readerWithBytes<QLGIFReader>(gifFile(fixture));
    ASSERT_TRUE(reader->transparentIndex());
    EXPECT_EQ(2, *reader->transparentIndex());
    // A graphic control without the transparency flag makes nothing transparent.
    fixture.transparentIndex = -1;
    fixture.withExtensions = true;
    EXPECT_FALSE(readerWithBytes<QLGIFReader>(gifFile(fixture))->transparentIndex());
}

TEST(QLGIFReaderTest, BadHeadersRaiseAGIFError)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    std::string good = gifFile(picture(3, 2, sixPixels));
    // 6 bytes of signature and version and 7 of screen descriptor make 13; with the 12 bytes of
    // the map this is a sound start for the rows that go wrong later. Cutting at 9 ends inside the
    // descriptor, and at 16 three bytes into the map.
    std::string screen = good.substr(0, 13) + fourColors;
    const Row rows[] = {
        {"empty", "", "Not a GIF file"},
        {"five bytes", "GIF89", "Not a GIF file"},
        {"another signature", "JIF" + good.substr(3), "Not a GIF file"},
        {"cut in the screen descriptor", good.substr(0, 9), "Premature end of GIF file"},
        {"cut in the colour map", good.substr(0, 16), "Premature end of GIF file"},
        {"cut in an extension", screen + "\x21\xFE\x05" "ab", "Premature end of GIF file"},
        {"trailer before the image", screen + ";", "Image not found in GIF file"},
        {"no image", screen, "Premature end of GIF file"},
        {"code size 1", withCodes(3, {}, 1), "Bad LZW code size 1 in GIF file"},
        {"code size 12", withCodes(3, {}, 12), "Bad LZW code size 12 in GIF file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Making the reader is enough to raise: the headers and the code size are read before a
        // bitmap is asked for.
        EXPECT_RAISES(readerWithBytes<QLGIFReader>(row.bytes), "GIF error", row.reason);
    }
}

TEST(QLGIFReaderTest, SizesAreCheckedBeforeAnythingIsAllocated)
{
    EXPECT_RAISES(readerWithBytes<QLGIFReader>(gifFile(picture(0, 1, ""))), NSGenericException,
                  "Image has no pixels (0 x 1)");
    GIFFixture huge = picture(1, 1, std::string(1, '\0'));
    std::string file = gifFile(huge);
    // The image descriptor's width and height: 65535 x 65535.
    std::size_t descriptor = file.find(',', 13 + fourColors.size());
    // The comma and two bytes each for left and top come before the width, hence the offset 5. At
    // three bytes a pixel the size is 65535 x 65535 x 3 = 12884508675, which does not fit in 32
    // bits, so the check has to multiply in a wider type.
    file.replace(descriptor + 5, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_RAISES(readerWithBytes<QLGIFReader>(file), NSGenericException,
                  "Image of 65535 x 65535 pixels needs 12884508675 bytes, more than the 268435456 bytes allowed");
}

TEST(QLGIFReaderTest, PictureCutShortEndsInIndexZeroWithOneWarning)
{
    // Index 3 throughout, so the first zero in the bitmap marks where decoding stopped.
    GIFFixture fixture = picture(20, 20, std::string(400, '\x03'));
    fixture.subBlockSize = 50;
    std::string file = gifFile(fixture);
    for (std::size_t length : {file.size() / 2, file.size() - 4, file.size() - 1}) {
        SCOPED_TRACE(length);
        NSLogCapture log;
        Ref<QLGIFReader> reader = indexedReader(file.substr(0, length));
        std::string bitmap = bitmapBytes(*reader);
        ASSERT_EQ(400u, bitmap.size());
        std::size_t decoded = bitmap.find('\0');
        // Only the trailer is gone here. The picture data is whole, so no zero may appear.
        if (length == file.size() - 1) {
            EXPECT_EQ(std::string::npos, decoded);
            continue;
        }
        ASSERT_NE(std::string::npos, decoded);
        EXPECT_EQ(std::string(decoded, '\x03'), bitmap.substr(0, decoded));
        // The bitmap keeps its full size: what was decoded before the cut stays, and the rest is
        // zero.
        EXPECT_EQ(std::string(400 - decoded, '\0'), bitmap.substr(decoded));
        EXPECT_EQ(1u, log.lines().size()) << log.text();
    }
}

TEST(QLGIFReaderTest, CorruptCodeStreamsDecodeOn)
{
    struct Row {
        const char* name;
        std::string file;
        std::string indexes;
        const char* warning;
    };
    // Pixels without a code stay zero, as in the early end, where 2 is followed by three zeros. In
    // the last row clear is 512 and end is 513; literal 300 becomes index 0, decoding goes on with
    // 5, and the third pixel is never reached.
    const Row rows[] = {
        // Clear (4), 1, then 7 above the next free code 6: the old code's string and its first
        // index again, then 2; the table reaches 8 codes and the end code (5) comes in 4 bits.
        {"code above the next free code", withCodes(5, {{4, 3}, {1, 3}, {7, 3}, {2, 3}, {5, 4}}),
         std::string("\x01\x01\x01\x02\x00", 5), "Corrupt data in GIF file"},
        {"end code early", withCodes(4, {{4, 3}, {2, 3}, {5, 3}}), std::string("\x02\x00\x00\x00", 4),
         "Premature end of GIF image"},
        {"end code right after a clear code", withCodes(2, {{4, 3}, {5, 3}}), std::string(2, '\0'),
         "Corrupt data in GIF file"},
        {"no data blocks", withCodes(3, {}), std::string(3, '\0'), "Ran out of GIF bits"},
        // Code size 9 allows literals up to 511, beyond the 256 entries of a colour map.
        {"literal beyond the colour map", withCodes(3, {{512, 10}, {300, 10}, {5, 10}, {513, 10}}, 9),
         std::string("\x00\x05\x00", 3), "Corrupt data in GIF file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NSLogCapture log;
        EXPECT_EQ(row.indexes, bitmapBytes(*indexedReader(row.file)));
        // One warning per picture, naming the first trouble met: the row with literal 300 also
        // ends a pixel early, but logs only the corrupt data.
        ASSERT_EQ(1u, log.lines().size()) << log.text();
        EXPECT_TRUE(log.contains(row.warning)) << log.text();
    }
}

TEST(QLGIFReaderTest, UnexpectedCharacterBeforeTheImageIsSkipped)
{
    std::string file = gifFile(picture(3, 2, sixPixels));
    // The x stands between the colour map and the image descriptor, where the next block should
    // begin. The reader reports it by its hex value and goes on to the following byte.
    file.insert(13 + fourColors.size(), "x");
    NSLogCapture log;
    EXPECT_EQ(sixPixels, bitmapBytes(*indexedReader(file)));
    EXPECT_TRUE(log.contains("Warning reading (data) : Unexpected character 0x78 in GIF file")) << log.text();
}
