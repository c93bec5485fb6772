// The base-35 font folders the build makes in the framework's Fonts folder: their layout, the
// names inside, and the outlines in the shape the PDF writer embeds.
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each name serves as the folder name before ".font", as the name of the outline file, as the name
// of the metrics file before ".afm", and as the FontName inside both.
const std::vector<std::string> kBase35Fonts = {
    "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Helvetica-Narrow", "Helvetica-Narrow-Bold", "Helvetica-Narrow-Oblique",
    "Helvetica-Narrow-BoldOblique",
    "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
    "Symbol", "ZapfDingbats",
    "AvantGarde-Book", "AvantGarde-BookOblique", "AvantGarde-Demi", "AvantGarde-DemiOblique",
    "Bookman-Light", "Bookman-LightItalic", "Bookman-Demi", "Bookman-DemiItalic",
    "NewCenturySchlbk-Roman", "NewCenturySchlbk-Italic", "NewCenturySchlbk-Bold",
    "NewCenturySchlbk-BoldItalic",
    "Palatino-Roman", "Palatino-Italic", "Palatino-Bold", "Palatino-BoldItalic",
    "ZapfChancery-MediumItalic",
};

// The sources the build makes the fonts from (Debian's fonts-urw-base35).
const char* const kUrwFontsFolder = "/usr/share/fonts/type1/urw-base35";

fs::path fontsFolder()
{
    return fs::path(QL_FRAMEWORK_RESOURCES) / "Fonts";
}

// The value of a header key of an AFM file: the rest of the first line starting with the key.
std::string afmValue(const std::string& afm, const std::string& key)
{
    // A space must follow the key, so a longer key with the same beginning is passed over. For
    // "FontName", the line "FontName Symbol" gives "Symbol". An absent key, or one with nothing
    // after it, gives an empty string.
    std::istringstream lines(afm);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ' ')
            return line.substr(key.size() + 1);
    }
    return "";
}

bool isBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

// Counts the "0" characters just before the position, passing over white space.
std::size_t zerosBefore(const std::string& text, std::size_t position)
{
    // Walks backwards, starting with the character before the position, and stops at the first one
    // that is neither zero nor blank. Before the end of "a100\n0 " it counts 3. Zeros that end the
    // encrypted data are counted too, so the result can exceed the length of the padding.
    std::size_t zeros = 0;
    while (position > 0) {
        const char character = text[--position];
        if (character == '0')
            ++zeros;
        else if (!isBlank(character))
            break;
    }
    return zeros;
}

// Where the run of 512 zeros before the position begins.
std::size_t zeroRunStart(const std::string& text, std::size_t position)
{
    // Counts back to the 512th zero and returns its index, stepping over other characters without
    // checking them. Stopping at 512 leaves zeros that belong to the end of the encrypted data
    // with that data. With fewer zeros the result is 0.
    std::size_t zeros = 0;
    while (position > 0 && zeros < 512) {
        if (text[--position] == '0')
            ++zeros;
    }
    return position;
}

int hexDigit(char character)
{
    // Accepts both letter cases, so 'a' and 'A' give 10. The -1 lets hexDecode skip line breaks.
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

std::string hexDecode(const std::string& hex)
{
    std::string bytes;
    // Holds the first digit of a pair, or -1 when none is waiting. It survives skipped characters,
    // so a pair split by a line break still joins: "4\n1" gives 4 * 16 + 1 = 65. A single digit
    // left at the end adds no byte.
    int high = -1;
    for (char character : hex) {
        const int digit = hexDigit(character);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
            continue;
        }
        bytes.push_back(static_cast<char>(high * 16 + digit));
        high = -1;
    }
    return bytes;
}

TEST(FontResourcesTest, everyBase35FontHasItsFolderWithMetricsAndOutline)
{
    for (const std::string& name : kBase35Fonts) {
        SCOPED_TRACE(name);
        const fs::path folder = fontsFolder() / (name + ".font");
        // A missing folder ends the test, while a missing file is recorded and the remaining fonts
        // are still checked.
        ASSERT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_regular_file(folder / (name + ".afm")));
        EXPECT_TRUE(fs::is_regular_file(folder / name));
    }
}

TEST(FontResourcesTest, fontsFolderHoldsOnlyTheBase35FontsAndTheirLicence)
{
    std::vector<std::string> fontFolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(fontsFolder())) {
        if (entry.path().extension() == ".font")
            fontFolders.push_back(entry.path().stem().string());
    }
    // The test above finds a folder for each listed name, so an equal count leaves no room for an
    // extra font folder. Entries without the ".font" ending are not counted.
    EXPECT_EQ(fontFolders.size(), kBase35Fonts.size());
    const std::string licence = readFile(fontsFolder() / "URW-base35-LICENSE.txt");
    EXPECT_NE(licence.find("AGPL"), std::string::npos);
    EXPECT_NE(licence.find("special exception"), std::string::npos);
}

TEST(FontResourcesTest, metricsCarryTheStandardNamesInAVersionTheEngineReads)
{
    for (const std::string& name : kBase35Fonts) {
        SCOPED_TRACE(name);
        const std::string afm = readFile(fontsFolder() / (name + ".font") / (name + ".afm"));
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test. The version line must come first in the file.
        ASSERT_EQ(afm.rfind("StartFontMetrics 2.0\n", 0), 0u);
        EXPECT_EQ(afmValue(afm, "FontName"), name);
        EXPECT_FALSE(afmValue(afm, "FullName").empty());
        EXPECT_FALSE(afmValue(afm, "FamilyName").empty());
        // The family name of the source fonts must not remain anywhere in the metrics, comments
        // included.
        EXPECT_EQ(afm.find("Nimbus"), std::string::npos);
        EXPECT_NE(afm.find("\nEndFontMetrics"), std::string::npos);
    }
}

