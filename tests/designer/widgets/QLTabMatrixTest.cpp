// Tab matrices: one row of tab cells keeping the titles and tags they were given; the selected
// tab is open toward the box below it, the others are closed by a white line.
#include "designer/widgets/QLTabMatrix.h"

#include "designer/widgets/QLTabCell.h"

#include "tests/designer/DesignerFixture.h"
#include "tests/designer/widgets/RecordingContext.h"

#include "platform/kit/NSButtonCell.h"

#include <string>
#include <vector>

class QLTabMatrixTest : public DesignerTest {};

TEST_F(QLTabMatrixTest, ATabMatrixMadeFromAMatrixKeepsItsTitlesTagsAndSelectionInOneRowOfTabs)
{
    Ref<NSMatrix> read = NSMatrix::matrixWithFrame(NSMakeRect(0, 0, 240, 40), NSRadioModeMatrix, make<NSButtonCell>(), 2, 2);
    const char* titles[] = {"Group", "Sort", "Format", "Data"};
    for (int index = 0; index < 4; ++index) {
        read->cells()[static_cast<std::size_t>(index)]->setTitle(*NSString::stringWithUTF8String(titles[index]));
        read->cells()[static_cast<std::size_t>(index)]->setTag(10 + index);
    }
    read->selectCellWithTag(12);
    Ref<QLTabMatrix> tabs = QLTabMatrix::tabMatrixFromMatrix(*read);
    ASSERT_EQ(1, tabs->numberOfRows());
    ASSERT_EQ(4, tabs->numberOfColumns());
    for (int column = 0; column < 4; ++column) {
        NSCell* cell = tabs->cellAtRowColumn(0, column);
        EXPECT_TRUE(cell->isKindOfClass(QLTabCell::staticClass()));
        EXPECT_EQ(titles[column], cell->title()->UTF8String());
        EXPECT_EQ(10 + column, cell->tag());
    }
    EXPECT_EQ(12, tabs->selectedCell()->tag());
}

TEST_F(QLTabMatrixTest, OnlyTheSelectedTabIsOpenAtTheBottom)
{
    for (int selected = 0; selected < 3; ++selected) {
        SCOPED_TRACE(selected);
        Ref<QLTabMatrix> tabs = QLTabMatrix::tabMatrixWithTitles(NSMakeRect(0, 0, 180, 24), {"One", "Two", "Three"});
        tabs->selectCellAtRowColumn(0, selected);
        Ref<RecordingContext> context = make<RecordingContext>();
        DPSContext::CurrentScope focus(*context);
        tabs->drawRect(tabs->bounds());
        for (int column = 0; column < 3; ++column) {
            // The matrix is flipped: a cell's bottom edge is its largest y.
            NSRect bottomLine = NSMakeRect(60 * column, 23, 59, 1);
            EXPECT_EQ(column == selected ? 0 : 1, context->fillsOf(bottomLine, 1)) << "column " << column;
        }
    }
}
