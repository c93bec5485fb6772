// The editing view hears the shown page's tree: a change marks the view for redisplay, a group
// that sizes to fit its children refits when a child moves, and the refit records nothing.
#include "tests/designer/editor/EditorFixture.h"

#include "engine/model/QLRect.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"

namespace {

// An upright Letter page in points: 612 / 72 is 8.5 inches and 792 / 72 is 11. The lower left
// corner lies at the origin, so the coordinates used in the tests count from there.
Ref<QLShape> page()
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setBounds(NSMakeRect(0, 0, 612, 792));
    return shape;
}

// The rectangle has no parent yet, so the bounds given are the place it takes once a test adds it
// to a page or a group.
Ref<QLRect> rectAt(NSRect bounds)
{
    Ref<QLRect> rect = make<QLRect>();
    rect->setBoundsInParentCoords(bounds);
    return rect;
}

} // namespace

TEST_F(EditorTest, AChangeOnTheShownPageMarksTheViewAndOnAnotherPageDoesNot)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> shown = page();
    Ref<QLShape> other = page();
    document->pages()->addObject(shown);
    document->pages()->addObject(other);
    Ref<QLRect> onShown = rectAt(NSMakeRect(100, 100, 50, 50));
    Ref<QLRect> onOther = rectAt(NSMakeRect(100, 100, 50, 50));
    shown->addChild(onShown);
    other->addChild(onOther);
    Ref<DrawView> view = viewShowing(document);
    view->window()->display();
    // Building the document leaves work waiting in the run loop, and that work can mark the view
    // again after the first display. Running it and displaying once more gives the unmarked view
    // the checks start from.
    NSRunLoop::currentRunLoop()->runPendingInMode(NSDefaultRunLoopMode);
    view->window()->display();
    ASSERT_FALSE(view->needsDisplay());

    // The page that is not shown changes first. Once the shown page had marked the view, the flag
    // could no longer tell which change set it.
    onOther->setWidth(80);
    EXPECT_FALSE(view->needsDisplay());
    onShown->setWidth(80);
    EXPECT_TRUE(view->needsDisplay());
    // Displaying clears the mark made at once by the change, so the mark checked at the end can
    // only come from the work left in the run loop.
    view->window()->display();
    // The area after the change is marked once per pass, in the tracking loops' mode too.
    EXPECT_TRUE(NSRunLoop::currentRunLoop()->runPendingInMode(NSEventTrackingRunLoopMode));
    EXPECT_TRUE(view->needsDisplay());
}

TEST_F(EditorTest, AGroupThatFitsItsChildrenRefitsWhenOneMovesAndTheRefitIsNotRecorded)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> shown = page();
    document->pages()->addObject(shown);
    Ref<QLShape> group = QLShape::shape();
    group->setBoundsInParentCoords(NSMakeRect(100, 100, 100, 100));
    group->setSizesToFitChildren(true);
    shown->addChild(group);
    // In the group's own coordinates the children span -50 to -30 and 30 to 50. Together that is
    // -50 to 50, the 100 points the group already measures, so the group fits before anything
    // moves.
    Ref<QLRect> first = rectAt(NSMakeRect(-50, -50, 20, 20));
    Ref<QLRect> second = rectAt(NSMakeRect(30, 30, 20, 20));
    group->addChild(first);
    group->addChild(second);
    Ref<DrawView> view = viewShowing(document);
    // Model changes are recorded by the manager this global points to. It is set after the page
    // has been built, so that the history holds the move and not the setting up.
    ql::undoManager = view->undoManager().get();

    view->undoManager()->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Move"));
    second->translateBySize(NSMakeSize(40, 0));
    view->undoManager()->endUndoRecordGrouping();
    // The children's box is in the group's coordinates and the group's bounds are in the page's,
    // so the box is converted before the two are compared.
    NSRect fitted = group->convertRectToShape(group->boundsOfChildren(), shown.get());
    EXPECT_TRUE(NSEqualRects(group->boundsInParentCoords(), fitted));
    // The second child now spans 70 to 90, so the children reach from -50 to 90, which is 140.
    EXPECT_FLOAT_EQ(group->width(), 140);
    // Only the child's own change is in the step.
    ASSERT_EQ(view->undoManager()->undos().size(), 1u);
    // Had the refit been recorded, the step would also hold an invocation whose target is the
    // group.
    for (const Ref<NSInvocation>& invocation : view->undoManager()->undos().back())
        EXPECT_EQ(invocation->target().get(), static_cast<NSObject*>(second.get()));

    // The step moves the child back by 40 and the group refits by itself: -50 to 50 is 100 again.
    // The group's old size need not be in the history for this.
    view->undo(nullptr);
    EXPECT_FLOAT_EQ(group->width(), 100);
}

