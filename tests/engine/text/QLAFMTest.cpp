/*
 * Checks how font metrics files are read and what is worked out from them: widths and kerning by
 * byte code, ligatures, serifs, the font type and the font program with its three lengths. The
 * fonts come either from the fixtures, by name through fixtureMetrics, or from folders that
 * writeFontFolder puts in a temporary directory and afmWithFontDirectory reads. The font search
 * path and the metrics cache belong to the whole process, so tests that look up a font by name
 * call useFixtureFonts first, directly or through fixtureMetrics.
 */
#include "engine/text/QLAFM.h"

#include "tests/engine/text/TextTestSupport.h"

#include "engine/text/QLFrameworkResources.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A "<name>.font" folder in the folder, with its metrics and, when given, its outline file.
Ref<NSString> writeFontFolder(const std::string& folder, const std::string& name, const std::string& afm,
                              const std::string& fontName = "", const std::string& outline = "")
{
    fs::path directory = fs::path(folder) / (name + ".font");
    fs::create_directories(directory);
    writeFile(directory / (name + ".afm"), afm);
    // Without outline text the folder holds the metrics alone. The outline file is called fontName
    // when one is given, while the folder and the .afm file keep name.
    if (!outline.empty())
        writeFile(directory / (fontName.empty() ? name : fontName), outline);
    return NSString::stringWithUTF8String(directory.string());
}

std::string smallAFM(const std::string& version, const std::string& fontName, const std::string& extra = "")
{
    // Two glyphs: a space 250 wide and an A 600 wide. extra goes in before the character metrics,
    // so kern data passed there names glyphs that the file lists only further down, and the reader
    // must cope with that order.
    return "StartFontMetrics " + version + "\nFontName " + fontName + "\nFontBBox 0 -200 1000 800\n" + extra
        + "StartCharMetrics 2\nC 32 ; WX 250 ; N space ;\nC 65 ; WX 600 ; N A ;\nEndCharMetrics\nEndFontMetrics\n";
}

Ref<QLAFM> fixtureMetrics(const char* name)
{
    useFixtureFonts();
    Ref<QLAFM> afm = QLAFM::fontWithName(*NSString::stringWithUTF8String(name));
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A missing fixture
    // is reported by name here, and the caller gets null.
    EXPECT_TRUE(afm) << name;
    return afm;
}

int encodingCode(const QLAFM& afm, const char* glyph)
{
    auto* number = dynamic_cast<NSNumber*>(afm.encodingdict()->objectForKey(glyph).get());
    // -1 means that the glyph has no entry, which several tests below expect on purpose.
    return number ? number->intValue() : -1;
}

} // namespace

TEST(QLAFMTest, ReadsHeaderValuesAndBoundingBox)
{
    Ref<QLAFM> afm = fixtureMetrics("TestSans");
    EXPECT_TRUE(afm->fontName()->isEqualToString("TestSans"));
    EXPECT_TRUE(afm->familyName()->isEqualToString("Test Sans"));
    EXPECT_TRUE(afm->fontEncodingScheme()->isEqualToString("AdobeStandardEncoding"));
    EXPECT_TRUE(afm->usesStandardEncoding());
    EXPECT_FALSE(afm->isFixedPitch());
    EXPECT_EQ(750, afm->ascender());
    EXPECT_EQ(-250, afm->descender());
    EXPECT_EQ(700, afm->capHeight());
    EXPECT_EQ(500, afm->xHeight());
    EXPECT_EQ(-100, afm->underlinePosition());
    EXPECT_EQ(50, afm->underlineThickness());
    EXPECT_EQ(-12, afm->italicAngle());
    // The file gives two corners, the rectangle an origin and a size: from (-100, -200) to (1000,
    // 800) makes 1100 by 1000.
    EXPECT_EQ(NSMakeRect(-100, -200, 1100, 1000), afm->fontBBox());
    EXPECT_EQ(1000, afm->height());
    // Plain header values such as Weight stay readable by key. Comments are dropped, and the box
    // is left to fontBBox.
    EXPECT_TRUE(afm->afmDictionary()->objectForKey("Weight"));
    EXPECT_FALSE(afm->afmDictionary()->objectForKey("Comment"));
    EXPECT_FALSE(afm->afmDictionary()->objectForKey("FontBBox"));
    EXPECT_EQ(NSNEXTSTEPStringEncoding, afm->stringEncoding());
    EXPECT_EQ(NSMakeRange(0, 256), afm->encodingRange());
}

TEST(QLAFMTest, WidthsByNextStepCodeFallBackToTheSpace)
{
    Ref<QLAFM> afm = fixtureMetrics("TestSans");
    // The index is the NEXTSTEP code, not the code in the file. Glyphs are placed by name, which
    // is how adieresis gets to 0xD9 although the file gives it no code.
    const std::array<int, 256>& widths = afm->widths();
    EXPECT_EQ(600, widths['A']);
    EXPECT_EQ(300, widths['f']);
    EXPECT_EQ(500, widths[174]) << "fi";
    EXPECT_EQ(500, widths[175]) << "fl";
    EXPECT_EQ(200, widths[0xA9]) << "quoteright is 0xA9 in NEXTSTEP";
    EXPECT_EQ(500, widths[0xD9]) << "adieresis has no code in the file";
    EXPECT_EQ(250, widths['0']) << "a glyph the font lacks measures as the space";
    EXPECT_EQ(250, widths[255]);
    EXPECT_EQ(250, widths[0]);
}

