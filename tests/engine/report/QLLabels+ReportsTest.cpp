/*
 * Fills label sheets through whole report runs and checks how the labels are paged, placed, sorted
 * and sized. A test builds a template with sheetOf, puts it on a page, gives the objects to fill,
 * and reads the finished pages back as strings through labelTexts or as shapes through sheetOn.
 * The name "People" ties the two ends together: sheetOf gives it to the data source, and fill uses
 * it as the key of the data. SheetProbe looks at a sheet from within the run, since the sheet lets
 * go of its filled pages afterwards.
 */
#include "engine/model/QLLabels.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLLabel.h"
#include "engine/report/QLDataSource.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

// Positions come out of float sums and coordinate conversions, so they are compared within this
// margin.
constexpr float tolerance = 0.001f;

// A sheet "People" of the given grid whose label shows the text given (placeholders included)
// in a box along its top edge; the sheet stands at (300, 400) on the page.
Ref<QLLabels> sheetOf(int rows, int columns, const std::string& labelText = "@name@")
{
    Ref<QLLabels> sheet = make<QLLabels>();
    sheet->setName("People"_ns);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("People"_ns);
    sheet->setDataSource(dataSource);
    sheet->setNumberOfRows(rows);
    sheet->setNumberOfColumns(columns);
    // A label's own coordinates are centred, so one that is 90 high reaches up to 45; the box from
    // 25 to 45 ends flush with that edge.
    sheet->templateLabel()->addChild(textWithString(labelText, NSMakeRect(-70, 25, 140, 20)));
    sheet->translateToPoint(NSMakePoint(300, 400));
    return sheet;
}

// "p01", "p02", ...
std::string personName(int index)
{
    // The leading zero keeps string order equal to number order up to p99; without it "p10" would
    // sort before "p2".
    return (index < 10 ? "p0" : "p") + std::to_string(index);
}

Ref<NSArray> people(int count)
{
    Ref<NSMutableArray> list = NSMutableArray::array();
    for (int index = 1; index <= count; ++index)
        list->addObject(dictionaryOf({{"name", NSString::stringWithUTF8String(personName(index))}}));
    return list;
}

Ref<QLDocumentInfo> fill(Ref<QLShape> page, Ref<NSObject> objects, Ref<NSObject> userInfo = nullptr)
{
    // A null list turns into null data, while an empty list still arrives under its name.
    // NoObjectsLeaveTheRestOfThePage runs both.
    return Quillora::reportWithDocumentInfoObjectsUserInfo(*documentWithPages({page}),
                                                           objects ? dictionaryOf({{"People", objects}}) : nullptr,
                                                           std::move(userInfo));
}

// The filled sheet of a report page: the child whose children are labels; nil when none.
Ref<QLShape> sheetOn(const QLShape& reportPage)
{
    for (const QLShape& child : reportPage.shapes()) {
        // The child count is tested first, so childAtIndex(0) is not asked of a shape without
        // children. Const is cast away because the Ref returned holds a mutable shape.
        if (child.childCount() > 0 && dynamic_cast<const QLLabel*>(&child.childAtIndex(0)))
            return Ref<QLShape>(const_cast<QLShape*>(&child));
    }
    return nullptr;
}

// The label texts of each report page, in child order; an empty list for a page without a sheet.
std::vector<std::vector<std::string>> labelTexts(const QLDocumentInfo& report)
{
    std::vector<std::vector<std::string>> pages;
    for (const Ref<QLShape>& page : pagesOf(report)) {
        std::vector<std::string> texts;
        if (Ref<QLShape> sheet = sheetOn(*page)) {
            for (const QLShape& label : sheet->shapes())
                texts.push_back(label.childCount() > 0 ? textOf(label.childAtIndex(0)) : "(empty)");
        }
        // Pushed even when no sheet was found, so an index into the result is also the page's
        // index in the report.
        pages.push_back(texts);
    }
    return pages;
}

std::vector<std::string> names(int first, int last)
{
    std::vector<std::string> list;
    for (int index = first; index <= last; ++index)
        list.push_back(personName(index));
    return list;
}

using Pages = std::vector<std::vector<std::string>>;

// Notes what a sheet filled before it on the page answers the run: its page count and the
// sub-pages of its page break.
class SheetProbe : public QLShape {
    QL_OBJECT(SheetProbe, QLShape)
protected:
    SheetProbe() = default;
    SheetProbe(const SheetProbe&) = default;

public:
    // Not owned: the test has to hold the sheet for as long as the run uses the probe.
    QLLabels* sheet = nullptr;
    // Starts at -1 so that a hook that was not called fails even against an expected 0.
    int pages = -1;
    int subpages = -1;

    void preprocessReports() override
    {
        // The sheet must stand before the probe among the page's children, or its counts would be
        // read before it is filled.
        pages = sheet->totalNumberOfPages();
        subpages = sheet->totalPagesForPageBreak(0);
    }
};

} // namespace

