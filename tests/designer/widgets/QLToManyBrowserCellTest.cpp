// To-many browser rows: the platform's branch arrow twice, side by side, lightened on rows that
// are not selected; a cell that is not to-many keeps the single arrow.
#include "designer/widgets/QLToManyBrowserCell.h"

#include "tests/designer/DesignerFixture.h"
#include "tests/designer/widgets/RecordingContext.h"

#include "platform/foundation/NSData.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSMatrix.h"

namespace {

const NSBitmapImageRep& bitmapOf(const NSImage& image)
{
    return dynamic_cast<const NSBitmapImageRep&>(*image.representations().front());
}

// The grey and alpha of a pixel (x right, y down).
std::pair<int, int> pixel(const NSImage& image, int x, int y)
{
    const NSBitmapImageRep& bitmap = bitmapOf(image);
    const unsigned char* at = bitmap.bitmapPlane()->bytes() + y * bitmap.bytesPerRow() + x * 4;
    return {at[0], at[3]};
}

class QLToManyBrowserCellTest : public DesignerTest {};

} // namespace

TEST_F(QLToManyBrowserCellTest, ToManyArrowsAreTheBranchArrowTwiceTheUnselectedOneLighter)
{
    Ref<NSImage> single = NSBrowserCell::branchImage();
    Ref<NSImage> singleHighlighted = NSBrowserCell::highlightedBranchImage();
    int width = static_cast<int>(single->size().width);
    int middle = static_cast<int>(single->size().height) / 2;
    struct Case {
        const char* name;
        Ref<NSImage> doubled;
        Ref<NSImage> arrow;
        bool lighter;
    };
    const Case cases[] = {
        {"not selected", QLToManyBrowserCell::toManyBranchImage(), single, true},
        {"selected", QLToManyBrowserCell::toManyHighlightedBranchImage(), singleHighlighted, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(2 * width - 3, row.doubled->size().width);
        EXPECT_EQ(row.arrow->size().height, row.doubled->size().height);
        int grey = pixel(*row.arrow, 0, middle).first;
        int expected = row.lighter ? static_cast<int>(grey * 0.8f + 51 + 0.5f) : grey;
        // The first arrow's base and the second's tip are drawn; the corner stays transparent.
        EXPECT_EQ(std::make_pair(expected, 255), pixel(*row.doubled, 0, middle));
        EXPECT_EQ(255, pixel(*row.doubled, 2 * width - 4, middle).second);
        EXPECT_EQ(0, pixel(*row.doubled, 2 * width - 4, 0).second);
    }
    // Made once.
    EXPECT_EQ(QLToManyBrowserCell::toManyBranchImage(), QLToManyBrowserCell::toManyBranchImage());
}

TEST_F(QLToManyBrowserCellTest, AToManyRowDrawsTheDoubleArrowAndAnotherRowTheSingleOne)
{
    Ref<NSMatrix> column = NSMatrix::matrixWithFrame(NSMakeRect(0, 0, 120, 36), NSRadioModeMatrix, make<QLToManyBrowserCell>(), 2, 1);
    static_cast<QLToManyBrowserCell*>(column->cellAtRowColumn(0, 0))->setIsToMany(true);
    Ref<RecordingContext> context = make<RecordingContext>();
    DPSContext::CurrentScope focus(*context);
    column->drawRect(column->bounds());
    int single = static_cast<int>(NSBrowserCell::branchImage()->size().width);
    EXPECT_EQ((std::vector<int> {2 * single - 3, single}), context->pictureWidths);
    // The class-wide arrows are those of the row drawn last.
    EXPECT_EQ(NSBrowserCell::branchImage(), QLToManyBrowserCell::branchImage());
}
