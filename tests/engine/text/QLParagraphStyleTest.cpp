/*
 * Checks the values of paragraph styles: tab stops and which of them a line can use, equality and
 * hash, and reading from and writing to archives. The constructor takes its numbers in the order
 * line spacing, paragraph spacing, head indent, tail indent, first-line indent, minimum line
 * height, alignment, then the tabs. The helpers turn plain locations into tab objects and stops
 * back into vectors that can be compared.
 */
#include "engine/text/QLParagraphStyle.h"

#include "tests/support/TestSupport.h"

#include "engine/archive/QLArchiver.h"
#include "engine/text/QLTextTab.h"

#include <vector>

namespace {

// Copies the span into a vector, since a span has no comparison of its own and a vector prints its
// values when a check fails.
std::vector<float> stops(std::span<const float> tabs)
{
    return std::vector<float>(tabs.begin(), tabs.end());
}

Ref<NSArray> tabObjects(const std::vector<float>& locations)
{
    Ref<NSMutableArray> tabs = NSMutableArray::array();
    for (float location : locations)
        tabs->addObject(make<QLTextTab>(location, 0));
    return tabs;
}

// Rebuilds the default stops as tab objects, so a test can combine them with another tail indent.
Ref<NSArray> defaultTabObjects()
{
    std::span<const float> tabs = QLParagraphStyle::defaultParagraphStyle()->getTabStops();
    return tabObjects(std::vector<float>(tabs.begin(), tabs.end()));
}

Ref<NSDictionary> archiveOf(const Ref<NSDictionary>& record)
{
    return NSDictionary::dictionaryWithKeysAndObjects({{"Root"_ns, record}, {"version"_ns, "1"_ns}});
}

} // namespace

TEST(QLParagraphStyleTest, DefaultHasTwelveStopsEvery28Points)
{
    Ref<QLParagraphStyle> style = QLParagraphStyle::defaultParagraphStyle();
    // The default style is one shared object, not a new one for each call.
    EXPECT_EQ(style, QLParagraphStyle::defaultParagraphStyle());
    EXPECT_EQ((std::vector<float> {28, 56, 84, 112, 140, 168, 196, 224, 252, 280, 308, 336}),
              stops(style->getTabStops()));
    EXPECT_EQ(0, style->alignment());
    EXPECT_EQ(0, style->lineSpacing());
    EXPECT_EQ(0, style->tailIndent());
    EXPECT_EQ(style.get(), style->nonAppKitVersion().get());
}

TEST(QLParagraphStyleTest, TabStopsAreTheTabLocationsAscending)
{
    Ref<QLParagraphStyle> style = make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, 0, tabObjects({90, 30, 60}).get());
    EXPECT_EQ((std::vector<float> {30, 60, 90}), stops(style->getTabStops()));
    // Null tabs mean no stops here, not the default ones.
    EXPECT_TRUE(make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, 0, nullptr)->getTabStops().empty());
}

TEST(QLParagraphStyleTest, UsableStopsLieBetweenStartAndRightLimit)
{
    // A negative tail indent counts back from the line width: 300 - 20 = 280 is the right limit. A
    // start at 30 has passed the stop at 28, so 56 is the first one left.
    Ref<QLParagraphStyle> countingBack = make<QLParagraphStyle>(0, 0, 0, -20, 0, 0, 0, defaultTabObjects().get());
    EXPECT_EQ((std::vector<float> {56, 84, 112, 140, 168, 196, 224, 252}),
              stops(countingBack->getTabStopsInLineWidthLineStart(300, 30)))
        << "280 lies at the right limit";
    // A positive tail indent is measured from the left, so the limit is 100 whatever the width. A
    // stop exactly at the start, 28, still counts, while one at the right limit does not.
    Ref<QLParagraphStyle> fromLeft = make<QLParagraphStyle>(0, 0, 0, 100, 0, 0, 0, defaultTabObjects().get());
    EXPECT_EQ((std::vector<float> {28, 56, 84}), stops(fromLeft->getTabStopsInLineWidthLineStart(300, 28)));
    // The start at 400 lies beyond the limit of 100, so the range is empty instead of running
    // backwards.
    EXPECT_TRUE(fromLeft->getTabStopsInLineWidthLineStart(300, 400).empty());
}

