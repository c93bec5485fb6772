/*
 * Encodes small pictures in memory, hands the bytes to the JPEG reader and compares what comes
 * back with the pixels that went in. The helpers make the pictures, or find and patch places
 * inside an encoded file so that damaged input starts from a real JPEG. Making a reader is
 * expected to succeed even on bad bytes; errors show at the first query. JPEG coding is lossy, so
 * pixels are compared within a tolerance, once the sizes are known to agree.
 */
#include "engine/images/QLJPEGReader.h"

#include "engine/images/QLImageData.h"
#include "platform/foundation/NSLog.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// A smooth picture: JPEG keeps it within a few levels.
JPEGFixture gradient(unsigned width, unsigned height, int components)
{
    JPEGFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.components = components;
    fixture.pixels.resize(std::size_t(width) * height * components);
    // Each sample is x*4 + y*2 + c*40 modulo 256. At 24 x 16 with three components the largest is
    // 92 + 30 + 80 = 202, so nothing wraps. At 32 x 32 it does (124 + 62 + 80 = 266 gives 10),
    // which makes a hard edge; the tests with such sizes do not compare pixels.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                fixture.pixels[(std::size_t(y) * width + x) * components + c] =
                    static_cast<char>((x * 4 + y * 2 + c * 40) & 0xFF);
    return fixture;
}

// The component count is the length of the pixel string, so four bytes make a CMYK picture. A
// pixel containing zero bytes needs a string of explicit length, since a plain literal would end
// at the first zero.
JPEGFixture solid(unsigned width, unsigned height, std::string pixel)
{
    JPEGFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.components = static_cast<int>(pixel.size());
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
        fixture.pixels += pixel;
    return fixture;
}

// The bytes are compared as unsigned: with a signed char, 0xFF against 0x00 would count as 1
// instead of 255. Only the common length is looked at, so callers check the sizes first.
int largestDifference(const std::string& a, const std::string& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])));
    return largest;
}

// The offset just past the start-of-scan header: the first byte of entropy-coded data.
std::size_t scanDataOffset(const std::string& file)
{
    std::size_t marker = file.find("\xFF\xDA");
    // The two bytes after the marker are the header's length, high byte first, and count
    // themselves but not the marker. A length of 12 therefore puts the data at marker + 14.
    std::size_t length = static_cast<unsigned char>(file[marker + 2]) << 8 | static_cast<unsigned char>(file[marker + 3]);
    return marker + 2 + length;
}

// The file with the frame header's height and width replaced.
std::string withFrameSize(std::string file, unsigned width, unsigned height)
{
    // FF C0 opens a baseline frame; a progressive one opens with FF C2, so only baseline files fit
    // here. Two length bytes and one precision byte follow the marker, which puts the height at +5
    // and the width at +7, high byte first: 60000 is EA 60.
    std::size_t frame = file.find("\xFF\xC0");
    file[frame + 5] = static_cast<char>(height >> 8);
    file[frame + 6] = static_cast<char>(height & 0xFF);
    file[frame + 7] = static_cast<char>(width >> 8);
    file[frame + 8] = static_cast<char>(width & 0xFF);
    return file;
}

}

