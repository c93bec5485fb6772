#include "designer/inspectors/QLInspectorManager.h"

#include "tests/designer/inspectors/InspectorFixture.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/inspectors/LocationSizeInspector.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSRunLoop.h"

namespace {

class QLInspectorManagerTest : public InspectorTest {
protected:
    // A recorded change the panel has not shown yet.
    void moveRect()
    {
        QLUndoGroup group("Move");
        rect->setTranslationX(rect->translationX() + 10);
    }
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
    moveRect();
    keyInDocument("q");
    EXPECT_EQ("Undo", undoItem().title()->UTF8String());
    EXPECT_TRUE(refreshIsDeferred());
    nextEvent();
    EXPECT_EQ("Undo Move", undoItem().title()->UTF8String());
    EXPECT_FALSE(refreshIsDeferred());
    // The deferred refresh itself (sent without a notification) is not deferred again.
    moveRect();
    keyInDocument("q");
    manager->appDidUpdate(nullptr);
    EXPECT_FALSE(refreshIsDeferred());
}

TEST_F(QLInspectorManagerTest, TypingInAFieldOfThePanelNeverRefreshesIt)
{
    select(rect.get());
    manager->showLocationSizeAttributesInspector();
    NSTextField& field = NSObject::sharedInstance<LocationSizeInspector>()->textField(LocationSizeInspector::Width);
    NSWindow& panel = *manager->inspectorPanel();
    panel.makeKeyAndOrderFront();
    ASSERT_TRUE(panel.makeFirstResponder(&field));
    moveRect();
    Ref<NSString> digit = NSString::stringWithUTF8String("7");
    run(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, NSEvent::currentTimestamp(), panel.windowNumber(), *digit, *digit, false, 0));
    run(NSEvent::keyEvent(NSKeyUp, NSZeroPoint, 0, NSEvent::currentTimestamp(), panel.windowNumber(), *digit, *digit, false, 0));
    EXPECT_EQ("Undo", undoItem().title()->UTF8String());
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
    // No formatter inspector exists yet: its slot says so.
    auto shown = ref_cast<NSButton>(manager->inspectorView()->contentView());
    ASSERT_TRUE(shown);
    EXPECT_EQ("No Inspector Available", shown->title()->UTF8String());
    window->close();
    nextEvent();
    EXPECT_FALSE(panel.isVisible());
}