// The area before a change is grown by 1 + ceil(max(lw/2, 3)), the one after it (once per pass,
// however often the shape changed) by 4 + the same.
TEST_F(EditorTest, AChangeInvalidatesTheOldAreaAtOnceAndTheNewOneOncePerPass)
{
    // The two cases take either side of the max. A line width of 10 gives ceil(5) = 5, so 6 before
    // and 9 after. A line width of 2 gives 1, which the floor of 3 replaces, so 4 before and 7
    // after.
    struct Case {
        float lineWidth;
        float before;
        float after;
    };
    for (Case c : {Case {10, 6, 9}, Case {2, 4, 7}}) {
        Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
        Ref<QLShape> shown = page();
        document->pages()->addObject(shown);
        Ref<QLRect> rect = rectAt(NSMakeRect(100, 100, 50, 50));
        rect->setLineWidth(c.lineWidth);
        shown->addChild(rect);
        Ref<DrawView> view = viewShowing(document);
        // Whatever building the page queued is run before the hook is set, or its areas would be
        // counted with those of the width changes.
        NSRunLoop::currentRunLoop()->runPendingInMode(NSDefaultRunLoopMode);
        std::vector<NSRect> invalidated;
        // The hook is shared by all views and holds a reference to a vector local to this pass. It
        // has to be taken off before the vector goes.
        DrawView::setInvalidationHook([&invalidated](NSRect rect) { invalidated.push_back(rect); });
        // Five changes in a row: 60, 70, 80, 90 and 100. They happen without the run loop turning
        // in between, so they belong to one pass.
        for (float width = 60; width <= 100; width += 10)
            rect->setWidth(width);
        // The first change marked the area at once, and the four after it added nothing.
        EXPECT_EQ(1u, invalidated.size());
        // The modal panel mode is run here, so the waiting work has to be registered for that mode
        // as well as for the default one.
        NSRunLoop::currentRunLoop()->runPendingInMode(NSModalPanelRunLoopMode);
        // The hook comes off before the ASSERT below, which leaves the test when it fails and
        // would otherwise leave the hook pointing at a dead vector.
        DrawView::setInvalidationHook(nullptr);
        ASSERT_EQ(2u, invalidated.size()) << c.lineWidth;
        // A negative inset grows the rectangle. For a line width of 10 the old 50 by 50 square at
        // 100, 100 becomes 62 by 62 at 94, 94.
        EXPECT_TRUE(NSEqualRects(NSInsetRect(NSMakeRect(100, 100, 50, 50), -c.before, -c.before), invalidated[0]))
            << c.lineWidth;
        // The area is taken from the shape as it stands after the last change, at width 100, and
        // not from any width in between.
        EXPECT_TRUE(NSEqualRects(NSInsetRect(rect->boundsInParentCoords(), -c.after, -c.after), invalidated[1]))
            << c.lineWidth;
    }
}

TEST_F(EditorTest, ClosingAnEditedUntitledWindowAsksAndCancelOrACancelledSaveKeepsIt)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> shown = page();
    document->pages()->addObject(shown);
    Ref<DrawView> view = viewShowing(document);
    ql::undoManager = view->undoManager().get();
    view->undoManager()->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Grid"));
    // Toggling makes a change whichever way the grid starts, and recording it in a step is what
    // marks the window as edited.
    view->setShowGrid(!view->showGrid());
    view->undoManager()->endUndoRecordGrouping();
    ASSERT_TRUE(view->window()->isDocumentEdited());

    // Answers are queued before the call that asks, since the alert takes its answer while
    // windowShouldClose is running.
    panels->answerAlert(NSAlertOtherReturn);
    EXPECT_FALSE(view->windowShouldClose(nullptr));
    ASSERT_EQ(1u, panels->alerts().size());
    EXPECT_EQ("Close", panels->alerts()[0].title);
    EXPECT_EQ("Save changes to untitled document?", panels->alerts()[0].message);
    EXPECT_EQ("Save", panels->alerts()[0].defaultButton);
    EXPECT_EQ("Don't Save", panels->alerts()[0].alternateButton);
    EXPECT_EQ("Cancel", panels->alerts()[0].otherButton);

    // "Save" and then cancelling the save panel: the window stays, edits and all.
    panels->answerAlert(NSAlertDefaultReturn);
    // This attempt uses two answers in turn: Save for the alert, then Cancel for the file panel
    // that opens because the document has no name yet.
    panels->answerFilePanel({NSCancelButton, {}});
    EXPECT_FALSE(view->windowShouldClose(nullptr));
    EXPECT_TRUE(view->window()->isDocumentEdited());
    EXPECT_TRUE(view->undoManager()->hasUndos());

    // The alternate button is Don't Save, the one answer here that lets the window close with its
    // edits unsaved.
    panels->answerAlert(NSAlertAlternateReturn);
    EXPECT_TRUE(view->windowShouldClose(nullptr));
    // An answer left over would mean that a question the test counted on was never asked.
    EXPECT_TRUE(panels->allAnswersUsed());
}