TEST(QLAFMTest, FontWithoutSpaceKeepsUnknownWidths)
{
    std::string folder = makeTemporaryDirectory();
    Ref<NSString> directory = writeFontFolder(
        folder, "NoSpace",
        "StartFontMetrics 2.0\nFontName NoSpace\nFontBBox 0 0 1 1\nStartCharMetrics 1\nC 65 ; WX 600 ; N A ;\n"
        "EndCharMetrics\nEndFontMetrics\n");
    useFixtureFonts();
    Ref<QLAFM> afm = QLAFM::afmWithFontDirectory(*directory);
    ASSERT_TRUE(afm);
    EXPECT_EQ(600, afm->widths()['A']);
    // There is no space to lend its width here, so a code without a glyph keeps -1, a mark for
    // "unknown" and not a width to add up.
    EXPECT_EQ(-1, afm->widths()['B']);
}

TEST(QLAFMTest, EncodingDictHoldsGlyphsWhoseCodeDiffers)
{
    Ref<QLAFM> afm = fixtureMetrics("TestSans");
    EXPECT_EQ(0xA9, encodingCode(*afm, "quoteright"));
    EXPECT_EQ(0xD9, encodingCode(*afm, "adieresis"));
    // A and fi have the same code in the file as in NEXTSTEP, so they need no entry and answer
    // just like a name that does not exist.
    EXPECT_EQ(-1, encodingCode(*afm, "A"));
    EXPECT_EQ(-1, encodingCode(*afm, "fi"));
    EXPECT_EQ(-1, encodingCode(*afm, "notaglyphwehave"));
}

TEST(QLAFMTest, SymbolKeepsItsOwnEncoding)
{
    Ref<QLAFM> afm = fixtureMetrics("Symbol");
    EXPECT_EQ(NSSymbolStringEncoding, afm->stringEncoding());
    EXPECT_EQ(631, afm->widths()[0x61]);
    EXPECT_EQ(768, afm->widths()[197]);
    EXPECT_EQ(0x61, encodingCode(*afm, "alpha"));
    // For Symbol a glyph is entered even at a common code such as 32; for TestSans only those that
    // differ from NEXTSTEP are.
    EXPECT_EQ(32, encodingCode(*afm, "space"));
    EXPECT_EQ(-1, encodingCode(*afm, "apple")) << "code -1 is not entered";
}

// Dingbat fonts declare an encoding of their own; none of their glyph names is in the NEXTSTEP
// table, so read through it every glyph would measure as the space.
TEST(QLAFMTest, FontSpecificEncodingKeepsTheFilesCodes)
{
    Ref<QLAFM> afm = fixtureMetrics("TestDingbats");
    EXPECT_EQ(NSNEXTSTEPStringEncoding, afm->stringEncoding()) << "text still converts as NEXTSTEP bytes";
    EXPECT_EQ(900, afm->widths()['!']);
    EXPECT_EQ(800, afm->widths()['4']);
    EXPECT_EQ(700, afm->widths()[174]);
    EXPECT_EQ(250, afm->widths()['A']) << "a code without a glyph measures as the space";
    EXPECT_EQ(33, encodingCode(*afm, "a1"));
    EXPECT_EQ(174, encodingCode(*afm, "a120"));
    EXPECT_EQ(-1, encodingCode(*afm, "a200")) << "code -1 is not entered";
    EXPECT_EQ(-100, afm->kernPair('!', '4'));
    // 900 + 800 - 100 = 1600 thousandths of the font size, which is 16 at 10 points.
    EXPECT_FLOAT_EQ(16, afm->widthOfStringSize(*"!4"_ns, 10));
}

TEST(QLAFMTest, KernPairsByByteCode)
{
    Ref<QLAFM> afm = fixtureMetrics("TestSans");
    struct Row {
        unsigned first;
        unsigned second;
        int kern;
    };
    // Order counts: A before V is kerned by -80, V before A not at all. 0xD9 is adieresis, which
    // has no code in the file, so its pair is reached through the NEXTSTEP code.
    const Row rows[] = {{'A', 'V', -80}, {'T', 'o', -40}, {'V', 0xD9, -60}, {'V', 'A', 0}, {'A', 'A', 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << "," << row.second);
        EXPECT_EQ(row.kern, afm->kernPair(row.first, row.second));
    }
    EXPECT_EQ(0, fixtureMetrics("TestNoLig")->kernPair('f', 'i')) << "no kern table";
}

