#include "engine/pdf/reader/LZWStream.h"

#include "tests/engine/pdf/LZWTestEncoder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string decode(const std::string& source, bool earlyChange = true, int predictor = 1)
{
    ql::LZWStream stream(source, predictor, earlyChange);
    stream.reset();
    std::string decoded;
    for (int byte = stream.getChar(); byte >= 0; byte = stream.getChar())
        decoded.push_back(static_cast<char>(byte));
    return decoded;
}

// Text with repeats, so that strings grow long and the table fills.
std::string sampleText(std::size_t length)
{
    std::mt19937 generator(7);
    static const char* const s_words[] = {"BT ", "ET\n", "/F1 12 Tf ", "(Quillora) Tj ", "0 0 1 rg ", "q Q "};
    std::string text;
    while (text.size() < length)
        text += s_words[generator() % 6];
    return text.substr(0, length);
}

} // namespace

TEST(LZWStreamTest, DecodesNineBitCodes)
{
    std::string source = packCodes({{256, 9}, {65, 9}, {66, 9}, {258, 9}, {257, 9}});
    EXPECT_EQ("ABAB", decode(source));
}

TEST(LZWStreamTest, CodeDefinedByItsOwnStepRepeatsThePreviousString)
{
    // 258 is "AA" while it is being defined.
    std::string source = packCodes({{256, 9}, {65, 9}, {258, 9}, {257, 9}});
    EXPECT_EQ("AAA", decode(source));
}

TEST(LZWStreamTest, RoundTripsThroughWidthChangesClearCodesAndFullTables)
{
    struct Case {
        std::size_t length;
        bool earlyChange;
        LZWFullTable fullTable;
    };
    const Case cases[] = {
        {100, true, LZWFullTable::Clear},    // 9-bit codes only
        {3000, true, LZWFullTable::Clear},   // into 10 and 11 bits
        {3000, false, LZWFullTable::Clear},
        {60000, true, LZWFullTable::Clear},  // several clear codes
        {60000, false, LZWFullTable::Keep},  // codes after a full table add nothing
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.length << " bytes, early change " << row.earlyChange);
        std::string text = sampleText(row.length);
        EXPECT_EQ(text, decode(encodeLZW(text, row.earlyChange, row.fullTable), row.earlyChange));
    }
}

TEST(LZWStreamTest, EarlyChangeDecidesWhereCodesWiden)
{
    // Early change widens codes when the next free code reaches 511, otherwise at 512: data
    // long enough to pass that point decodes only with the setting it was encoded with.
    std::string text = sampleText(3000);
    EXPECT_NE(text, decode(encodeLZW(text, true), false));
    EXPECT_NE(text, decode(encodeLZW(text, false), true));
}

TEST(LZWStreamTest, TruncatedSourceEndsWithTheBytesDecodedSoFar)
{
    std::string source = packCodes({{256, 9}, {65, 9}, {66, 9}, {67, 9}, {257, 9}});
    // 256, 65 and 66 fill 27 bits: four bytes hold them and a few bits of 67.
    EXPECT_EQ("AB", decode(source.substr(0, 4)));
    EXPECT_EQ("", decode(""));
}

TEST(LZWStreamTest, PredictorStreamEndsAtOnce)
{
    std::string source = packCodes({{256, 9}, {65, 9}, {257, 9}});
    EXPECT_EQ("", decode(source, true, 2));
}

TEST(LZWStreamTest, LookCharDoesNotConsume)
{
    std::string source = packCodes({{256, 9}, {65, 9}, {66, 9}, {257, 9}});
    ql::LZWStream stream(source, 1, true);
    stream.reset();
    EXPECT_EQ('A', stream.lookChar());
    EXPECT_EQ('A', stream.getChar());
    EXPECT_EQ('B', stream.getChar());
    EXPECT_EQ(-1, stream.lookChar());
    stream.reset();
    EXPECT_EQ('A', stream.getChar());
}
