/*
 * Checks that PDFPageCompressor returns the same result for a buffer as compressing it directly,
 * with 0, 1 or 3 workers, and that an environment variable sets the default worker count. Each
 * call to compress() gives a future, and the test collects all of them before it reads the first.
 */
#include "engine/pdf/writer/NSData+PDFEncoding.h"
#include "engine/pdf/writer/PDFPageCompressor.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <random>
#include <zlib.h>

namespace {

// The length is the room given to zlib; uncompress fails if the data needs more and otherwise sets
// size to what it wrote. Callers pass the size of the original buffer.
std::string inflated(const std::string& compressed, std::size_t length)
{
    std::string bytes(length, '\0');
    uLongf size = length;
    EXPECT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                               compressed.size()));
    bytes.resize(size);
    return bytes;
}

// Page-like operators of many sizes, and bytes that do not compress.
std::vector<std::string> buffers()
{
    std::vector<std::string> all;
    // A fixed seed gives the same buffers on every run.
    std::mt19937 random(7);
    for (int index = 0; index < 40; ++index) {
        std::string bytes;
        // Indices 4, 9, up to 39 hold 240 to 590 random bytes, which take the branch for results
        // left uncompressed; the others hold 2 to 1142 lines of text.
        if (index % 5 == 4) {
            for (int count = 0; count < 200 + index * 10; ++count)
                bytes += static_cast<char>(random());
        } else {
            for (int line = 0; line < index * 30 + 2; ++line)
                bytes += "BT /F1 10 Tf 72 " + std::to_string(700 - line % 50 * 14) + " Td (Row " + std::to_string(line) + ") Tj ET\n";
        }
        all.push_back(bytes);
    }
    return all;
}

} // namespace

// Every buffer comes back as its zlib compression when that is shorter, as itself otherwise,
// whatever the number of workers and in whatever order the results are asked for.
TEST(PDFPageCompressorTest, ResultsAreTheCompressionOfEachBufferWhateverTheWorkers)
{
    std::vector<std::string> inputs = buffers();
    for (unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        ql::pdf::PDFPageCompressor compressor(workers);
        std::vector<std::future<ql::pdf::PDFPageCompressor::Result>> results;
        for (const std::string& input : inputs)
            results.push_back(compressor.compress(input));
        // Reading from last to first means the early results are asked for after the later ones.
        for (std::size_t index = inputs.size(); index-- > 0;) {
            ql::pdf::PDFPageCompressor::Result result = results[index].get();
            std::string flate = ql::pdf::flateCompressedBytes(inputs[index]);
            // A compression of equal length does not count as shorter, so the buffer stays as it
            // is.
            EXPECT_EQ(flate.size() < inputs[index].size(), result.compressed) << index;
            if (result.compressed) {
                EXPECT_EQ(flate, result.bytes) << index;
                EXPECT_EQ(inputs[index], inflated(result.bytes, inputs[index].size())) << index;
            } else {
                EXPECT_EQ(inputs[index], result.bytes) << index;
            }
        }
    }
}

// The setting names the number of workers; a value that is no number leaves the default.
TEST(PDFPageCompressorTest, TheSettingChoosesTheWorkers)
{
    // The override lives only inside the lambda, so it is gone before the rows set their own
    // values.
    unsigned standard = [] {
        ScopedEnvironment none("QUILLORA_COMPRESSION_THREADS", nullptr);
        return ql::pdf::PDFPageCompressor::defaultWorkerCount();
    }();
    EXPECT_LE(standard, 4u);
    struct Case {
        const char* value;
        unsigned workers;
    };
    // "99" is cut to the upper limit of 4, and an empty value counts as no number.
    for (Case setting : {Case {"0", 0}, Case {"2", 2}, Case {"99", 4}, Case {"two", standard}, Case {"", standard}}) {
        ScopedEnvironment value("QUILLORA_COMPRESSION_THREADS", setting.value);
        EXPECT_EQ(setting.workers, ql::pdf::PDFPageCompressor::defaultWorkerCount()) << setting.value;
    }
}