TEST(QLLabelsReportsTest, OneLabelPerObjectAndANewSheetWhenTheGridIsFull)
{
    struct Case {
        const char* name;
        int objects;
        int rows;
        int columns;
        Pages expected;
        int sheets;
    };
    // Sixteen objects on 5 x 3 fill a sheet of 15 and start a second one with p16, while four on 2
    // x 2 must not start an empty second sheet. Without objects the page itself remains, so one
    // empty list is expected beside a sheet count of 0.
    const Case cases[] = {
        {"16 on 5 x 3", 16, 5, 3, {names(1, 15), {"p16"}}, 2},
        {"exactly full", 4, 2, 2, {names(1, 4)}, 1},
        {"one over", 5, 2, 2, {names(1, 4), {"p05"}}, 2},
        {"one cell", 3, 1, 1, {{"p01"}, {"p02"}, {"p03"}}, 3},
        {"no objects", 0, 5, 3, {{}}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Ref<QLLabels> sheet = sheetOf(row.rows, row.columns);
        Ref<SheetProbe> probe = make<SheetProbe>();
        probe->sheet = sheet.get();
        Ref<QLDocumentInfo> report = fill(pageWithChildren({sheet, probe}), people(row.objects));
        EXPECT_EQ(row.expected, labelTexts(*report));
        EXPECT_EQ(row.sheets, probe->pages);
        EXPECT_EQ(row.sheets, probe->subpages);
        // The filled sheets leave the template with the run.
        EXPECT_EQ(nullptr, sheet->pages());
    }
}

TEST(QLLabelsReportsTest, LabelsRunAcrossEachRowThenDownFromTheGridsCorners)
{
    Ref<QLLabels> sheet = sheetOf(5, 3);
    // Filled copies of a locked label are placed all the same.
    sheet->templateLabel()->setLocked(true);
    Ref<QLDocumentInfo> report = fill(pageWithChildren({sheet}), people(16));
    std::vector<Ref<QLShape>> pages = pagesOf(*report);
    ASSERT_EQ(2u, pages.size());
    Ref<QLShape> first = sheetOn(*pages[0]);
    ASSERT_TRUE(first);
    // The filled sheet stands where the template does.
    EXPECT_NEAR(300, first->translationX(), tolerance);
    // Three labels 150 wide and two gaps of 20 make 490, so the columns begin at -245 and go on in
    // steps of 170.
    EXPECT_NEAR(490, first->width(), tolerance);
    const float lefts[] = {-245, -75, 95};
    // Five labels 90 high and four gaps of 20 make 530, so the top edges begin at 265 and fall by
    // 110.
    const float tops[] = {265, 155, 45, -65, -175};
    for (NSUInteger index = 0; index < 15; ++index) {
        SCOPED_TRACE(index);
        NSRect cell = first->childAtIndex(index).boundsInParentCoords();
        // Row by row filling: index 4 has remainder 1 and quotient 1, the second column of the
        // second row.
        EXPECT_NEAR(lefts[index % 3], NSMinX(cell), tolerance);
        EXPECT_NEAR(tops[index / 3], NSMaxY(cell), tolerance);
        EXPECT_NEAR(150, NSWidth(cell), tolerance);
        EXPECT_NEAR(90, NSHeight(cell), tolerance);
    }
    Ref<QLShape> second = sheetOn(*pages[1]);
    ASSERT_TRUE(second);
    ASSERT_EQ(1u, second->childCount());
    NSRect topLeft = second->childAtIndex(0).boundsInParentCoords();
    EXPECT_NEAR(-245, NSMinX(topLeft), tolerance);
    // The sixteenth label starts again in the first cell, whose bottom edge is 265 - 90 = 175.
    EXPECT_NEAR(175, NSMinY(topLeft), tolerance);
}

TEST(QLLabelsReportsTest, SortOrderingsOrderTheLabelsAndOtherKeysReachTheUserInfo)
{
    Ref<QLLabels> sheet = sheetOf(2, 2, "@name@ @city@");
    sheet->setSortOrderings(NSArray::arrayWithObject(
        QLSortOrdering::orderingWithKeyOrdering("name"_ns, QLSortOrdering::descending)));
    Ref<QLDocumentInfo> report = fill(pageWithChildren({sheet}), people(5), dictionaryOf({{"city", "Oslo"_ns}}));
    // Sorting comes before the division into sheets, so the smallest name is the one left for the
    // second page. The people have no city; "Oslo" is found in the user info.
    EXPECT_EQ((Pages {{"p05 Oslo", "p04 Oslo", "p03 Oslo", "p02 Oslo"}, {"p01 Oslo"}}), labelTexts(*report));
}

TEST(QLLabelsReportsTest, NoObjectsLeaveTheRestOfThePage)
{
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "an empty list" : "no list at all");
        Ref<QLShape> page = pageWithChildren({textWithString("Title", NSMakeRect(20, 700, 200, 20)), sheetOf(5, 3)});
        Ref<QLDocumentInfo> report = fill(page, named ? people(0) : nullptr);
        std::vector<Ref<QLShape>> pages = pagesOf(*report);
        ASSERT_EQ(1u, pages.size());
        // The template page has two children, so a single one here shows that the sheet leaves
        // nothing in its place.
        ASSERT_EQ(1u, pages[0]->childCount());
        EXPECT_EQ("Title", textOf(pages[0]->childAtIndex(0)));
    }
}

