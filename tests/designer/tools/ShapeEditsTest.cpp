// The editing view's shape edits: grouping with the same group object on redo and the stretch
// flags given back, deleting with its titles and its undo, stacking order undone to the former
// indexes, alignment on the bounds in the parent, equal spacing.
#include "tests/designer/tools/ToolsFixture.h"

#include "engine/model/QLRect.h"

#include "platform/foundation/NSArray.h"

namespace {

// Adds the rect directly to the parent, not through a command of the view. The returned reference
// lets a test go on using the shape after it has been taken off the page.
Ref<QLRect> rectAt(QLShape& parent, NSRect bounds)
{
    Ref<QLRect> rect = make<QLRect>();
    rect->setBoundsInParentCoords(bounds);
    parent.addChild(rect);
    return rect;
}

// Searches by identity, so another rect with equal values can't be taken for this one. A shape
// that is not a child gives NSNotFound.
NSUInteger indexIn(const QLShape& parent, const QLShape& child)
{
    return parent.children()->indexOfObjectIdenticalTo(&child);
}

} // namespace

TEST_F(ToolsTest, GroupingUndoesToTheSamePlacesAndRedoesWithTheSameGroupObject)
{
    documentView();
    QLShape& page = *view->mainShape();
    Ref<QLRect> a = rectAt(page, NSMakeRect(100, 100, 50, 50));
    Ref<QLRect> b = rectAt(page, NSMakeRect(200, 150, 50, 50));
    Ref<QLRect> c = rectAt(page, NSMakeRect(300, 100, 50, 80));
    // Only a gets a flag of its own, so an undo that gave all three shapes the same flags would
    // show.
    a->setLeftMarginStretches(true);
    // Drops whatever the setup may have registered, so the undo below can only concern the group.
    view->undoManager()->emptyUndoManager();
    view->selectShapes(NSArray::arrayWithObjects({a, b, c}).get());
    view->groupShapes(nullptr);
    EXPECT_EQ(undoTitle(), "Undo Group");
    ASSERT_EQ(page.childCount(), 1u);
    // Holding the group keeps it alive while it is off the page. Its address can't be reused, so
    // the comparison after the redo proves that it is the same object.
    Ref<QLShape> group(&page.childAtIndex(0));
    EXPECT_TRUE(view->isShapeSelected(*group));
    // The union of the three rects: x from 100 to c's right edge at 350, y from 100 to b's top
    // edge at 200.
    EXPECT_TRUE(NSEqualRects(group->boundsInParentCoords(), NSMakeRect(100, 100, 250, 100)));
    // The parent of b is now the group, so its place is measured by converting to the page. The
    // tolerance covers float rounding on the way.
    NSRect onPage = b->convertRectToShape(b->bounds(), &page);
    EXPECT_NEAR(NSMinX(onPage), 200, 1e-3);
    EXPECT_NEAR(NSMinY(onPage), 150, 1e-3);
    // Grouping itself turns this flag on, which is why undo has to put the old flags back and not
    // just the parent.
    EXPECT_TRUE(b->widthStretches());

    view->undo(nullptr);
    ASSERT_EQ(page.childCount(), 3u);
    EXPECT_EQ(b->parent(), &page);
    EXPECT_TRUE(NSEqualRects(b->boundsInParentCoords(), NSMakeRect(200, 150, 50, 50)));
    // Each shape has its own stretch flags back.
    EXPECT_TRUE(a->leftMarginStretches());
    EXPECT_FALSE(b->leftMarginStretches());
    EXPECT_FALSE(b->widthStretches());

    view->redo(nullptr);
    ASSERT_EQ(page.childCount(), 1u);
    EXPECT_EQ(&page.childAtIndex(0), group.get());
    EXPECT_EQ(group->childCount(), 3u);
    // The redo set the group's flags on the children once more, so the second undo has to restore
    // them just as the first did.
    view->undo(nullptr);
    EXPECT_FALSE(b->widthStretches());
    EXPECT_TRUE(a->leftMarginStretches());
}

