// The editing view's events: constrained and snapped locations, the key table, selection and
// hit testing, and the page commands with their undo.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/tools/SelectTool.h"

#include "engine/model/QLRect.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSTextField.h"

namespace {

// Feeds the fixture's view with queued events, key presses and page commands, then reads back the
// selection, the shapes' positions, the page index and the undo title. Each test calls
// documentView() before it touches view, and the tests that need a fresh shape build it with
// rectAt(). Bounds given to rectAt() are in the parent's coordinates, so the numbers of a shape
// inside a group do not count from the page's corner. Steps within a test build on one another:
// later checks start from the selection, page or grid that earlier lines left behind.
Ref<QLRect> rectAt(QLShape& parent, NSRect bounds)
{
    Ref<QLRect> rect = make<QLRect>();
    rect->setBoundsInParentCoords(bounds);
    parent.addChild(rect);
    return rect;
}

} // namespace

TEST_F(ToolsTest, CommandConstrainsADragToTheNearestOfHorizontalVerticalAndDiagonal)
{
    documentView();
    // The larger of the two distances decides the length, and their ratio decides the direction.
    // At (10, 3) the small part is dropped and gives (10, 0); at (10, 6) it is raised to the large
    // one and gives (10, 10). Each axis keeps its own sign, so (-6, 10) becomes (-10, 10).
    struct Row {
        NSPoint mouse;
        NSPoint expected;
    };
    const Row rows[] = {
        {{10, 3}, {10, 0}}, {{10, 6}, {10, 10}}, {{3, 10}, {0, 10}}, {{-6, 10}, {-10, 10}}, {{10, -6}, {10, -10}},
    };
    for (const Row& row : rows) {
        NSApp->postEvent(NSEvent::mouseEvent(NSLeftMouseDragged, row.mouse, NSCommandKeyMask, 0,
                                             view->window()->windowNumber(), 0, 1, 1),
                         false);
        // Taking the event off the queue makes it the application's current event, which is what
        // the view's location call reads. The event is not dispatched, so no tool acts on it.
        NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true);
        // With both the anchor and the relative point at zero, the answer is the constrained
        // offset itself.
        NSPoint point = view->currentEventLocationWithAnchorPointAndRelativePoint(NSZeroPoint, NSZeroPoint);
        EXPECT_TRUE(NSEqualPoints(point, row.expected)) << row.mouse.x << "," << row.mouse.y << " gave " << point.x
                                                         << "," << point.y;
    }
    // Not on a mouse-down, and not without Command.
    for (unsigned modifiers : {0u, NSCommandKeyMask}) {
        // Each pass leaves out one of the two conditions: modifiers 0 gives a drag without
        // Command, and Command is paired with a mouse-down. Both must return (10, 3) as it came.
        NSEventType type = modifiers ? NSLeftMouseDown : NSLeftMouseDragged;
        NSApp->postEvent(NSEvent::mouseEvent(type, NSMakePoint(10, 3), modifiers, 0, view->window()->windowNumber(), 0, 1, 1),
                         false);
        NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true);
        EXPECT_TRUE(NSEqualPoints(view->currentEventLocationWithAnchorPointAndRelativePoint(NSZeroPoint, NSZeroPoint),
                                  NSMakePoint(10, 3)));
    }
}

