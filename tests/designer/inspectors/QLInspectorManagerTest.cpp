#include "designer/inspectors/QLInspectorManager.h"

#include "tests/designer/inspectors/InspectorFixture.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/inspectors/FormatterInspector.h"
#include "designer/inspectors/LocationSizeInspector.h"
#include "designer/inspectors/ShapeInspector.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSRunLoop.h"

namespace {

class QLInspectorManagerTest : public InspectorTest {
protected:
    // Whether a refresh waits on the run loop: delayed by about a second.
    bool refreshIsDeferred()
    {
        NSRunLoop& loop = *NSRunLoop::currentRunLoop();
        loop.runPendingInMode(NSDefaultRunLoopMode);
        double wait = loop.limitDateForMode(NSDefaultRunLoopMode) - NSRunLoopNow();
        return wait > 0.5 && wait <= 1.0;
    }
};

} // namespace

TEST_F(QLInspectorManagerTest, AKeyDownDefersTheRefreshAndTheNextEventRefreshesAtOnce)
{
    select(rect.get());
    // The right arrow nudges the rectangle: a recorded change made by a key.
    keyInDocument("\xef\x9c\x83");
    EXPECT_FLOAT_EQ(126, rect->translationX());
    EXPECT_EQ("Undo", undoItem().title()->UTF8String());
    EXPECT_TRUE(refreshIsDeferred());
    nextEvent();
    EXPECT_EQ("Undo Move Right One Point", undoItem().title()->UTF8String());
    EXPECT_FALSE(refreshIsDeferred());
    // The deferred refresh itself (sent without a notification) is not deferred again.
    keyInDocument("\xef\x9c\x83");
    manager->appDidUpdate(nullptr);
    EXPECT_FALSE(refreshIsDeferred());
}

TEST_F(QLInspectorManagerTest, AClickThatSelectsAShapeShowsItsInspectorOnScreenBeforeTheNextEvent)
{
    select(nullptr);
    QLInspectorView* pages = ql::sharedInstance<ShapeInspector>()->inspectorView();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->noInspectorAvailableView(), pages->contentView());
    NSWindow& panel = *manager->inspectorPanel();
    ASSERT_TRUE(panel.isVisible());
    // The click arrives as a press and a release; nothing follows it.
    for (NSEventType type : {NSLeftMouseDown, NSLeftMouseUp})
        NSApp->postEvent(NSEvent::mouseEvent(type, NSMakePoint(125, 120), 0, NSEvent::currentTimestamp(), window->windowNumber(), 0, 1, 1),
                         false);
    run(nullptr);
    ASSERT_TRUE(view->isShapeSelected(*rect));
    EXPECT_NE(pages->noInspectorAvailableView(), pages->contentView());
    // Drawn already: a panel refreshed but not drawn shows the old inspector until a key.
    EXPECT_FALSE(panel.viewsNeedDisplay());
}

TEST_F(QLInspectorManagerTest, TypingInAFieldOfThePanelNeverRefreshesIt)
{
    select(rect.get());
    manager->showLocationSizeAttributesInspector();
    NSTextField& field = ql::sharedInstance<LocationSizeInspector>()->textField(LocationSizeInspector::Width);
    NSWindow& panel = *manager->inspectorPanel();
    panel.makeKeyAndOrderFront();
    ASSERT_TRUE(panel.makeFirstResponder(&field));
    Ref<NSString> digit = NSString::stringWithUTF8String("7");
    run(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, NSEvent::currentTimestamp(), panel.windowNumber(), *digit, *digit, false, 0));
    run(NSEvent::keyEvent(NSKeyUp, NSZeroPoint, 0, NSEvent::currentTimestamp(), panel.windowNumber(), *digit, *digit, false, 0));
    // A refresh would have shown the rectangle's width again.
    EXPECT_EQ("7", field.stringValue()->UTF8String());
}

TEST_F(QLInspectorManagerTest, ThePanelFollowsTheMainDocumentAndStaysClosedOnceClosed)
{
    NSWindow& panel = *manager->inspectorPanel();
    nextEvent();
    EXPECT_TRUE(panel.isVisible());
    panel.performClose();
    nextEvent();
    EXPECT_FALSE(panel.isVisible());
    manager->showFormattersInspector();
    EXPECT_TRUE(panel.isVisible());
    // The formatter inspector's page shows in its slot.
    EXPECT_EQ(manager->inspectorView()->contentView().get(),
              FormatterInspector::sharedInstance()->inspectorForInspectorView(manager->inspectorView()).get());
    window->close();
    nextEvent();
    EXPECT_FALSE(panel.isVisible());
}
