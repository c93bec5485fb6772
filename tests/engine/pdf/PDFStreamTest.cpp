/*
 * Checks how a PDFStream is written: when its data is compressed, when it is left alone, and how
 * its filters are listed. Each test writes a stream through a PDFFile, whose options decide about
 * compression, and compares the resulting text. Compressed data is inflated again with zlib to
 * show that nothing was lost.
 */
#include "engine/pdf/writer/PDFStream.h"

#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

#include <random>
#include <zlib.h>

namespace {

std::string written(const NSObject& object, PDFFile& file)
{
    Ref<NSMutableData> stream = NSMutableData::data();
    ql::pdf::writePDF(object, file, *stream);
    return std::string(stream->view());
}

// The buffer has just the expected length, so data that inflates to more makes uncompress fail and
// the status check report it. The final resize makes shorter output show up as a difference.
std::string inflated(const std::string& compressed, std::size_t originalLength)
{
    std::string output(originalLength, '\0');
    uLongf outputLength = originalLength;
    int status = uncompress(reinterpret_cast<Bytef*>(output.data()), &outputLength,
                            reinterpret_cast<const Bytef*>(compressed.data()), compressed.size());
    EXPECT_EQ(Z_OK, status);
    output.resize(outputLength);
    return output;
}

// The fixed seed gives the same bytes on every run, so the outcome cannot vary.
std::string incompressibleBytes(std::size_t length)
{
    std::mt19937 generator(7);
    std::string bytes(length, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

TEST(PDFStreamTest, CompressionNeedsTheOptionMoreThan64BytesAndAGain)
{
    struct Row {
        const char* name;
        std::string data;
        unsigned options;
        bool compressed;
    };
    // The first two rows sit on either side of the limit: 64 bytes stay plain, 65 are compressed.
    // The 4096 pseudorandom bytes pass the limit but would not shrink, so they must be stored as
    // they are.
    const Row rows[] = {
        {"64 bytes", std::string(64, 'a'), PDFCompressOption, false},
        {"65 bytes", std::string(65, 'a'), PDFCompressOption, true},
        {"65 bytes, option clear", std::string(65, 'a'), PDFEmbedFontsOption | PDFASCIIOnlyOption, false},
        {"4096 bytes that do not compress", incompressibleBytes(4096), PDFCompressOption, false},
        {"empty", std::string(), PDFCompressOption, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<PDFFile> file = make<PDFFile>();
        file->setPDFOptions(row.options);
        Ref<PDFStream> stream = make<PDFStream>(NSData::dataWithBytes(row.data), nullptr);

        std::string text = written(*stream, *file);

        std::vector<std::string> contents = streamContents(text);
        ASSERT_EQ(1u, contents.size());
        std::string dictionary = text.substr(0, text.find("\nstream\n"));
        if (row.compressed) {
            // /Length must count the stored, compressed bytes, not the original ones.
            EXPECT_EQ(formatText("<<\n/Filter /FlateDecode\n/Length %d\n>>", contents[0].size()), dictionary);
            EXPECT_LT(contents[0].size(), row.data.size());
            EXPECT_EQ(row.data, inflated(contents[0], row.data.size()));
        } else {
            EXPECT_EQ(formatText("<<\n/Length %d\n>>", contents[0].size()), dictionary);
            EXPECT_EQ(row.data, contents[0]);
        }
    }
}

TEST(PDFStreamTest, DataWithAFilterIsStoredUnchanged)
{
    Ref<PDFFile> file = make<PDFFile>();
    file->setPDFOptions(PDFCompressOption);
    // 500 equal bytes with the option set would otherwise be compressed, so only the /Filter entry
    // can be what prevents it.
    std::string jpegLike(500, '\x11');
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey("/XObject"_ns, "Type");
    dictionary->setObjectForKey(PDFNameValue::nameWithString("DCTDecode"), "Filter");
    Ref<PDFStream> stream = make<PDFStream>(NSData::dataWithBytes(jpegLike), dictionary.get());

    std::string text = written(*stream, *file);

    EXPECT_EQ("<<\n/Type /XObject\n/Filter /DCTDecode\n/Length 500\n>>\nstream\n" + jpegLike + "\nendstream", text);
    // The written text has a third entry, /Length, which must not show up in the caller's
    // dictionary.
    EXPECT_EQ(2u, dictionary->count()) << "the caller's dictionary is copied, not changed";
}

TEST(PDFStreamTest, AddFilterPutsTheNewFilterFirst)
{
    Ref<PDFFile> file = make<PDFFile>();
    Ref<PDFStream> stream = PDFStream::streamWithString(*"BT ET"_ns);
    stream->addFilter("DCTDecode");
    EXPECT_EQ("<<\n/Filter /DCTDecode\n/Length 5\n>>\nstream\nBT ET\nendstream", written(*stream, *file));

    // A reader applies filters from left to right, so the one added last has to be undone first. A
    // single filter is written as a bare name, several as an array. /Length stays 5 because
    // addFilter only declares a filter and does not encode the data.
    stream->addFilter("ASCII85Decode");
    stream->addFilter("FlateDecode");
    EXPECT_EQ("<<\n/Filter [/FlateDecode /ASCII85Decode /DCTDecode]\n/Length 5\n>>\nstream\nBT ET\nendstream",
              written(*stream, *file));
}

} // namespace
