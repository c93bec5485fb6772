/*
 * Exercises a table row that holds several named versions of its height and columns and shows one
 * of them at a time. Switching versions stores the content shown so far and brings in the stored
 * one, or makes a new version by copying; setters called after a switch change only the version
 * then shown. The helpers build a row with two versions, turn its columns into a short text and
 * send it through the archive. The tests then check that switching, undo, saving, copying and
 * reading records of two format versions neither lose content nor mix that of different versions.
 */
#include "engine/model/QLTableRow.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLSplitShape.h"
#include "engine/model/QLText.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace {

// Width is the mark by which the tests recognise a column; the height plays no part in them.
Ref<QLShape> column(float width)
{
    Ref<QLRect> rect = make<QLRect>();
    rect->setWidth(width);
    rect->setHeight(10);
    return rect;
}

// A row whose standard content is two columns, 30 high, and whose "Reprint" version is one
// column, 12 high.
Ref<QLTableRow> rowWithReprint()
{
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setHeight(30);
    row->setChildren(NSArray::arrayWithObjects({column(5), column(6)}));
    // From here on the setters change Reprint, which began as a copy of the standard content. Both
    // height and columns are therefore set anew.
    row->setTableRowVersion("Reprint"_ns);
    row->setHeight(12);
    row->setChildren(NSArray::arrayWithObjects({column(7)}));
    // Switching back stores the 12 high version and leaves the row showing Standard, which is what
    // the tests start from.
    row->setTableRowVersion("Standard"_ns);
    return row;
}

// Lists the widths in child order with a space after each, the last one included: two columns of 5
// and 6 give "5 6 ".
std::string widths(const QLShape& shape)
{
    std::string text;
    for (const Ref<NSObject>& child : *shape.children())
        text += std::to_string(static_cast<int>(static_cast<QLShape&>(*child).width())) + " ";
    return text;
}

// The caller has to check the result for null before using it.
Ref<QLTableRow> roundTrip(QLTableRow& row)
{
    Ref<NSData> data = QLArchiver::archiver()->dataForObject(&row);
    return ref_cast<QLTableRow>(QLArchiver::archiver()->readObjectFromData(*data));
}

// Wraps one record as the root of an archive in property list form, so that a test can write
// format versions and omit keys at will. The record must bring its own braces but no closing
// semicolon, which is added here.
Ref<QLTableRow> rowFromRecordText(std::string_view record)
{
    std::string text = "{ version = 1; Root = " + std::string(record) + "; }";
    Ref<NSDictionary> top = ref_cast<NSDictionary>(NSString::stringWithUTF8String(text)->propertyList());
    return ref_cast<QLTableRow>(QLArchiver::archiver()->readObjectFromDictionary(*top));
}

} // namespace

TEST(QLTableRowTest, NewRowHasTheEngineDefaults)
{
    Ref<QLTableRow> row = make<QLTableRow>();
    EXPECT_EQ(10, row->width());
    EXPECT_EQ(25, row->height());
    EXPECT_TRUE(row->heightSizesToFit());
    EXPECT_TRUE(row->bottomMarginStretches());
    EXPECT_FALSE(row->topMarginStretches() || row->leftMarginStretches() || row->rightMarginStretches());
    EXPECT_EQ(1, row->heightGrowthDirection());
    EXPECT_EQ(1, row->numberOfChildrenToStayWith());
    EXPECT_TRUE(row->reprintWhenWrapped());
    EXPECT_TRUE(row->tableRowVersion()->isEqualToString("Standard"));
    // The version shown counts as present although nothing has been stored for it yet.
    EXPECT_TRUE(row->hasVersion(*"Standard"_ns));
    EXPECT_FALSE(row->hasVersion(*"Reprint"_ns));
}