TEST(QLLabelsReportsTest, SheetsAppearOnlyUnderTheirOwnPageBreak)
{
    // Another shape breaks the page twice, the second time into three sub-pages.
    Ref<PagingShape> paging = make<PagingShape>();
    paging->subpagesPerBreak = {1, 3};
    Ref<QLDocumentInfo> report = fill(pageWithChildren({paging, sheetOf(1, 2)}), people(5));
    // Five people on 1 x 2 need three sub-pages, and the first break gets them although the paging
    // shape asks for one there. The second break has the paging shape's three, without a sheet.
    EXPECT_EQ((Pages {{"p01", "p02"}, {"p03", "p04"}, {"p05"}, {}, {}, {}}), labelTexts(*report));
}

TEST(QLLabelsReportsTest, ALabelThatGrewKeepsItsSizeFromItsCellsTopLeftCorner)
{
    Ref<QLLabels> sheet = sheetOf(2, 2, "@name@");
    QLShape& text = sheet->templateLabel()->childAtIndex(0);
    text.setHeightSizesToFit(true);
    text.setOnlyHeightStretches();
    Ref<NSMutableArray> objects = NSMutableArray::array();
    std::string longName;
    for (int word = 0; word < 20; ++word)
        longName += "aaaa ";
    // Four lines of 10 points in a box of 20.
    objects->addObject(dictionaryOf({{"name", NSString::stringWithUTF8String(longName)}}));
    objects->addObject(dictionaryOf({{"name", "short"_ns}}));
    Ref<QLDocumentInfo> report = fill(pageWithChildren({sheet}), objects);
    Ref<QLShape> filled = sheetOn(*pagesOf(*report).at(0));
    ASSERT_TRUE(filled);
    ASSERT_EQ(2u, filled->childCount());
    NSRect grown = filled->childAtIndex(0).boundsInParentCoords();
    NSRect plain = filled->childAtIndex(1).boundsInParentCoords();
    // A label of 90 with a text box of 20 has 70 around the text; 111 is that 70 plus a text grown
    // to 41.
    EXPECT_NEAR(111, NSHeight(grown), tolerance);
    EXPECT_NEAR(-160, NSMinX(grown), tolerance);
    EXPECT_NEAR(NSMaxY(filled->bounds()), NSMaxY(grown), tolerance);
    EXPECT_NEAR(NSHeight(grown), NSHeight(filled->childAtIndex(0).childAtIndex(0).boundsInParentCoords()) + 70,
                tolerance);
    // Two columns of 150 and a gap of 20 make 320, from -160. The second column starts 170 further
    // on, at 10, and is not moved by its taller neighbour.
    EXPECT_NEAR(10, NSMinX(plain), tolerance);
    EXPECT_NEAR(NSMaxY(filled->bounds()), NSMaxY(plain), tolerance);
    EXPECT_NEAR(90, NSHeight(plain), tolerance);
}

TEST(QLLabelsReportsTest, ArchivedZeroCountsFillOneLabelPerSheet)
{
    Ref<QLLabels> sheet = sheetOf(5, 3);
    Ref<NSData> data = QLArchiver::archiver()->dataForObject(sheet.get());
    std::string text(reinterpret_cast<const char*>(data->bytes()), data->length());
    // The archive is text, so a count can be changed in place, from its key up to the semicolon.
    // The assertion stops the test before a failed search is used as a position.
    for (const char* key : {"NumRows = ", "NumCols = "}) {
        std::size_t at = text.find(key);
        ASSERT_NE(std::string::npos, at) << text;
        std::size_t end = text.find(';', at);
        text.replace(at, end - at, std::string(key) + "0");
    }
    // Capturing starts before the read because reading is what logs: two lines are expected for
    // the two counts set to zero.
    NSLogCapture log;
    Ref<QLLabels> read = ref_cast<QLLabels>(
        QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(text)));
    ASSERT_TRUE(read);
    EXPECT_EQ(2u, log.lines().size());
    Ref<QLDocumentInfo> report = fill(pageWithChildren({read}), people(2));
    EXPECT_EQ((Pages {{"p01"}, {"p02"}}), labelTexts(*report));
}