TEST(QLParagraphStyleTest, EqualWhenEveryValueIsEqual)
{
    // Only the minimum line height and the tabs vary; the other values are nonzero and fixed, so a
    // failed comparison points at one of these two.
    auto style = [](float minimumLineHeight, std::vector<float> tabs) {
        return make<QLParagraphStyle>(2, 4, 10, -5, 20, minimumLineHeight, 1, tabObjects(tabs).get());
    };
    Ref<QLParagraphStyle> base = style(12, {40, 80});
    EXPECT_TRUE(base->isEqual(style(12, {40, 80}).get()));
    // Equal styles must have equal hashes, or hashed collections would not find one by the other.
    EXPECT_EQ(base->hash(), style(12, {40, 80})->hash());
    EXPECT_FALSE(base->isEqual(style(13, {40, 80}).get())) << "only the minimum line height differs";
    EXPECT_FALSE(base->isEqual(style(12, {40, 81}).get()));
    EXPECT_FALSE(base->isEqual(style(12, {40}).get()));
    EXPECT_FALSE(base->isEqual("text"_ns.get()));
}

TEST(QLParagraphStyleTest, DesignerRecordReadsWithDefaultsForMissingKeys)
{
    Ref<NSDictionary> record = NSDictionary::dictionaryWithKeysAndObjects({
        {"Class"_ns, "NSMutableParagraphStyle"_ns},
        {"Id"_ns, "1"_ns},
        {"LineSpacing"_ns, "2.5"_ns},
        {"HeadIndent"_ns, "12"_ns},
    });
    auto style = ref_cast<QLParagraphStyle>(QLArchiver::archiver()->readObjectFromDictionary(*archiveOf(record)));
    ASSERT_TRUE(style);
    EXPECT_FLOAT_EQ(2.5f, style->lineSpacing());
    EXPECT_FLOAT_EQ(12, style->headIndent());
    EXPECT_EQ(0, style->alignment());
    // A record without tab stops gets the default ones, unlike a style constructed with null tabs,
    // which has none.
    EXPECT_EQ(stops(QLParagraphStyle::defaultParagraphStyle()->getTabStops()), stops(style->getTabStops()));
}

TEST(QLParagraphStyleTest, TabStopRecordsGiveTheirLocations)
{
    auto tab = [](const char* id, const char* location) {
        return NSDictionary::dictionaryWithKeysAndObjects({
            {"Class"_ns, "NSTextTab"_ns}, {"Id"_ns, NSString::stringWithUTF8String(id)},
            {"Location"_ns, NSString::stringWithUTF8String(location)}, {"Type"_ns, "0"_ns}});
    };
    // An array record holds its elements under the keys Item0, Item1 and so on. The ids run from 1
    // to 4 across the nested records, one for each object.
    Ref<NSDictionary> tabs = NSDictionary::dictionaryWithKeysAndObjects({
        {"Class"_ns, "NSArray"_ns}, {"Id"_ns, "2"_ns}, {"Item0"_ns, tab("3", "36")}, {"Item1"_ns, tab("4", "72.5")}});
    Ref<NSDictionary> record = NSDictionary::dictionaryWithKeysAndObjects({
        {"Class"_ns, "NSParagraphStyle"_ns}, {"Id"_ns, "1"_ns}, {"Alignment"_ns, "2"_ns}, {"TabStops"_ns, tabs}});
    auto style = ref_cast<QLParagraphStyle>(QLArchiver::archiver()->readObjectFromDictionary(*archiveOf(record)));
    ASSERT_TRUE(style);
    EXPECT_EQ(2, style->alignment());
    EXPECT_EQ((std::vector<float> {36, 72.5f}), stops(style->getTabStops()));
}

TEST(QLParagraphStyleTest, WrittenStyleReadsBackEqual)
{
    // Each number is nonzero, so a value lost in writing or reading would come back different.
    Ref<QLParagraphStyle> style = make<QLParagraphStyle>(2, 4, 10, -5, 20, 12, 2, tabObjects({30, 90}).get());
    Ref<NSDictionary> archive = QLArchiver::archiver()->dictionaryForObject(style.get());
    Ref<NSObject> read = QLArchiver::archiver()->readObjectFromDictionary(*archive);
    EXPECT_TRUE(style->isEqual(read.get()));
    // A style made without arguments must survive the same way, which covers values left at their
    // defaults.
    Ref<QLParagraphStyle> plain = make<QLParagraphStyle>();
    EXPECT_TRUE(plain->isEqual(
        QLArchiver::archiver()->readObjectFromDictionary(*QLArchiver::archiver()->dictionaryForObject(plain.get())).get()));
}
