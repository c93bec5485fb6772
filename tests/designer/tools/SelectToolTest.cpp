// The selection tool: clicks, Shift-clicks, moves as one step, rubber bands, rotation with its
// modifier held from the mouse-down, resizing by a handle and entering a group.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/tools/SelectTool.h"

#include "engine/model/QLRect.h"

#include "platform/foundation/NSArray.h"

namespace {

// The bounds are in the coordinates of the parent, which for a group are not those of the page.
// The fill gives the rect a body, as the tests press in its middle and not on its outline.
Ref<QLRect> rectAt(QLShape& parent, NSRect bounds)
{
    Ref<QLRect> rect = make<QLRect>();
    rect->setBoundsInParentCoords(bounds);
    rect->setDrawsFill(true);
    parent.addChild(rect);
    return rect;
}

} // namespace

TEST_F(ToolsTest, AClickSelectsWithoutAnUndoStepAndShiftToggles)
{
    documentView();
    Ref<QLRect> a = rectAt(*view->mainShape(), NSMakeRect(100, 100, 50, 50));
    Ref<QLRect> b = rectAt(*view->mainShape(), NSMakeRect(300, 100, 50, 50));
    click(NSMakePoint(125, 125));
    EXPECT_TRUE(view->isShapeSelected(*a));
    // The rects were added straight to the main shape, past the view's commands, so an undo step
    // here could only come from the click.
    EXPECT_FALSE(view->undoManager()->hasUndos());
    click(NSMakePoint(325, 125), NSShiftKeyMask);
    EXPECT_EQ(view->selectedShapes()->count(), 2u);
    // Shift on a shape already selected takes out that shape alone, so b stays.
    click(NSMakePoint(125, 125), NSShiftKeyMask);
    EXPECT_FALSE(view->isShapeSelected(*a));
    EXPECT_TRUE(view->isShapeSelected(*b));
    // This point is outside both rects, and a plain click on the empty page clears the selection.
    click(NSMakePoint(500, 600));
    EXPECT_EQ(view->selectedShapes()->count(), 0u);
}

TEST_F(ToolsTest, DraggingTwoSelectedShapesMovesBothAsOneMoveStep)
{
    documentView();
    Ref<QLRect> a = rectAt(*view->mainShape(), NSMakeRect(100, 100, 50, 50));
    Ref<QLRect> b = rectAt(*view->mainShape(), NSMakeRect(300, 100, 50, 50));
    view->selectShapes(NSArray::arrayWithObjects({a, b}).get());
    // The press lands on a, which is already selected, and must not reduce the selection to a
    // alone, or b would stay behind.
    drag({{125, 125}, {131, 125}, {137, 125}, {143, 125}, {149, 125}, {155, 125}});
    // Five drag events of 6 points each.
    EXPECT_FLOAT_EQ(NSMinX(a->boundsInParentCoords()), 130);
    EXPECT_FLOAT_EQ(NSMinX(b->boundsInParentCoords()), 330);
    EXPECT_EQ(undoTitle(), "Undo Move");
    // The drag events have to merge into one step, so that a single undo takes both shapes back
    // the full 30 points.
    EXPECT_EQ(view->undoManager()->undos().size(), 1u);
    view->undo(nullptr);
    EXPECT_FLOAT_EQ(NSMinX(a->boundsInParentCoords()), 100);
    EXPECT_FLOAT_EQ(NSMinX(b->boundsInParentCoords()), 300);
    EXPECT_FALSE(view->undoManager()->hasUndos());
}

