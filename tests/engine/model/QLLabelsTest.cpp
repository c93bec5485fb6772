/*
 * Checks a sheet that repeats one template label over a grid of rows and columns. The sheet's size
 * follows from the counts, the label size and the spacing, so a change to one of these resizes the
 * sheet and moves the label back to the top-left cell. The later tests send a sheet through the
 * archive, through a record with missing keys and through a copy, to see which settings survive
 * and which are corrected.
 */
#include "engine/model/QLLabels.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLLabel.h"
#include "engine/report/QLDataSource.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace {

Ref<QLLabels> sheetFromRecordText(std::string_view record)
{
    // The record becomes the Root of a version 1 archive, the form the reader takes. Going through
    // text lets a test leave out keys or give values that the setters would not let through.
    std::string text = "{ version = 1; Root = " + std::string(record) + "; }";
    Ref<NSDictionary> top = ref_cast<NSDictionary>(NSString::stringWithUTF8String(text)->propertyList());
    return ref_cast<QLLabels>(QLArchiver::archiver()->readObjectFromDictionary(*top));
}

NSPoint labelTranslation(const QLLabels& sheet)
{
    return NSMakePoint(sheet.templateLabel()->translationX(), sheet.templateLabel()->translationY());
}

} // namespace

TEST(QLLabelsTest, NewSheetHoldsAFiveByThreeGridWithItsLabelInTheTopLeftCell)
{
    Ref<QLLabels> sheet = make<QLLabels>();
    EXPECT_EQ(5, sheet->numberOfRows());
    EXPECT_EQ(3, sheet->numberOfColumns());
    EXPECT_EQ(20, sheet->spacingWidth());
    EXPECT_EQ(20, sheet->spacingHeight());
    // Gaps lie between cells and not around them: 3 labels of 150 and 2 gaps of 20 make 490, and 5
    // labels of 90 with 4 gaps of 20 make 530.
    EXPECT_EQ(490, sheet->width());
    EXPECT_EQ(530, sheet->height());
    ASSERT_EQ(1u, sheet->childCount());
    auto* label = dynamic_cast<QLLabel*>(sheet->templateLabel());
    ASSERT_TRUE(label);
    EXPECT_EQ(150, sheet->labelWidth());
    EXPECT_EQ(90, sheet->labelHeight());
    EXPECT_FALSE(label->drawsStroke());
    EXPECT_FALSE(label->drawsFill());
    EXPECT_TRUE(label->widthStretches() && label->heightStretches() && label->leftMarginStretches()
                && label->topMarginStretches());
    // The parent's origin is at its centre and y grows upwards. The sheet's left edge is at -490 /
    // 2 = -245 and its top at 530 / 2 = 265, so a label 90 high starts at 265 - 90 = 175.
    EXPECT_RECT_NEAR(NSMakeRect(-245, 175, 150, 90), label->boundsInParentCoords());
    EXPECT_FALSE(sheet->useQualifierOnlyInLayoutApp());
    EXPECT_FALSE(sheet->wraps());
    EXPECT_EQ(0u, sheet->sortOrderings()->count());
}

TEST(QLLabelsTest, ColumnCountChangeResizesTheSheetAndUndoRestoresIt)
{
    Ref<QLLabels> sheet = make<QLLabels>();
    // The recorder starts once the sheet exists, so undoAll() has the column change and what
    // follows from it to take back.
    TestUndoRecorder undo;
    sheet->setNumberOfColumns(4);
    EXPECT_EQ(4, sheet->numberOfColumns());
    // 4 * 150 + 3 * 20 = 660. The left edge moves out to -330, which puts the label's centre at
    // -330 + 75 = -255; its y stays at 265 - 45 = 220.
    EXPECT_EQ(660, sheet->width());
    EXPECT_POINT_NEAR(NSMakePoint(-255, 220), labelTranslation(*sheet));

    undo.undoAll();
    // Undo has to bring back the count, the width and the label's place together; a sheet with 3
    // columns but the label still at -255 would have its grid shifted.
    EXPECT_EQ(3, sheet->numberOfColumns());
    EXPECT_EQ(490, sheet->width());
    EXPECT_POINT_NEAR(NSMakePoint(-170, 220), labelTranslation(*sheet));
}

TEST(QLLabelsTest, GridSettersResizeTheSheetAndCountsStayAtLeastOne)
{
    struct Case {
        const char* name;
        void (*change)(QLLabels&);
        int rows;
        int columns;
        float width;
        float height;
    };
    // Each row changes one setting of a new sheet; the others keep 5 rows, 3 columns, labels of
    // 150 by 90 and gaps of 20. Two rows give 2 * 90 + 20 = 200, and a spacing height of 5 gives 5
    // * 90 + 4 * 5 = 470. Counts of 0 and -4 are raised to 1, which leaves a single label and no
    // gap: 90 high or 150 wide.
    const Case cases[] = {
        {"rows 2", [](QLLabels& s) { s.setNumberOfRows(2); }, 2, 3, 490, 200},
        {"rows 0", [](QLLabels& s) { s.setNumberOfRows(0); }, 1, 3, 490, 90},
        {"columns -4", [](QLLabels& s) { s.setNumberOfColumns(-4); }, 5, 1, 150, 530},
        {"spacing width 0", [](QLLabels& s) { s.setSpacingWidth(0); }, 5, 3, 450, 530},
        {"spacing height 5", [](QLLabels& s) { s.setSpacingHeight(5); }, 5, 3, 490, 470},
        {"label width 100", [](QLLabels& s) { s.setLabelWidth(100); }, 5, 3, 340, 530},
        {"label height 50", [](QLLabels& s) { s.setLabelHeight(50); }, 5, 3, 490, 330},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Ref<QLLabels> sheet = make<QLLabels>();
        row.change(*sheet);
        EXPECT_EQ(row.rows, sheet->numberOfRows());
        EXPECT_EQ(row.columns, sheet->numberOfColumns());
        EXPECT_EQ(row.width, sheet->width());
        EXPECT_EQ(row.height, sheet->height());
        // The template label stays in the top-left cell.
        NSRect label = sheet->templateLabel()->boundsInParentCoords();
        EXPECT_NEAR(NSMinX(sheet->bounds()), NSMinX(label), geometryTolerance);
        EXPECT_NEAR(NSMaxY(sheet->bounds()), NSMaxY(label), geometryTolerance);
    }
}