TEST(QLJPEGReaderTest, DecodesGreyAndColourPictures)
{
    struct Row {
        const char* name;
        JPEGFixture fixture;
        int samplesPerPixel;
        bool isColor;
    };
    JPEGFixture progressive = gradient(24, 16, 3);
    progressive.progressive = true;
    const Row rows[] = {
        {"grey", gradient(16, 8, 1), 1, false},
        {"RGB", gradient(24, 16, 3), 3, true},
        {"progressive RGB", progressive, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLJPEGReader> reader = readerWithBytes<QLJPEGReader>(jpegFile(row.fixture));
        EXPECT_EQ(8, reader->bitsPerSample());
        EXPECT_EQ(row.samplesPerPixel, reader->samplesPerPixel());
        EXPECT_EQ(row.samplesPerPixel, reader->samplesPerColor());
        EXPECT_EQ(row.isColor, reader->isColor());
        EXPECT_EQ(static_cast<int>(row.fixture.width), reader->pixelsWide());
        EXPECT_EQ(static_cast<int>(row.fixture.height), reader->pixelsHigh());
        EXPECT_FALSE(reader->usesIndexedColor());
        EXPECT_EQ(nullptr, reader->colorMap());
        std::string bitmap = bitmapBytes(*reader);
        ASSERT_EQ(row.fixture.pixels.size(), bitmap.size());
        EXPECT_LE(largestDifference(row.fixture.pixels, bitmap), 6);
        EXPECT_EQ(reader->bitmapData(), reader->bitmapData());
    }
}

TEST(QLJPEGReaderTest, EXIFOrientationTurnsThePictureUpright)
{
    // Stored 16 wide and 8 high, left half black and right half white: where black lands tells
    // the turn.
    JPEGFixture fixture;
    fixture.width = 16;
    fixture.height = 8;
    fixture.components = 1;
    // The edge falls at x = 8, on the border between two 8 x 8 JPEG blocks. Each block is one flat
    // level, so coding adds no ripple along the edge.
    for (unsigned y = 0; y < 8; ++y)
        fixture.pixels += std::string(8, '\0') + std::string(8, '\xFF');
    std::string file = jpegFile(fixture);
    struct Row {
        int orientation;
        int wide;
        // The upright picture's black half: 'L'eft, 'R'ight, 'T'op or 'B'ottom.
        char black;
    };
    // Orientations 5 to 8 exchange the axes, so 16 x 8 becomes 8 x 16. Number 6, for one, is a
    // quarter turn clockwise: the stored left half ends on top.
    const Row rows[] = {{1, 16, 'L'}, {2, 16, 'R'}, {3, 16, 'R'}, {4, 16, 'L'},
                        {5, 8, 'T'},  {6, 8, 'T'},  {7, 8, 'B'},  {8, 8, 'B'}};
    for (const Row& row : rows) {
        for (bool little : {false, true}) {
            SCOPED_TRACE(testing::Message() << "orientation " << row.orientation << (little ? " II" : " MM"));
            Ref<QLJPEGReader> reader = readerWithBytes<QLJPEGReader>(withEXIFOrientation(file, row.orientation, little));
            EXPECT_EQ(row.orientation, reader->orientation());
            EXPECT_EQ(row.wide, reader->pixelsWide());
            EXPECT_EQ(128 / row.wide, reader->pixelsHigh());
            std::string bitmap = bitmapBytes(*reader);
            ASSERT_EQ(128u, bitmap.size());
            std::size_t wide = static_cast<std::size_t>(row.wide);
            auto at = [&](std::size_t x, std::size_t y) { return static_cast<unsigned char>(bitmap[y * wide + x]); };
            std::size_t high = 128 / wide;
            bool blackFirst = row.black == 'L' || row.black == 'T';
            // The samples lie one pixel in from two opposite corners. For orientation 6 (8 wide,
            // 16 high) these are (1, 1), black, and (6, 14), white.
            std::size_t firstX = 1, firstY = 1;
            std::size_t lastX = wide - 2, lastY = high - 2;
            EXPECT_EQ(blackFirst, at(firstX, firstY) < 64) << int(at(firstX, firstY));
            EXPECT_EQ(blackFirst, at(lastX, lastY) > 192) << int(at(lastX, lastY));
            bool splitAcross = row.black == 'L' || row.black == 'R';
            // Along the split the two ends differ; across it they agree.
            EXPECT_EQ(splitAcross, (at(firstX, 1) < 128) != (at(lastX, 1) < 128));
            EXPECT_EQ(!splitAcross, (at(1, firstY) < 128) != (at(1, lastY) < 128));
            EXPECT_EQ(row.orientation == 1, reader->compressedLayout().has_value())
                << "only an upright file is stored as it is";
        }
    }
}

TEST(QLJPEGReaderTest, CompressedLayoutSaysHowTheFileCanBeStored)
{
    JPEGFixture progressive = gradient(24, 16, 3);
    progressive.progressive = true;
    JPEGFixture cmyk = solid(16, 16, std::string("\xFF\x00\x00\xFF", 4));
    struct Row {
        const char* name;
        JPEGFixture fixture;
        int components;
        bool inverted;
        bool isProgressive;
    };
    const Row rows[] = {
        {"grey", gradient(16, 8, 1), 1, false, false},
        {"RGB", gradient(24, 16, 3), 3, false, false},
        {"progressive", progressive, 3, false, true},
        {"Adobe CMYK", cmyk, 4, true, false},
    };
    // A CMYK file reports four components in its layout but decodes to RGB, so the byte count at
    // the end uses 3 for everything but grey: 16 * 16 * 3 = 768.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string file = jpegFile(row.fixture);
        Ref<QLJPEGReader> reader = readerWithBytes<QLJPEGReader>(file);
        std::optional<QLJPEGReader::CompressedLayout> layout = reader->compressedLayout();
        ASSERT_TRUE(layout);
        EXPECT_EQ(row.fixture.width, layout->width);
        EXPECT_EQ(row.fixture.height, layout->height);
        EXPECT_EQ(row.components, layout->components);
        EXPECT_EQ(row.inverted, layout->invertedCMYK);
        EXPECT_EQ(row.isProgressive, layout->progressive);
        EXPECT_EQ(file, std::string(reader->JPEGData()->view()));
        // The pixels decode afterwards all the same.
        EXPECT_EQ(row.fixture.width * row.fixture.height * (row.components == 1 ? 1u : 3u), bitmapBytes(*reader).size());
    }
    // The capture has to be in place before the reader is made. Half of the file still holds the
    // headers, so a layout is given; the warning must come although no bitmap is asked for.
    NSLogCapture log;
    std::string cut = jpegFile(gradient(64, 64, 3));
    cut.resize(cut.size() / 2);
    EXPECT_TRUE(readerWithBytes<QLJPEGReader>(cut)->compressedLayout());
    EXPECT_TRUE(log.contains("Premature end of JPEG file")) << "damage is told when the file is checked: " << log.text();
}

