/*
 * Checks the PDF operators written for a laid-out text: font and colour selection, text positions,
 * shown strings and underline paths. The tests build an attributed string from a list of runs, lay
 * it out in a frame and compare the written stream with exact strings or with counts of operators.
 * Where positions matter, a test walks a second layout of the same string and frame and builds its
 * expectation from those fragments, so no font metrics are written into the tests. A layout needs
 * its frame and string set and startLayout called before its fragments or its single line can be
 * asked for.
 */
#include "engine/graphics/QLColor.h"
#include "engine/pdf/writer/NSString+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/QLFont+PDFEncoding.h"
#include "engine/pdf/writer/QLTextLayout+PDFEncoding.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextLayout.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSNumber.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

#include <vector>

using namespace ql::pdf;

namespace {

// One stretch of text with its attributes. The characters are only pointed to, so a string whose
// c_str() is given here must live until runsText has copied it.
struct TextRun {
    const char* text;
    Ref<QLFont> font;
    Ref<QLColor> color;
    bool underlined = false;
    // A paragraph alignment other than left's.
    int alignment = 0;
};

// Joins the runs into one attributed string. Colour, underline and paragraph style are set only
// when a run asks for them, so a plain run carries nothing but its font and shows what the writer
// does by default, such as "0 g" for a null colour.
Ref<NSAttributedString> runsText(const std::vector<TextRun>& runs)
{
    Ref<NSMutableAttributedString> text = make<NSMutableAttributedString>();
    for (const TextRun& run : runs) {
        Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
        attributes->setObjectForKey(run.font, "NSFont");
        if (run.color)
            attributes->setObjectForKey(run.color, "NSColor");
        if (run.underlined)
            attributes->setObjectForKey(NSNumber::numberWithInt(1), "NSUnderline");
        if (run.alignment != 0)
            attributes->setObjectForKey(make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, run.alignment, nullptr),
                                        "NSParagraphStyle");
        text->appendAttributedString(
            *NSAttributedString::attributedStringWithString(*NSString::stringWithUTF8String(run.text), attributes));
    }
    return text;
}

struct Written {
    std::string text;
    // After "ET\n": the underline path, if any.
    std::string underlines;
    // Kept so that a test can look at the resources the writing left in the file.
    Ref<PDFFile> file;
};

// Lays out the string in the frame, writes it to a new file and splits off what follows the first
// "ET\n". Without that operator underlines stays empty, and text holds the whole output in either
// case.
Written writeText(const Ref<NSAttributedString>& string, NSRect frame = NSMakeRect(0, 0, 400, 200))
{
    Ref<QLTextLayout> layout = make<QLTextLayout>();
    layout->setTextFrame(frame);
    layout->setAttributedString(string);
    Written result;
    result.file = makeDatedFile();
    result.text = written([&](NSMutableData& stream) { writeTextLayoutPDF(*layout, *result.file, stream); });
    std::size_t end = result.text.find("ET\n");
    if (end != std::string::npos)
        result.underlines = result.text.substr(end + 3);
    return result;
}

Ref<QLColor> red()
{
    static const Ref<QLColor> color = QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1);
    return color;
}

Ref<QLColor> blue()
{
    static const Ref<QLColor> color = QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 1);
    return color;
}

} // namespace

TEST(QLTextLayoutPDFEncodingTest, OneFontAndColourAreSelectedOnce)
{
    Ref<QLFont> helvetica = drawingTestFont("Helvetica", 12);
    // A frame 60 wide makes the words wrap, which gives several shown fragments under a single
    // font and colour selection.
    Written result = writeText(runsText({{"Hello there, many words wrap onto lines", helvetica, nullptr}}),
                               NSMakeRect(0, 0, 60, 200));
    EXPECT_EQ(0u, result.text.find(formatText("BT\n/%@ 12 Tf\n0 g\n", PDFName(*helvetica)))) << result.text;
    EXPECT_EQ(1u, occurrences(result.text, " Tf\n"));
    EXPECT_EQ(1u, occurrences(result.text, " g\n"));
    EXPECT_GE(occurrences(result.text, " Tj\n"), 3u) << result.text;
    EXPECT_EQ("", result.underlines);
    // The first "ET\n" is also the last thing written, so there is one text object and nothing
    // after it.
    EXPECT_EQ(result.text.size() - 3, result.text.find("ET\n"));
    EXPECT_TRUE(result.file->fontDict()->objectForKey(PDFName(*helvetica).get())) << "the font is a resource";
}

