/*
 * Fills a text and the continuation box behind it in one report run, and checks that the filled
 * pair is linked to each other and not to the template. The narrow first box leaves a rest for the
 * second.
 */
#include "engine/model/QLOverflowText.h"

#include "tests/engine/report/ReportTestSupport.h"

TEST(QLOverflowTextReportsTest, ContinuationBoxShowsTheRestOfTheFilledText)
{
    Ref<QLText> text = textWithString("@name@ aaaa", NSMakeRect(0, 0, 30, 15));
    Ref<QLOverflowText> overflow = make<QLOverflowText>();
    overflow->setBoundsInParentCoords(NSMakeRect(0, 100, 30, 15));
    overflow->setPreviousText(text);
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({text, overflow})}), nullptr, dictionaryOf({{"name", "bb"_ns}}));
    QLShape& page = *pagesOf(*report).at(0);
    auto* filledText = dynamic_cast<QLText*>(&page.childAtIndex(0));
    auto* filledOverflow = dynamic_cast<QLOverflowText*>(&page.childAtIndex(1));
    ASSERT_TRUE(filledText && filledOverflow);
    EXPECT_EQ(filledText, filledOverflow->previousText().get());
    // The continuation answers the whole text; the starting index marks where its own part begins.
    EXPECT_EQ("bb aaaa", textOf(*filledOverflow));
    // "bb " fits on the first line of the first box.
    EXPECT_EQ(3u, filledOverflow->startingLayoutIndex());
    // The template's continuation still follows the template.
    EXPECT_EQ(text, overflow->previousText());
}