TEST(QLTableRowTest, SwitchingToAVersionAndBackRestoresTheStandardContent)
{
    Ref<QLShape> split = make<QLSplitShape>();
    Ref<QLTableRow> row = rowWithReprint();
    // This height yields the stacked position checked below: half of 200 less half of the row's 12
    // is 94, whereas a row still placed for its height of 30 would be at 85.
    split->setHeight(200);
    split->addChild(row);
    EXPECT_EQ(30, row->height());
    EXPECT_EQ("5 6 ", widths(*row));
    EXPECT_TRUE(row->hasVersion(*"Reprint"_ns));
    // Standard and Reprint are not custom versions; a version by another name, such as Total in
    // the next test, is.
    EXPECT_FALSE(row->hasCustomVersion());

    row->setTableRowVersion("Reprint"_ns);
    EXPECT_EQ(12, row->height());
    EXPECT_EQ("7 ", widths(*row));
    // Restacked for the new height.
    EXPECT_FLOAT_EQ(94, row->translationY());
    // Columns that come out of the store must have the row as their parent, not the shape that
    // held them meanwhile.
    EXPECT_EQ(row.get(), row->childAtIndex(0).parent());

    row->setTableRowVersion("Standard"_ns);
    EXPECT_EQ(30, row->height());
    EXPECT_EQ("5 6 ", widths(*row));
    EXPECT_EQ(row.get(), row->childAtIndex(1).parent());
}

TEST(QLTableRowTest, NewVersionStartsAsADeepCopyOfTheStandardOneAndUndoRemovesIt)
{
    Ref<QLTableRow> row = rowWithReprint();
    // Reprint is shown when the new version is made, so the 30 and "5 6 " below prove that the
    // copy is taken from Standard and not from what is on show.
    row->setTableRowVersion("Reprint"_ns);
    TestUndoRecorder undo;
    row->setTableRowVersion("Total"_ns);
    EXPECT_TRUE(row->hasCustomVersion());
    EXPECT_EQ(30, row->height());
    EXPECT_EQ("5 6 ", widths(*row));
    // With Total on show, Standard is back in the store and can be compared with it. Different
    // child objects mean that editing a column of one leaves the other alone.
    Ref<QLShape> standard = row->storedVersion(*"Standard"_ns);
    ASSERT_TRUE(standard);
    EXPECT_NE(&standard->childAtIndex(0), &row->childAtIndex(0));

    // Undo discards Total and ends on Standard, although Reprint was shown when the recording
    // began.
    undo.undoAll();
    EXPECT_FALSE(row->hasVersion(*"Total"_ns));
    EXPECT_TRUE(row->tableRowVersion()->isEqualToString("Standard"));
    EXPECT_EQ("5 6 ", widths(*row));
}

TEST(QLTableRowTest, SavingWritesTheStandardContentAndLeavesTheRowAsItWas)
{
    Ref<QLTableRow> row = rowWithReprint();
    // These values differ from the 1 and true of a new row, so they can only come from the
    // archive.
    row->setVersionKey("kind"_ns);
    row->setNumberOfChildrenToStayWith(3);
    row->setReprintWhenWrapped(false);
    row->setTableRowVersion("Reprint"_ns);
    // Kept to show that saving, which has to write the standard content while Reprint is on show,
    // leaves the very same list in place.
    Ref<NSArray> children = row->children();
    Ref<QLTableRow> read = roundTrip(*row);

    EXPECT_TRUE(row->tableRowVersion()->isEqualToString("Reprint"));
    EXPECT_EQ(children, row->children());
    EXPECT_EQ(row.get(), row->childAtIndex(0).parent());
    // The store holds just the versions not on show, here Standard alone. An extra entry would be
    // left over from the save.
    EXPECT_EQ(1u, row->alternates()->count());

    ASSERT_TRUE(read);
    EXPECT_TRUE(read->tableRowVersion()->isEqualToString("Standard"));
    EXPECT_EQ(30, read->height());
    EXPECT_EQ("5 6 ", widths(*read));
    EXPECT_EQ(3, read->numberOfChildrenToStayWith());
    EXPECT_FALSE(read->reprintWhenWrapped());
    EXPECT_TRUE(read->versionKey()->isEqualToString("kind"));
    // The other version travels in the archive too, and can be shown as before.
    read->setTableRowVersion("Reprint"_ns);
    EXPECT_EQ(12, read->height());
    EXPECT_EQ("7 ", widths(*read));
}