TEST_F(ToolsTest, SnappingRoundsToTheNearestGridPointOnBothSidesOfZero)
{
    documentView();
    view->setGridSpacing(0.25f);
    view->setSnapToGrid(true);
    // A spacing of 0.25 makes a grid step of 18 units, 72 to the whole. So 26 is 1.44 steps and
    // goes to 18, while 28 is 1.56 steps and goes to 36. Exactly half a step, 9 or -9, rounds away
    // from zero.
    const float rows[][2] = {{26, 18}, {28, 36}, {-26, -18}, {-28, -36}, {0, 0}, {9, 18}, {-9, -18}, {8.9f, 0}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(view->snapToGridPoint(NSMakePoint(row[0], 0)).x, row[1]) << row[0];
    // A grid spacing that is not positive leaves points where they are.
    view->setGridSpacing(0);
    EXPECT_FLOAT_EQ(view->snapToGridPoint(NSMakePoint(26, 0)).x, 26);
    view->setGridSpacing(-0.25f);
    EXPECT_FLOAT_EQ(view->snapToGridPoint(NSMakePoint(26, 0)).x, 26);
}

TEST_F(ToolsTest, ArrowKeysNudgeByAPointOrAGridStepEachAsOneTitledStep)
{
    documentView();
    Ref<QLRect> rect = rectAt(*view->mainShape(), NSMakeRect(100, 100, 40, 40));
    view->selectShape(rect.get());
    struct Row {
        char16_t key;
        const char* title;
        NSSize moved;
    };
    const Row rows[] = {
        {NSRightArrowFunctionKey, "Undo Move Right One Point", {1, 0}},
        {NSLeftArrowFunctionKey, "Undo Move Left One Point", {-1, 0}},
        {NSUpArrowFunctionKey, "Undo Move Up One Point", {0, 1}},
        {NSDownArrowFunctionKey, "Undo Move Down One Point", {0, -1}},
    };
    for (const Row& row : rows) {
        // Measured anew for each row, because the moves add up on the same rectangle.
        NSPoint before = NSMakePoint(rect->translationX(), rect->translationY());
        key(row.key);
        EXPECT_FLOAT_EQ(rect->translationX() - before.x, row.moved.width) << row.title;
        EXPECT_FLOAT_EQ(rect->translationY() - before.y, row.moved.height) << row.title;
        EXPECT_EQ(undoTitle(), row.title);
    }
    // A spacing of 0.125 is 0.125 * 72 = 9 units, so with snapping on one key press moves the
    // shape by 9 in place of 1.
    view->setGridSpacing(0.125f);
    view->setSnapToGrid(true);
    float x = rect->translationX();
    key(NSRightArrowFunctionKey);
    EXPECT_FLOAT_EQ(rect->translationX() - x, 9);
}

TEST_F(ToolsTest, EscapePopsTheSelectionWithTheSelectToolOnly)
{
    documentView();
    Ref<QLShape> group = QLShape::shape();
    group->setBoundsInParentCoords(NSMakeRect(50, 50, 200, 200));
    view->mainShape()->addChild(group);
    Ref<QLRect> inner = rectAt(*group, NSMakeRect(-20, -20, 40, 40));
    pickTool("QLRect");
    view->selectShape(inner.get());
    // With the rectangle tool current, Escape must leave the selection alone.
    key(0x1B);
    EXPECT_TRUE(view->isShapeSelected(*inner));
    manager->setCurrentToolToSelectTool();
    view->selectShape(inner.get());
    // Each Escape climbs half a level: the first drops the selected child and leaves its group
    // entered, the second leaves the group and selects it as a whole.
    key(0x1B);
    EXPECT_EQ(view->superSelectedShape(), group.get());
    EXPECT_EQ(view->selectedShapes()->count(), 0u);
    key(0x1B);
    EXPECT_TRUE(view->isShapeSelected(*group));
}

TEST_F(ToolsTest, AClickSelectsTheTopmostShapeEvenOverAChildOfTheEnteredGroup)
{
    documentView();
    Ref<QLShape> group = QLShape::shape();
    group->setBoundsInParentCoords(NSMakeRect(100, 100, 200, 200));
    view->mainShape()->addChild(group);
    // The group's origin is at its centre, (200, 200) on the page, so this rectangle covers 150 to
    // 250 in both directions there.
    Ref<QLRect> inner = rectAt(*group, NSMakeRect(-50, -50, 100, 100));
    // Added after the group, so it lies in front of it. It covers 180 to 220, which takes in (200,
    // 200) but leaves (160, 160) to the inner rectangle.
    Ref<QLRect> cover = rectAt(*view->mainShape(), NSMakeRect(180, 180, 40, 40));
    cover->setDrawsFill(true);
    view->superSelectShape(group.get());
    EXPECT_EQ(view->shapeAtPoint(NSMakePoint(200, 200)), cover.get());
    EXPECT_EQ(view->shapeAtPoint(NSMakePoint(160, 160)), inner.get());
    EXPECT_EQ(view->shapeAtPoint(NSMakePoint(500, 700)), view->mainShape());
    // A creating tool puts the new shape into the container under the pointer.
    EXPECT_EQ(view->firstSuperSelectedShapeThatAcceptsChildrenAtPoint(NSMakePoint(120, 280)), group.get());
    EXPECT_EQ(view->firstSuperSelectedShapeThatAcceptsChildrenAtPoint(NSMakePoint(500, 700)), view->mainShape());
}

TEST_F(ToolsTest, ShowingAPageClampsItsIndexAndTheFieldCountsFromOne)
{
    documentView();
    Ref<NSTextField> field = NSTextField::fieldWithString(NSMakeRect(0, 0, 40, 20), *NSString::stringWithUTF8String(""));
    view->setPageTextField(field);
    view->addPage(nullptr);
    view->addPage(nullptr);
    ASSERT_EQ(view->pages()->count(), 3u);
    // With three pages the valid indexes are 0 to 2, so -3 ends at 0 and 99 at 2. The field then
    // shows 3, one more than the index.
    view->selectPageAtIndex(-3);
    EXPECT_EQ(view->pageIndex(), 0);
    view->selectPageAtIndex(99);
    EXPECT_EQ(view->pageIndex(), 2);
    EXPECT_EQ(field->intValue(), 3);
    EXPECT_EQ(view->superSelectedShape(), view->pages()->objectAtIndex(2).get());
}

TEST_F(ToolsTest, TheFirstPageOfADocumentWithoutPagesGoesToIndexZero)
{
    documentView();
    Ref<QLDocumentInfo> empty = make<QLDocumentInfo>();
    // There is no current page to insert after, so the new page's index cannot simply be counted
    // on from an existing one.
    view->setDocumentInfo(empty);
    view->addPage(nullptr);
    ASSERT_EQ(empty->pages()->count(), 1u);
    EXPECT_EQ(view->pageIndex(), 0);
    EXPECT_EQ(view->mainShape(), empty->pages()->objectAtIndex(0).get());
}

TEST_F(ToolsTest, RemovingAPageUndoesWithTheSamePageObjectAndRedoes)
{
    documentView();
    view->addPage(nullptr);
    view->addPage(nullptr);
    Ref<NSObject> second = view->pages()->objectAtIndex(1);
    view->selectPageAtIndex(1);
    view->removePage(nullptr);
    EXPECT_EQ(undoTitle(), "Undo Remove Page");
    ASSERT_EQ(view->pages()->count(), 2u);
    EXPECT_EQ(view->pages()->indexOfObjectIdenticalTo(second.get()), NSNotFound);
    // The test gives up its own reference, so from here the removed page exists only if something
    // else, such as the undo record, holds it.
    second = nullptr;

    view->undo(nullptr);
    ASSERT_EQ(view->pages()->count(), 3u);
    EXPECT_EQ(view->pageIndex(), 1);
    // Kept across the redo and the second undo, so that the last check can compare object identity
    // and not just the page count.
    Ref<NSObject> back = view->pages()->objectAtIndex(1);
    EXPECT_EQ(view->mainShape(), back.get());
    view->redo(nullptr);
    EXPECT_EQ(view->pages()->count(), 2u);
    EXPECT_EQ(view->pages()->indexOfObjectIdenticalTo(back.get()), NSNotFound);
    view->undo(nullptr);
    EXPECT_EQ(view->pages()->objectAtIndex(1), back);
}

TEST_F(ToolsTest, TheLastPageCannotBeRemovedAndPagingBeepsAtTheEnds)
{
    documentView();
    // A document must keep one page, so removing the only one changes nothing, and paging either
    // way stays at index 0.
    view->removePage(nullptr);
    view->pageForward(nullptr);
    view->pageBackward(nullptr);
    EXPECT_EQ(view->pages()->count(), 1u);
    EXPECT_EQ(view->pageIndex(), 0);
    view->addPage(nullptr);
    view->pageBackward(nullptr);
    EXPECT_EQ(view->pageIndex(), 0);
    view->pageForward(nullptr);
    EXPECT_EQ(view->pageIndex(), 1);
    // The input panel takes the page number typed and Return.
    for (const char* keys : {"1", "\r"}) {
        // Both keys are queued before the command runs, because the panel takes its input from the
        // event queue while goToPage() has not yet returned.
        Ref<NSString> typed = NSString::stringWithUTF8String(keys);
        NSApp->postEvent(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, 0, 0, *typed, *typed, false, 0), false);
    }
    view->goToPage(nullptr);
    EXPECT_EQ(view->pageIndex(), 0);
}