TEST(QLAFMTest, EveryPairOfByteCodesAnswersItsOwnKernValue)
{
    // Pairs without a value are answered before the table is searched: over all of them, no
    // value may be hidden and none invented, whatever bits lie next to a pair's.
    Ref<QLAFM> afm = fixtureMetrics("TestSans");
    std::map<std::pair<unsigned, unsigned>, int> found;
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            // kernPair answers 0 for a missing pair, so only the other values are gathered;
            // comparing the whole map then finds hidden values and invented ones alike.
            if (int kern = afm->kernPair(first, second))
                found[{first, second}] = kern;
        }
    }
    std::map<std::pair<unsigned, unsigned>, int> expected {{{'A', 'V'}, -80}, {{'T', 'o'}, -40}, {{'V', 0xD9}, -60}};
    EXPECT_EQ(expected, found);
    // 'A' + 256 has the same low byte as 'A'. Cut down to a byte it would answer -80, so codes
    // past 255 have to be turned away before the lookup.
    EXPECT_EQ(0, afm->kernPair('A' + 256, 'V')) << "codes beyond a byte";
    EXPECT_EQ(0, afm->kernPair('A', 'V' + 256));
}

TEST(QLAFMTest, LigaturesNeedBothGlyphsAndSerifsCompareStems)
{
    Ref<QLAFM> sans = fixtureMetrics("TestSans");
    EXPECT_TRUE(sans->hasLigatures());
    // The stems are compared as a whole percentage. TestSans has 60 against 40, which is 150 and
    // not enough; TestNoLig has 61 against 40, where 152.5 is cut to 152 and suffices. The two
    // fonts thus hold the limit from both sides.
    EXPECT_FALSE(sans->hasSerifs()) << "100 * 60 / 40 = 150";
    EXPECT_EQ(40, sans->verticalStemWidth());
    Ref<QLAFM> noLigatures = fixtureMetrics("TestNoLig");
    EXPECT_FALSE(noLigatures->hasLigatures()) << "fi without fl";
    EXPECT_TRUE(noLigatures->hasSerifs()) << "100 * 61 / 40 = 152";
    Ref<QLAFM> symbol = fixtureMetrics("Symbol");
    EXPECT_FALSE(symbol->hasSerifs());
    // With no glyph to measure a stem from, a default of 100 is answered instead of 0.
    EXPECT_EQ(100, symbol->verticalStemWidth()) << "no bar or l";
}

TEST(QLAFMTest, WidthOfStringIsKernedAndScaled)
{
    Ref<QLAFM> afm = fixtureMetrics("TestSans");
    // 600 + 600 + 600 - 80 = 1720 thousandths, which is 17.2 at 10 points; only the first pair, A
    // V, is kerned.
    EXPECT_FLOAT_EQ(17.2f, afm->widthOfStringSize(*"AVA"_ns, 10));
    // The Chinese character in the middle adds no width of its own, and A and V on its two sides
    // no longer count as neighbours: 600 + 600 without the -80 gives 12.
    EXPECT_FLOAT_EQ(12.0f, afm->widthOfStringSize(*NSString::stringWithUTF8String("A\xE4\xB8\x80V"), 10))
        << "a character the encoding lacks breaks the pair";
    EXPECT_FLOAT_EQ(0.0f, afm->widthOfStringSize(*""_ns, 10));
}

TEST(QLAFMTest, VersionsUpToFourPointOneAreRead)
{
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    struct Row {
        const char* version;
        bool usable;
    };
    // 4.1 is the last version taken. A version that is not a number, or is left out, is refused
    // like one that is too high.
    const Row rows[] = {{"1.0", true}, {"2.0", true}, {"3.0", true}, {"4.1", true},
                        {"4.2", false}, {"5", false}, {"two", false}, {"", false}};
    int count = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        // Each row gets a folder and a font name of its own, so that no row can be answered from
        // the files or the cached metrics of another.
        std::string name = "Version" + std::to_string(count++);
        Ref<NSString> directory = writeFontFolder(folder, name, smallAFM(row.version, name));
        EXPECT_EQ(row.usable, static_cast<bool>(QLAFM::afmWithFontDirectory(*directory)));
    }
}

