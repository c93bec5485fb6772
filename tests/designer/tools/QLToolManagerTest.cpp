// The palette and the base tool: the bundles shown and their order and tool tips, picking
// tools, the panel sticking to the main window, and shapes made by click and drag.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/tools/SelectTool.h"
#include "designer/tools/Tool.h"

#include "engine/foundation/NSBundle+Quillora.h"
#include "engine/model/QLOval.h"
#include "engine/model/QLRect.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBundle.h"
#include "platform/kit/NSCell.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"

namespace {

// Keeps the array's order, so one comparison of the result checks order and contents together. The
// cast is unchecked: every element has to be an NSBundle.
std::vector<std::string> bundleNames(const NSArray& bundles)
{
    std::vector<std::string> names;
    for (const Ref<NSObject>& bundle : bundles)
        names.push_back(ql::name(static_cast<NSBundle&>(*bundle))->UTF8String());
    return names;
}

// Gives the first bundle whose name matches, or nullptr. The raw pointer holds no reference, so
// another owner must keep the bundle alive.
NSBundle* bundleNamed(const NSArray& bundles, const char* name)
{
    for (const Ref<NSObject>& bundle : bundles) {
        if (ql::name(static_cast<NSBundle&>(*bundle))->isEqualToString(name))
            return static_cast<NSBundle*>(bundle.get());
    }
    return nullptr;
}

} // namespace

TEST_F(ToolsTest, ThePaletteShowsSelectFirstThenTheCompiledToolsWithTheirNamesAsTips)
{
    EXPECT_EQ(bundleNames(*manager->visibleTools()), (std::vector<std::string>{"Select", "QLLine", "QLOval", "QLPencil", "QLPolygon", "QLRect", "QLText"}));
    // The hidden shape tool's bundle is loaded for its icon but never shown.
    EXPECT_NE(bundleNamed(*manager->allTools(), "QLShape"), nullptr);
    ASSERT_TRUE(manager->toolPanel());
    EXPECT_EQ(std::string(manager->toolPanel()->title()->UTF8String()), "Tools");
    NSMatrix& matrix = *manager->toolMatrix();
    // Asserted rather than expected, because the loop below reads rows 0 to 6.
    ASSERT_EQ(matrix.numberOfRows(), 7);
    EXPECT_EQ(matrix.numberOfColumns(), 1);
    // Same order as the bundle names above, so a row number ties bundle, tag and tip together: row
    // 2 is QLOval, tagged 2, with the tip "Oval".
    const char* tips[] = {"Select", "Line", "Oval", "Pencil", "Polygon", "Rect", "Text"};
    for (int row = 0; row < 7; ++row) {
        NSCell* cell = matrix.cellAtRowColumn(row, 0);
        EXPECT_EQ(cell->tag(), row);
        EXPECT_TRUE(cell->image()) << tips[row];
        EXPECT_EQ(std::string(matrix.toolTipForCell(*cell)->UTF8String()), tips[row]);
    }
    // No room is left between the cells: cells 30 high need a frame of exactly 210.
    EXPECT_FLOAT_EQ(matrix.frame().size.height, 7 * matrix.cellSize().height);
}

TEST_F(ToolsTest, PickingAHiddenBundleDoesNothingAndPickingTheCurrentOneReactivatesIt)
{
    documentView();
    Ref<Tool> select = manager->currentTool();
    ASSERT_TRUE(select && select->isKindOfClass(SelectTool::staticClass()));
    EXPECT_EQ(select->view(), view.get());
    // This bundle is in allTools() but not in visibleTools(), so the very same tool object has to
    // stay current.
    manager->setCurrentToolBundle(bundleNamed(*manager->allTools(), "QLShape"));
    EXPECT_EQ(manager->currentTool(), select);

    // Picking the select tool again climbs one level: the selected shape's parent.
    Ref<QLRect> rect = make<QLRect>();
    // The rect sits directly under the main shape, so climbing one level leaves no shape counted
    // as selected.
    view->mainShape()->addChild(rect);
    view->selectShape(rect.get());
    manager->setCurrentToolToSelectTool();
    EXPECT_EQ(view->selectedShapes()->count(), 0u);
    EXPECT_EQ(select->view(), view.get());
}

TEST_F(ToolsTest, TheToolPanelSticksToTheTopLeftCornerOfTheMainWindow)
{
    documentView();
    NSRect window = view->window()->frame();
    NSRect panel = manager->toolPanel()->frame();
    // The panel lies outside the window, its right edge on the window's left edge. With y growing
    // upwards, NSMaxY is the top edge of both.
    EXPECT_FLOAT_EQ(NSMaxX(panel), NSMinX(window));
    EXPECT_FLOAT_EQ(NSMaxY(panel), NSMaxY(window));
    EXPECT_TRUE(manager->toolPanel()->isVisible());
}

TEST_F(ToolsTest, AClickWithTheOvalToolAddsOneDefaultOvalAndTheSelectToolIsCurrentAgain)
{
    documentView();
    pickTool("QLOval");
    click(NSMakePoint(200, 300));
    ASSERT_EQ(view->mainShape()->childCount(), 1u);
    QLShape& oval = view->mainShape()->childAtIndex(0);
    EXPECT_TRUE(oval.isKindOfClass(QLOval::staticClass()));
    // Measuring against a new oval keeps the test valid if the default size changes.
    Ref<QLOval> fresh = make<QLOval>();
    EXPECT_FLOAT_EQ(oval.width(), fresh->width());
    EXPECT_FLOAT_EQ(oval.height(), fresh->height());
    // The translation is the shape's centre, so the oval is centred on the click.
    EXPECT_FLOAT_EQ(oval.translationX(), 200);
    EXPECT_FLOAT_EQ(oval.translationY(), 300);
    EXPECT_EQ(undoTitle(), "Undo Add Shape");
    EXPECT_TRUE(manager->currentTool()->isKindOfClass(SelectTool::staticClass()));
    EXPECT_TRUE(view->isShapeSelected(oval));
}

TEST_F(ToolsTest, ADragInEitherDirectionGivesTheSameRectangle)
{
    documentView();
    const NSPoint drags[][2] = {{{200, 200}, {150, 120}}, {{150, 120}, {200, 200}}};
    for (const auto& ends : drags) {
        // Picked anew on each pass, because making a shape brings the select tool back.
        pickTool("QLRect");
        drag({ends[0], NSMakePoint(170, 160), ends[1]});
        QLShape& rect = view->mainShape()->childAtIndex(view->mainShape()->childCount() - 1);
        NSRect bounds = rect.boundsInParentCoords();
        // Only the two ends count, not the point between: x runs from 150 to 200 and y from 120 to
        // 200, hence 50 by 80.
        EXPECT_TRUE(NSEqualRects(bounds, NSMakeRect(150, 120, 50, 80)))
            << bounds.origin.x << " " << bounds.origin.y << " " << bounds.size.width << " " << bounds.size.height;
    }
    // Each drag is a step of its own, so one undo takes away the second rectangle and leaves the
    // first.
    view->undo(nullptr);
    EXPECT_EQ(view->mainShape()->childCount(), 1u);
}