TEST_F(ToolsTest, ARubberBandSelectsWhatItCoversAtTheMouseUp)
{
    documentView();
    Ref<QLRect> a = rectAt(*view->mainShape(), NSMakeRect(100, 100, 50, 50));
    Ref<QLRect> b = rectAt(*view->mainShape(), NSMakeRect(200, 100, 50, 50));
    Ref<QLRect> c = rectAt(*view->mainShape(), NSMakeRect(400, 100, 50, 50));
    Ref<SelectTool> select = ref_cast<SelectTool>(manager->selectTool());
    // The middle point reaches only x 180, short of b at 200. The last one stretches the band to
    // 260, over a and b but not c, which starts at 400.
    drag({{90, 90}, {180, 130}, {260, 170}});
    EXPECT_EQ(view->selectedShapes()->count(), 2u);
    EXPECT_TRUE(view->isShapeSelected(*a));
    EXPECT_TRUE(view->isShapeSelected(*b));
    EXPECT_FALSE(view->isShapeSelected(*c));
    // The band's working state is emptied at the mouse-up, so the next band starts without
    // leftovers.
    EXPECT_EQ(select->whileSelectingSelectedShapes()->count(), 0u);
    EXPECT_TRUE(NSIsEmptyRect(select->selectionRect()));
    // With Shift the band toggles what it covers.
    drag({{190, 90}, {460, 170}}, NSShiftKeyMask);
    // This band spans x 190 to 460. It misses a, which keeps its state, while b goes out of the
    // selection and c comes in.
    EXPECT_TRUE(view->isShapeSelected(*a));
    EXPECT_FALSE(view->isShapeSelected(*b));
    EXPECT_TRUE(view->isShapeSelected(*c));
}

TEST_F(ToolsTest, TheRotationModifierHeldFromTheMouseDownRotatesUnderRotation)
{
    documentView();
    Ref<QLRect> rect = rectAt(*view->mainShape(), NSMakeRect(100, 100, 50, 50));
    view->selectShape(rect.get());
    for (unsigned modifier : {NSAlternateKeyMask, NSControlKeyMask}) {
        // Read on each pass, because the second modifier starts from the roll the first one left:
        // 20 becomes 40.
        float roll = rect->roll();
        drag({{125, 125}, {125, 135}, {125, 145}}, modifier);
        // Up and down dominate: one degree per point upwards.
        EXPECT_FLOAT_EQ(rect->roll() - roll, 20);
        EXPECT_EQ(undoTitle(), "Undo Rotation");
        // The rect turns about its centre, 100 + 25, and the drag must not move it as well.
        EXPECT_FLOAT_EQ(rect->translationX(), 125);
    }
}

TEST_F(ToolsTest, AHandleResizesUnderResize)
{
    documentView();
    Ref<QLRect> rect = rectAt(*view->mainShape(), NSMakeRect(100, 100, 50, 50));
    view->selectShape(rect.get());
    // (150, 150) is the rect's top right corner, and the asserted index shows that a handle is
    // there.
    int handle = rect->indexOfHandleAtPointIsSuperSelected(NSMakePoint(150, 150), false);
    ASSERT_NE(handle, QLShape::noHandle);
    NSPoint centre = rect->convertPointToShape(rect->centerPointForHandleAtIndexIsSuperSelected(handle, false), nullptr);
    // Offsets from the handle's centre keep the pointer's travel at exactly 20 each way. The
    // opposite corner stays at (100, 100) and the sides grow from 50 to 70.
    drag({centre, NSMakePoint(centre.x + 10, centre.y + 10), NSMakePoint(centre.x + 20, centre.y + 20)});
    EXPECT_EQ(undoTitle(), "Undo Resize");
    EXPECT_TRUE(NSEqualRects(rect->boundsInParentCoords(), NSMakeRect(100, 100, 70, 70)));
    view->undo(nullptr);
    EXPECT_TRUE(NSEqualRects(rect->boundsInParentCoords(), NSMakeRect(100, 100, 50, 50)));
}

TEST_F(ToolsTest, ADoubleClickOnAGroupEntersItAndSelectsTheChildUnderThePointer)
{
    documentView();
    Ref<QLShape> group = QLShape::shape();
    group->setBoundsInParentCoords(NSMakeRect(100, 100, 200, 200));
    view->mainShape()->addChild(group);
    // The group's origin is its centre, (200, 200) on the page, so -90 puts the inner rect at 110
    // to 150. The clicks at 130 hit its middle.
    Ref<QLRect> inner = rectAt(*group, NSMakeRect(-90, -90, 40, 40));
    click(NSMakePoint(130, 130));
    EXPECT_TRUE(view->isShapeSelected(*group));
    // The last argument is the click count. The single click before it stopped at the group, and
    // only the double click goes one level down to the child.
    click(NSMakePoint(130, 130), 0, 2);
    EXPECT_EQ(view->superSelectedShape(), group.get());
    EXPECT_TRUE(view->isShapeSelected(*inner));
}
