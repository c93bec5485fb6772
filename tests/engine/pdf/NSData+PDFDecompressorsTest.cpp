/*
 * Runs encoded samples through the stream filters by name and compares the bytes or the exception
 * that comes back. The Flate and LZW samples are made by zlib and by the test encoder, and the
 * short hex, base-85 and run-length ones are written by hand. One local helper wraps the call, so
 * that each test varies only the filter name, the parameters or the length limit.
 */
#include "engine/pdf/reader/NSData+PDFDecompressors.h"

#include "tests/engine/pdf/LZWTestEncoder.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/NSLog.h"

#include <zlib.h>

namespace {

std::string zlibCompress(const std::string& bytes)
{
    // compressBound gives the worst-case size; compress then overwrites length with the size it
    // really used, and the string is cut to that.
    uLongf length = compressBound(bytes.size());
    std::string compressed(length, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
             bytes.size());
    compressed.resize(length);
    return compressed;
}

std::string decode(const std::string& bytes, std::string_view filter,
                   std::vector<ql::PDFFilterParameter> parameters = {},
                   std::size_t maxLength = ql::PDFMaximumDecodedLength)
{
    Ref<NSData> decoded = ql::decodeFilter(*NSData::dataWithBytes(bytes), filter, parameters, maxLength);
    return std::string(decoded->view());
}

} // namespace

TEST(NSDataPDFDecompressorsTest, DecodesTheGeneralPurposeFilters)
{
    struct Case {
        const char* filter;
        std::string encoded;
        std::string decoded;
    };
    const std::string text = "BT /F1 12 Tf (Quillora) Tj ET";
    // The hex row ends on an odd digit, which counts as if a 0 followed: "2>" gives 0x20, a space.
    // In the run-length row, 02 copies the next three bytes, fe repeats "z" 257 - 254 = 3 times
    // and 80 ends the data.
    const Case cases[] = {
        {"/FlateDecode", zlibCompress(text), text},
        {"FlateDecode", zlibCompress(text), text},
        {"Fl", zlibCompress(text), text},
        {"/ASCIIHexDecode", "48 65 6c6C6f 2>", "Hello "},
        {"AHx", "41>", "A"},
        {"/ASCII85Decode", "87cURD_*#-6q/=~>", "Hello, PDF!"},
        {"/RunLengthDecode", std::string("\x02" "abc\xfe" "z\x80", 7), "abczzz"},
        {"/LZWDecode", encodeLZW(text, true), text},
        {"LZW", encodeLZW(text, true), text},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.filter);
        EXPECT_EQ(row.decoded, decode(row.encoded, row.filter));
    }
}

TEST(NSDataPDFDecompressorsTest, PassesDecodeParameters)
{
    // PNG "Up" prediction (type 2) of rows of three bytes, as cross-reference streams use it.
    std::string rows = std::string("\x02\x01\x02\x03", 4) + std::string("\x02\x01\x01\x01", 4);
    // Three columns make encoded rows of four bytes, the type byte first. The first row adds to
    // zeros and stays 1 2 3; the second adds 1 to each byte above it and gives 2 3 4.
    std::vector<ql::PDFFilterParameter> parameters{{"Predictor", 12LL}, {"Columns", 3LL}};
    EXPECT_EQ(std::string("\x01\x02\x03\x02\x03\x04", 6), decode(zlibCompress(rows), "FlateDecode", parameters));

    std::string text(3000, 'x');
    std::vector<ql::PDFFilterParameter> lateChange{{"EarlyChange", 0LL}};
    EXPECT_EQ(text, decode(encodeLZW(text, false), "LZWDecode", lateChange));
}

TEST(NSDataPDFDecompressorsTest, RefusesFiltersThatAreNotGeneralPurpose)
{
    // A single leading slash is optional, but a second one makes the name unknown, and so does an
    // empty name.
    for (const char* filter : {"/DCTDecode", "/Crypt", "/JBIG2Decode", "/Nonsense", "//FlateDecode", ""}) {
        SCOPED_TRACE(filter);
        EXPECT_RAISES(decode("data", filter), NSGenericException);
    }
    EXPECT_RAISES(decode("data", "/DCTDecode"), NSGenericException, "Unsupported PDF stream filter /DCTDecode");
}

TEST(NSDataPDFDecompressorsTest, RefusesParametersPopplerCannotAllocate)
{
    // A row would need 2^30 * 4 * 8 = 2^35 bits, more than a 32-bit int can count.
    // BitsPerComponent is not passed, yet the message reports it as 8.
    std::vector<ql::PDFFilterParameter> parameters{{"Predictor", 12LL}, {"Columns", 1LL << 30}, {"Colors", 4LL}};
    EXPECT_RAISES(decode(zlibCompress("x"), "FlateDecode", parameters), NSGenericException,
                  "Decode parameters out of range: Predictor 12, Columns 1073741824, Colors 4, BitsPerComponent 8");
    std::vector<ql::PDFFilterParameter> predictor{{"Predictor", 2LL}};
    EXPECT_RAISES(decode(encodeLZW("x", true), "LZWDecode", predictor), NSGenericException,
                  "LZWDecode with predictor 2 is not supported");
}

TEST(NSDataPDFDecompressorsTest, StopsDataThatDecodesPastTheLimit)
{
    // The limit is inclusive: 100000 bytes pass a limit of 100000, while 5000 bytes fail one of
    // 4999.
    std::string bomb = zlibCompress(std::string(100000, '\0'));
    EXPECT_RAISES(decode(bomb, "FlateDecode", {}, 50000), NSGenericException, "Decoded stream data exceeds 50000 bytes");
    EXPECT_EQ(100000u, decode(bomb, "FlateDecode", {}, 100000).size());
    EXPECT_RAISES(decode(encodeLZW(std::string(5000, 'a'), true), "LZWDecode", {}, 4999), NSGenericException,
                  "Decoded stream data exceeds 4999 bytes");
}

TEST(NSDataPDFDecompressorsTest, TruncatedDataDecodesAsFarAsItGoesAndIsLogged)
{
    // The capture has to exist before the decoding that logs.
    NSLogCapture log;
    std::string text(20000, 'q');
    // The address difference is the character's index, so the letters step by 7 through the
    // alphabet: a, h, o, v, c. A prefix that had lost or shifted bytes would not match.
    for (char& character : text)
        character = static_cast<char>('a' + (&character - text.data()) * 7 % 26);
    std::string compressed = zlibCompress(text);
    std::string decoded = decode(compressed.substr(0, compressed.size() / 2), "FlateDecode");
    EXPECT_LT(decoded.size(), text.size());
    EXPECT_EQ(text.substr(0, decoded.size()), decoded);
    // These two bytes are just the zlib header, so nothing can be decoded, and that is no
    // exception either.
    EXPECT_EQ("", decode("\x78\x9c", "FlateDecode"));
    EXPECT_TRUE(log.contains("PDF filter: Unexpected end of file in flate stream")) << log.text();
}
