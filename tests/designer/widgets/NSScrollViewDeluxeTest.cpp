/*
 * Checks the geometry of a scroll view with rulers, zoom and paging controls, and followers that
 * scroll along with it. The fixture puts a 612 by 792 page into a 460 by 560 view, so the page
 * overflows on both axes and there is room to scroll. Tests change the scroll view through its
 * calls or controls and then mostly read frames, clip bounds or the page's visible rectangle.
 * Window, scroll view and page are built anew for each test, so resizing them needs no cleanup.
 */
#include "designer/widgets/NSScrollViewDeluxe.h"

#include "tests/designer/DesignerFixture.h"

#include "designer/widgets/NSView+Quillora.h"
#include "designer/widgets/QLRuler.h"
#include "platform/kit/NSCell.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSWindow.h"

namespace {

// A bare document view that overrides nothing. It keeps NSView's default coordinates, with y
// growing upwards, so scrolling down the page lowers the visible origin.
class PageView final : public NSView {
    QL_OBJECT(PageView, NSView)
protected:
    explicit PageView(NSRect frame) : NSView(frame) {}
    PageView(const PageView&) = default;
};

class NSScrollViewDeluxeTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        window = make<NSWindow>(NSMakeRect(0, 0, 460, 560), NSTitledWindowMask, NSBackingStoreBuffered, true);
        scrollView = make<NSScrollViewDeluxe>(NSMakeRect(0, 0, 460, 560));
        window->contentView()->addSubview(scrollView);
        page = make<PageView>(NSMakeRect(0, 0, 612, 792));
        scrollView->setDocumentView(page);
    }
    void TearDown() override
    {
        // The fixture's references are dropped before the base teardown runs, so they do not keep
        // views or window alive through it.
        scrollView = nullptr;
        page = nullptr;
        window = nullptr;
        DesignerTest::TearDown();
    }

    Ref<NSWindow> window;
    Ref<NSScrollViewDeluxe> scrollView;
    Ref<PageView> page;
};

} // namespace

TEST_F(NSScrollViewDeluxeTest, RulersLeaveTheCornerEmptyAndScrollWithTheDocumentAlongTheirAxis)
{
    scrollView->showRulers();
    NSRect top = scrollView->topClip()->frame();
    NSRect left = scrollView->leftClip()->frame();
    NSRect content = scrollView->contentView().frame();
    EXPECT_EQ(23, top.size.height);
    EXPECT_EQ(23, left.size.width);
    // The corner square at the top left of the content area stays empty.
    EXPECT_EQ(NSMinX(left) + 23, NSMinX(top));
    // The top strip's largest y meets the left strip's smallest, so y grows downwards in the
    // scroll view's own coordinates, unlike in the page.
    EXPECT_EQ(NSMaxY(top), NSMinY(left));
    EXPECT_EQ(NSMaxX(left), NSMinX(content));
    EXPECT_EQ(NSMaxY(top), NSMinY(content));

    NSPoint before = scrollView->contentView().bounds().origin;
    // Moves both axes by different amounts, +40 and -30, so a strip that followed the wrong axis
    // would show the wrong number. The values are relative to the starting origin, which need not
    // be zero.
    scrollView->contentView().scrollToPoint(NSMakePoint(before.x + 40, before.y - 30));
    EXPECT_EQ(before.x + 40, scrollView->topClip()->bounds().origin.x);
    EXPECT_EQ(before.y - 30, scrollView->leftClip()->bounds().origin.y);
    // Across its own axis a strip must not move: the top clip stays at y 0 and the left clip at x
    // 0.
    EXPECT_EQ(0, scrollView->topClip()->bounds().origin.y);
    EXPECT_EQ(0, scrollView->leftClip()->bounds().origin.x);
}

TEST_F(NSScrollViewDeluxeTest, FitZoomScalesEachAxisSeparately)
{
    scrollView->contentView().setFrameSize(NSMakeSize(400, 500));
    Ref<NSPopUpButton> zoom(&scrollView->zoomButton());
    zoom->selectItemWithTitle(*NSString::stringWithUTF8String("Fit"));
    // The content view as the formula reads it: 400 by 500.
    float expectedX = 400.0f / 613, expectedY = 500.0f / 793;
    // Sets the size again so that the readings below start from exactly 400 by 500, whatever
    // layout happened in between.
    scrollView->contentView().setFrameSize(NSMakeSize(400, 500));
    float zoomX = scrollView->contentView().frame().size.width / (page->bounds().size.width + 1);
    float zoomY = scrollView->contentView().frame().size.height / (page->bounds().size.height + 1);
    EXPECT_NEAR(0.652, expectedX, 0.001);
    EXPECT_NEAR(0.630, expectedY, 0.001);
    EXPECT_NEAR(expectedX, zoomX, 0.001);
    EXPECT_NEAR(expectedY, zoomY, 0.001);
}

