/*
 * Runs reports over small templates and compares the resulting texts with what their placeholders,
 * formatters and box sizes call for. filledText() covers the case of one text on one page, while
 * tests about page numbers, nil strings and wrapping build the document themselves and look at
 * each report page. Wrapping tests rely on fixed measures: a word of four letters fills a line of
 * a box 30 wide, and a line takes about 10 of its height. The tests on long texts count layout
 * passes instead of time, so their limits don't depend on the machine.
 */
#include "engine/model/QLText.h"

#include "tests/engine/report/ReportTestSupport.h"

#include "engine/foundation/NSDateFormatterDeluxe.h"
#include "engine/foundation/NSNumberFormatterDeluxe.h"
#include "engine/model/QLOverflowText.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "engine/text/QLTextLayout.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"

#include <string>
#include <vector>

namespace {

// Noon UTC: the same calendar day in every time zone a test machine uses.
Ref<NSDate> december17()
{
    return NSDate::dateWithISO8601String("2026-12-17T12:00:00Z");
}

// Fills a one-page template holding the text and answers the filled text.
Ref<QLShape> filledText(const Ref<QLText>& text, Ref<NSObject> userInfo, Ref<QLDocumentInfo>* report = nullptr)
{
    // The template has a single page with the text as its only child, so the filled text is child
    // 0 of the first report page. A text that wraps onto more pages would be answered with its
    // first piece only.
    Ref<QLDocumentInfo> filled
        = Quillora::reportWithDocumentInfoObjectsUserInfo(*documentWithPages({pageWithChildren({text})}), nullptr,
                                                          std::move(userInfo));
    // A caller that also needs the document passes a place for it; otherwise this function's
    // reference to the document ends on return and the caller holds just the text.
    if (report)
        *report = filled;
    return Ref<QLShape>(&pagesOf(*filled).at(0)->childAtIndex(0));
}

// A text whose runs carry their own attributes (a formatter on the placeholder).
Ref<QLText> textWithRuns(std::initializer_list<std::pair<std::string, Ref<NSDictionary>>> runs)
{
    Ref<QLText> text = make<QLText>();
    text->setBounds(NSMakeRect(0, 0, 200, 20));
    text->setAttributedString(attributedText(runs));
    return text;
}

Ref<NSDictionary> plain()
{
    return textAttributes(fixtureFont("TestSans", 10));
}

Ref<NSDictionary> withFormatter(Ref<NSFormatter> formatter)
{
    // The formatter travels as an attribute of the run, so it applies to the placeholder
    // characters that carry it and not to the whole text.
    return textAttributes(fixtureFont("TestSans", 10), {{"Formatter", formatter}});
}

} // namespace

