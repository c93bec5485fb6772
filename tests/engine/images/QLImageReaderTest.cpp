/*
 * Checks how reader classes are registered and found by file type, what the base reader answers by
 * default, and how image data makes a reader for itself. Small readers defined here take the place
 * of real decoders. A class states its file types through a class method, registration makes it
 * known, a lookup by type gives the class, and QLImageData then creates a reader of that class
 * with its bytes. The registry is shared by the tests, and the order of registration decides which
 * class wins and how the types are listed.
 */
#include "engine/images/QLImageReader.h"

#include "engine/images/QLGIFReader.h"
#include "engine/images/QLImageData.h"
#include "engine/images/QLJPEGReader.h"
#include "engine/images/QLTIFFReader.h"
#include "platform/foundation/NSLog.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

Ref<NSArray> typeList(std::initializer_list<const char*> types)
{
    Ref<NSMutableArray> list = NSMutableArray::array();
    for (const char* type : types)
        list->addObject(NSString::stringWithUTF8String(type));
    return list;
}

// A grey reader that remembers the bytes it was given.
class QLTestGreyReader : public QLImageReader {
    QL_OBJECT(QLTestGreyReader, QLImageReader)
protected:
    QLTestGreyReader() = default;
    QLTestGreyReader(const QLTestGreyReader&) = default;

public:
    static void setUpClass(Class& record)
    {
        // The types are a class method because the lookup works on classes, before any reader
        // exists.
        record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
            return Value::ofObject(typeList({"tsa", "shared"}));
        });
    }
    // Keeps the reference it is given, so that a test can check that the reader received the
    // image's own data object.
    void initWithData(const Ref<NSData>& data) override { _data = data; }
    int bitsPerSample() override { return 1; }
    int samplesPerPixel() override { return 1; }
    int pixelsWide() override { return 10; }
    int pixelsHigh() override { return 1; }
    bool isColor() override { return false; }
    Ref<NSData> bitmapData() override { return _data; }
    Ref<NSData> colorMap() override { return nullptr; }

    Ref<NSData> _data;
};

// A multi-page reader registered after the grey one, sharing one type with it.
class QLTestPageReader : public QLImageReader {
    QL_OBJECT(QLTestPageReader, QLImageReader)
protected:
    QLTestPageReader() = default;
    QLTestPageReader(const QLTestPageReader&) = default;

public:
    static void setUpClass(Class& record)
    {
        // The type shared is also claimed by the grey reader, which makes the lookup choose
        // between two classes.
        record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
            return Value::ofObject(typeList({"tsb", "shared"}));
        });
        // Replaces the base class's answer, which is false.
        record.addClassMethod(SEL("isMultiplePage"), [](std::span<const Value>) { return Value::ofBool(true); });
    }
};

// A reader whose decoding fails.
class QLTestBrokenReader : public QLImageReader {
    QL_OBJECT(QLTestBrokenReader, QLImageReader)
protected:
    QLTestBrokenReader() = default;
    QLTestBrokenReader(const QLTestBrokenReader&) = default;

public:
    static void setUpClass(Class& record)
    {
        record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
            return Value::ofObject(typeList({"broken"}));
        });
    }
    // Raising here makes the failure happen while the reader is being created, not in a later
    // getter.
    void initWithData(const Ref<NSData>&) override { NSException::raise("TIFF error", "Not a TIFF file"); }
};

// A reader with a given bitmap layout.
class QLTestLayoutReader : public QLImageReader {
    QL_OBJECT(QLTestLayoutReader, QLImageReader)
protected:
    QLTestLayoutReader() = default;
    // The layout comes in as plain numbers, so row sizes can be checked without any data to
    // decode.
    QLTestLayoutReader(int wide, int bits, int samples) : _wide(wide), _bits(bits), _samples(samples) {}
    QLTestLayoutReader(const QLTestLayoutReader&) = default;

public:
    int bitsPerSample() override { return _bits; }
    int samplesPerPixel() override { return _samples; }
    int pixelsWide() override { return _wide; }

    int _wide = 0;
    int _bits = 0;
    int _samples = 0;
};

void registerTestReaders()
{
    // Several tests need these readers and may run in any order or alone, so each calls this
    // function and the flag lets only the first call register.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The order matters: the newest class is asked first, so the page reader must follow the grey
    // one to win the type shared, and the list of all types runs broken, tsb, tsa.
    QLImageReader::registerImageReaderClass(QLTestGreyReader::staticClass());
    QLImageReader::registerImageReaderClass(QLTestPageReader::staticClass());
    QLImageReader::registerImageReaderClass(QLTestBrokenReader::staticClass());
}

