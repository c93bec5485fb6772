/*
 * Tests how font metrics become PDF objects: font type and flags, resource names, widths,
 * descriptors, embedded programs and encodings. Most tests write a whole file with fileWithFonts()
 * and follow references from the font's resource name to its dictionary, and from there to the
 * descriptor and program. Resource names live in the engine state for the whole process, so tests
 * about them use fonts of their own and avoid fixed numbers unless they clear that state first.
 */
#include "engine/foundation/QLEngineState.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFInlineDictionary.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/QLAFM+PDFEncoding.h"
#include "engine/pdf/writer/QLFont+PDFEncoding.h"
#include "engine/text/QLAFM.h"
#include "platform/foundation/NSNumber.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace ql::pdf;

namespace {

// The font's dictionary in a file's bytes.
std::string fontDictionary(const std::string& pdf, const QLFont& font)
{
    // The resource name leads to the reference, and the reference to the object's body. The font
    // must therefore have been added to that file.
    return objectBody(pdf, referenceAfter(pdf, "/" + PDFName(font)->UTF8String()));
}

// The encoding dictionary as written into a file.
std::string encodingText(const QLAFM& afm)
{
    Ref<PDFFile> file = makeDatedFile(0);
    return written([&](NSMutableData& stream) { PDFFontEncoding(afm)->writePDF(*file, stream); });
}

// The bytes of a file with those options that holds the fonts.
std::string fileWithFonts(unsigned options, std::initializer_list<Ref<QLFont>> fonts)
{
    Ref<PDFFile> file = makeDatedFile(options);
    file->newPage();
    for (const Ref<QLFont>& font : fonts)
        file->addFont(font);
    return fileBytes(*file);
}

} // namespace