TEST(QLJPEGReaderTest, CMYKAndYCCKPicturesBecomeRGB)
{
    // Adobe's CMYK files store inverted inks: cyan 0, magenta and yellow full, black 0 is red.
    const std::string invertedRed("\xFF\x00\x00\xFF", 4);
    for (bool ycck : {false, true}) {
        SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
        JPEGFixture fixture = solid(16, 16, invertedRed);
        // With ycck set, the same inks are stored as luma, chroma and black, so there is one more
        // conversion to undo.
        fixture.ycck = ycck;
        Ref<QLJPEGReader> reader = readerWithBytes<QLJPEGReader>(jpegFile(fixture));
        EXPECT_EQ(3, reader->samplesPerPixel());
        EXPECT_TRUE(reader->isColor());
        std::string bitmap = bitmapBytes(*reader);
        ASSERT_EQ(16u * 16 * 3, bitmap.size());
        // Inverted inks multiply out to light: red is 255 * 255 / 255 = 255, green and blue are 0
        // * 255 / 255 = 0.
        EXPECT_LE(largestDifference(bitmap, solid(16, 16, std::string("\xFF\x00\x00", 3)).pixels), 8);
    }
}

TEST(QLJPEGReaderTest, PictureCutShortDecodesAsFarAsItGoesWithOneWarning)
{
    std::string file = jpegFile(gradient(64, 64, 3));
    // The first cut leaves the headers and not one byte of picture data; the second leaves half
    // the file.
    for (std::size_t length : {scanDataOffset(file), file.size() / 2}) {
        SCOPED_TRACE(length);
        Ref<QLImageData> image = QLImageData::imageDataWithDataNameType(
            NSData::dataWithBytes(file.substr(0, length)), *NSString::stringWithUTF8String("cut"),
            *NSString::stringWithUTF8String("jpg"));
        NSLogCapture log;
        Ref<QLImageReader> reader = image->imageReader();
        ASSERT_TRUE(reader);
        EXPECT_EQ(64u * 64 * 3, bitmapBytes(*reader).size());
        // Counted after the decode, so opening the file and reading its pixels may log only one
        // line between them.
        ASSERT_EQ(1u, log.lines().size()) << log.text();
        EXPECT_TRUE(log.contains("Warning reading cut : Premature end of JPEG file")) << log.text();
    }
}

