// The fixture font TestSans at 10 points: space 2.5, lower-case letters 5 ("f" 3, "i" and "l" 2),
// capitals 6, ligatures 5; every line is 10 high with its baseline 8 below its top.
#include "engine/text/QLTextLayout.h"

#include "tests/engine/text/TextTestSupport.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/graphics/QLColor.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextTab.h"
#include "platform/foundation/NSNumber.h"

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Copy of one fragment that owns its characters, so the pieces of a walk can still be compared
// after the layout has moved on or taken another text.
struct Piece {
    NSPoint origin;
    std::string chars;
    Ref<QLFont> font;
    Ref<QLColor> color;
    bool underlined = false;
    float underlinePosition = 0;
    float underlineThickness = 0;
    float underlineWidth = 0;
};

// Starts the layout afresh and collects fragments until none is left, so one layout can be walked
// repeatedly. The same fragment object is filled each time, which is why its values are copied
// out.
std::vector<Piece> walk(QLTextLayout& layout)
{
    layout.startLayout();
    std::vector<Piece> pieces;
    QLTextLayout::Fragment fragment;
    while (layout.nextFragment(fragment))
        pieces.push_back({fragment.origin, std::string(fragment.chars), fragment.font, fragment.color,
                          fragment.underlined, fragment.underlinePosition, fragment.underlineThickness,
                          fragment.underlineWidth});
    return pieces;
}

// "chars@x,y" for each fragment, so a failure shows the whole layout.
std::string describe(const std::vector<Piece>& pieces)
{
    // The stream writes at most six significant digits, so a float slightly off 5.2 still reads
    // "5.2" and whole numbers have no decimals.
    std::ostringstream text;
    for (const Piece& piece : pieces)
        text << piece.chars << '@' << piece.origin.x << ',' << piece.origin.y << ' ';
    std::string result = text.str();
    // An empty walk gives an empty string, and pop_back on that would be undefined.
    if (!result.empty())
        result.pop_back();
    return result;
}

// Puts the values that the tests vary most first and passes them on in the constructor's own
// order. The tail indent stays 0; a test that needs one constructs the style itself.
Ref<QLParagraphStyle> style(int alignment, std::vector<float> tabs = {28, 56, 84, 112, 140, 168, 196, 224},
                            float lineSpacing = 0, float paragraphSpacing = 0, float headIndent = 0,
                            float firstLineHeadIndent = 0, float minimumLineHeight = 0)
{
    Ref<NSMutableArray> tabStops = NSMutableArray::array();
    for (float location : tabs)
        tabStops->addObject(make<QLTextTab>(location, 0));
    return make<QLParagraphStyle>(lineSpacing, paragraphSpacing, headIndent, 0, firstLineHeadIndent,
                                  minimumLineHeight, alignment, tabStops.get());
}

Ref<NSDictionary> sans(std::initializer_list<std::pair<const char*, Ref<NSObject>>> more = {})
{
    return textAttributes(fixtureFont("TestSans", 10), more);
}

// Without a style the attribute is left out altogether, so the layout has to manage with its own
// defaults.
Ref<NSAttributedString> sansText(const std::string& text, const Ref<QLParagraphStyle>& paragraphStyle = nullptr)
{
    if (paragraphStyle)
        return attributedText({{text, sans({{"NSParagraphStyle", paragraphStyle}})}});
    return attributedText({{text, sans()}});
}

// Sets the inputs but starts no walk. A test can therefore still change alignment, limits or
// growth before it calls walk.
Ref<QLTextLayout> layoutOf(const Ref<NSAttributedString>& text, NSRect frame)
{
    Ref<QLTextLayout> layout = make<QLTextLayout>();
    layout->setTextFrame(frame);
    layout->setAttributedString(text);
    return layout;
}

std::string layOut(const Ref<NSAttributedString>& text, NSRect frame)
{
    return describe(walk(*layoutOf(text, frame)));
}

// The words of a text, with ligature bytes read as their letters.
std::vector<std::string> words(const std::string& text)
{
    // The layout draws "fi" and "fl" as the single bytes 174 and 175. Turning them back into
    // letters lets the words shown be compared with the words of the source text.
    std::string letters;
    for (char byte : text) {
        auto code = static_cast<unsigned char>(byte);
        letters += code == 174 ? std::string("fi") : code == 175 ? std::string("fl") : std::string(1, byte);
    }
    std::istringstream stream(letters);
    std::vector<std::string> result;
    std::string word;
    while (stream >> word)
        result.push_back(word);
    return result;
}

} // namespace

TEST(QLTextLayoutTest, FirstLineSitsUnderTheTopEdge)
{
    Ref<QLTextLayout> layout = layoutOf(sansText("abc"), NSMakeRect(10, 20, 100, 50));
    // The y axis points up: the top edge is at 20 + 50 = 70 and the baseline lies 8 below it, at
    // 62.
    EXPECT_EQ("abc@10,62", describe(walk(*layout)));
    // NSNotFound means that the whole text was placed and no later piece is needed.
    EXPECT_EQ(NSNotFound, layout->endingLayoutIndex());
    EXPECT_EQ(3u, layout->textLength());
}