TEST(QLAFMPDFEncodingTest, FontTypesAndTheTypesThatStopTheOutput)
{
    struct Row {
        const char* font;
        const char* type;
        const char* failure;
    };
    // Type 3 is the case between: its type has a name, yet writing the font raises. The last two
    // rows raise already when asked for the type, and with the same message when written.
    const Row rows[] = {
        {"PDFTestSerif", PDFTypeOneFontType, nullptr},
        {"PDFTestTrueType", PDFTrueTypeFontType, nullptr},
        {"PDFTestType3", PDFTypeThreeFontType, "Type 3 fonts not supported"},
        {"PDFTestComposite", nullptr, "No support for composite fonts"},
        {"PDFTestType5", nullptr, "Unknown font type 5\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.font);
        Ref<QLAFM> afm = drawingTestMetrics(row.font);
        ASSERT_TRUE(afm);
        // EXPECT_EQ compares two C strings by address, so an equal text stored elsewhere would not
        // pass.
        if (row.type)
            EXPECT_EQ(row.type, PDFFontType(*afm)) << "the constant itself";
        else
            EXPECT_RAISES(PDFFontType(*afm), NSGenericException, row.failure);
        if (row.failure) {
            Ref<PDFFile> file = makeDatedFile();
            EXPECT_RAISES(writePDF(*afm, *file, *NSMutableData::data()), NSGenericException, row.failure);
        }
    }
}

TEST(QLAFMPDFEncodingTest, FlagsAndStandardFonts)
{
    // In PDF's font flags 1 is fixed pitch, 2 serif, 32 nonsymbolic and 64 italic. The sum, 99, is
    // what the descriptor of this font shows as /Flags in a later test.
    EXPECT_EQ(1 + 2 + 32 + 64, PDFFontFlags(*drawingTestMetrics("PDFTestSerif")));
    EXPECT_EQ(2 + 32, PDFFontFlags(*drawingTestMetrics("PDFTestTwin")));
    EXPECT_TRUE(isBase14Font(*drawingTestMetrics("Helvetica")));
    EXPECT_TRUE(isBase14Font(*drawingTestMetrics("ZapfDingbats")));
    EXPECT_FALSE(isBase14Font(*drawingTestMetrics("Palatino-Roman")));
    EXPECT_FALSE(isBase14Font(*drawingTestMetrics("PDFTestSerif")));
}

TEST(QLAFMPDFEncodingTest, ResourceNamesCountUpAndLastForTheProcess)
{
    // Fonts no other test names, so the counter moves by one for each.
    Ref<QLAFM> first = drawingTestMetrics("Courier-Bold");
    Ref<QLAFM> second = drawingTestMetrics("Courier-Oblique");
    // The first request assigns the name. One font is asked through PDFNameForFont and the other
    // through PDFName, which shows that both draw on the same counter.
    std::string firstName = PDFNameForFont(*first)->UTF8String();
    std::string secondName = PDFName(*second)->UTF8String();
    ASSERT_EQ("Font", firstName.substr(0, 4));
    ASSERT_EQ("Font", secondName.substr(0, 4));
    // The number depends on which tests ran earlier in the process, so only the step of one
    // between the two fonts is checked.
    std::optional<long long> firstNumber = ql::parseInteger(firstName.substr(4));
    ASSERT_TRUE(firstNumber);
    EXPECT_EQ(formatText("Font%d", *firstNumber + 1), secondName);
    EXPECT_EQ(firstName, PDFName(*first)->UTF8String());

    // A later file holding only the second font keeps its name.
    std::string pdf = fileWithFonts(0, {QLFont::fontWithNameSize(*"Courier-Oblique"_ns, 9)});
    // The space after the name keeps Font1 from matching Font12.
    EXPECT_NE(std::string::npos, pdf.find("/" + secondName + " ")) << pdf;
    EXPECT_EQ(std::string::npos, pdf.find("/" + firstName + " "));
}

TEST(QLAFMPDFEncodingTest, ClearingTheEngineStateStartsResourceNamesAfresh)
{
    // Fonts no other test names.
    Ref<QLAFM> first = drawingTestMetrics("Courier-BoldOblique");
    Ref<QLAFM> second = drawingTestMetrics("Times-Italic");
    // Gives the first font a name before the state is cleared. Afterwards the second font is asked
    // first and gets Font0, so the old name must be gone and numbers follow the order of the
    // requests.
    PDFNameForFont(*first);
    // The folders other tests added stay: clearing forgets them.
    std::vector<std::string> fontFolders = QLEngineState::the().fontSearchFolders();
    QLEngineState::the().clear();
    // fontFolders is a copy made before clear(); a reference into the state would not have kept
    // the folders.
    QLEngineState::the().fontSearchFolders() = fontFolders;
    EXPECT_EQ("Font0", PDFNameForFont(*second)->UTF8String());
    EXPECT_EQ("Font1", PDFNameForFont(*first)->UTF8String());
    EXPECT_EQ("Font0", PDFNameForFont(*second)->UTF8String());
}

TEST(QLAFMPDFEncodingTest, StandardFontsGetNoWidthsDescriptorOrProgram)
{
    Ref<QLFont> helvetica = drawingTestFont("Helvetica", 12);
    // Embedding is switched on, yet a standard font must still be written without a program.
    std::string pdf = fileWithFonts(PDFEmbedFontsOption, {helvetica});
    std::string dictionary = fontDictionary(pdf, *helvetica);
    EXPECT_EQ(0u, dictionary.find(formatText("<</Type /Font /Subtype /Type1 /Name /%@\n/BaseFont /Helvetica\n",
                                             PDFName(*helvetica))))
        << dictionary;
    EXPECT_NE(std::string::npos, dictionary.find("/Encoding ")) << "NEXTSTEP codes differ from the standard ones";
    EXPECT_EQ(std::string::npos, dictionary.find("/Widths"));
    EXPECT_EQ(std::string::npos, pdf.find("/FontDescriptor"));
    EXPECT_EQ(std::string::npos, pdf.find("/FontFile"));
    EXPECT_TRUE(hasValidCrossReferences(pdf));
}

TEST(QLAFMPDFEncodingTest, OtherFontsGetWidthsAndADescriptor)
{
    Ref<QLFont> serif = drawingTestFont("PDFTestSerif", 10);
    std::string pdf = fileWithFonts(0, {serif});
    std::string dictionary = fontDictionary(pdf, *serif);
    std::string widths = "/FirstChar 32 /LastChar 255\n/Widths [\n";
    // Codes 32 to 64 are 33 widths of 250. Then come 600 for code 65, 610 for code 66 and again
    // 250 for code 67.
    for (int code = 32; code < 65; ++code)
        widths += "250 ";
    EXPECT_NE(std::string::npos, dictionary.find(widths + "600 610 250 ")) << "missing glyphs are as wide as a space";
    // The 10 is the length of the searched text, so counting starts inside the array. Each width
    // is followed by one space, so the spaces count the widths: 255 - 32 + 1 = 224.
    std::size_t open = dictionary.find("/Widths [\n") + 10;
    EXPECT_EQ(224u, occurrences(dictionary.substr(open, dictionary.find("]\n", open) - open), " ")) << "codes 32 to 255";
    std::string descriptor = objectBody(pdf, referenceAfter(dictionary, "/FontDescriptor"));
    EXPECT_EQ("<</Type /FontDescriptor /Ascent 750 /CapHeight 700 /Descent -250 /Flags 99 /FontBBox [-100 -200 1000 "
              "800] /FontName /PDFTestSerif /ItalicAngle -12 /StemV 40 /XHeight 500>>",
              descriptor);
}

TEST(QLAFMPDFEncodingTest, EmbeddedType1ProgramHasItsThreeSectionLengths)
{
    Ref<QLFont> serif = drawingTestFont("PDFTestSerif", 10);
    std::string pdf = fileWithFonts(PDFEmbedFontsOption, {serif});
    std::string descriptor = objectBody(pdf, referenceAfter(fontDictionary(pdf, *serif), "/FontDescriptor"));
    std::string program = objectBody(pdf, referenceAfter(descriptor, "/FontFile"));
    ASSERT_FALSE(program.empty()) << descriptor;

    // The outline file: clear text up to "eexec" and its line end, the encrypted part in
    // hexadecimal, then 512 zeros and "cleartomark".
    std::string outline = readFile(fixturePath("pdf/Fonts/PDFTestSerif.font/PDFTestSerif"));
    std::size_t clearLength = outline.find("eexec\n") + 6;
    std::size_t trailerStart = outline.find(std::string(64, '0'));
    // The hexadecimal digits of the outline file are embedded as the 14 bytes they stand for, so
    // /Length2 is 14 and not the number of digits.
    const std::string binary("\x01\x23\x45\x67\x89\xAB\xCD\xEF\xFE\xDC\xBA\x98\x76\x54", 14);
    for (const std::string& length : {formatText("/Length1 %d", clearLength), formatText("/Length2 %d", binary.size()),
                                      formatText("/Length3 %d", outline.size() - trailerStart)}) {
        SCOPED_TRACE(length);
        // The line end after the number keeps 14 from matching the start of a longer number such
        // as 140.
        EXPECT_NE(std::string::npos, program.find(length + "\n")) << program.substr(0, 120);
    }
    std::string expected = outline.substr(0, clearLength) + binary + outline.substr(trailerStart);
    std::size_t start = program.find("\nstream\n") + 8;
    // The 8 skips the "stream" line with the line ends around it; the 10 drops the line end and
    // "endstream" that close the object's body.
    EXPECT_EQ(expected, program.substr(start, program.size() - start - 10));
    EXPECT_TRUE(hasValidCrossReferences(pdf));

    // The same font without the option, to show that the program above came from embedding.
    std::string unembedded = fileWithFonts(0, {serif});
    EXPECT_EQ(std::string::npos, unembedded.find("/FontFile"));
}

TEST(QLAFMPDFEncodingTest, EmbeddedTrueTypeProgramHasOneLength)
{
    Ref<QLFont> trueType = drawingTestFont("PDFTestTrueType", 10);
    std::string pdf = fileWithFonts(PDFEmbedFontsOption, {trueType});
    std::string dictionary = fontDictionary(pdf, *trueType);
    EXPECT_NE(std::string::npos, dictionary.find("/Subtype /TrueType ")) << dictionary;
    std::string descriptor = objectBody(pdf, referenceAfter(dictionary, "/FontDescriptor"));
    // The trailing space matters: without it the search would also find /FontFile2, the key a
    // TrueType program uses.
    EXPECT_EQ(std::string::npos, descriptor.find("/FontFile "));
    std::string program = objectBody(pdf, referenceAfter(descriptor, "/FontFile2"));
    EXPECT_NE(std::string::npos, program.find("/Length1 8\n")) << program;
    EXPECT_EQ(std::string::npos, program.find("/Length2"));
    // The program contains zero bytes, so the length must be given or the string would stop at the
    // first. It is 7 for "stream" and its line end, 8 for the program and 10 for the end marker.
    EXPECT_NE(std::string::npos, program.find(std::string("stream\n\x00\x01\x00\x00\x0A\x0B\x0C\x0D\nendstream", 25)));
}

TEST(QLAFMPDFEncodingTest, DifferencesNameACodeOnlyWhereTheRunBreaks)
{
    Ref<QLAFM> afm = drawingTestMetrics("PDFTestEncoding");
    // Emptied first, so that only the codes set here can appear in the output.
    afm->encodingdict()->removeAllObjects();
    // The codes are added out of order, but the output has to be sorted. 39, 40 and 41 follow each
    // other and need just the first code written; 96 leaves a gap and is named again.
    afm->encodingdict()->setObjectForKey(NSNumber::numberWithInt(96), "grave");
    afm->encodingdict()->setObjectForKey(NSNumber::numberWithInt(40), "parenleft");
    afm->encodingdict()->setObjectForKey(NSNumber::numberWithInt(39), "quotesingle");
    afm->encodingdict()->setObjectForKey(NSNumber::numberWithInt(41), "parenright");
    EXPECT_EQ("<</Type /Encoding /Differences [39 /quotesingle /parenleft /parenright 96 /grave]>>",
              encodingText(*afm));
}

TEST(QLAFMPDFEncodingTest, EqualEncodingsShareOneObjectAndSizesShareOneFont)
{
    Ref<QLFont> serif = drawingTestFont("PDFTestSerif", 10);
    Ref<QLFont> twin = drawingTestFont("PDFTestTwin", 10);
    // Without equal encodings that have entries, the sharing checked below would prove nothing.
    ASSERT_TRUE(serif->AFMFile()->encodingdict()->isEqual(twin->AFMFile()->encodingdict().get()));
    ASSERT_GT(serif->AFMFile()->encodingdict()->count(), 0u);
    // Three fonts go in: one face at two sizes and its twin. The sizes share a dictionary, which
    // leaves two font objects, and both of these refer to a single encoding.
    std::string pdf = fileWithFonts(0, {serif, drawingTestFont("PDFTestSerif", 14), twin});
    std::string serifEncoding = referenceAfter(fontDictionary(pdf, *serif), "/Encoding");
    EXPECT_FALSE(serifEncoding.empty());
    EXPECT_EQ(serifEncoding, referenceAfter(fontDictionary(pdf, *twin), "/Encoding"));
    EXPECT_EQ(1u, occurrences(pdf, "/Type /Encoding"));
    // The space at the end keeps /FontDescriptor objects out of the count.
    EXPECT_EQ(2u, occurrences(pdf, "/Type /Font "));
}

TEST(QLAFMPDFEncodingTest, FontNamesFromMetricsAreWrittenAsNameTokens)
{
    Ref<QLAFM> afm = drawingTestMetrics("PDFTestEncoding");
    afm->encodingdict()->removeAllObjects();
    // Slash, space, parentheses and the number sign cannot stand as they are in a PDF name, so
    // each becomes # and two hexadecimal digits. The number sign itself must become #23, or a
    // reader would take it for the start of an escape.
    afm->encodingdict()->setObjectForKey(NSNumber::numberWithInt(65), "A/B (x)#");
    EXPECT_EQ("<</Type /Encoding /Differences [65 /A#2FB#20#28x#29#23]>>", encodingText(*afm));
}