TEST_F(EditorTest, UndoReselectsWhatItTouchedAndShowsItsPage)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> first = page();
    Ref<QLShape> second = page();
    document->pages()->addObject(first);
    document->pages()->addObject(second);
    Ref<QLRect> a = rectAt(NSMakeRect(100, 100, 50, 50));
    Ref<QLRect> b = rectAt(NSMakeRect(300, 100, 50, 50));
    first->addChild(a);
    first->addChild(b);
    Ref<QLRect> c = rectAt(NSMakeRect(100, 400, 50, 50));
    second->addChild(c);
    Ref<DrawView> view = viewShowing(document);
    ql::undoManager = view->undoManager().get();

    view->selectShapes(first->children().get());
    view->groupShapes(nullptr);
    // Grouping puts one group in place of the two rectangles, so the page's child count falls from
    // 2 to 1.
    ASSERT_EQ(1u, first->children()->count());
    view->undo(nullptr);
    // The undo brings both rectangles back to the page and selects them, although the group was
    // what had been there a moment before.
    ASSERT_EQ(2u, view->selectedShapes()->count());
    EXPECT_TRUE(view->isShapeSelected(*a));
    EXPECT_TRUE(view->isShapeSelected(*b));

    view->selectPageAtIndex(1);
    view->undoManager()->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Move"));
    c->translateBySize(NSMakeSize(10, 0));
    view->undoManager()->endUndoRecordGrouping();
    // The move was recorded with the second page showing. Turning back to the first page means the
    // undo has to change the page itself.
    view->selectPageAtIndex(0);
    view->undo(nullptr);
    EXPECT_EQ(second.get(), view->mainShape());
    EXPECT_EQ(c.get(), view->selectedShape());

    // One step that touched both pages: the shapes of two pages share no ancestor.
    view->undoManager()->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Move"));
    a->translateBySize(NSMakeSize(10, 0));
    c->translateBySize(NSMakeSize(10, 0));
    view->undoManager()->endUndoRecordGrouping();
    EXPECT_NO_THROW(view->undo(nullptr));
    // The second page is still showing from the undo above, and the selection is expected to be
    // the touched shape on that page, not the one on the first.
    EXPECT_EQ(c.get(), view->selectedShape());
}

// The last main window may be freed while another view lives on: it is held weakly.
TEST_F(EditorTest, TheLastMainWindowIsForgottenWhenItIsFreed)
{
    // Declared outside the block so that the view outlives the window it was in.
    Ref<DrawView> survivor;
    {
        Ref<NSWindow> window = make<NSWindow>(NSMakeRect(0, 0, 200, 200), NSTitledWindowMask, NSBackingStoreBuffered, false);
        survivor = make<DrawView>(NSMakeRect(0, 0, 200, 200));
        window->contentView()->addSubview(survivor);
        window->orderFront();
        // The notification is delivered by hand, so the test does not depend on the window system
        // making the window main.
        survivor->windowDidBecomeMain(nullptr);
        EXPECT_EQ(window.get(), DrawView::lastMainWindow());
        // The view leaves the window first. The block then holds the window's reference alone, and
        // the window can be freed at the closing brace while the view stays.
        survivor->removeFromSuperview();
        window->close();
    }
    EXPECT_FALSE(DrawView::lastMainWindow());
    Ref<DrawView> view = viewShowing(make<QLDocumentInfo>());
    // With the old window gone, the next view to become main takes over the undo manager and the
    // place of last main window in the usual way.
    view->windowDidBecomeMain(nullptr);
    EXPECT_EQ(view->undoManager().get(), ql::undoManager);
    EXPECT_EQ(view->window(), DrawView::lastMainWindow());
}

TEST_F(EditorTest, BecomingMainTakesTheManagersOnceAndAMoveIsRemembered)
{
    Ref<DrawView> first = viewShowing(make<QLDocumentInfo>());
    Ref<DrawView> second = viewShowing(make<QLDocumentInfo>());
    first->windowDidBecomeMain(nullptr);
    EXPECT_EQ(first->undoManager().get(), ql::undoManager);
    // Main again with no other window in between: nothing changes.
    ql::undoManager = nullptr;
    // The global was cleared just before as a marker. If becoming main a second time took the
    // managers again, it would point to the first view's manager and not be null.
    first->windowDidBecomeMain(nullptr);
    EXPECT_EQ(nullptr, ql::undoManager);
    second->windowDidBecomeMain(nullptr);
    EXPECT_EQ(second->undoManager().get(), ql::undoManager);
    // Another window has been main in between, so this time the first view does take its manager
    // back.
    first->windowDidBecomeMain(nullptr);
    EXPECT_EQ(first->undoManager().get(), ql::undoManager);

    first->window()->setFrameOrigin(NSMakePoint(120, 80));
    first->windowDidMove(nullptr);
    // The frame is read back from the window, so the check holds even if the window ends up
    // somewhere other than the point asked for.
    NSRect frame = first->window()->frame();
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(formatText("%g", NSMinX(frame)), ref_cast<NSString>(defaults->objectForKey("DocumentUpperLeftX"))->UTF8String());
    // The y axis runs upwards, so the upper left corner is the smallest x with the largest y. Both
    // are stored as text in the %g form, 120 and not 120.000000.
    EXPECT_EQ(formatText("%g", NSMaxY(frame)), ref_cast<NSString>(defaults->objectForKey("DocumentUpperLeftY"))->UTF8String());
}