TEST(QLAFMTest, UnusableFilesGiveNil)
{
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    struct Row {
        const char* name;
        std::string afm;
    };
    // One thing is wrong in each row: a box of three numbers or of words, no FontName, a FontName
    // with folders or a leading dot, no StartFontMetrics line, or nothing in the file. All of them
    // answer null and do not raise.
    const Row rows[] = {
        {"BoxOfThree", "StartFontMetrics 2.0\nFontName BoxOfThree\nFontBBox 0 0 1000\nEndFontMetrics\n"},
        {"BoxOfWords", "StartFontMetrics 2.0\nFontName BoxOfWords\nFontBBox a b c d\nEndFontMetrics\n"},
        {"NoFontName", "StartFontMetrics 2.0\nFontBBox 0 0 1 1\nEndFontMetrics\n"},
        {"PathName", "StartFontMetrics 2.0\nFontName ../../etc/passwd\nFontBBox 0 0 1 1\nEndFontMetrics\n"},
        {"HiddenName", "StartFontMetrics 2.0\nFontName .hidden\nFontBBox 0 0 1 1\nEndFontMetrics\n"},
        {"NoHeader", "FontName NoHeader\nFontBBox 0 0 1 1\nEndFontMetrics\n"},
        {"Empty", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(QLAFM::afmWithFontDirectory(*writeFontFolder(folder, row.name, row.afm)));
    }
    // A folder that does not exist is treated like an unusable file.
    EXPECT_FALSE(QLAFM::afmWithFontDirectory(*NSString::stringWithUTF8String(folder + "/Missing.font")));
}

TEST(QLAFMTest, MetricNumbersInEveryFormRoundWithinBounds)
{
    // Each number is the width of "A" and the kern of "A A"; a refused one leaves the glyph at the
    // space's width (250) and the pair unkerned.
    struct Row {
        const char* number;
        int width;
        int kern;
    };
    // Fractions go to the nearest whole number, so 600.4 becomes 600, and a half goes away from
    // zero, so -40.5 becomes -41. 1000000 is still taken, while 1000001 and -1000001 are refused
    // and not cut to the limit. Trailing letters, a lone minus and a double minus make the number
    // unreadable.
    const Row rows[] = {
        {"600", 600, 600},         {"-40", -40, -40},         {"0600", 600, 600},        {"-0", 0, 0},
        {"+600", 600, 600},        {"600.4", 600, 600},       {"-40.5", -41, -41},       {"1e2", 100, 100},
        {"999999", 999999, 999999}, {"1000000", 1000000, 1000000}, {"1000001", 250, 0}, {"-1000001", 250, 0},
        {"6x", 250, 0},            {"-", 250, 0},             {"--4", 250, 0},
    };
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        std::string name = "Numbers" + std::to_string(index++);
        std::string afm = "StartFontMetrics 2.0\nFontName " + name
            + "\nFontBBox 0 0 1 1\nStartCharMetrics 2\nC 32 ; WX 250 ; N space ;\nC 65 ; WX " + row.number
            + " ; N A ;\nEndCharMetrics\nStartKernData\nStartKernPairs 1\nKPX A A " + row.number
            + "\nEndKernPairs\nEndKernData\nEndFontMetrics\n";
        Ref<QLAFM> metrics = QLAFM::afmWithFontDirectory(*writeFontFolder(folder, name, afm));
        // A bad number spoils only its own entry; the metrics as a whole must still load.
        ASSERT_TRUE(metrics);
        EXPECT_EQ(row.width, metrics->widths()['A']);
        EXPECT_EQ(row.kern, metrics->kernPair('A', 'A'));
    }
}

TEST(QLAFMTest, KernCountMismatchRaises)
{
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    // Three pairs are announced and two follow. This raises, whereas the unusable files above give
    // null.
    std::string kerns = "StartKernData\nStartKernPairs 3\nKPX A A -10\nKPX A space 5\nEndKernPairs\nEndKernData\n";
    Ref<NSString> directory = writeFontFolder(folder, "ShortKerns", smallAFM("2.0", "ShortKerns", kerns));
    EXPECT_RAISES(QLAFM::afmWithFontDirectory(*directory), NSGenericException,
                  "Error parsing kern pairs in afm file");
}

TEST(QLAFMTest, KernSectionPassesOverOtherLines)
{
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    // Four of the five lines count as pairs: the two KPX lines with a bad value or an unknown
    // glyph and the two-axis KP line count as well, and only the comment does not. Were one of
    // them left out, the announced 4 would not be met and the reader would raise.
    std::string afm = smallAFM("4.1", "OtherKernLines",
                               "StartKernData\nStartKernPairs 4\nComment two-axis pairs count too\nKPX A A -10\n"
                               "KP A space 5 2\nKPX A space half\nKPX A nosuchglyph 3\nEndKernPairs\nEndKernData\n");
    Ref<QLAFM> metrics = QLAFM::afmWithFontDirectory(*writeFontFolder(folder, "OtherKernLines", afm));
    ASSERT_TRUE(metrics);
    EXPECT_EQ(-10, metrics->kernPair('A', 'A'));
    // Neither line for this pair leaves a value: the KP line is passed over, and "half" is not a
    // number.
    EXPECT_EQ(0, metrics->kernPair('A', ' '));
}

// Lines end in "\n", "\r\n" or "\r"; kern pairs of several first glyphs, interleaved, each find
// their own value.
TEST(QLAFMTest, KernPairsReadWithEveryLineEnding)
{
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    int index = 0;
    for (const char* ending : {"\n", "\r\n", "\r"}) {
        // Traces the index, since the line ending itself would be invisible in a failure message.
        SCOPED_TRACE(index);
        std::string name = "Endings" + std::to_string(index++);
        std::string afm = "StartFontMetrics 2.0\nFontName " + name
            + "\nFontBBox 0 0 1 1\nStartCharMetrics 2\nC 32 ; WX 250 ; N space ;\nC 65 ; WX 600 ; N A ;\n"
              "EndCharMetrics\nStartKernData\nStartKernPairs 4\nKPX A A -10\nKPX A space -20\n"
              "KPX space A 30\nKPX A nosuchglyph 5\nEndKernPairs\nEndKernData\nEndFontMetrics\n";
        // The text is written once with "\n", and each of those is replaced by the ending under
        // test. With a lone "\r" no "\n" is left in the file, so a reader that splits at "\n"
        // would take it for a single line.
        std::string text;
        for (char character : afm)
            text += character == '\n' ? std::string(ending) : std::string(1, character);
        Ref<QLAFM> metrics = QLAFM::afmWithFontDirectory(*writeFontFolder(folder, name, text));
        ASSERT_TRUE(metrics);
        EXPECT_EQ(600, metrics->widths()['A']);
        EXPECT_EQ(-10, metrics->kernPair('A', 'A'));
        EXPECT_EQ(-20, metrics->kernPair('A', ' '));
        EXPECT_EQ(30, metrics->kernPair(' ', 'A'));
        EXPECT_EQ(0, metrics->kernPair(' ', ' '));
    }
}