TEST(QLTextReportsTest, PlaceholdersAreSubstituted)
{
    struct Row {
        const char* text;
        const char* expected;
    };
    // "at" holds text that looks like a placeholder itself, and "other" holds an array, which has
    // no text form here and prints as the string for nil.
    Ref<NSDictionary> values = dictionaryOf({
        {"total", NSNumber::numberWithDouble(12.5)},
        {"count", NSNumber::numberWithInt(3)},
        {"name", "Ann"_ns},
        {"mail", "ann@example.com"_ns},
        {"at", "@count@"_ns},
        {"date", december17()},
        {"rich", NSAttributedString::attributedStringWithString(*"Bold"_ns, plain())},
        {"data", NSData::dataWithBytes("plain data")},
        {"other", NSArray::arrayWithObject("x"_ns)},
        {"customer", dictionaryOf({{"city", "Paris"_ns}})},
    });
    // A lone "@", as in a mail address, has no partner and stays. An empty pair stands for one
    // "@". A dotted key walks into nested dictionaries: "customer.city" finds the dictionary first
    // and then "Paris" in it. Page and PageMax stay as written, because they are completed in a
    // later step.
    const Row rows[] = {
        {"Total: @total@", "Total: 12.5"},
        {"@name@ bought @count@", "Ann bought 3"},
        {"@@", "@"},
        {"a @@ b", "a @ b"},
        {"write to me@example.com", "write to me@example.com"},
        {"Mail: @mail@ (@count@)", "Mail: ann@example.com (3)"},
        // Substituted text is never scanned again.
        {"@at@ and @name@", "@count@ and Ann"},
        {"On @date@", "On Dec 17, 2026"},
        {"@date@ to @date@", "Dec 17, 2026 to Dec 17, 2026"},
        {"Missing: @missing@.", "Missing: <NA>."},
        {"Other: @other@", "Other: <NA>"},
        {"City: @customer.city@", "City: Paris"},
        {"[@rich@]", "[Bold]"},
        {"@data@", "plain data"},
        {"Page @Page@ of @PageMax@", "Page @Page@ of @PageMax@"},
        {"plain text", "plain text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.expected, textOf(*filledText(textWithString(row.text), values)));
    }
}

TEST(QLTextReportsTest, FormattersShowNumbersDatesAndNil)
{
    Ref<NSNumberFormatterDeluxe> money = make<NSNumberFormatterDeluxe>();
    money->setFormat(*"#,##0.00"_ns);
    Ref<NSDateFormatterDeluxe> dates = make<NSDateFormatterDeluxe>(*"%d/%m/%Y"_ns, false);
    dates->setStringForNilObject("no date"_ns);
    Ref<NSDateFormatterDeluxe> datesWithoutNilString = make<NSDateFormatterDeluxe>(*"%d/%m/%Y"_ns, false);
    // There is no entry for "none", which gives the last two rows below their nil value.
    Ref<NSDictionary> values = dictionaryOf({{"total", NSNumber::numberWithDouble(1234.5)}, {"date", december17()}});
    struct Row {
        const char* description;
        Ref<QLText> text;
        const char* expected;
    };
    // For nil the formatter's own nil string comes first. A formatter without one leaves the
    // choice to the document, whose string gives "<NA>" between the untouched parentheses.
    const Row rows[] = {
        {"number", textWithRuns({{"Total: ", plain()}, {"@total@", withFormatter(money)}}), "Total: 1,234.50"},
        {"date", textWithRuns({{"@date@", withFormatter(dates)}}), "17/12/2026"},
        {"nil with a nil string", textWithRuns({{"@none@", withFormatter(dates)}}), "no date"},
        {"nil without one", textWithRuns({{"(@none@)", withFormatter(datesWithoutNilString)}}), "(<NA>)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(row.expected, textOf(*filledText(row.text, values)));
    }
}

TEST(QLTextReportsTest, DocumentNilStringAndNoStringAtAll)
{
    // The pairs are "@missing@" and "@z@", with the "y" between them as plain text. Neither key
    // has a value, so each pair becomes "-" and the result is "x-y-", although "y" does have a
    // value.
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({textWithString("x@missing@y@z@")})});
    document->setStringForNilObject("-"_ns);
    Ref<NSDictionary> values = dictionaryOf({{"y", "Y"_ns}});
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(*document, nullptr, values);
    EXPECT_EQ("x-y-", textOf(pagesOf(*report)[0]->childAtIndex(0)));
    // Without a string for nil the pair stays, and its closing "@" opens the next pair.
    document->setStringForNilObject(nullptr);
    // Now "@missing" stays and its closing "@" pairs with the one after "y". That makes "@y@" a
    // placeholder with the value "Y", and the "z@" left over has no partner: "x@missing" + "Y" +
    // "z@".
    report = Quillora::reportWithDocumentInfoObjectsUserInfo(*document, nullptr, values);
    EXPECT_EQ("x@missingYz@", textOf(pagesOf(*report)[0]->childAtIndex(0)));
    // The same after a pair already replaced, and again on a second copy of the text.
    Ref<QLDocumentInfo> twice = documentWithPages(
        {pageWithChildren({textWithString("@y@ @missing@x@y@"), textWithString("@y@ @missing@x@y@")})});
    // The first "@y@" becomes "Y". "@missing" stays, its closing "@" opens "@x@", which has no
    // value either, so "@x" stays too and the next "@" opens "@y@". The shorter "Y" shifts what
    // follows, so positions found in the template no longer match the filled text at this point.
    twice->setStringForNilObject(nullptr);
    report = Quillora::reportWithDocumentInfoObjectsUserInfo(*twice, nullptr, values);
    EXPECT_EQ("Y @missing@xY", textOf(pagesOf(*report)[0]->childAtIndex(0)));
    EXPECT_EQ("Y @missing@xY", textOf(pagesOf(*report)[0]->childAtIndex(1)));
}