Ref<QLImageData> imageOfType(const char* type)
{
    return QLImageData::imageDataWithDataNameType(NSData::dataWithBytes("\x01\x02\x03"),
                                                  *NSString::stringWithUTF8String("picture"),
                                                  *NSString::stringWithUTF8String(type));
}

std::vector<std::string> stringsOf(const NSArray& array)
{
    std::vector<std::string> strings;
    for (NSUInteger i = 0; i < array.count(); ++i)
        strings.push_back(ref_cast<NSString>(array.objectAtIndex(i))->UTF8String());
    return strings;
}

}

TEST(QLImageReaderTest, BytesPerRowRoundsUpToWholeBytes)
{
    struct Row {
        const char* name;
        int wide, bits, samples;
        NSUInteger bytesPerRow;
    };
    // Bits per row are width x bits x samples, rounded up to bytes: 5 x 4 x 1 = 20 bits need 3
    // bytes, and 10 bits need 2. The widest row has 64 bits per pixel, so its bit count passes 32
    // bits and its result is 8 bytes for each pixel.
    const Row rows[] = {
        {"10 pixels of 1-bit grey", 10, 1, 1, 2},
        {"3 pixels of 8-bit RGB", 3, 8, 3, 9},
        {"5 pixels of 4-bit palette", 5, 4, 1, 3},
        {"no pixels", 0, 8, 3, 0},
        {"a width beyond 32 bits of bits", 0x7fffffff, 16, 4, 0x7fffffffull * 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLTestLayoutReader> reader = make<QLTestLayoutReader>(row.wide, row.bits, row.samples);
        EXPECT_EQ(row.bytesPerRow, reader->bytesPerRow());
        EXPECT_EQ(row.bits * row.samples, reader->bitsPerPixel());
        // The base class takes a colour to have as many samples as a pixel. A reader with a
        // palette has to answer differently, since its pixel is one index.
        EXPECT_EQ(row.samples, reader->samplesPerColor());
    }
}

TEST(QLImageReaderTest, AbstractGettersRaise)
{
    Ref<QLImageReader> reader = make<QLImageReader>();
    // The message names the class of the receiver and the method, which tells the writer of a new
    // reader what is still to be overridden.
    EXPECT_RAISES(reader->bitsPerSample(), NSGenericException,
                  "Class QLImageReader does not have a concrete implementation of bitsPerSample");
    EXPECT_RAISES(reader->bitmapData(), NSGenericException,
                  "Class QLImageReader does not have a concrete implementation of bitmapData");
    EXPECT_RAISES(QLImageReader::imageUnfilteredFileTypesOfClass(*QLImageReader::staticClass()), NSGenericException,
                  "Class QLImageReader does not have a concrete implementation of imageUnfilteredFileTypes");
    EXPECT_FALSE(reader->usesIndexedColor());
    // The base class has no indexed mode: setting it is accepted without an error but changes
    // nothing.
    reader->setUsesIndexedColor(true);
    EXPECT_FALSE(reader->usesIndexedColor());
    EXPECT_FALSE(QLImageReader::isMultiplePageClass(*QLImageReader::staticClass()));
}

TEST(QLImageReaderTest, LookUpByTypeWithoutRegardToCaseNewestFirst)
{
    registerTestReaders();
    EXPECT_EQ(QLTestGreyReader::staticClass(), QLImageReader::imageReaderForFileType(*NSString::stringWithUTF8String("tsa")));
    EXPECT_EQ(QLTestGreyReader::staticClass(), QLImageReader::imageReaderForFileType(*NSString::stringWithUTF8String("TSA")));
    // The answer is the spelling the reader registered, tsa, and not the one that was asked for.
    EXPECT_EQ("tsa", QLImageReader::readerFileTypeForFileType(*NSString::stringWithUTF8String("tSa"))->UTF8String());
    // Only case is ignored; a trailing blank is not trimmed, so this type is unknown.
    EXPECT_EQ(nullptr, QLImageReader::imageReaderForFileType(*NSString::stringWithUTF8String("tsa ")));
    EXPECT_EQ(nullptr, QLImageReader::readerFileTypeForFileType(*NSString::stringWithUTF8String("png")));
    // Both test readers claim this type, and the one registered later is found.
    EXPECT_EQ(QLTestPageReader::staticClass(),
              QLImageReader::imageReaderForFileType(*NSString::stringWithUTF8String("shared")));

    std::vector<std::string> types = stringsOf(*QLImageReader::allFileTypes());
    // The position of a type that is not listed is types.size(), the largest possible. A type that
    // comes before another is therefore also proved to be in the list.
    auto position = [&](const char* type) { return std::find(types.begin(), types.end(), type) - types.begin(); };
    EXPECT_LT(position("broken"), position("tsb"));
    EXPECT_LT(position("tsb"), position("tsa"));
}

TEST(QLImageReaderTest, EngineReadersAnswerTheirTypesInAnyCaseAndTheUsualAliases)
{
    struct Row {
        const char* type;
        Class* reader;
    };
    // A null reader means that the type must stay unknown; jp shows that the beginning of a known
    // type is not a match.
    const Row rows[] = {
        {"jpg", QLJPEGReader::staticClass()}, {"JPG", QLJPEGReader::staticClass()},
        {"jpeg", QLJPEGReader::staticClass()}, {"gif", QLGIFReader::staticClass()},
        {"GIF", QLGIFReader::staticClass()},   {"tif", QLTIFFReader::staticClass()},
        {"tiff", QLTIFFReader::staticClass()}, {"TIFF", QLTIFFReader::staticClass()},
        {"TIF", QLTIFFReader::staticClass()},  {"JPEG", QLJPEGReader::staticClass()},
        {"Jpg", QLJPEGReader::staticClass()},  {"jpe", QLJPEGReader::staticClass()},
        {"JFIF", QLJPEGReader::staticClass()}, {"Gif", QLGIFReader::staticClass()},
        {"Tif", QLTIFFReader::staticClass()},  {"Tiff", QLTIFFReader::staticClass()},
        {"png", nullptr},
        {"jp", nullptr},                       {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(row.reader, QLImageReader::imageReaderForFileType(*NSString::stringWithUTF8String(row.type)));
    }
    // The engine's readers must also be known by their class names.
    for (const char* name : {"QLJPEGReader", "QLGIFReader", "QLTIFFReader"})
        EXPECT_TRUE(NSClassFromString(name)) << name;
    std::vector<std::string> types = stringsOf(*QLImageReader::allFileTypes());
    auto position = [&](const char* type) { return std::find(types.begin(), types.end(), type) - types.begin(); };
    // As newer readers are listed first, this order rests on JPEG being registered before GIF, GIF
    // before TIFF, and the reader of pdf after them.
    EXPECT_LT(position("pdf"), position("tif"));
    EXPECT_LT(position("TIF"), position("gif"));
    EXPECT_LT(position("GIF"), position("jpg"));
    // No other type is compared after jpeg, so its presence is checked against the size of the
    // list.
    EXPECT_LT(position("jpeg"), static_cast<long>(types.size()));
}

TEST(QLImageReaderTest, ImageDataMakesAReaderOfItsType)
{
    registerTestReaders();
    Ref<QLImageData> grey = imageOfType("tsa");
    EXPECT_EQ(QLTestGreyReader::staticClass(), grey->imageReaderClass());
    EXPECT_FALSE(grey->isMultiplePage());
    Ref<QLTestGreyReader> reader = ref_cast<QLTestGreyReader>(grey->imageReader());
    ASSERT_TRUE(reader);
    // The same data object must arrive, which shows that the image hands over its bytes without
    // copying them.
    EXPECT_EQ(grey->data(), reader->bitmapData());
    EXPECT_TRUE(imageOfType("tsb")->isMultiplePage());

    // A type without a reader is not an error: the class and the reader are null, the image counts
    // as single-page, and nothing is raised.
    Ref<QLImageData> unknown = imageOfType("xyz");
    EXPECT_EQ(nullptr, unknown->imageReaderClass());
    EXPECT_EQ(nullptr, unknown->imageReader());
    EXPECT_FALSE(unknown->isMultiplePage());
}

TEST(QLImageReaderTest, AFailingReaderIsLoggedAndGivesNil)
{
    // Without this, broken would be an unknown type, and the null reader would come without the
    // log line checked below.
    registerTestReaders();
    NSLogCapture log;
    // The exception is caught inside imageReader(), so callers see null. The log carries its
    // reason, while its name, TIFF error, is not part of the text checked.
    EXPECT_EQ(nullptr, imageOfType("broken")->imageReader());
    EXPECT_TRUE(log.contains("Error reading picture : Not a TIFF file")) << log.text();
}