// Td moves relative to the start of the current line. The first move therefore equals the
// fragment's own origin, and the second is the difference from it: 0 across, because both lines
// start at the same x, and the line distance down.
TEST(QLTextLayoutPDFEncodingTest, TextPositionsMoveFromThePreviousOrigin)
{
    Ref<QLFont> helvetica = drawingTestFont("Helvetica", 10);
    Ref<NSAttributedString> string = runsText({{"one\ntwo", helvetica, nullptr}});
    Ref<QLTextLayout> layout = make<QLTextLayout>();
    layout->setTextFrame(NSMakeRect(20, 30, 100, 100));
    layout->setAttributedString(string);
    layout->startLayout();
    QLTextLayout::Fragment first;
    QLTextLayout::Fragment second;
    ASSERT_TRUE(layout->nextFragment(first));
    ASSERT_TRUE(layout->nextFragment(second));

    std::string text = writeText(string, NSMakeRect(20, 30, 100, 100)).text;
    EXPECT_NE(std::string::npos, text.find(formatText("%g %g Td (one) Tj\n", first.origin.x, first.origin.y))) << text;
    EXPECT_NE(std::string::npos, text.find(formatText("0 %g Td %@ Tj\n", second.origin.y - first.origin.y,
                                                      PDFStringDescriptionForEncodedChars(second.chars))))
        << text;
}

// A shown fragment is put together before it joins the stream; a long one is appended piece by
// piece. Both must read the same.
TEST(QLTextLayoutPDFEncodingTest, EachFragmentIsShownByOneLineWhateverItsLength)
{
    // Courier has one width for all characters and no kerning, which suits a test that needs each
    // string to come out as one fragment.
    Ref<QLFont> courier = drawingTestFont("Courier", 10);
    const std::string rows[] = {
        "plain",
        "(a) \\b",
        "caf\xC3\xA9 \xC3\xBC",
        std::string(60, 'x'),
        std::string(120, 'y'),
        std::string(40, '(') + std::string(40, ')'),
        std::string(30, '\\') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        Ref<NSAttributedString> string = runsText({{row.c_str(), courier, nullptr}});
        Ref<QLTextLayout> layout = make<QLTextLayout>();
        // Wide enough for the longest row: 120 characters of 6 points each take 720 of the 2000.
        // The fractional origin makes the number formatting count in the comparison.
        layout->setTextFrame(NSMakeRect(3.25f, 7.5f, 2000, 40));
        layout->setAttributedString(string);
        layout->startLayout();
        QLTextLayout::Fragment fragment;
        ASSERT_TRUE(layout->nextFragment(fragment));
        std::string expected = formatText("BT\n/%@ 10 Tf\n0 g\n%s %s Td %@ Tj\nET\n", PDFName(*courier),
                                          PDFNumberDescription(fragment.origin.x), PDFNumberDescription(fragment.origin.y),
                                          PDFStringDescriptionForEncodedChars(fragment.chars));
        // Asked only after the expected text is built, because the call is handed the same
        // fragment variable that the text was built from.
        EXPECT_FALSE(layout->nextFragment(fragment)) << "one fragment";
        EXPECT_EQ(expected, writeText(string, NSMakeRect(3.25f, 7.5f, 2000, 40)).text);
    }
}

// The three runs change one thing at a time: first the font, then the colour. That gives two font
// selections but only one "1 0 0 rg", since the second run keeps the red of the first, and Times
// is selected before the blue.
TEST(QLTextLayoutPDFEncodingTest, FontsAndColoursAreSelectedWhenTheyChange)
{
    Ref<QLFont> helvetica = drawingTestFont("Helvetica", 12);
    Ref<QLFont> times = drawingTestFont("Times-Bold", 12);
    std::string text
        = writeText(runsText({{"Red ", helvetica, red()}, {"bold ", times, red()}, {"blue", times, blue()}})).text;
    EXPECT_EQ(2u, occurrences(text, " Tf\n")) << text;
    EXPECT_EQ(1u, occurrences(text, "1 0 0 rg\n"));
    EXPECT_EQ(1u, occurrences(text, "0 0 1 rg\n"));
    EXPECT_LT(text.find(formatText("/%@ 12 Tf\n", PDFName(*times))), text.find("0 0 1 rg\n"));
}