TEST(QLTextReportsTest, WholeTextPlaceholderTakesTheAttributesOfItsKey)
{
    Ref<QLFont> small = fixtureFont("TestSans", 8);
    Ref<QLFont> large = fixtureFont("TestSans", 20);
    // The opening "@" is in the small font and the key in the large one, so the font of the result
    // shows that the first character of the key decides, not the first character of the text.
    Ref<QLText> text = textWithRuns({{"@", textAttributes(small)}, {"name@", textAttributes(large)}});
    Ref<QLShape> filled = filledText(text, dictionaryOf({{"name", "Ann"_ns}}));
    auto& nameText = static_cast<QLText&>(*filled);
    EXPECT_EQ("Ann", textOf(nameText));
    EXPECT_EQ(large, nameText.attributedString()->attributeAtIndex(*"NSFont"_ns, 0));
    // An empty value leaves the filled text without any text.
    Ref<QLShape> empty = filledText(text, dictionaryOf({{"name", NSString::string()}}));
    EXPECT_EQ(nullptr, static_cast<QLText&>(*empty).attributedString());
    // The template itself is unchanged.
    EXPECT_EQ("@name@", textOf(*text));
}

TEST(QLTextReportsTest, PageReferencesAreCompletedWhenTheDocumentIsWritten)
{
    std::vector<RunSnapshot> snapshots;
    Ref<PagingShape> paging = make<PagingShape>();
    // One page break with two subpages turns the first template page into two report pages. With
    // the second template page the report has 3.
    paging->subpagesPerBreak = {2};
    Ref<QLText> text = textWithString("Page @Page@ of @PageMax@");
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({text, paging}), pageWithChildren({textWithString("@Page@")})}),
        nullptr, nullptr);
    std::vector<Ref<QLShape>> pages = pagesOf(*report);
    ASSERT_EQ(3u, pages.size());
    // The total can't be known while the first template page is being filled, because later ones
    // add pages, so the reference is still unchanged here.
    EXPECT_EQ("Page @Page@ of @PageMax@", textOf(pages[1]->childAtIndex(0)));
    // Completes the references in place, in the report's own texts, once the number of pages is
    // final.
    report->resolvePageReferences();
    EXPECT_EQ("Page 1 of 3", textOf(pages[0]->childAtIndex(0)));
    EXPECT_EQ("Page 2 of 3", textOf(pages[1]->childAtIndex(0)));
    EXPECT_EQ("3", textOf(pages[2]->childAtIndex(0)));
}

TEST(QLTextReportsTest, RTFDataBecomesTextInTheEngineFonts)
{
    // RTF gives font sizes in half points, so fs24 means 12 points. The color table starts with an
    // empty default entry, which makes the red one number 1, as cf1 names it.
    Ref<NSData> rtf = NSData::dataWithBytes(R"({\rtf1{\fonttbl\f0\froman Times;}{\colortbl;\red255\green0\blue0;})"
                                            R"(\f0\fs24 {\b Bold} \cf1 red})");
    Ref<QLShape> filled = filledText(textWithString("@note@"), dictionaryOf({{"note", rtf}}));
    auto& text = static_cast<QLText&>(*filled);
    ASSERT_EQ("Bold red", textOf(text));
    auto bold = ref_cast<QLFont>(text.attributedString()->attributeAtIndex(*"NSFont"_ns, 0));
    ASSERT_TRUE(bold);
    EXPECT_EQ("Times-Bold", bold->fontName()->UTF8String());
    EXPECT_EQ(12, bold->pointSize());
    // "Bold " takes characters 0 to 4, so index 5 is the "r" of "red", where the color starts. The
    // bold word must not pick it up.
    EXPECT_TRUE(text.attributedString()->attributeAtIndex(*"NSColor"_ns, 5));
    EXPECT_FALSE(text.attributedString()->attributeAtIndex(*"NSColor"_ns, 0));
}