TEST(FontResourcesTest, metricsGiveAscenderAboveAndDescenderBelowTheBaseline)
{
    // Exact values for three fonts. The loop after them checks all the fonts more loosely, for a
    // descender that starts with a minus sign: "-217" passes, but "217" and an empty value do not.
    const struct {
        std::string font;
        std::string ascender;
        std::string descender;
    } rows[] = {
        {"Times-Roman", "683", "-217"},
        {"Helvetica", "729", "-218"},
        {"Symbol", "1010", "-293"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.font);
        const std::string afm = readFile(fontsFolder() / (row.font + ".font") / (row.font + ".afm"));
        EXPECT_EQ(afmValue(afm, "Ascender"), row.ascender);
        EXPECT_EQ(afmValue(afm, "Descender"), row.descender);
    }
    for (const std::string& name : kBase35Fonts) {
        SCOPED_TRACE(name);
        const std::string afm = readFile(fontsFolder() / (name + ".font") / (name + ".afm"));
        EXPECT_NE(afmValue(afm, "Ascender"), "0");
        EXPECT_EQ(afmValue(afm, "Descender").rfind("-", 0), 0u);
    }
}

TEST(FontResourcesTest, outlinesAreTextType1ProgramsUnderTheStandardName)
{
    for (const std::string& name : kBase35Fonts) {
        SCOPED_TRACE(name);
        const std::string outline = readFile(fontsFolder() / (name + ".font") / name);
        ASSERT_FALSE(outline.empty());
        EXPECT_TRUE(outline.rfind("%!PS-AdobeFont", 0) == 0 || outline.rfind("%!FontType1", 0) == 0);

        // The word eexec ends the readable part of a Type 1 program, and what follows is
        // encrypted. The names are looked for in the readable part alone.
        const std::size_t eexec = outline.find("eexec");
        ASSERT_NE(eexec, std::string::npos);
        const std::string clearText = outline.substr(0, eexec);
        // The text around the name makes the match exact: "Times-Bold" is not found in a program
        // named "Times-BoldItalic".
        EXPECT_NE(clearText.find("\n/FontName /" + name + " def"), std::string::npos);
        EXPECT_NE(clearText.find("/FontType 1 def"), std::string::npos);
        EXPECT_EQ(outline.find('\r'), std::string::npos);

        // The encrypted part begins after the line end that follows eexec. The closing cleartomark
        // is searched from the end of the file.
        const std::size_t hexStart = outline.find('\n', eexec) + 1;
        const std::size_t cleartomark = outline.rfind("cleartomark");
        ASSERT_NE(cleartomark, std::string::npos);
        ASSERT_LT(hexStart, cleartomark);
        // A Type 1 program closes with 512 zeros before cleartomark. More are accepted, because
        // the hex digits before them may also end in zeros.
        EXPECT_GE(zerosBefore(outline, cleartomark), 512u);
        // 11 is the length of "cleartomark". Nothing but white space may follow it.
        for (std::size_t index = cleartomark + 11; index < outline.size(); ++index)
            EXPECT_TRUE(isBlank(outline[index])) << "text after cleartomark";

        const std::string encrypted = outline.substr(hexStart, cleartomark - hexStart);
        // Covers the encrypted data and the closing zeros together: hex digits and white space
        // throughout, no raw bytes.
        EXPECT_EQ(encrypted.find_first_not_of("0123456789abcdefABCDEF \t\r\n"), std::string::npos);
    }
}

TEST(FontResourcesTest, encryptedPartKeepsTheBytesOfTheUrwOutline)
{
    const struct {
        std::string font;
        std::string source;
    } rows[] = {
        {"Times-Roman", "NimbusRoman-Regular"},
        {"Symbol", "StandardSymbolsPS"},
        {"NewCenturySchlbk-BoldItalic", "C059-BdIta"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.font);
        const std::string source = readFile(fs::path(kUrwFontsFolder) / (row.source + ".t1"));
        // An empty source would leave nothing to compare, so the test stops here.
        ASSERT_FALSE(source.empty());
        // The 5 steps over "eexec". Exactly one line end is skipped after it, two bytes for "\r\n"
        // and otherwise one, because the next byte is already data and might look like white
        // space.
        std::size_t binaryStart = source.find("eexec") + 5;
        if (source.compare(binaryStart, 2, "\r\n") == 0)
            binaryStart += 2;
        else
            binaryStart += 1;
        // The same function cuts the closing zeros from the source and from the built outline, so
        // both ranges end at the same place in the data.
        const std::size_t binaryEnd = zeroRunStart(source, source.rfind("cleartomark"));
        ASSERT_LT(binaryStart, binaryEnd);

        const std::string outline = readFile(fontsFolder() / (row.font + ".font") / row.font);
        const std::size_t hexStart = outline.find('\n', outline.find("eexec")) + 1;
        const std::size_t hexEnd = zeroRunStart(outline, outline.rfind("cleartomark"));
        ASSERT_LT(hexStart, hexEnd);
        // The hex is turned back into bytes, which removes its line breaks, and must equal the
        // binary source byte for byte. Comparing inside EXPECT_TRUE keeps a mismatch from printing
        // two long binary strings.
        EXPECT_TRUE(hexDecode(outline.substr(hexStart, hexEnd - hexStart)) ==
                    source.substr(binaryStart, binaryEnd - binaryStart));
    }
}

} // namespace