TEST(QLLabelsTest, ArchiveRoundTripKeepsEverySetting)
{
    Ref<QLLabels> sheet = make<QLLabels>();
    sheet->setName("Customers"_ns);
    sheet->setQualifier("city = 'Bergen'"_ns);
    sheet->setUseQualifierOnlyInLayoutApp(true);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("Customers"_ns);
    sheet->setDataSource(dataSource);
    sheet->setNumberOfRows(7);
    sheet->setNumberOfColumns(2);
    sheet->setSpacingWidth(12);
    sheet->setSpacingHeight(0.5f);
    sheet->setSortOrderings(NSArray::arrayWithObject(QLSortOrdering::orderingWithKeyOrdering("name"_ns, 1)));

    Ref<NSData> data = QLArchiver::archiver()->dataForObject(sheet.get());
    Ref<QLLabels> read = ref_cast<QLLabels>(QLArchiver::archiver()->readObjectFromData(*data));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->name()->isEqualToString("Customers"));
    // The text comes back through storedQualifier(), while qualifier() is null on the sheet that
    // was read, so code that needs the archived text has to ask for the stored one.
    EXPECT_TRUE(read->storedQualifier()->isEqualToString("city = 'Bergen'"));
    EXPECT_EQ(nullptr, read->qualifier());
    EXPECT_TRUE(read->useQualifierOnlyInLayoutApp());
    auto* readSource = dynamic_cast<QLDataSource*>(read->dataSource().get());
    ASSERT_TRUE(readSource);
    EXPECT_TRUE(readSource->entityName()->isEqualToString("Customers"));
    EXPECT_EQ(7, read->numberOfRows());
    EXPECT_EQ(2, read->numberOfColumns());
    EXPECT_EQ(12, read->spacingWidth());
    // 0.5 has an exact binary form, so the exact comparison holds after a trip through the
    // archive.
    EXPECT_EQ(0.5f, read->spacingHeight());
    EXPECT_TRUE(read->sortOrderings()->isEqualToArray(*sheet->sortOrderings()));
    ASSERT_TRUE(dynamic_cast<QLLabel*>(read->templateLabel()));
    EXPECT_RECT_NEAR(sheet->templateLabel()->boundsInParentCoords(), read->templateLabel()->boundsInParentCoords());
    // The expected width is 2 * 150 + 12 = 312, so both sheets must agree on the count, the
    // spacing and the label width.
    EXPECT_EQ(sheet->width(), read->width());
}

TEST(QLLabelsTest, MissingKeysReadAsZeroAndUnusableCountsAsOneNamingTheFile)
{
    // The capture has to exist before the record is read, as the messages are logged during
    // reading.
    NSLogCapture log;
    Ref<QLLabels> sheet = sheetFromRecordText(
        "{ Class = QLLabels; Id = 1; Width = 490; Height = 530; TransX = 0; TransY = 0; Name = Customers; NumCols = -2; }");
    ASSERT_TRUE(sheet);
    // NumRows is missing and reads as 0, NumCols is -2; both are raised to 1. Missing spacings
    // stay 0, since a grid without gaps is usable.
    EXPECT_EQ(1, sheet->numberOfRows());
    EXPECT_EQ(1, sheet->numberOfColumns());
    EXPECT_EQ(0, sheet->spacingWidth());
    EXPECT_EQ(0, sheet->spacingHeight());
    EXPECT_FALSE(sheet->useQualifierOnlyInLayoutApp());
    EXPECT_EQ(nullptr, sheet->storedQualifier());
    EXPECT_EQ(nullptr, sheet->dataSource());
    // A sheet read without children keeps the template label it was made with.
    EXPECT_TRUE(dynamic_cast<QLLabel*>(sheet->templateLabel()));
    // One message for each corrected count, rows before columns, giving the value found in the
    // record and not the corrected one.
    ASSERT_EQ(2u, log.lines().size());
    EXPECT_EQ("Label sheet \"Customers\" read from Archive has 0 rows; using 1", log.lines()[0]);
    EXPECT_EQ("Label sheet \"Customers\" read from Archive has -2 columns; using 1", log.lines()[1]);
}

TEST(QLLabelsTest, CopiesKeepSortOrderingsOfTheirOwn)
{
    Ref<QLLabels> sheet = make<QLLabels>();
    sheet->setSortOrderings(NSArray::arrayWithObject(QLSortOrdering::orderingWithKeyOrdering("name"_ns, 1)));
    sheet->setNumberOfRows(2);
    Ref<QLLabels> copy = static_ref_cast<QLLabels>(sheet->copy());
    // Emptying the copy's list would empty the original's too if both held the same mutable array.
    copy->sortOrderings()->removeAllObjects();
    EXPECT_EQ(1u, sheet->sortOrderings()->count());
    EXPECT_EQ(2, copy->numberOfRows());
}