TEST(QLJPEGReaderTest, BadBytesRaiseTheLibraryErrorAtTheFirstQueryAndAfter)
{
    struct Row {
        const char* name;
        std::string bytes;
        const char* exceptionName;
        std::string reason;
    };
    std::string small = jpegFile(gradient(8, 8, 3));
    // Faults in the JPEG data raise under the library error name, the size limit under
    // NSGenericException. 60000 * 60000 * 3 is 10800000000, which does not fit in 32 bits, so the
    // product has to be formed wider to be held against the limit of 256 * 1024 * 1024.
    const Row rows[] = {
        {"empty", "", "JPEG Library Error", "Empty input file"},
        {"not a JPEG", "GIF89a and more", "JPEG Library Error", "Not a JPEG file: starts with 0x47 0x49"},
        {"no frame", small.substr(0, 2) + "\xFF\xD9", "JPEG Library Error",
         "JPEG datastream contains no image"},
        {"60000 x 60000 pixels", withFrameSize(small, 60000, 60000), NSGenericException,
         "Image of 60000 x 60000 pixels needs 10800000000 bytes, more than the 268435456 bytes allowed"},
        {"no pixels", withFrameSize(small, 0, 8), "JPEG Library Error", "Empty JPEG image (DNL not supported)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // This line stands outside EXPECT_RAISES: making the reader must not raise. The second
        // query then has to fail with the same name and reason as the first.
        Ref<QLJPEGReader> reader = readerWithBytes<QLJPEGReader>(row.bytes);
        EXPECT_RAISES(reader->pixelsWide(), row.exceptionName, row.reason);
        EXPECT_RAISES(reader->bitmapData(), row.exceptionName, row.reason);
    }
}

TEST(QLJPEGReaderTest, CorruptScanDataStillGivesAFullBitmap)
{
    std::string file = jpegFile(gradient(32, 32, 3));
    std::size_t data = scanDataOffset(file);
    // The last two bytes, the end-of-image marker, are left alone. Markers start with 0xFF, so a
    // filler of 0x5A forms none of its own.
    for (std::size_t i = data; i < data + 40 && i + 2 < file.size(); ++i)
        file[i] = static_cast<char>(0x5A);
    NSLogCapture log;
    Ref<QLJPEGReader> reader = readerWithBytes<QLJPEGReader>(file);
    EXPECT_EQ(32u * 32 * 3, bitmapBytes(*reader).size());
}

TEST(QLJPEGReaderTest, ProgressiveFileWithThousandsOfScansIsRefused)
{
    JPEGFixture fixture = gradient(16, 16, 3);
    fixture.progressive = true;
    std::string file = jpegFile(fixture);
    // The last scan again and again, before the end-of-image marker.
    std::size_t lastScan = file.rfind("\xFF\xDA");
    std::string scan = file.substr(lastScan, file.size() - 2 - lastScan);
    std::string many = file.substr(0, file.size() - 2);
    for (int copy = 0; copy < 1000; ++copy)
        many += scan;
    many += "\xFF\xD9";
    NSLogCapture log;
    Ref<QLJPEGReader> reader = readerWithBytes<QLJPEGReader>(many);
    // Asking for the width alone must raise, so the scans have to be counted before any pixel is
    // wanted.
    EXPECT_RAISES(reader->pixelsWide(), "JPEG Library Error", "Progressive JPEG with too many scans");
}
