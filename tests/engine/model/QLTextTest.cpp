// Texts in the fixture font TestSans at 10 points: lower-case letters 5 wide, space 2.5, lines 10
// high.
#include "engine/model/QLText.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLOverflowText.h"
#include "engine/graphics/QLColor.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextLayout.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/engine/text/TextTestSupport.h"

#include <string>

namespace {

// The string is one run in the fixture font, so the sizes given at the top of the file hold for
// it.
Ref<QLText> textWithString(const std::string& text, NSRect frame)
{
    Ref<QLText> shape = make<QLText>();
    shape->setBounds(frame);
    shape->setAttributedString(attributedText({{text, textAttributes(fixtureFont("TestSans", 10))}}));
    return shape;
}

// 25 words of 11 letters, each with its space: 300 characters, 12 to a line of 60 points.
std::string threeHundredCharacters()
{
    // A word with its space takes 11 * 5 + 2.5 = 57.5 points, so a second word never fits into 60.
    std::string text;
    for (int word = 0; word < 25; ++word)
        text += "aaaaaaaaaaa ";
    return text;
}

} // namespace

TEST(QLTextTest, LayoutRectIsTheBoundsInsetByTwoAtTheSides)
{
    Ref<QLText> text = textWithString("x", NSMakeRect(10, 20, 100, 30));
    // The left edge moves from 10 to 12 and the width shrinks by 4, from 100 to 96, while top and
    // height stay.
    EXPECT_EQ(NSMakeRect(12, 20, 96, 30), text->textLayoutRect());
    EXPECT_EQ(0u, text->startingLayoutIndex());
}

TEST(QLTextTest, TextWithoutStringLaysOutNothing)
{
    Ref<QLText> text = make<QLText>();
    // Without a string there is no layout object, so callers must be ready for null.
    EXPECT_EQ(nullptr, text->beginTextLayout());
    EXPECT_EQ(0u, text->endingLayoutIndex());
    EXPECT_EQ(0u, text->totalGlyphs());
}

TEST(QLTextTest, OverflowTextStartsWhereThePreviousTextStopped)
{
    // Ten lines of twelve characters fit into the first box.
    Ref<QLText> first = textWithString(threeHundredCharacters(), NSMakeRect(0, 0, 64, 105));
    EXPECT_EQ(300u, first->totalGlyphs());
    // The box of 64 leaves 60 points for a line after the inset, and 105 points hold ten lines
    // with 5 left over. Ten lines of 12 make 120.
    EXPECT_EQ(120u, first->endingLayoutIndex());
    Ref<QLOverflowText> overflow = make<QLOverflowText>();
    // Gives the overflow the box of the first text, so it too has room for 120 characters and
    // stops at 240, with 60 still to come.
    overflow->setAttributesFromShape(*first);
    overflow->setPreviousText(first);
    // The string is shared, not cut up: the overflow finds its part through the index at which the
    // previous text ended.
    EXPECT_EQ(first->attributedString(), overflow->attributedString());
    EXPECT_EQ(120u, overflow->startingLayoutIndex());
    EXPECT_EQ(240u, overflow->endingLayoutIndex());
    Ref<QLTextLayout> layout = overflow->beginTextLayout();
    QLTextLayout::Fragment fragment;
    ASSERT_TRUE(layout->nextFragment(fragment));
    // Character 120 begins a word, as 120 is a multiple of 12. The comparison stops after 11
    // letters, so a trailing space in the fragment does not matter.
    EXPECT_EQ("aaaaaaaaaaa", std::string(fragment.chars).substr(0, 11));
}

TEST(QLTextTest, OverflowTextsMayNotContinueEachOtherInACircle)
{
    Ref<QLOverflowText> first = make<QLOverflowText>();
    Ref<QLOverflowText> second = make<QLOverflowText>();
    second->setPreviousText(first);
    // The second text already continues the first, so this link would make each wait for the
    // other's end index. It is refused before being stored, and the first text keeps no
    // predecessor.
    EXPECT_RAISES(first->setPreviousText(second), NSInvalidArgumentException,
                  "QLOverflowText: a text cannot continue itself");
    EXPECT_EQ(nullptr, first->previousText());
}