TEST_F(ToolsTest, DeletingIsTitledByCountAndUndoPutsTheShapesBackWhereTheyWere)
{
    documentView();
    QLShape& page = *view->mainShape();
    Ref<QLRect> a = rectAt(page, NSMakeRect(100, 100, 50, 50));
    Ref<QLRect> b = rectAt(page, NSMakeRect(200, 100, 50, 50));
    view->selectShape(a.get());
    key(0x7F);
    EXPECT_EQ(undoTitle(), "Undo Delete Shape");
    EXPECT_EQ(page.childCount(), 1u);
    undo();
    EXPECT_EQ(a->parent(), &page);
    EXPECT_TRUE(NSEqualRects(a->boundsInParentCoords(), NSMakeRect(100, 100, 50, 50)));

    // Two shapes give the plural title but still one step: a single undo brings both back.
    view->selectShapes(NSArray::arrayWithObjects({a, b}).get());
    key(0x08);
    EXPECT_EQ(undoTitle(), "Undo Delete Shapes");
    EXPECT_EQ(page.childCount(), 0u);
    undo();
    EXPECT_EQ(page.childCount(), 2u);
    redo();
    EXPECT_EQ(page.childCount(), 0u);
    // Puts the shapes back on the page, so that the last key has something to delete.
    undo();
    // The Delete key of this platform's keyboards deletes too.
    view->selectShape(b.get());
    key(NSDeleteFunctionKey);
    // The test's own reference keeps b valid after the page has let go of it, so its parent can
    // still be asked for.
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(ToolsTest, UndoingBringToFrontAndSendToBackRestoresTheFormerIndexes)
{
    documentView();
    QLShape& page = *view->mainShape();
    // Position in this vector equals the index on the page, which lets the loops below check the
    // order after each undo.
    std::vector<Ref<QLRect>> shapes;
    for (int index = 0; index < 5; ++index)
        shapes.push_back(rectAt(page, NSMakeRect(20.0f * index, 0, 10, 10)));
    view->selectShapes(NSArray::arrayWithObjects({shapes[1], shapes[3]}).get());
    view->bringToFront(nullptr);
    EXPECT_EQ(undoTitle(), "Undo Bring to Front");
    // The moved shapes keep their order among themselves: the page now reads 0, 2, 4, 1, 3, with
    // the front at the end.
    EXPECT_EQ(indexIn(page, *shapes[1]), 3u);
    EXPECT_EQ(indexIn(page, *shapes[3]), 4u);
    view->undo(nullptr);
    // All five are checked, because the shapes that were not selected shifted too: shape 2 had
    // gone to index 1.
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(indexIn(page, *shapes[static_cast<std::size_t>(index)]), static_cast<NSUInteger>(index));
    view->redo(nullptr);
    EXPECT_EQ(indexIn(page, *shapes[3]), 4u);
    view->undo(nullptr);

    view->selectShapes(NSArray::arrayWithObjects({shapes[2], shapes[4]}).get());
    view->sendToBack(nullptr);
    // The same rule at the other end: 2, 4, 0, 1, 3.
    EXPECT_EQ(indexIn(page, *shapes[2]), 0u);
    EXPECT_EQ(indexIn(page, *shapes[4]), 1u);
    view->undo(nullptr);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(indexIn(page, *shapes[static_cast<std::size_t>(index)]), static_cast<NSUInteger>(index));
}

TEST_F(ToolsTest, AlignmentUsesTheBoundsInTheParentOfRotatedAndScaledShapes)
{
    documentView();
    QLShape& page = *view->mainShape();
    Ref<QLRect> reference = rectAt(page, NSMakeRect(100, 100, 40, 40));
    Ref<QLRect> turned = rectAt(page, NSMakeRect(300, 300, 60, 20));
    // Turned about its centre (330, 310), the 60 by 20 rect covers 20 by 60 in the parent: its
    // left edge is at 320, not 300. Aligning on the unrotated frame would miss by that difference.
    turned->setRoll(90);
    Ref<QLRect> scaled = rectAt(page, NSMakeRect(200, 400, 30, 30));
    // Only the scale grows, so the width stays 30 while the rect covers 60 in the parent, from x
    // 185 to 245.
    scaled->setScaleX(2);
    view->selectShapes(NSArray::arrayWithObjects({reference, turned, scaled}).get());
    // Pairs a command with the edge or middle line it has to bring together, so one loop can check
    // all six.
    struct Row {
        void (DrawView::*command)(NSObject*);
        const char* title;
        float (QLShape::*edge)() const;
    };
    const Row rows[] = {
        {&DrawView::makeColumnLeft, "Undo Make Column Left", &QLShape::minXInParentCoords},
        {&DrawView::makeColumnRight, "Undo Make Column Right", &QLShape::maxXInParentCoords},
        {&DrawView::makeColumnCenter, "Undo Make Column Center", &QLShape::midXInParentCoords},
        {&DrawView::makeRowTop, "Undo Make Row Top", &QLShape::maxYInParentCoords},
        {&DrawView::makeRowBottom, "Undo Make Row Bottom", &QLShape::minYInParentCoords},
        {&DrawView::makeRowCenter, "Undo Make Row Center", &QLShape::midYInParentCoords},
    };
    // Nothing is undone between the rows, so each command starts from where the one before left
    // the shapes.
    for (const Row& row : rows) {
        (view.get()->*row.command)(nullptr);
        EXPECT_EQ(undoTitle(), row.title);
        // The reference is first in the selection, and the other two have to meet its edge.
        float target = ((*reference).*row.edge)();
        EXPECT_NEAR(((*turned).*row.edge)(), target, 1e-3) << row.title;
        EXPECT_NEAR(((*scaled).*row.edge)(), target, 1e-3) << row.title;
    }
}

TEST_F(ToolsTest, EquallySpacingARowKeepsTheFirstAndMovesTheOthersToTheMeanGap)
{
    documentView();
    QLShape& page = *view->mainShape();
    Ref<QLRect> first = rectAt(page, NSMakeRect(0, 0, 10, 10));
    Ref<QLRect> last = rectAt(page, NSMakeRect(100, 0, 10, 10));
    Ref<QLRect> middle = rectAt(page, NSMakeRect(30, 0, 10, 10));
    // Selected out of order on purpose of the check: the spacing has to follow the positions from
    // left to right, not the selection or the stacking.
    view->selectShapes(NSArray::arrayWithObjects({last, first, middle}).get());
    view->equallySpaceRow(nullptr);
    EXPECT_EQ(undoTitle(), "Undo Equally Space Row");
    EXPECT_FLOAT_EQ(first->minXInParentCoords(), 0);
    // The gaps are 20 and 60, with a mean of 40. The middle rect therefore starts at 10 + 40 = 50,
    // and the last one at 60 + 40 = 100, where it already was.
    EXPECT_FLOAT_EQ(middle->minXInParentCoords(), 50);
    EXPECT_FLOAT_EQ(last->minXInParentCoords(), 100);
}

TEST_F(ToolsTest, MakeSameSizeTakesTheFirstSelectedShapesSize)
{
    documentView();
    QLShape& page = *view->mainShape();
    Ref<QLRect> reference = rectAt(page, NSMakeRect(0, 0, 30, 20));
    Ref<QLRect> other = rectAt(page, NSMakeRect(100, 0, 10, 10));
    view->selectShapes(NSArray::arrayWithObjects({reference, other}).get());
    view->makeSameWidth(nullptr);
    EXPECT_FLOAT_EQ(other->width(), 30);
    // The width command leaves the height alone, so the 20 seen further down can only come from
    // makeSameSize.
    EXPECT_FLOAT_EQ(other->height(), 10);
    view->makeSameSize(nullptr);
    EXPECT_FLOAT_EQ(other->height(), 20);
    EXPECT_EQ(undoTitle(), "Undo Make Same Size");
}