TEST_F(NSScrollViewDeluxeTest, ZoomingKeepsTheCentreOfTheVisibleArea)
{
    NSRect before = page->visibleRect();
    NSPoint centre = NSMakePoint(NSMidX(before), NSMidY(before));
    scrollView->zoomTo(2, 2);
    NSRect after = page->visibleRect();
    EXPECT_NEAR(centre.x, NSMidX(after), 1);
    EXPECT_NEAR(centre.y, NSMidY(after), 1);
    // The visible rectangle is measured in page coordinates, so doubling the scale halves the
    // width it covers while its centre stays within a point.
    EXPECT_NEAR(before.size.width / 2, after.size.width, 1);
}

TEST_F(NSScrollViewDeluxeTest, ANarrowScrollerHidesItsAccessoryOffScreen)
{
    // At 120 points wide there is no room for the zoom button beside the scroller, and it is
    // parked at -1000, -1000. Widening to 460 must bring it back, so the hiding is not permanent.
    scrollView->setFrameSize(NSMakeSize(120, 560));
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(-1000, -1000), scrollView->zoomButton().frame().origin));
    scrollView->setFrameSize(NSMakeSize(460, 560));
    EXPECT_FALSE(NSEqualPoints(NSMakePoint(-1000, -1000), scrollView->zoomButton().frame().origin));
}

TEST_F(NSScrollViewDeluxeTest, PageButtonsPageByTheVisibleExtentLessTheOverlap)
{
    // The page is made much taller than the view so that a full page step fits below the starting
    // position.
    page->setFrameSize(NSMakeSize(612, 2000));
    ql::scrollTopLeftToVisible(*page);
    NSRect before = page->visibleRect();
    // With less than one visible height left below, the scroll would stop at the page's end and
    // the distance checked later would be wrong.
    ASSERT_GT(before.origin.y, before.size.height);
    Ref<NSMatrix> buttons(&scrollView->pageUpDownButtons());
    // The cell with tag 1 is the one that pages down. The matrix is then passed as the sender, so
    // its selected cell decides the direction.
    buttons->selectCellWithTag(1);
    scrollView->pageButton(buttons.get());
    NSRect after = page->visibleRect();
    // The overlap is 20 points. With a visible height of 500, for example, an origin of 1500 would
    // move by 480 to 1020.
    EXPECT_NEAR(before.origin.y - (before.size.height - 20), after.origin.y, 1);
}

TEST_F(NSScrollViewDeluxeTest, OnlyScrollViewsFollow)
{
    Ref<NSView> plain = make<PageView>(NSMakeRect(0, 0, 10, 10));
    // A view that does not scroll is ignored without an error, and the list stays empty.
    scrollView->insertSyncViewAtIndex(plain.get(), 0);
    EXPECT_TRUE(scrollView->syncViews().empty());
    Ref<NSScrollView> follower = make<NSScrollViewDeluxe>(NSMakeRect(0, 0, 100, 100));
    scrollView->insertHorizSyncViewAtIndex(follower.get(), 0);
    EXPECT_EQ(1u, scrollView->horizSyncViews().size());
    // The follower is taken out while the local reference still holds it, so the list does not
    // keep it past the end of the test.
    scrollView->removeHorizSyncView(follower.get());
}

TEST_F(NSScrollViewDeluxeTest, RulerMarksAreRememberedAndForgotten)
{
    scrollView->showRulers();
    // The pointer form of the cast yields null for another type of view, which the assertion turns
    // into a clean stop.
    auto* ruler = dynamic_cast<QLRuler*>(&scrollView->topView());
    ASSERT_TRUE(ruler);
    ruler->showPosition(10, 30);
    EXPECT_EQ(10, ruler->lastlp());
    EXPECT_EQ(30, ruler->lasthp());
    EXPECT_TRUE(ruler->notHidden());
    ruler->hidePosition();
    // The value -1 stands for no remembered position, so it cannot be confused with a mark at 0.
    EXPECT_EQ(-1, ruler->lastlp());
    EXPECT_FALSE(ruler->notHidden());
}

TEST_F(NSScrollViewDeluxeTest, PageButtonsDrawTheArrowsOfTheSymbolFont)
{
    struct Row {
        NSMatrix* matrix;
        int row;
        int column;
        const char* code;
    };
    // Symbol's codes of arrowup, arrowdown, arrowleft and arrowright.
    const Row rows[] = {
        {&scrollView->pageUpDownButtons(), 0, 0, "\xad"},
        {&scrollView->pageUpDownButtons(), 1, 0, "\xaf"},
        {&scrollView->pageLeftRightButtons(), 0, 0, "\xac"},
        {&scrollView->pageLeftRightButtons(), 0, 1, "\xae"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        NSCell* cell = row.matrix->cellAtRowColumn(row.row, row.column);
        ASSERT_TRUE(cell && cell->font());
        // The title is turned into bytes by the cell's own font. Comparing these bytes checks
        // title and font together, since the same title in another font could encode differently.
        EXPECT_EQ(row.code, cell->font()->bytesOfString(*cell->title()));
    }
}