TEST(QLTextTest, SettersRecordTheirOldValues)
{
    // Started before the text is made, so the list of exactly four names also shows that
    // construction records nothing.
    TestUndoRecorder undo;
    Ref<QLText> text = make<QLText>();
    Ref<NSAttributedString> string = attributedText({{"Total", textAttributes(fixtureFont("TestSans", 10))}});
    text->setAttributedString(string);
    text->setWraps(true);
    text->setVerticalAlignment(2);
    text->setDrawsSelectionRect(true);
    EXPECT_EQ((std::vector<std::string> {"setAttributedString:", "setWraps:", "setVerticalAlignment:",
                                         "setDrawsSelectionRect:"}),
              undo.selectorNames());
    // Each setter recorded the value it replaced, which brings the text back to that of a new
    // object.
    undo.undoAll();
    EXPECT_EQ(nullptr, text->attributedString());
    EXPECT_FALSE(text->wraps());
    EXPECT_EQ(0, text->verticalAlignment());
    EXPECT_FALSE(text->drawsSelectionRect());
}

TEST(QLTextTest, HeightSizesToFitItsText)
{
    Ref<QLText> text = textWithString("aaaaaaaaaaa aaaaaaaaaaa aaaaaaaaaaa", NSMakeRect(0, 0, 64, 10));
    text->setHeightSizesToFit(true);
    text->setHeightGrowthDirection(2);
    // Two words need 112.5 points and only 60 are free, so each of the three takes a line of 10.
    // The limit of 1000 is too large to matter, and the width stays as it was.
    text->sizeToFit(NSMakeSize(1000, 1000));
    EXPECT_EQ(64, text->width());
    EXPECT_EQ(30, text->height());
}

// Two Helvetica 12 lines, 17 high, each followed by line spacing 5 and paragraph spacing 10.
TEST(QLTextTest, HeightThatFitsTheTextCountsTheSpacingAfterItsLastLine)
{
    Ref<QLParagraphStyle> spaced = make<QLParagraphStyle>(5, 10, 0, 0, 0, 0, 0, nullptr);
    Ref<QLText> text = make<QLText>();
    text->setBounds(NSMakeRect(0, 0, 100, 10));
    text->setAttributedString(attributedText(
        {{"abc\ndef\n", textAttributes(fixtureFont("Helvetica", 12), {{"NSParagraphStyle", spaced}})}}));
    text->setHeightSizesToFit(true);
    text->setHeightGrowthDirection(2);
    text->sizeToFit(NSMakeSize(1000, 1000));
    // Each line takes 17 + 5 + 10 = 32, twice that is 64. Leaving out the spacing after the last
    // line would give 49, and the closing line break adds no third line.
    EXPECT_EQ(64, text->height());
}

TEST(QLTextTest, DescriptionShowsTheText)
{
    Ref<QLText> text = textWithString("Hello", NSMakeRect(0, 0, 10, 10));
    // Only the end is compared, which leaves the part before the text free to change.
    EXPECT_TRUE(text->description()->hasSuffix("\n\tHello"));
}

TEST(QLTextTest, TextAndOverflowSurviveTheArchive)
{
    Ref<QLText> first = textWithString("Hello", NSMakeRect(0, 0, 50, 10));
    first->setWraps(true);
    first->setVerticalAlignment(1);
    Ref<QLOverflowText> overflow = make<QLOverflowText>();
    overflow->setPreviousText(first);
    Ref<QLShape> page = QLShape::shape();
    // Both texts go under one page, so that the link between them is written and read within a
    // single archive.
    page->setChildren(NSArray::arrayWithObjects({first, overflow}));
    Ref<QLShape> read = ref_cast<QLShape>(
        QLArchiver::archiver()->readObjectFromData(*QLArchiver::archiver()->dataForObject(page.get())));
    ASSERT_TRUE(read);
    ASSERT_EQ(2u, read->childCount());
    auto* readText = dynamic_cast<QLText*>(&read->childAtIndex(0));
    auto* readOverflow = dynamic_cast<QLOverflowText*>(&read->childAtIndex(1));
    // Stops the test before either pointer is used, in case a child came back as another class.
    ASSERT_TRUE(readText && readOverflow);
    EXPECT_EQ("Hello", readText->attributedString()->string()->UTF8String());
    EXPECT_TRUE(readText->wraps());
    EXPECT_EQ(1, readText->verticalAlignment());
    EXPECT_FALSE(readText->drawsSelectionRect());
    // The link must lead to the text that is the page's first child, not to a second copy of it
    // made while reading.
    EXPECT_EQ(readText, readOverflow->previousText().get());
}
