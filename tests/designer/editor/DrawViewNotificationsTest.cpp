// The editing view hears the shown page's tree: a change marks the view for redisplay, a group
// that sizes to fit its children refits when a child moves, and the refit records nothing.
#include "tests/designer/editor/EditorFixture.h"

#include "engine/model/QLRect.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"

namespace {

Ref<QLShape> page()
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setBounds(NSMakeRect(0, 0, 612, 792));
    return shape;
}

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
    NSRunLoop::currentRunLoop()->runPendingInMode(NSDefaultRunLoopMode);
    view->window()->display();
    ASSERT_FALSE(view->needsDisplay());

    onOther->setWidth(80);
    EXPECT_FALSE(view->needsDisplay());
    onShown->setWidth(80);
    EXPECT_TRUE(view->needsDisplay());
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
    Ref<QLRect> first = rectAt(NSMakeRect(-50, -50, 20, 20));
    Ref<QLRect> second = rectAt(NSMakeRect(30, 30, 20, 20));
    group->addChild(first);
    group->addChild(second);
    Ref<DrawView> view = viewShowing(document);
    ql::undoManager = view->undoManager().get();

    view->undoManager()->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Move"));
    second->translateBySize(NSMakeSize(40, 0));
    view->undoManager()->endUndoRecordGrouping();
    NSRect fitted = group->convertRectToShape(group->boundsOfChildren(), shown.get());
    EXPECT_TRUE(NSEqualRects(group->boundsInParentCoords(), fitted));
    EXPECT_FLOAT_EQ(group->width(), 140);
    // Only the child's own change is in the step.
    ASSERT_EQ(view->undoManager()->undos().size(), 1u);
    for (const Ref<NSInvocation>& invocation : view->undoManager()->undos().back())
        EXPECT_EQ(invocation->target().get(), static_cast<NSObject*>(second.get()));

    view->undo(nullptr);
    EXPECT_FLOAT_EQ(group->width(), 100);
}