TEST(QLTextReportsTest, WrappingTextContinuesOnFollowingPages)
{
    // One word to a line and two lines to a box: six lines make three pieces.
    Ref<QLText> text = textWithString("aaaa aaaa aaaa aaaa aaaa aaaa", NSMakeRect(0, 0, 30, 25));
    text->setWraps(true);
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({text})}), nullptr, nullptr);
    std::vector<Ref<QLShape>> pages = pagesOf(*report);
    ASSERT_EQ(3u, pages.size());
    // The first piece is an ordinary text; the pieces on the following pages are overflow texts
    // that continue it.
    EXPECT_FALSE(dynamic_cast<QLOverflowText*>(&pages[0]->childAtIndex(0)));
    auto* second = dynamic_cast<QLOverflowText*>(&pages[1]->childAtIndex(0));
    auto* third = dynamic_cast<QLOverflowText*>(&pages[2]->childAtIndex(0));
    ASSERT_TRUE(second && third);
    // Each word with its space is 5 characters and a box takes two words, so the second piece
    // starts at 10 and the third at 20.
    EXPECT_EQ(10u, second->startingLayoutIndex());
    EXPECT_EQ(20u, third->startingLayoutIndex());
    // The record of a text's pieces must not outlive the run, or a later report from the same
    // template could find old pages.
    EXPECT_EQ(nullptr, QLText::textPagesForText(*text));
}

TEST(QLTextReportsTest, WrappingTextIsAbsentFromSubpagesBeyondItsPieces)
{
    Ref<QLText> text = textWithString("aaaa aaaa aaaa", NSMakeRect(0, 0, 30, 25));
    text->setWraps(true);
    Ref<PagingShape> paging = make<PagingShape>();
    // Three words need two pieces, but the page is repeated four times, so two of the subpages
    // have no piece to show.
    paging->subpagesPerBreak = {4};
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({text, paging})}), nullptr, nullptr);
    std::vector<Ref<QLShape>> pages = pagesOf(*report);
    ASSERT_EQ(4u, pages.size());
    std::vector<NSUInteger> childCounts;
    for (const Ref<QLShape>& page : pages)
        childCounts.push_back(page->childCount());
    // Pages 1 and 2 hold a piece and the paging shape. Pages 3 and 4 hold the paging shape alone,
    // and no empty text takes the place of a piece.
    EXPECT_EQ((std::vector<NSUInteger> {2, 2, 1, 1}), childCounts);
}

TEST(QLTextReportsTest, WrappingTextWhoseBoxHoldsNoLineStops)
{
    // A box lower than one line never shows anything: the text keeps one piece.
    Ref<QLText> text = textWithString("aaaa aaaa", NSMakeRect(0, 0, 30, 4));
    text->setWraps(true);
    // The capture has to exist before the report runs, since the message is logged during filling.
    NSLogCapture log;
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({text})}), nullptr, nullptr);
    // A piece that takes no characters would be followed by another just like it without end, so
    // the text has to stop after one.
    EXPECT_EQ(1u, report->pages()->count());
    EXPECT_TRUE(log.contains("Text Layout Error : a wrapping text's box holds no line"));
}

TEST(QLTextReportsTest, WrappingTextStopsBeforeACharacterWiderThanItsBox)
{
    // The box's layout frame is 5 wide: "a" fits, "W" (6) fits no line of any piece.
    Ref<QLText> text = textWithString("a W", NSMakeRect(0, 0, 9, 100));
    text->setWraps(true);
    NSLogCapture log;
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({text})}), nullptr, nullptr);
    EXPECT_EQ(1u, report->pages()->count()) << "no page for a piece that shows nothing";
    EXPECT_TRUE(log.contains("Text Layout Error : a wrapping text's box holds no line"));
}

TEST(QLTextReportsTest, DesiredHeightIsTheLaidOutHeightRoundedUpPlusOne)
{
    Ref<QLText> fits = textWithString("aaaa", NSMakeRect(0, 0, 30, 20));
    // One line needs less than the box offers, so the answer is the box's own height.
    EXPECT_EQ(20, fits->desiredHeight());
    Ref<QLText> tall = textWithString("aaaa aaaa aaaa", NSMakeRect(0, 0, 30, 20));
    // Three words make three lines of 10, and adding one gives 31, more than the 20 of the box.
    EXPECT_EQ(31, tall->desiredHeight());
}

TEST(QLTextReportsTest, ReplacingAPlaceholderKeepsTheRestOfTheText)
{
    Ref<QLText> text = textWithString("Page @Page@");
    text->replaceStringWithString(*"@Page@"_ns, *"7"_ns);
    EXPECT_EQ("Page 7", textOf(*text));
    Ref<QLText> whole = textWithString("@PageMax@");
    whole->replaceStringWithString(*"@PageMax@"_ns, *"12"_ns);
    EXPECT_EQ("12", textOf(*whole));
    // The placeholder is gone after the first replacement, so a second one finds nothing and the
    // text keeps its value.
    whole->replaceStringWithString(*"@PageMax@"_ns, *"13"_ns);
    EXPECT_EQ("12", textOf(*whole));
}