TEST(QLAFMTest, KernDataWithoutPairsIsNoTable)
{
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    // FontBBox stands inside the kern data, and there is neither a pair nor a single character
    // metric. The corners 1 2 and 3 4 make a box at (1, 2) that is 3 - 1 = 2 wide and 4 - 2 = 2
    // high.
    std::string afm = "StartFontMetrics 2.0\nFontName NoPairs\nStartKernData\nFontBBox 1 2 3 4\nEndKernData\n"
                      "EndFontMetrics\n";
    Ref<QLAFM> metrics = QLAFM::afmWithFontDirectory(*writeFontFolder(folder, "NoPairs", afm));
    ASSERT_TRUE(metrics);
    EXPECT_EQ(NSMakeRect(1, 2, 2, 2), metrics->fontBBox()) << "the key after StartKernData is read";
}

// Damaged metrics files must never crash the reader: each gives metrics, nil or an NSException.
TEST(QLAFMTest, GarbledMetricsNeverCrash)
{
    useFixtureFonts();
    std::string folder = makeTemporaryDirectory();
    std::string original = readFile(fixturePath("text/Fonts/TestSans.font/TestSans.afm"));
    std::vector<std::string> variants = {readFile(fixturePath("text/Garbled.afm"))};
    // Cuts the file off every 37 bytes, starting with an empty one, so that the text ends in the
    // midst of keys, numbers and sections.
    for (std::size_t length = 0; length < original.size(); length += 37)
        variants.push_back(original.substr(0, length));
    // The seed is fixed, and the standard fixes the generator's sequence, so a given folder name
    // such as Garbled57 holds the same bytes on each run while the fixture stays as it is.
    std::mt19937 generator(20240611);
    for (int round = 0; round < 200; ++round) {
        std::string mutated = original;
        for (int change = 0; change < 8; ++change) {
            std::size_t at = generator() % mutated.size();
            mutated[at] = static_cast<char>(generator() % 256);
        }
        variants.push_back(mutated);
    }
    int index = 0;
    for (const std::string& text : variants) {
        std::string name = "Garbled" + std::to_string(index++);
        Ref<NSString> directory = writeFontFolder(folder, name, text);
        try {
            Ref<QLAFM> afm = QLAFM::afmWithFontDirectory(*directory);
            // Damage can pass the reader unnoticed, so the metrics that do load are used as well:
            // this string goes through the widths and the kern table.
            if (afm)
                afm->widthOfStringSize(*"AV fi"_ns, 12);
        } catch (const NSException& exception) {
            // An NSException must be the reader's own kind; an exception of another type is not
            // caught here and fails the test.
            EXPECT_EQ(NSGenericException, exception.name()) << exception.reason();
        }
    }
}

TEST(QLAFMTest, FontTypeComesFromTheOutline)
{
    // 1 and 42 are PostScript's numbers for Type 1 fonts and for TrueType data in a PostScript
    // wrapper. A font without an outline counts as 1.
    EXPECT_EQ(1, fixtureMetrics("TestSans")->fontType());
    EXPECT_EQ(42, fixtureMetrics("TestTrueType")->fontType());
    std::string folder = makeTemporaryDirectory();
    EXPECT_EQ(1, QLAFM::afmWithFontDirectory(*writeFontFolder(folder, "NoOutline", smallAFM("2.0", "NoOutline")))
                     ->fontType());
}

TEST(QLAFMTest, FontTypeIsTheFirstDeclarationWhereverItLies)
{
    // The head of the outline is read first: declarations on both sides of its end and across it.
    constexpr std::size_t head = 16 * 1024;
    // Gives exactly length bytes: "%!" and the newline take three, and x fills the rest. length
    // must be at least 3, as the unsigned subtraction would wrap around below that.
    auto padded = [](std::size_t length) { return "%!" + std::string(length - 3, 'x') + "\n"; };
    struct Row {
        const char* name;
        std::string outline;
        int fontType;
    };
    // In KeyAcrossTheHead only "/Fon" lies in the first 16384 bytes, so a search of each piece by
    // itself would miss the key. A key that ends in dup is passed over and the search goes on to
    // 3. A proper declaration with the type 0 ends the search, and the answer is 1 although a 42
    // follows.
    const Row rows[] = {
        {"AtTheStart", "%!\n/FontType 42 def\n", 42},
        {"AcrossTheHead", padded(head - 20) + "/FontType 42 def\n", 42},
        {"KeyAcrossTheHead", padded(head - 4) + "/FontType 42 def\n", 42},
        {"BeyondTheHead", padded(head + 4096) + "/FontType 42 def\n", 42},
        {"FirstWithDefCounts", "/FontType 42 dup\n" + padded(head) + "/FontType 3 def\n", 3},
        {"OutOfRangeEndsTheSearch", "/FontType 0 def\n" + padded(head) + "/FontType 42 def\n", 1},
        {"NoneAtAll", padded(head * 2), 1},
    };
    std::string folder = makeTemporaryDirectory();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<NSString> directory = writeFontFolder(folder, row.name, smallAFM("2.0", row.name), row.name, row.outline);
        Ref<QLAFM> afm = QLAFM::afmWithFontDirectory(*directory);
        ASSERT_TRUE(afm);
        EXPECT_EQ(row.fontType, afm->fontType());
    }
}