TEST(QLTextLayoutPDFEncodingTest, UnderlinesBecomeOnePathAfterTheText)
{
    Ref<QLFont> helvetica = drawingTestFont("Helvetica", 12);
    Ref<QLFont> times = drawingTestFont("Times-Bold", 12);
    struct Row {
        const char* name;
        std::vector<TextRun> runs;
        // Expected counts of the "m", "l" and "RG" operators. Adjacent underlines of one colour
        // merge into one line even across a font change; a gap starts a new subpath, and a new
        // colour also needs another "RG".
        std::size_t moves;
        std::size_t lines;
        std::size_t strokeColours;
    };
    const Row rows[] = {
        {"adjacent, one colour", {{"under", helvetica, red(), true}, {"lined", times, red(), true}}, 1, 1, 1},
        {"a gap between", {{"under", helvetica, red(), true}, {" gap ", times, red()}, {"lined", helvetica, red(), true}},
         2, 2, 1},
        // The text's colour changed in between, the underline's did not.
        {"a gap in another colour",
         {{"under", helvetica, red(), true}, {" gap ", times, blue()}, {"lined", helvetica, red(), true}}, 2, 2, 1},
        {"another colour", {{"under", helvetica, red(), true}, {"lined", times, blue(), true}}, 2, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Written result = writeText(runsText(row.runs));
        const std::string& path = result.underlines;
        // The first space in the path must be the one before "w", so a single number, the line
        // width, precedes everything else.
        EXPECT_EQ(path.find(" "), path.find(" w 1 0 0 RG ")) << "width and colour first: " << path;
        EXPECT_EQ(row.moves, occurrences(path, " m ")) << path;
        EXPECT_EQ(row.lines, occurrences(path, " l ")) << path;
        EXPECT_EQ(row.strokeColours, occurrences(path, " RG "));
        // The search finds the first " l s\n", five characters long, so this ending may occur only
        // once, at the very end.
        EXPECT_EQ(path.size() - 5, path.find(" l s\n"));
    }
}

// A text of one run on one line is written in one step; it must read exactly as the fragment
// walk writes it, and every other layout must still take the walk.
TEST(QLTextLayoutPDFEncodingTest, OneLineIsWrittenInOneStepAsTheWalkWritesIt)
{
    Ref<QLFont> helvetica = drawingTestFont("Helvetica", 10);
    Ref<QLFont> times = drawingTestFont("Times-Bold", 12);
    struct Row {
        const char* name;
        std::vector<TextRun> runs;
        NSRect frame;
        // As the row names tell, 0 leaves the line at the top, 1 centres it and 2 puts it at the
        // bottom.
        int verticalAlignment;
        // What the layout answers to singleLine.
        bool oneLine;
    };
    const NSRect cell = NSMakeRect(2.5f, 0, 136, 14);
    // A named variable, because the row only points to its characters. Each parenthesis is escaped
    // with a backslash, so the 300 characters become 600 bytes in the stream.
    const std::string longText(300, ')');
    const Row rows[] = {
        {"plain", {{"Central", helvetica, nullptr}}, cell, 0, true},
        {"kerned into fragments", {{"AVATAR Toys, Wavy", helvetica, red()}}, cell, 0, true},
        {"right aligned", {{"12,345.67", helvetica, nullptr, false, 1}}, cell, 0, true},
        {"centred", {{"Page 3 of 218", times, blue(), false, 2}}, NSMakeRect(-270, 3, 540, 20), 0, true},
        {"vertically centred", {{"Today", helvetica, nullptr}}, NSMakeRect(0, 0, 100, 40), 1, true},
        {"at the bottom", {{"Today", helvetica, nullptr}}, NSMakeRect(0, 0, 100, 40), 2, true},
        {"escaped and non-ASCII bytes", {{"(caf\xC3\xA9) \\", helvetica, nullptr}}, cell, 0, true},
        {"leading spaces", {{"  indented", helvetica, nullptr}}, cell, 0, true},
        {"longer than the buffer", {{longText.c_str(), helvetica, nullptr}}, NSMakeRect(0, 0, 2000, 14), 0,
         true},
        {"underlined", {{"under", helvetica, nullptr, true}}, cell, 0, false},
        {"two runs", {{"Sum: ", times, nullptr}, {"12.50", helvetica, nullptr}}, cell, 0, false},
        {"wrapped", {{"many words that wrap onto lines", helvetica, nullptr}}, NSMakeRect(0, 0, 60, 100), 0, false},
        {"only spaces", {{"   ", helvetica, nullptr}}, cell, 0, false},
        {"frame too low for the line", {{"hidden", helvetica, nullptr}}, NSMakeRect(0, 0, 100, 4), 0, false},
        {"centred in a frame too low", {{"hidden", helvetica, nullptr}}, NSMakeRect(0, 0, 100, 4), 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<NSAttributedString> string = runsText(row.runs);
        // Writes the row with direct writing on or off. Each call takes its own layout and file,
        // so nothing kept from the first pass can reach the second. The switch is shared by the
        // whole program and is put back to true before returning, so that later rows and tests
        // write in the usual way.
        auto writtenText = [&](bool inOneStep) {
            setWritesSingleLinesDirectly(inOneStep);
            Ref<QLTextLayout> layout = make<QLTextLayout>();
            layout->setTextFrame(row.frame);
            layout->setVerticalAlignment(row.verticalAlignment);
            layout->setAttributedString(string);
            Ref<PDFFile> file = makeDatedFile();
            std::string text = written([&](NSMutableData& stream) { writeTextLayoutPDF(*layout, *file, stream); });
            setWritesSingleLinesDirectly(true);
            return text;
        };
        std::string walked = writtenText(false);
        EXPECT_EQ(walked, writtenText(true));

        Ref<QLTextLayout> layout = make<QLTextLayout>();
        layout->setTextFrame(row.frame);
        layout->setVerticalAlignment(row.verticalAlignment);
        layout->setAttributedString(string);
        layout->startLayout();
        // Asked on a separate layout, to show that a row took the path it was meant for: equal
        // output alone would not tell whether the one-step way was used.
        QLTextLayout::SingleLine line;
        bool oneLine = layout->singleLine(line);
        EXPECT_EQ(row.oneLine, oneLine);
        if (oneLine) {
            // Kerning can split one line into several fragments; the single line must hold as many
            // as the walk shows with "Tj".
            EXPECT_EQ(line.frags.size(), occurrences(walked, " Tj\n")) << walked;
        }
    }
}