TEST(QLTextReportsTest, WrappingALongValueLaysOutEachPieceOnce)
{
    // 100 KB of words in a box of three lines: each piece continues where the previous one ended
    // instead of laying out the chain of pieces before it again.
    std::string words;
    for (int count = 0; count < 20000; ++count)
        words += "word ";
    Ref<QLText> text = textWithString("@v@", NSMakeRect(0, 0, 500, 30));
    text->setWraps(true);
    // The pass counter keeps running across tests, so only the difference between two readings
    // means anything.
    unsigned long long before = QLTextLayout::layoutPasses();
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({text})}), nullptr, dictionaryOf({{"v", NSString::stringWithUTF8String(words)}}));
    // The wrapping text is the only child on the page, so the number of pages is the number of its
    // pieces.
    NSUInteger pieces = report->pages()->count();
    unsigned long long filling = QLTextLayout::layoutPasses() - before;
    // Makes sure the text is long enough for the limit below to tell the two ways of working
    // apart.
    EXPECT_GT(pieces, 200u);
    // The limit grows with the number of pieces. For 201 pieces it is 603, while laying out all
    // earlier pieces again for each one would take about 201 * 202 / 2 = 20301 passes.
    EXPECT_LE(filling, 3 * pieces);

    // The last piece ends the text.
    auto& last = static_cast<QLText&>(pagesOf(*report).back()->childAtIndex(0));
    // NSNotFound as the end means that no characters are left for a further piece.
    EXPECT_EQ(NSNotFound, last.endingLayoutIndex());
    before = QLTextLayout::layoutPasses();
    // Writing the document may need layouts too, so it gets a fresh reading and the same limit per
    // piece.
    ql::pdf::PDFData(*report);
    EXPECT_LE(QLTextLayout::layoutPasses() - before, 3 * pieces);
}

TEST(QLTextReportsTest, AChainOfOverflowBoxesIsLaidOutOncePerBox)
{
    std::string words;
    // 151 boxes of two words use 302 words, so 400 are enough to fill every box in the chain.
    for (int count = 0; count < 400; ++count)
        words += "aaaa ";
    Ref<QLText> text = make<QLText>();
    text->setBounds(NSMakeRect(0, 0, 30, 25));
    text->setAttributedString(NSAttributedString::attributedStringWithString(*NSString::stringWithUTF8String(words), plain()));
    std::vector<Ref<QLOverflowText>> boxes;
    Ref<QLText> previous = text;
    for (int index = 0; index < 150; ++index) {
        Ref<QLOverflowText> box = make<QLOverflowText>();
        box->setBounds(NSMakeRect(0, 0, 30, 25));
        // Each box knows only the one before it, so finding where the last one starts means going
        // back through the whole chain to the first text.
        box->setPreviousText(previous);
        boxes.push_back(box);
        previous = box;
    }
    unsigned long long before = QLTextLayout::layoutPasses();
    // Two words a box, one box after another.
    EXPECT_EQ(300u * 5, boxes.back()->startingLayoutIndex());
    EXPECT_LE(QLTextLayout::layoutPasses() - before, 151u);
    before = QLTextLayout::layoutPasses();
    EXPECT_EQ(300u * 5, boxes.back()->startingLayoutIndex());
    // Nothing has changed since the first question, so the answer must come from what the boxes
    // remember, without a single new layout.
    EXPECT_EQ(0u, QLTextLayout::layoutPasses() - before);
}

TEST(QLTextReportsTest, DesiredHeightOfAnOverflowTextLaysOutItsOwnPart)
{
    // Two lines fit the first box; the other five words need five lines of the second.
    Ref<QLText> text = textWithString("aaaa aaaa aaaa aaaa aaaa aaaa aaaa", NSMakeRect(0, 0, 30, 20));
    Ref<QLOverflowText> overflow = make<QLOverflowText>();
    overflow->setBounds(NSMakeRect(0, 0, 30, 20));
    overflow->setPreviousText(text);
    // Five lines of 10 plus one. Measuring the whole text of seven words would give 71 instead.
    EXPECT_EQ(51, overflow->desiredHeight());
}