TEST(QLAFMTest, Type1FontFileHasThreeParts)
{
    Ref<QLAFM> afm = fixtureMetrics("TestSans");
    EXPECT_TRUE(afm->fontFilePath()->hasSuffix("/TestSans.font/TestSans"));
    int length1 = -1;
    int length2 = -1;
    int length3 = -1;
    Ref<NSData> data = afm->fontFileWithLength1Length2Length3(&length1, &length2, &length3);
    std::string outline = readFile(fixturePath("text/Fonts/TestSans.font/TestSans"));
    std::size_t eexec = outline.find("eexec");
    // The clear text runs through the five letters of eexec and the newline after them, so 6 is
    // added to the place where the word begins.
    EXPECT_EQ(static_cast<int>(eexec + 6), length1);
    // The file holds this part as hexadecimal digits and the result holds it as bytes: 28 digits
    // make 14 bytes.
    EXPECT_EQ(14, length2);
    // Eight lines of 64 zeros with their newlines are 520 bytes; cleartomark and its newline are
    // 12 more.
    EXPECT_EQ(8 * 65 + 12, length3);
    // ASSERT, because the slices below are cut by these lengths and make sense only if they add up
    // to the data.
    ASSERT_EQ(static_cast<NSUInteger>(length1 + length2 + length3), data->length());
    // A view into data's own memory, so data must stay alive as long as bytes is used.
    std::string_view bytes = data->view();
    EXPECT_EQ(outline.substr(0, eexec) + "eexec\n", bytes.substr(0, length1));
    EXPECT_EQ(std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF\xfe\xdc\xba\x98\x76\x54", 14), bytes.substr(length1, length2));
    EXPECT_EQ(outline.substr(outline.size() - length3), bytes.substr(length1 + length2));
}

TEST(QLAFMTest, Type1FontFileErrors)
{
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    std::string zeros;
    // Eight lines of 64 make the 512 zeros that have to stand before cleartomark.
    for (int line = 0; line < 8; ++line)
        zeros += std::string(64, '0') + "\n";
    struct Row {
        const char* name;
        std::string outline;
        std::optional<std::string> reason;
        int length1;
        int length3;
    };
    // The failing rows keep the rest intact, so that each reaches its own error: NotHex, for one,
    // has its zeros and cleartomark. Without eexec the whole outline is clear text: 12 + 16 = 28
    // bytes. In EndsAtCleartomark the clear part is "%!" and its newline, 3, plus "currentfile
    // eexec" and its newline, 18, together 21.
    const Row rows[] = {
        {"NoEexec", "%!FontType1\n/FontType 1 def\n", std::nullopt, 28, 0},
        {"NoCleartomark", "%!\ncurrentfile eexec\nABCD\n" + zeros, "Missing cleartomark operator in type 1 font file", 0, 0},
        {"FewZeros", "%!\ncurrentfile eexec\nABCD\n0000\ncleartomark\n", "Missing 512 zeroes in type 1 font file", 0, 0},
        {"NotHex", "%!\ncurrentfile eexec\nAB?CD\n" + zeros + "cleartomark\n", "Error parsing hexadecimal data", 0, 0},
        {"Latin1Clear", "%!\xA9\ncurrentfile eexec\n", "Can't decode clear text portion of type 1 font", 0, 0},
        {"EndsAtCleartomark", "%!\ncurrentfile eexec\nABCD\n" + zeros + "cleartomark", std::nullopt, 21, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<NSString> directory = writeFontFolder(folder, row.name, smallAFM("2.0", row.name), row.name, row.outline);
        Ref<QLAFM> afm = QLAFM::afmWithFontDirectory(*directory);
        // A damaged outline does not keep the metrics from loading; the error comes only when the
        // font file is asked for.
        ASSERT_TRUE(afm);
        int length1 = 0;
        int length2 = 0;
        int length3 = 0;
        if (row.reason) {
            EXPECT_RAISES(afm->fontFileWithLength1Length2Length3(&length1, &length2, &length3), NSGenericException,
                          *row.reason);
            continue;
        }
        Ref<NSData> data = afm->fontFileWithLength1Length2Length3(&length1, &length2, &length3);
        EXPECT_EQ(row.length1, length1);
        EXPECT_EQ(row.length3, length3);
        EXPECT_EQ(static_cast<NSUInteger>(length1 + length2 + length3), data->length());
    }
}

TEST(QLAFMTest, Type42FontFileIsTheTrueTypeData)
{
    Ref<QLAFM> afm = fixtureMetrics("TestTrueType");
    int length1 = 0;
    // Starts at -1 to show that the call sets the unused lengths to 0 and does not just leave them
    // alone.
    int length2 = -1;
    int length3 = -1;
    Ref<NSData> data = afm->fontFileWithLength1Length2Length3(&length1, &length2, &length3);
    // The length 8 is needed: the data begins with a zero byte, and a string made without a length
    // would be empty.
    EXPECT_EQ(std::string("\x00\x01\x00\x00\x0A\x0B\x0C\x0D", 8), data->view());
    EXPECT_EQ(8, length1);
    EXPECT_EQ(0, length2);
    EXPECT_EQ(0, length3);
}

TEST(QLAFMTest, SearchPathTakesHostFoldersInOrder)
{
    useFixtureFonts();
    std::string first = makeTemporaryDirectory();
    std::string second = makeTemporaryDirectory();
    // TwiceFound is in both folders and FoundLater only in the second, which shows both that the
    // folder added first wins and that the search goes on past it.
    writeFontFolder(first, "TwiceFound", smallAFM("2.0", "TwiceFound"));
    writeFontFolder(second, "TwiceFound", smallAFM("2.0", "TwiceFound"));
    writeFontFolder(second, "FoundLater", smallAFM("2.0", "FoundLater"));
    QLAFM::addFontSearchFolder(*NSString::stringWithUTF8String(first));
    QLAFM::addFontSearchFolder(*NSString::stringWithUTF8String(second));

    Ref<NSString> twice = QLAFM::findFontDirectoryForFontName(*"TwiceFound"_ns);
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->isEqualToString(first + "/TwiceFound.font"));
    Ref<NSString> later = QLAFM::findFontDirectoryForFontName(*"FoundLater"_ns);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->isEqualToString(second + "/FoundLater.font"));

    // The fixture folder leads and the framework's own Fonts folder closes the path, so a host's
    // font is found before a built-in one of the same name.
    Ref<NSArray> path = QLAFM::fontSearchPath();
    ASSERT_GE(path->count(), 3u);
    EXPECT_TRUE(static_cast<NSString&>(*path->objectAtIndex(0)).isEqualToString(fixturePath("text/Fonts")));
    Ref<NSString> resources = QLFrameworkResourcesPath();
    ASSERT_TRUE(resources);
    EXPECT_TRUE(static_cast<NSString&>(*path->lastObject()).isEqualToString(resources->UTF8String() + "/Fonts"));
}