TEST(QLTableRowTest, RowThatLostItsStandardVersionNeitherLoopsNorSavesAnEmptyShape)
{
    Ref<QLTableRow> row = rowWithReprint();
    row->setTableRowVersion("Reprint"_ns);
    // Reprint is on show, so Standard is in the store and can be removed while the row still has
    // content.
    row->removeTableRowVersion("Standard"_ns);
    EXPECT_FALSE(row->hasVersion(*"Standard"_ns));

    // A new version copies what the row shows.
    row->setTableRowVersion("Total"_ns);
    EXPECT_EQ(12, row->height());
    EXPECT_EQ("7 ", widths(*row));

    // Saving also has no Standard to write and takes the shown content instead, so the reader gets
    // one column and a height of 12, not an empty row.
    Ref<QLTableRow> read = roundTrip(*row);
    ASSERT_TRUE(read);
    EXPECT_EQ(12, read->height());
    EXPECT_EQ(1u, read->childCount());
    EXPECT_TRUE(row->tableRowVersion()->isEqualToString("Total"));
}

TEST(QLTableRowTest, CopiesKeepVersionsOfTheirOwn)
{
    Ref<QLTableRow> row = rowWithReprint();
    // Both copies are made before the loop body first runs, so each starts from the untouched row.
    for (Ref<QLTableRow> copy : {static_ref_cast<QLTableRow>(row->copy()), static_ref_cast<QLTableRow>(row->copyDeep())}) {
        EXPECT_NE(row->alternates(), copy->alternates());
        copy->setTableRowVersion("Reprint"_ns);
        copy->setHeight(99);
        // Switching back puts the height of 99 into the copy's store. If the two rows shared the
        // stored shape, the original's Reprint would no longer be 12 high with one column.
        copy->setTableRowVersion("Standard"_ns);
        EXPECT_EQ(12, row->storedVersion(*"Reprint"_ns)->height());
        EXPECT_EQ(1u, row->storedVersion(*"Reprint"_ns)->childCount());
        EXPECT_EQ(30, row->height());
    }
}

TEST(QLTableRowTest, StructuredOffDropsEmptyTextColumns)
{
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setStructured(true);
    EXPECT_TRUE(row->structured());
    // One column has a shape to show and the other is a text without a string; only the second is
    // dropped when the row stops being structured.
    row->setChildren(NSArray::arrayWithObjects({column(5), make<QLText>()}));
    row->setStructured(false);
    EXPECT_EQ(1u, row->childCount());
    EXPECT_TRUE(row->childAtIndex(0).bottomMarginStretches());
}

TEST(QLTableRowTest, OldRecordsChooseCustomVersionsByKeyAndReverseTheirChildren)
{
    Ref<QLTableRow> row = rowFromRecordText(
        "{ Class = QLTableRow; Id = 1; Width = 100; Height = 20; Vers = 1;"
        " Children2 = { Class = NSArray; Id = 2; Item0 = { Class = QLRect; Id = 3; Width = 1; Height = 1; };"
        " Item1 = { Class = QLRect; Id = 4; Width = 2; Height = 1; }; };"
        " Alternates = { Class = NSDictionary; Id = 5; Key0 = Standard; Val0 = { Class = QLShape; Id = 6; };"
        " Key1 = Empty; Val1 = { Class = QLShape; Id = 7; Width = 100; Height = 8; }; }; }");
    ASSERT_TRUE(row);
    // The record names no version key. It has a custom version, Empty, and the reader supplies
    // this key for choosing it.
    EXPECT_TRUE(row->versionKey()->isEqualToString("tableRowVersion"));
    // In a record with Vers = 1 the children are stored in reverse, so Item0 with width 1 comes
    // out last.
    EXPECT_EQ("2 1 ", widths(*row));
    // The Standard entry among the alternates is dropped, since the record's own children are the
    // standard content.
    EXPECT_FALSE(row->storedVersion(*"Standard"_ns));
    EXPECT_TRUE(row->hasVersion(*"Empty"_ns));
    // Rows of current records keep their order and their missing keys read as NO and 0.
    Ref<QLTableRow> current = rowFromRecordText(
        "{ Class = TemplateBand; Id = 1; Vers = 2; Children2 = { Class = NSArray; Id = 2;"
        " Item0 = { Class = QLRect; Id = 3; Width = 1; }; Item1 = { Class = QLRect; Id = 4; Width = 2; }; }; }");
    ASSERT_TRUE(current);
    EXPECT_EQ("1 2 ", widths(*current));
    // A row made in code has true and 1 here, so the reader must not leave those defaults
    // standing.
    EXPECT_FALSE(current->reprintWhenWrapped());
    EXPECT_EQ(0, current->numberOfChildrenToStayWith());
}