TEST(QLTextLayoutTest, LinesBreak)
{
    struct Row {
        const char* name;
        std::string text;
        float width;
        std::string layout;
    };
    // In a width of 45, "aaaa bbbb" takes 20 + 2.5 + 20 = 42.5 and the third word no longer fits.
    // In 22, four letters take 20 and the fifth would end at 25. After the tab to 28, "bbbb" would
    // end at 48, past 40. The blank line in the fourth row uses up the baseline at 72, and two
    // leading spaces shift the text by 5 without being drawn.
    const Row rows[] = {
        {"at the last space that fits", "aaaa bbbb cccc", 45, "aaaa bbbb@0,92 cccc@0,82"},
        {"between characters of a long word", "abcdeghjkm", 22, "abcd@0,92 eghj@0,82 km@0,72"},
        {"at a tab", "aaaa\tbbbb", 40, "aaaa@0,92 bbbb@0,82"},
        {"at newlines", "ab\ncd\n\nef", 100, "ab@0,92 cd@0,82 ef@0,62"},
        {"after leading spaces, which indent", "  ab", 100, "ab@5,92"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLTextLayout> layout = layoutOf(sansText(row.text), NSMakeRect(0, 0, row.width, 100));
        EXPECT_EQ(row.layout, describe(walk(*layout)));
        EXPECT_EQ(NSNotFound, layout->endingLayoutIndex()) << "nothing is dropped";
    }
}

// A character is placed only where it fits, the first of a line too: when leading spaces or a
// first-line indent leave it no room, the line ends empty and the character starts the next one.
TEST(QLTextLayoutTest, CharacterThatDoesNotFitAtTheStartOfALineStartsTheNextOne)
{
    struct Row {
        const char* name;
        std::string text;
        Ref<QLParagraphStyle> style;
        std::string layout;
    };
    // Ten spaces take 25 of a width of 20, so the line at 82 stays empty and "bc" goes to 72. With
    // the indent of 18, "a" would end at 23; the next line has no indent, and all three letters
    // fit there.
    const Row rows[] = {
        {"after leading spaces", "a\n" + std::string(10, ' ') + "bc", nullptr, "a@0,92 bc@0,72"},
        {"after a first-line indent", "abc", style(0, {}, 0, 0, 0, 18), "abc@0,82"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLTextLayout> layout = layoutOf(sansText(row.text, row.style), NSMakeRect(0, 0, 20, 100));
        EXPECT_EQ(row.layout, describe(walk(*layout)));
        EXPECT_EQ(NSNotFound, layout->endingLayoutIndex());
    }
}

// A character wider than the frame, or than every line after a wrap, fits no line: the layout
// stops before it, draws nothing outside the frame, and leaves the rest to a later piece (which
// may be wider). A frame without a height limit must not fill up with empty lines either.
TEST(QLTextLayoutTest, CharacterThatFitsNoLineStopsTheLayout)
{
    struct Row {
        const char* name;
        std::string text;
        Ref<QLParagraphStyle> style;
        float width;
        std::string layout;
        NSUInteger ending;
    };
    // The ending index is the first character not placed. In the third row "a" (5) fits into 5.5
    // and "W" (6) does not, which leaves index 2, past the space. In the fourth, "ab" fills 10 of
    // 14, but the next line starts at the head indent of 10 and "c" would end at 15.
    const Row rows[] = {
        {"wider than the frame at the start", "ab", nullptr, 3, "", 0},
        {"wider than the frame after a space", "a b", nullptr, 3, "", 0},
        {"wider than the frame after a wrap", "a W", nullptr, 5.5f, "a@0,92", 2},
        {"wider than the lines after the head indent", "ab cd", style(0, {}, 0, 0, 10), 14, "ab@0,92", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLTextLayout> layout = layoutOf(sansText(row.text, row.style), NSMakeRect(0, 0, row.width, 100));
        EXPECT_EQ(row.layout, describe(walk(*layout)));
        EXPECT_EQ(row.ending, layout->endingLayoutIndex());

        // Middle alignment needs the height of the whole text, so the lines are laid out without
        // stopping at the bottom of the frame. This is the case that could go on adding empty
        // lines.
        layout->setVerticalAlignment(1);
        std::string chars;
        for (const Piece& piece : walk(*layout))
            chars += piece.chars;
        // The alignment changes the positions, so only the characters are compared. For an empty
        // layout find returns npos and the expected text is empty too.
        EXPECT_EQ(row.layout.substr(0, row.layout.find('@')), chars) << "laid out without a height limit";
        EXPECT_EQ(row.ending, layout->endingLayoutIndex());
    }
}

TEST(QLTextLayoutTest, TabsMoveToTheNextStop)
{
    struct Row {
        const char* name;
        std::vector<float> tabs;
        std::string layout;
    };
    // "ab" ends at 10, so the first tab goes to 28, and "cd", ending at 38, is followed by 56.
    // With stops at 3, 12 and 40 the one at 3 is already passed and 12 is next. With a single stop
    // at 50 the second tab finds none, and "ef" starts a new line.
    const Row rows[] = {
        {"default stops", {28, 56, 84, 112}, "ab@0,92 cd@28,92 ef@56,92"},
        {"stops of the style", {50, 120}, "ab@0,92 cd@50,92 ef@120,92"},
        {"a tab past the last stop ends the line", {50}, "ab@0,92 cd@50,92 ef@0,82"},
        {"stops left of the text are passed", {3, 12, 40}, "ab@0,92 cd@12,92 ef@40,92"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.layout, layOut(sansText("ab\tcd\tef", style(0, row.tabs)), NSMakeRect(0, 0, 200, 100)));
    }
}

TEST(QLTextLayoutTest, HorizontalAlignment)
{
    struct Row {
        const char* name;
        int alignment;
        std::string text;
        std::string layout;
    };
    // The frame is 45 wide. Right alignment gives 45 - 42.5 = 2.5 and 45 - 20 = 25; counting the
    // space at the wrap would have moved the first line to 0. Centring gives 17.5, 1.25 and 12.5,
    // rounded to 18, 1 and 13.
    const Row rows[] = {
        {"left", 0, "aaaa bbbb cccc", "aaaa bbbb@0,92 cccc@0,82"},
        {"right, without the space at the wrap", 1, "aaaa bbbb cccc", "aaaa bbbb@2.5,92 cccc@25,82"},
        {"centred on whole points", 2, "ab", "ab@18,92"},
        {"centred wrapped lines", 2, "aaaa bbbb cccc", "aaaa bbbb@1,92 cccc@13,82"},
        {"unknown alignment stays at the frame edge", 7, "abc", "abc@0,92"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.layout, layOut(sansText(row.text, style(row.alignment)), NSMakeRect(0, 0, 45, 100)));
    }
}

TEST(QLTextLayoutTest, IndentsMoveFirstAndFollowingLines)
{
    // The head indent is 10 and the first-line indent 20. "bbbb" follows a wrap and starts at 10;
    // "cc" follows a newline, begins a paragraph and starts at 20 again.
    Ref<QLParagraphStyle> indented = style(0, {}, 0, 0, 10, 20);
    EXPECT_EQ("aaaa@20,92 bbbb@10,82 cc@20,72",
              layOut(sansText("aaaa bbbb\ncc", indented), NSMakeRect(0, 0, 50, 100)));
}

TEST(QLTextLayoutTest, VerticalAlignment)
{
    struct Row {
        int alignment;
        float offset;
        std::string layout;
    };
    // One line of 10 in a frame of 100 leaves 90: the middle moves it down by 45 and the bottom by
    // 90, so the baseline goes from 92 to 47 or 2. An alignment with no meaning of its own, 7,
    // acts like the middle, while an unknown horizontal one stays at the left.
    const Row rows[] = {{0, 0, "abc@0,92"}, {1, 45, "abc@0,47"}, {2, 90, "abc@0,2"}, {7, 45, "abc@0,47"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alignment);
        Ref<QLTextLayout> layout = layoutOf(sansText("abc"), NSMakeRect(0, 0, 100, 100));
        layout->setVerticalAlignment(row.alignment);
        EXPECT_EQ(row.layout, describe(walk(*layout)));
        EXPECT_FLOAT_EQ(row.offset, layout->verticalOffset());
        // Alignment shifts the lines through the offset; the frame keeps its height.
        EXPECT_EQ(100, layout->textFrame().size.height);
    }
}

TEST(QLTextLayoutTest, TallTextAtTheBottomShowsItsLastLines)
{
    Ref<QLTextLayout> layout = layoutOf(sansText("a\nb\nc\nd\ne"), NSMakeRect(0, 0, 100, 30));
    layout->setVerticalAlignment(2);
    EXPECT_EQ("d@0,12 e@0,2", describe(walk(*layout)));
    // Five lines of 10 in a frame of 30 give 30 - 50 = -20. The negative offset moves the text up,
    // so that the last baseline sits 2 above the bottom edge and the overflow is at the top.
    EXPECT_FLOAT_EQ(-20, layout->verticalOffset());
}

TEST(QLTextLayoutTest, LineAndParagraphSpacing)
{
    // A wrap moves the baseline by 10 + 4 = 14, from 92 to 78. A newline adds the paragraph
    // spacing too: 10 + 4 + 6 = 20, down to 58.
    EXPECT_EQ("aaaa@0,92 bbbb@0,78 cc@0,58",
              layOut(sansText("aaaa bbbb\ncc", style(0, {}, 4, 6)), NSMakeRect(0, 0, 25, 100)));
    // A minimum of 15 puts the extra 5 above the text: the first baseline is 13 below the top
    // instead of 8, and the next follows 15 lower.
    EXPECT_EQ("ab@0,87 cd@0,72", layOut(sansText("ab\ncd", style(0, {}, 0, 0, 0, 0, 15)), NSMakeRect(0, 0, 25, 100)))
        << "the minimum line height raises the line above its font";
}

// The text's height is the running height after the last line: a final newline adds the line
// and paragraph spacing, the last line of the text adds none. Alignment and growth use it.
TEST(QLTextLayoutTest, TextHeightCountsTheSpacingAfterTheLastLine)
{
    struct Row {
        const char* name;
        std::string text;
        int alignment;
        bool grows;
        float height;
        std::string layout;
    };
    // Spacing is 5 per line and 10 per paragraph. "ab" with a final newline is 10 + 5 + 10 = 25
    // high, which leaves 75: the bottom gives 92 - 75 = 17, the middle 92 - 37.5 = 54.5. Two such
    // lines grow the frame to 50, but without the final newline it is 25 + 10 = 35. The wrapped
    // text is 10 + 5 + 10 = 25 high, since a wrap adds no paragraph spacing.
    const Row rows[] = {
        {"bottom alignment after a final newline", "ab\n", 2, false, 100, "ab@0,17"},
        {"middle alignment after a final newline", "ab\n", 1, false, 100, "ab@0,54.5"},
        {"growth after a final newline", "ab\ncd\n", 0, true, 50, "ab@0,42 cd@0,17"},
        {"growth without one", "ab\ncd", 0, true, 35, "ab@0,27 cd@0,2"},
        {"bottom alignment after a wrap", "aaaa bbbb", 2, false, 100, "aaaa@0,17 bbbb@0,2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLTextLayout> layout = layoutOf(sansText(row.text, style(0, {}, 5, 10)), NSMakeRect(0, 0, 25, 100));
        layout->setVerticalAlignment(row.alignment);
        layout->setVerticallyResizable(row.grows);
        EXPECT_EQ(row.layout, describe(walk(*layout)));
        EXPECT_FLOAT_EQ(row.height, layout->textFrame().size.height);
    }
}

TEST(QLTextLayoutTest, LinesBelowTheFrameAreLeftForTheNextPiece)
{
    // A height of 25 holds two lines of 10; the third would end at 30. The ending index 4 is the
    // "c", past both newlines.
    Ref<QLTextLayout> layout = layoutOf(sansText("a\nb\nc"), NSMakeRect(0, 0, 100, 25));
    EXPECT_EQ("a@0,17 b@0,7", describe(walk(*layout)));
    EXPECT_EQ(4u, layout->endingLayoutIndex());
}

TEST(QLTextLayoutTest, FrameGrowsToFitTheText)
{
    Ref<QLTextLayout> layout = layoutOf(sansText("aaaa bbbb cccc"), NSMakeRect(5, 5, 45, 10));
    layout->setVerticallyResizable(true);
    layout->setMaxSize(NSMakeSize(45, 1000));
    // The frame grows from 10 to 20 with its origin fixed, so the top edge rises to 25 and the
    // first baseline is 25 - 8 = 17. Lines are therefore placed against the grown frame, not the
    // one that was set.
    EXPECT_EQ("aaaa bbbb@5,17 cccc@5,7", describe(walk(*layout)));
    EXPECT_EQ(NSMakeRect(5, 5, 45, 20), layout->textFrame());

    // The text needs 20, so the minimum of 50 decides the height.
    layout->setMinSize(NSMakeSize(0, 50));
    walk(*layout);
    EXPECT_EQ(50, layout->textFrame().size.height);

    // At the frame's own width of 10 this text would wrap. Growing sideways, it is laid out
    // against the maximum of 1000, and the width then becomes the 27.5 of the text rounded up.
    Ref<QLTextLayout> wide = layoutOf(sansText("abc de"), NSMakeRect(0, 0, 10, 100));
    wide->setHorizontallyResizable(true);
    wide->setMaxSize(NSMakeSize(1000, 1000));
    EXPECT_EQ("abc de@0,92", describe(walk(*wide)));
    EXPECT_EQ(28, wide->textFrame().size.width) << "ceil(27.5)";

    // No maximum size is set here, so the centred text starts at the left edge and the frame takes
    // just its width, 3 letters of 5.
    Ref<QLTextLayout> endless = layoutOf(sansText("abc", style(2)), NSMakeRect(0, 0, 10, 100));
    endless->setHorizontallyResizable(true);
    EXPECT_EQ("abc@0,92", describe(walk(*endless))) << "no right edge to centre on";
    EXPECT_EQ(15, endless->textFrame().size.width);
}

TEST(QLTextLayoutTest, EmptyTextHasNoLinesAndTheMinimumSize)
{
    Ref<QLTextLayout> layout = layoutOf(sansText(""), NSMakeRect(0, 0, 100, 100));
    layout->setVerticallyResizable(true);
    layout->setHorizontallyResizable(true);
    layout->setMinSize(NSMakeSize(3, 4));
    EXPECT_TRUE(walk(*layout).empty());
    // The frame shrinks from 100 by 100 to the minimum, since there is no text to hold it open.
    EXPECT_EQ(NSMakeSize(3, 4), layout->textFrame().size);
    EXPECT_EQ(NSNotFound, layout->endingLayoutIndex());
}

TEST(QLTextLayoutTest, UnderlineCoversTheUnderlinedFragments)
{
    Ref<NSNumber> single = NSNumber::numberWithInt(1);
    std::vector<Piece> first = walk(*layoutOf(
        attributedText({{"ab", sans({{"NSUnderline", single}})}, {"cd", sans()}}), NSMakeRect(0, 0, 100, 100)));
    ASSERT_EQ(2u, first.size());
    EXPECT_TRUE(first[0].underlined);
    EXPECT_FLOAT_EQ(-1, first[0].underlinePosition);
    EXPECT_FLOAT_EQ(0.5f, first[0].underlineThickness);
    EXPECT_FLOAT_EQ(10, first[0].underlineWidth) << "up to the next fragment";
    EXPECT_FALSE(first[1].underlined);

    // The frame starts at x = 20, so a width of 10 for the last fragment shows that the width is
    // measured from the fragment and not from 0.
    std::vector<Piece> last = walk(*layoutOf(
        attributedText({{"ab", sans()}, {"cd", sans({{"NSUnderline", single}})}}), NSMakeRect(20, 0, 100, 100)));
    ASSERT_EQ(2u, last.size());
    EXPECT_FALSE(last[0].underlined);
    EXPECT_TRUE(last[1].underlined);
    EXPECT_FLOAT_EQ(10, last[1].underlineWidth) << "up to the end of the line's content";

    // Two fonts with different underline figures share one line. Both fragments must take the
    // lower position and the greater thickness, so that the underline runs on without a step where
    // the font changes.
    Ref<QLFont> other = fixtureFont("TestNoLig", 10);
    std::vector<Piece> mixed = walk(*layoutOf(
        attributedText({{"ab", sans({{"NSUnderline", single}})},
                        {"ff", textAttributes(other, {{"NSUnderline", single}})}}),
        NSMakeRect(0, 0, 100, 100)));
    ASSERT_EQ(2u, mixed.size());
    for (const Piece& piece : mixed) {
        EXPECT_FLOAT_EQ(-1.5f, piece.underlinePosition) << "the lower underline of the line";
        EXPECT_FLOAT_EQ(0.6f, piece.underlineThickness) << "the thicker underline of the line";
    }

    // 256 is 0x100, a nonzero value whose low eight bits are all zero. It must not count as an
    // underline, so a plain test for nonzero would be wrong.
    std::vector<Piece> highBitsOnly = walk(*layoutOf(
        attributedText({{"ab", sans({{"NSUnderline", NSNumber::numberWithInt(256)}})}}), NSMakeRect(0, 0, 100, 100)));
    ASSERT_EQ(1u, highBitsOnly.size());
    EXPECT_FALSE(highBitsOnly[0].underlined);
}

TEST(QLTextLayoutTest, KerningSplitsFragments)
{
    // A fragment has a single origin, so a kerned pair needs a new one: "V" starts at 6 - 0.8 =
    // 5.2. The following "VA" has no kerning and stays together.
    EXPECT_EQ("A@0,92 VA@5.2,92", layOut(sansText("AVA"), NSMakeRect(0, 0, 100, 100)));
    // The two UTF-8 bytes become the one byte 0xD9 in the font's encoding. Used as a signed char
    // it would be a negative index, so the pair lookup has to treat it as unsigned.
    EXPECT_EQ("V@0,92 \xD9@5.4,92", layOut(sansText("V\xC3\xA4"), NSMakeRect(0, 0, 100, 100)))
        << "a pair with a byte above 127";
}

TEST(QLTextLayoutTest, FontSpecificFontsMeasureAndKernByTheirOwnCodes)
{
    // The characters "!" and "4" are taken as codes of the font itself. The split between them
    // comes from that font's own kerning, and the text font measures only "ab", which follows at
    // 16.
    Ref<QLFont> dingbats = fixtureFont("TestDingbats", 10);
    EXPECT_EQ("!@0,92 4@8,92 ab@16,92",
              layOut(attributedText({{"!4", textAttributes(dingbats)}, {"ab", sans()}}), NSMakeRect(0, 0, 100, 100)));
}

TEST(QLTextLayoutTest, LigaturesOnlyWhereTheFontHasBoth)
{
    struct Row {
        const char* font;
        std::string text;
        std::string layout;
    };
    // A pair becomes one byte only when more text follows it: "fit" is combined, "fi" alone is
    // not. The literal "\xAF" is kept apart from "at" because a hex escape would otherwise take in
    // the "a" as another digit.
    const Row rows[] = {
        {"TestSans", "fit", "\xAEt@0,92"},
        {"TestSans", "flat", "\xAF" "at@0,92"},
        {"TestSans", "fi", "fi@0,92"},
        {"TestSans", "if", "if@0,92"},
        {"TestNoLig", "fit", "fit@0,92"},
        {"TestNoLig", "flat", "flat@0,92"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.font + (" " + row.text));
        Ref<QLTextLayout> layout = layoutOf(attributedText({{row.text, textAttributes(fixtureFont(row.font, 10))}}),
                                            NSMakeRect(0, 0, 100, 100));
        EXPECT_EQ(row.layout, describe(walk(*layout)));
        // The length counts the characters of the source: "fit" is 3, though only two bytes are
        // drawn. Indices for later pieces thus refer to the source text.
        EXPECT_EQ(row.text.size(), layout->textLength());
    }
}

TEST(QLTextLayoutTest, FragmentsCarryTheirRunsColourAndFont)
{
    Ref<QLColor> red = QLColor::redColor();
    Ref<QLFont> bigger = fixtureFont("TestSans", 20);
    std::vector<Piece> pieces = walk(*layoutOf(
        attributedText({{"ab", sans({{"NSColor", red}})}, {"cd", sans()}, {"ef", textAttributes(bigger)}}),
        NSMakeRect(0, 0, 100, 100)));
    ASSERT_EQ(3u, pieces.size());
    EXPECT_EQ(red, pieces[0].color);
    // A run without a colour is drawn in black.
    EXPECT_EQ(QLColor::blackColor(), pieces[1].color);
    EXPECT_EQ(fixtureFont("TestSans", 10), pieces[1].font);
    EXPECT_EQ(bigger, pieces[2].font);
    EXPECT_FLOAT_EQ(20, pieces[2].origin.x);
    // The larger font's baseline is 2 * 8 = 16 below the top of the line, so 100 - 16 = 84.
    EXPECT_FLOAT_EQ(84, pieces[2].origin.y) << "the line is as high as its largest font: baseline 16 down";
}

TEST(QLTextLayoutTest, WalkStartsAtTheFirstLineBelowTheRectanglesTop)
{
    Ref<QLTextLayout> layout = layoutOf(sansText("a\nb\nc"), NSMakeRect(0, 0, 100, 100));
    // The rectangle's top at 85 cuts through the second line, which spans 80 to 90. The first, 90
    // to 100, lies wholly above it and is skipped.
    layout->startLayoutInRect(NSMakeRect(0, 0, 100, 85));
    QLTextLayout::Fragment fragment;
    ASSERT_TRUE(layout->nextFragment(fragment));
    EXPECT_EQ("b", fragment.chars);
}

TEST(QLTextLayoutTest, ChangedInputsAreLaidOutAgain)
{
    Ref<QLTextLayout> layout = layoutOf(sansText("aaaa bbbb"), NSMakeRect(0, 0, 100, 100));
    EXPECT_EQ("aaaa bbbb@0,92", describe(walk(*layout)));
    // "aaaa bbbb" needs 42.5, so the narrower frame forces a wrap. The old fragments no longer
    // hold, and nextFragment gives none of them until the layout is started again.
    layout->setTextFrame(NSMakeRect(0, 0, 30, 100));
    QLTextLayout::Fragment fragment;
    EXPECT_FALSE(layout->nextFragment(fragment)) << "a changed layout is walked only after a new start";
    EXPECT_EQ("aaaa@0,92 bbbb@0,82", describe(walk(*layout)));
    layout->setAttributedString(sansText("cc"));
    EXPECT_EQ("cc@0,92", describe(walk(*layout)));
}

// The layout holds an immutable string as it is and a mutable one as a copy: a string changed in
// place after it was set and set again must be laid out again, an equal one must not.
TEST(QLTextLayoutTest, StringSetAgainIsLaidOutAgainOnlyWhenItChanged)
{
    struct Row {
        const char* name;
        bool isMutable;
        bool changeInPlace;
        const char* expected;
    };
    // The second and third rows pass the same object twice, so comparing pointers would miss the
    // change in place; the first passes a new equal object, which only a comparison of contents
    // recognises.
    const Row rows[] = {
        {"immutable, equal", false, false, "abcd@0,92"},
        {"mutable, equal", true, false, "abcd@0,92"},
        {"mutable, changed in place", true, true, "wxyz@0,92"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<NSAttributedString> text = sansText("abcd");
        if (row.isMutable)
            text = static_ref_cast<NSAttributedString>(text->mutableCopy());
        Ref<QLTextLayout> layout = layoutOf(text, NSMakeRect(0, 0, 100, 100));
        EXPECT_EQ("abcd@0,92", describe(walk(*layout)));
        // The change happens after the string was set. It can be noticed only because the layout
        // holds a copy of the old contents to compare with.
        if (row.changeInPlace)
            static_ref_cast<NSMutableAttributedString>(text)->replaceCharactersInRange(NSMakeRange(0, 4), *"wxyz"_ns);
        // The count runs on across layouts, so only the difference is meaningful. An unchanged
        // string must add no pass, although it is set and walked again.
        unsigned long long before = QLTextLayout::layoutPasses();
        layout->setAttributedString(row.isMutable ? text : sansText("abcd"));
        EXPECT_EQ(row.expected, describe(walk(*layout)));
        EXPECT_EQ(row.changeInPlace ? 1u : 0u, QLTextLayout::layoutPasses() - before);
    }
}

// The shared layout converts each text into the storage of the one before and keeps its line
// storage; every text must still come out as from a layout of its own.
TEST(QLTextLayoutTest, OneLayoutForManyTextsLaysEachOutAsAFreshLayoutDoes)
{
    Ref<QLColor> red = QLColor::redColor();
    Ref<NSNumber> single = NSNumber::numberWithInt(1);
    struct Row {
        const char* name;
        Ref<NSAttributedString> text;
        float width;
    };
    // The order matters: longer texts follow shorter ones, an empty one stands in between, and
    // runs with colour and underline come before plain ones. Anything left over in reused storage
    // would show in the next row.
    const Row rows[] = {
        {"wrapped", sansText("aaaa bbbb cccc"), 45},
        {"kerned", sansText("AVA"), 100},
        {"ligature", sansText("fit flat"), 100},
        {"several runs", attributedText({{"ab", sans({{"NSColor", red}})}, {"cd", sans({{"NSUnderline", single}})}, {"ef", sans()}}), 100},
        {"empty", sansText(""), 100},
        {"centred", sansText("abc", style(2)), 100},
        {"right aligned, longer than the text before", sansText("abcdefgh ijk", style(1)), 100},
        {"outside the encoding", sansText("a\xE2\x82\xAC b"), 100},
        {"tab and newline", sansText("a\tb\ncd"), 100},
        {"wider than the frame", sansText("abcdefghijklmnop"), 22},
        {"short again", sansText("x"), 100},
    };
    Ref<QLTextLayout> shared = make<QLTextLayout>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An origin away from 0 and a width that changes between rows make each row depend on its
        // own frame.
        NSRect frame = NSMakeRect(3, 4, row.width, 100);
        shared->setTextFrame(frame);
        shared->setAttributedString(row.text);
        // The expected pieces come from a layout that has held no other text, so they cannot carry
        // the same leftovers as the shared one.
        std::vector<Piece> expected = walk(*layoutOf(row.text, frame));
        std::vector<Piece> pieces = walk(*shared);
        EXPECT_EQ(describe(expected), describe(pieces));
        // Stops here on a mismatch, since the loop below indexes both vectors by the size of one.
        ASSERT_EQ(expected.size(), pieces.size());
        for (std::size_t index = 0; index < pieces.size(); ++index) {
            EXPECT_EQ(expected[index].font, pieces[index].font);
            EXPECT_EQ(expected[index].color, pieces[index].color);
            EXPECT_EQ(expected[index].underlined, pieces[index].underlined);
            EXPECT_FLOAT_EQ(expected[index].underlineWidth, pieces[index].underlineWidth);
        }
        EXPECT_EQ(shared->textLength(), layoutOf(row.text, frame)->textLength());
        // A string that cannot be converted leaves the text as it was.
        EXPECT_RAISES(shared->setAttributedString(attributedText({{"zz", NSDictionary::dictionary()}})),
                      NSGenericException, "No font information in string");
        EXPECT_EQ(describe(expected), describe(walk(*shared)));
    }
}

// A text of one run that fits one line skips the general line breaker; whatever the text, both
// must give the same fragments to the last bit, and the same figures.
TEST(QLTextLayoutTest, SingleLineLayoutAgreesWithTheLineBreaker)
{
    // Helvetica is used beside TestSans so that the sums contain less even widths, where a
    // different order of float additions could show in the last bits.
    Ref<QLFont> helvetica = fixtureFont("Helvetica", 10);
    Ref<QLColor> red = QLColor::redColor();
    auto helveticaText = [&](const std::string& text, const Ref<QLParagraphStyle>& paragraphStyle) {
        return attributedText({{text, textAttributes(helvetica, {{"NSParagraphStyle", paragraphStyle}})}});
    };
    enum Growth { Fixed, Grows };
    struct Row {
        const char* name;
        Ref<NSAttributedString> text;
        NSRect frame;
        int verticalAlignment;
        Growth growth;
    };
    const NSRect cell = NSMakeRect(2, 0, 136, 14);
    // Holds both texts that fit one line and texts that need the general breaker, such as several
    // runs, a tab, a newline or too little width; for those the switch must change nothing. Some
    // sit at a limit: "aaaa" is exactly 20 in a frame of 20, and "abcdefgh" is 38 with a tail
    // indent leaving 40.
    const Row rows[] = {
        {"left", helveticaText("Danjoyan Iso", style(0)), cell, 0, Fixed},
        {"right", helveticaText("6,361.23", style(1)), NSMakeRect(2, 0, 106, 14), 0, Fixed},
        {"centred", helveticaText("Aug 12, 2024", style(2)), NSMakeRect(2, 0, 76, 14), 0, Fixed},
        {"centred, odd room", helveticaText("Page 3 of 218", style(2)), NSMakeRect(0.5f, 3, 101, 14), 0, Fixed},
        {"kerned pairs", helveticaText("AVAWAY To. Yo, LT", style(0)), cell, 0, Fixed},
        {"kerned pairs, right", sansText("AVA V\xC3\xA4", style(1)), cell, 0, Fixed},
        {"outside the encoding", sansText("a\xE4\xB8\x80 \xE2\x82\xAC b"), cell, 0, Fixed},
        {"wider than the frame", helveticaText("Cassandra Wilkinson-Montgomery", style(1)), NSMakeRect(0, 0, 60, 14), 0, Fixed},
        {"exactly as wide as the frame", sansText("aaaa"), NSMakeRect(0, 0, 20, 14), 0, Fixed},
        {"taller than the frame", sansText("abc"), NSMakeRect(0, 0, 100, 9), 0, Fixed},
        {"frame without height", sansText("abc"), NSMakeRect(0, 0, 100, 0), 0, Fixed},
        {"middle", helveticaText("Central", style(0)), cell, 1, Fixed},
        {"bottom, taller than the frame", sansText("abc"), NSMakeRect(0, 0, 100, 6), 2, Fixed},
        {"indents", sansText("abc", style(0, {}, 0, 0, 4, 7)), cell, 0, Fixed},
        {"indents, right", sansText("abc", style(1, {}, 0, 0, 4, 7)), cell, 0, Fixed},
        {"tail indent", sansText("abcdefgh", make<QLParagraphStyle>(0, 0, 0, -5, 0, 0, 1, nullptr)), NSMakeRect(0, 0, 45, 14), 0, Fixed},
        {"minimum line height", sansText("abc", style(0, {}, 0, 0, 0, 0, 12)), cell, 1, Fixed},
        {"unknown alignment", sansText("abc", style(7)), cell, 0, Fixed},
        {"growing frame", helveticaText("Region: Central", style(2)), NSMakeRect(0, 0, 10, 5), 0, Grows},
        {"ligature pair", sansText("a fit"), cell, 0, Fixed},
        {"ligature pair ending the text", sansText("if fi"), cell, 0, Fixed},
        {"leading space", sansText("  ab", style(1)), cell, 0, Fixed},
        {"inner spaces", sansText("a  b c", style(1)), cell, 0, Fixed},
        {"tab", sansText("a\tb"), cell, 0, Fixed},
        {"newline at the end", sansText("ab\n"), cell, 0, Fixed},
        {"underlined", attributedText({{"ab", sans({{"NSUnderline", NSNumber::numberWithInt(1)}})}}), cell, 0, Fixed},
        {"several runs", attributedText({{"ab", sans({{"NSColor", red}})}, {"cd", sans()}}), cell, 0, Fixed},
        {"empty", sansText(""), cell, 0, Fixed},
    };
    // Holds what a caller can read after a walk, so that the two ways of laying out are compared
    // in more than their fragments.
    struct Result {
        std::vector<Piece> pieces;
        NSUInteger textLength;
        NSUInteger endingIndex;
        float verticalOffset;
        NSRect frame;
    };
    auto layOutAs = [](bool singleLine, const Row& row) {
        // The setting lasts as long as this object, so it must be declared before the layout and
        // live until the walk is over. Its end restores the previous value for the next call.
        QLTextLayout::SingleLineLayoutSetting setting(singleLine);
        Ref<QLTextLayout> layout = make<QLTextLayout>();
        layout->setTextFrame(row.frame);
        layout->setVerticalAlignment(row.verticalAlignment);
        layout->setHorizontallyResizable(row.growth == Grows);
        layout->setVerticallyResizable(row.growth == Grows);
        // Growing frames need an upper limit; 400 by 400 leaves ample room for the texts of the
        // table.
        layout->setMaxSize(NSMakeSize(400, 400));
        layout->setAttributedString(row.text);
        // The braces evaluate from left to right, so the walk comes first and the other figures
        // are read from the finished layout. In another order they could be those from before it.
        Result result {walk(*layout), layout->textLength(), layout->endingLayoutIndex(), layout->verticalOffset(),
                       layout->textFrame()};
        return result;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Result general = layOutAs(false, row);
        Result single = layOutAs(true, row);
        // Gives a readable failure but rounds to six digits, so it cannot prove the results equal
        // by itself.
        EXPECT_EQ(describe(general.pieces), describe(single.pieces));
        ASSERT_EQ(general.pieces.size(), single.pieces.size());
        for (std::size_t index = 0; index < single.pieces.size(); ++index) {
            const Piece& expected = general.pieces[index];
            const Piece& piece = single.pieces[index];
            // Compares with EXPECT_EQ, not EXPECT_FLOAT_EQ, which would accept a difference of a
            // few last bits.
            EXPECT_EQ(expected.origin.x, piece.origin.x) << index;
            EXPECT_EQ(expected.origin.y, piece.origin.y) << index;
            EXPECT_EQ(expected.font, piece.font);
            EXPECT_EQ(expected.color, piece.color);
            EXPECT_EQ(expected.underlined, piece.underlined);
            EXPECT_EQ(expected.underlineWidth, piece.underlineWidth);
        }
        EXPECT_EQ(general.textLength, single.textLength);
        EXPECT_EQ(general.endingIndex, single.endingIndex);
        EXPECT_EQ(general.verticalOffset, single.verticalOffset);
        EXPECT_EQ(general.frame, single.frame);
    }
}

TEST(QLTextLayoutTest, LoneLastCharacterContinuesInTheNextPiece)
{
    // The frame holds a single line. What is left is just the "b" at index 5, after four letters
    // and the newline, and even one last character must be reported and not taken for the end of
    // the text.
    Ref<QLTextLayout> layout = layoutOf(sansText("aaaa\nb"), NSMakeRect(0, 0, 100, 10));
    EXPECT_EQ("aaaa@0,2", describe(walk(*layout)));
    EXPECT_EQ(5u, layout->endingLayoutIndex());
    // Indices count from the start of the whole string, so the ending index of one piece can be
    // passed on as the start of the next.
    layout->setStartingLayoutIndex(5);
    EXPECT_EQ("b@0,2", describe(walk(*layout)));
    EXPECT_EQ(NSNotFound, layout->endingLayoutIndex());
}

TEST(QLTextLayoutTest, PieceThatHoldsNoLineEndsWhereItStarted)
{
    // A line of 10 does not fit a height of 5. The ending index then equals the start: text is
    // left, but a caller that loops over pieces can see that this frame took none.
    Ref<QLTextLayout> layout = layoutOf(sansText("aaaa bbbb"), NSMakeRect(0, 0, 100, 5));
    layout->setStartingLayoutIndex(5);
    EXPECT_TRUE(walk(*layout).empty());
    EXPECT_EQ(5u, layout->endingLayoutIndex());
}

TEST(QLTextLayoutTest, NextPieceStartsAfterTheLastLineDrawn)
{
    Ref<QLTextLayout> layout = layoutOf(sansText("aaaa bbbb cccc dddd"), NSMakeRect(0, 0, 45, 10));
    EXPECT_EQ("aaaa bbbb@0,2", describe(walk(*layout)));
    // "aaaa bbbb" covers the indices 0 to 8 and the space is 9. Starting the next piece at 10
    // keeps that space from indenting its first line.
    EXPECT_EQ(10u, layout->endingLayoutIndex()) << "past the space the line wrapped at";
    layout->setStartingLayoutIndex(10);
    EXPECT_EQ("cccc dddd@0,2", describe(walk(*layout)));
    EXPECT_EQ(NSNotFound, layout->endingLayoutIndex());
}

// A text continued over frames of two lines, with other texts laid out by the same layout
// between the pieces (as the shared layout is used while pages are drawn): every word appears
// once, in order, ligatures included.
TEST(QLTextLayoutTest, TextSpreadOverSeveralFramesLosesAndRepeatsNothing)
{
    std::string text = "The first fine piece fills its frame.\nA final flourish follows: fifty flat fields of "
                       "text\tthat flows on and on over several small frames, until the last word.";
    Ref<NSAttributedString> string = sansText(text);
    Ref<QLTextLayout> layout = make<QLTextLayout>();
    std::vector<std::string> shown;
    NSUInteger start = 0;
    int pieces = 0;
    // The limit of 100 ends the loop if the layout never reports the end of the text.
    while (start != NSNotFound && pieces < 100) {
        // Replaces the text between two pieces, so the position can only survive in the caller's
        // start index. String, frame and start are therefore set again for each piece.
        layout->setAttributedString(sansText("another text in between"));
        walk(*layout);
        layout->setTextFrame(NSMakeRect(0, 0, 70, 20));
        layout->setAttributedString(string);
        layout->setStartingLayoutIndex(start);
        std::string pieceText;
        for (const Piece& piece : walk(*layout))
            pieceText += piece.chars + " ";
        std::vector<std::string> pieceWords = words(pieceText);
        shown.insert(shown.end(), pieceWords.begin(), pieceWords.end());
        NSUInteger next = layout->endingLayoutIndex();
        // A piece must move forward or finish; stopping here names the piece that got stuck.
        ASSERT_TRUE(next == NSNotFound || next > start) << "piece " << pieces << " made no progress";
        start = next;
        ++pieces;
    }
    // Makes sure the text really was spread over several frames; in one or two the comparison
    // below would show little.
    EXPECT_GT(pieces, 3);
    EXPECT_EQ(words(text), shown);
}

TEST(QLTextLayoutTest, SingleLineSettingRestoresThePreviousValueEvenThroughAnException)
{
    // The setter returns the value it replaces, so this also checks that the switch is on before
    // the test begins.
    ASSERT_TRUE(QLTextLayout::setUsesSingleLineLayout(true));
    try {
        QLTextLayout::SingleLineLayoutSetting off(false);
        // The returned false shows that the object had switched the setting off; storing false
        // again changes nothing.
        EXPECT_FALSE(QLTextLayout::setUsesSingleLineLayout(false));
        throw std::runtime_error("leaves the scope");
    } catch (const std::runtime_error&) {
    }
    // The exception has left the block and destroyed the object, which must have put true back.
    EXPECT_TRUE(QLTextLayout::setUsesSingleLineLayout(true));
}

TEST(QLTextLayoutTest, ClearingTheEngineStateResetsTheSwitchAndThePassCount)
{
    // Puts the switch into the state that differs from its default, so that the reset can be seen.
    QLTextLayout::SingleLineLayoutSetting off(false);
    // Calculates the lines without a walk, which is enough to count as a pass.
    layoutOf(sansText("ab"), NSMakeRect(0, 0, 100, 50))->calcLines();
    // A count that was already 0 would make the check after the clearing pass without a reset.
    ASSERT_LT(0u, QLTextLayout::layoutPasses());
    // The folders other tests added stay: clearing forgets them.
    std::vector<std::string> fontFolders = QLEngineState::the().fontSearchFolders();
    QLEngineState::the().clear();
    // Put back before anything else can look up a font; without the folders, later tests might not
    // find their fixture fonts.
    QLEngineState::the().fontSearchFolders() = fontFolders;
    EXPECT_EQ(0u, QLTextLayout::layoutPasses());
    // The returned true is the default the clearing restored. The call itself stores false, and
    // the setting object then puts back the value from before the test as it goes out of scope.
    EXPECT_TRUE(QLTextLayout::setUsesSingleLineLayout(false));
}