TEST(QLAFMTest, FontNamesMustBePlainFileNames)
{
    useFixtureFonts();
    // Joined to the fixture folder, "../Fonts/TestSans" would lead back to the real TestSans.font.
    // Null therefore shows that the name itself is refused, not that nothing was found.
    for (const char* name : {"../Fonts/TestSans", "Fonts/TestSans", ".TestSans", "", "/TestSans"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QLAFM::findFontDirectoryForFontName(*NSString::stringWithUTF8String(name)));
        EXPECT_FALSE(QLAFM::fontWithName(*NSString::stringWithUTF8String(name)));
    }
}

TEST(QLAFMTest, MetricsAreCachedUnderTheirOwnFontName)
{
    useFixtureFonts();
    std::string folder = makeTemporaryDirectory();
    writeFontFolder(folder, "FolderName", smallAFM("2.0", "NameInsideTheFile"));
    QLAFM::addFontSearchFolder(*NSString::stringWithUTF8String(folder));
    Ref<QLAFM> afm = QLAFM::fontWithName(*"FolderName"_ns);
    ASSERT_TRUE(afm);
    EXPECT_TRUE(afm->fontName()->isEqualToString("NameInsideTheFile"));
    // No folder is called NameInsideTheFile, so this lookup succeeds only through the metrics
    // cached by the one above; the order of the two matters.
    EXPECT_EQ(afm, QLAFM::fontWithName(*"NameInsideTheFile"_ns));
    EXPECT_EQ(fixtureMetrics("TestSans"), fixtureMetrics("TestSans"));
    EXPECT_FALSE(QLAFM::fontWithName(*"NoSuchFontAnywhere"_ns));
}

TEST(QLAFMTest, GlyphNameTableMapsNamesToNextStepCodes)
{
    Ref<NSDictionary> table = QLAFM::NextStepEncodingDict();
    struct Row {
        const char* glyph;
        int code;
    };
    // The quotes are where NEXTSTEP parts from Adobe's standard encoding: that has quoteright at
    // 39 and quoteleft at 96, this table quotesingle and grave.
    const Row rows[] = {{"space", 32}, {"A", 65}, {"quotesingle", 39}, {"grave", 96}, {"Agrave", 0x81},
                        {"copyright", 0xA0}, {"quoteright", 0xA9}, {"fi", 174}, {"fl", 175},
                        {"emdash", 0xD0}, {"dotlessi", 0xF5}, {"ydieresis", 0xFD}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.glyph);
        // This table holds its codes as strings, unlike encodingdict, which holds numbers, so a
        // cast to NSNumber would find nothing.
        auto* code = dynamic_cast<NSString*>(table->objectForKey(row.glyph).get());
        ASSERT_TRUE(code);
        EXPECT_EQ(row.code, code->intValue());
    }
    // A Greek glyph name has no NEXTSTEP code, which is why Symbol has to keep the codes of its
    // own file.
    EXPECT_FALSE(table->objectForKey("alpha"));
}

