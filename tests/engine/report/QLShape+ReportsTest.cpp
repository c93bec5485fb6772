/*
 * Runs small templates through a report and checks what the filled copies of plain shapes contain:
 * urls with their placeholders replaced, and groups with filled children. The url tests go through
 * filledShape and urlOf, while the group test reads the report's pages itself because it needs two
 * of them.
 */
#include "engine/model/QLShape.h"

#include "tests/engine/report/ReportTestSupport.h"

#include "engine/model/QLRect.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"

namespace {

// Fills a one-page template holding the shape and answers the filled shape.
Ref<QLShape> filledShape(const Ref<QLShape>& shape, Ref<NSObject> userInfo)
{
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({shape})}), nullptr, std::move(userInfo));
    // The Ref keeps the shape alive after the report goes out of scope here.
    return Ref<QLShape>(&pagesOf(*report).at(0)->childAtIndex(0));
}

std::string urlOf(const QLShape& shape)
{
    // A missing url gets a text of its own, because a std::string must not be built from a null
    // pointer.
    return shape.url() ? shape.url()->UTF8String() : "(nil)";
}

} // namespace

TEST(QLShapeReportsTest, UrlPlaceholdersAreSubstituted)
{
    // "at" holds a text that looks like a placeholder, to show that inserted values are not
    // searched again. Noon keeps the date on the 17th in time zones less than twelve hours from
    // UTC.
    Ref<NSDictionary> values = dictionaryOf({
        {"id", NSNumber::numberWithInt(42)},
        {"name", "Ann"_ns},
        {"at", "@id@"_ns},
        {"date", NSDate::dateWithISO8601String("2026-12-17T12:00:00Z")},
        {"list", NSArray::array()},
    });
    struct Row {
        const char* url;
        const char* expected;
    };
    // In the mailto row the pair @name@ is used up first, so the "@" behind it finds no partner
    // and stays as part of the address.
    const Row rows[] = {
        {"http://example.org/invoice/@id@", "http://example.org/invoice/42"},
        {"http://example.org/?who=@name@&n=@id@", "http://example.org/?who=Ann&n=42"},
        {"mailto:@name@@example.org", "mailto:Ann@example.org"},
        // Without a value the pair stays and its closing "@" opens the next pair.
        {"http://x/@missing@/@id@", "http://x/@missing@/42"},
        {"http://x/@@/@id@", "http://x/@@/42"},
        {"http://x/@list@", "http://x/@list@"},
        {"http://x/@at@", "http://x/@id@"},
        {"http://x/@date@", "http://x/Dec 17, 2026"},
        // "Page" is an ordinary key here: the run's page number.
        {"http://x/@Page@", "http://x/1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        Ref<QLShape> shape = make<QLRect>();
        shape->setUrl(NSString::stringWithUTF8String(row.url));
        EXPECT_EQ(row.expected, urlOf(*filledShape(shape, values)));
    }
}

TEST(QLShapeReportsTest, LockedShapesGetTheirUrlSubstitutedToo)
{
    Ref<QLShape> shape = make<QLRect>();
    shape->setUrl("http://x/@id@"_ns);
    shape->setLocked(true);
    Ref<QLShape> filled = filledShape(shape, dictionaryOf({{"id", "7"_ns}}));
    EXPECT_EQ("http://x/7", urlOf(*filled));
    EXPECT_TRUE(filled->locked());
}

TEST(QLShapeReportsTest, FilledCopyFillsTheChildrenAndLeavesOutAbsentOnes)
{
    Ref<QLText> wrapping = textWithString("aaaa", NSMakeRect(0, 0, 30, 25));
    wrapping->setWraps(true);
    Ref<QLShape> group = pageWithChildren({textWithString("@name@"), wrapping, make<QLRect>()});
    Ref<PagingShape> paging = make<PagingShape>();
    // Two sub-pages make the group be filled twice, the second time when its wrapping text has
    // nothing left to show.
    paging->subpagesPerBreak = {2};
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({group, paging})}), nullptr, dictionaryOf({{"name", "Ann"_ns}}));
    std::vector<Ref<QLShape>> pages = pagesOf(*report);
    ASSERT_EQ(2u, pages.size());
    QLShape& firstGroup = pages[0]->childAtIndex(0);
    ASSERT_EQ(3u, firstGroup.childCount());
    EXPECT_EQ("Ann", textOf(firstGroup.childAtIndex(0)));
    // The filled child must point to the filled group; a parent link left on the template would
    // tie the report to it.
    EXPECT_EQ(&firstGroup, firstGroup.childAtIndex(2).parent());
    EXPECT_NE(group.get(), &firstGroup);
    // The wrapping text has one piece: the second sub-page goes without it.
    EXPECT_EQ(2u, pages[1]->childAtIndex(0).childCount());
    // The template keeps its own children.
    EXPECT_EQ("@name@", textOf(group->childAtIndex(0)));
    EXPECT_EQ(group.get(), group->childAtIndex(0).parent());
}
