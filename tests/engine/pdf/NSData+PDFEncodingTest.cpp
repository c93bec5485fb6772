/*
 * Checks the encoders that turn raw data into PDF stream content. Base-85 output is compared with
 * fixed strings, and Flate output is unpacked again with zlib itself. The last two tests pass a
 * PDF file object along, because its options decide whether data is compressed and its writer puts
 * data into a stream object.
 */
#include "engine/pdf/writer/NSData+PDFEncoding.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "platform/foundation/NSData.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

#include <zlib.h>

using namespace ql::pdf;

namespace {

TEST(NSDataPDFEncodingTest, Ascii85KnownVectors)
{
    struct Row {
        std::string bytes;
        const char* expected;
    };
    // Each group of four bytes is one big-endian number written as five base-85 digits, offset
    // from "!". Two bytes such as "ab" therefore give three characters before the "~>" end mark.
    const Row rows[] = {
        {"", "~>"},
        {std::string(4, '\0'), "z~>"},
        {std::string(1, '\0'), "!!~>"},  // a final group of n bytes gives n + 1 characters
        {std::string(5, '\0'), "z!!~>"},
        {"Man ", "9jqo^~>"},
        {"sure.", "F*2M7/c~>"},
        {"ab", "@:B~>"},
        {"\xff\xff\xff\xff", "s8W-!~>"},
        {"Man is distinguished", "9jqo^BlbD-BleB1DJ+*+F(f,q~>"},
        {std::string("\0\0\0\0\xff\0\0\0\0", 9), "zrr<$!!!~>"},  // "z" only for a whole zero group
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.expected, ascii85EncodedString(*NSData::dataWithBytes(row.bytes))->UTF8String());
    }
}

TEST(NSDataPDFEncodingTest, FlateCompressionRoundTrips)
{
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += formatText("%d 0 m %d 100 l S\n", line, line);
    Ref<NSData> compressed = flateCompressedData(*NSData::dataWithBytes(text));

    ASSERT_LT(compressed->length(), text.size());
    // A zlib stream does not record its unpacked size, so the buffer is sized from the known text.
    // restoredLength goes in as the capacity and comes out as the byte count.
    std::string restored(text.size(), '\0');
    uLongf restoredLength = restored.size();
    ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(restored.data()), &restoredLength, compressed->bytes(),
                               compressed->length()));
    EXPECT_EQ(text, restored.substr(0, restoredLength));
}

TEST(NSDataPDFEncodingTest, CompressDataNamesTheFilterOnlyWhenItCompresses)
{
    Ref<PDFFile> file = makeDatedFile(PDFCompressOption);
    // The filter argument is both input and output. Starting with another name shows that it is
    // replaced, and the second call shows that it is set to null when the data stays uncompressed.
    Ref<PDFNameValue> filter = PDFNameValue::nameWithString("Previous");
    Ref<NSData> data = NSData::dataWithBytes(std::string(100, 'x'));

    Ref<NSData> stored = compressDataFilterString(*data, *file, filter);
    ASSERT_TRUE(filter);
    EXPECT_EQ("/FlateDecode", filter->description()->UTF8String());
    EXPECT_LT(stored->length(), data->length());

    file->setPDFOptions(0);
    stored = compressDataFilterString(*data, *file, filter);
    EXPECT_FALSE(filter);
    EXPECT_TRUE(stored->isEqualToData(*data));
}

TEST(NSDataPDFEncodingTest, DataIsWrittenAsAStreamWithAnEmptyDictionary)
{
    Ref<PDFFile> file = makeDatedFile();
    Ref<NSMutableData> stream = NSMutableData::data();
    // The length counts the five bytes of "0 0 m" and not the line breaks that the stream keywords
    // add around them.
    writePDF(*NSData::dataWithBytes("0 0 m"), *file, *stream);
    EXPECT_EQ("<<\n/Length 5\n>>\nstream\n0 0 m\nendstream", std::string(stream->view()));
}

} // namespace