// Every font folder the build makes reads, measures and embeds; Helvetica kerns and the serif
// faces are told apart.
TEST(QLAFMTest, EveryBuiltFontLoadsAndMeasures)
{
    fs::path fonts = fs::path(QL_FRAMEWORK_RESOURCES) / "Fonts";
    // The fonts are made by the build and are not fixtures, so a build without them skips the test
    // and does not fail it.
    if (!fs::is_directory(fonts))
        GTEST_SKIP() << "the build made no fonts in " << fonts;
    useFixtureFonts();
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fonts)) {
        if (entry.path().extension() != ".font")
            continue;
        std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++count;
        Ref<QLAFM> afm = QLAFM::afmWithFontDirectory(*NSString::stringWithUTF8String(entry.path().string()));
        ASSERT_TRUE(afm);
        EXPECT_TRUE(afm->fontName()->isEqualToString(name));
        EXPECT_EQ(1, afm->fontType());
        bool symbol = name == "Symbol";
        // Symbol has no Latin letters, and characters without a code add no width, so it is
        // measured with alpha, beta, gamma and the summation sign instead.
        const char* sample = symbol ? "\xCE\xB1\xCE\xB2\xCE\xB3 \xE2\x88\x91" : "Hello, World fi \xC3\xA9t\xC3\xA9";
        EXPECT_GT(afm->widthOfStringSize(*NSString::stringWithUTF8String(sample), 12), 20.0f);
        EXPECT_GT(afm->height(), 0);
        EXPECT_GT(make<QLFont>(afm, 12)->widths()[' '], 0.0f);
        int length1 = 0;
        int length2 = 0;
        int length3 = 0;
        Ref<NSData> program = afm->fontFileWithLength1Length2Length3(&length1, &length2, &length3);
        EXPECT_GT(length1, 0);
        EXPECT_GT(length2, 0);
        // The third part holds 512 zeros and cleartomark after them, so it must be longer than the
        // zeros alone.
        EXPECT_GT(length3, 512);
        EXPECT_EQ(static_cast<NSUInteger>(length1 + length2 + length3), program->length());
    }
    // Without this count a folder with no fonts in it would pass the loop unnoticed. The number
    // has to change when the build gains or loses a font.
    EXPECT_EQ(35, count);
    Ref<QLAFM> helvetica
        = QLAFM::afmWithFontDirectory(*NSString::stringWithUTF8String((fonts / "Helvetica.font").string()));
    ASSERT_TRUE(helvetica);
    EXPECT_LT(helvetica->kernPair('A', 'V'), 0);
    EXPECT_TRUE(helvetica->hasLigatures());
    EXPECT_FALSE(helvetica->hasSerifs());
    Ref<QLAFM> times
        = QLAFM::afmWithFontDirectory(*NSString::stringWithUTF8String((fonts / "Times-Roman.font").string()));
    ASSERT_TRUE(times);
    EXPECT_TRUE(times->hasSerifs());
    Ref<QLAFM> dingbats
        = QLAFM::afmWithFontDirectory(*NSString::stringWithUTF8String((fonts / "ZapfDingbats.font").string()));
    ASSERT_TRUE(dingbats);
    // '4' and 'n' serve only as byte codes here: a dingbat font keeps the codes of its file, and a
    // lookup by NEXTSTEP glyph names would give the width of the space.
    EXPECT_EQ(846, dingbats->widths()['4']) << "a20, the check mark";
    EXPECT_EQ(761, dingbats->widths()['n']) << "a73, the black square";
}

// Values are found by counting the pairs before them: pairs sharing a bitmap word, pairs in the
// words before, and a pair given twice (its last value counts) must all answer their own value.
TEST(QLAFMTest, KernPairsSharingAWordAndARepeatedPair)
{
    std::string folder = makeTemporaryDirectory();
    useFixtureFonts();
    // The seven announced lines leave six pairs, as A B comes twice and -25 replaces -20. B, C and
    // z have no metrics in this file; their pairs count all the same, because a known glyph name
    // is enough to give them a code.
    std::string afm = smallAFM("2.0", "CrowdedKerns",
                               "StartKernData\nStartKernPairs 7\nKPX A A -10\nKPX A B -20\nKPX A C -30\nKPX A z -40\n"
                               "KPX space A 5\nKPX B A 7\nKPX A B -25\nEndKernPairs\nEndKernData\n");
    Ref<QLAFM> metrics = QLAFM::afmWithFontDirectory(*writeFontFolder(folder, "CrowdedKerns", afm));
    ASSERT_TRUE(metrics);
    // Asks for all 65536 pairs, since a miscount would show as a neighbour's value, such as A C
    // answering -25 in place of -30.
    std::map<std::pair<unsigned, unsigned>, int> found;
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            if (int kern = metrics->kernPair(first, second))
                found[{first, second}] = kern;
        }
    }
    std::map<std::pair<unsigned, unsigned>, int> expected {{{'A', 'A'}, -10}, {{'A', 'B'}, -25}, {{'A', 'C'}, -30},
                                                           {{'A', 'z'}, -40}, {{' ', 'A'}, 5},   {{'B', 'A'}, 7}};
    EXPECT_EQ(expected, found);
}
