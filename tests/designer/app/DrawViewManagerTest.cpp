#include "designer/app/DrawViewManager.h"

#include "tests/designer/DesignerFixture.h"

#include "designer/app/QLUndoManager.h"
#include "designer/editor/DrawView.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSRunLoop.h"

namespace {

class DrawViewManagerTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        manager = DrawViewManager::sharedManager();
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    }
    Ref<NSString> invoice() const { return NSString::stringWithUTF8String(std::string(QL_TEST_SOURCE_DIR) + "/../examples/Invoice.rpt"); }
    std::vector<DrawView*> views() const { return DrawView::allDrawViews(); }

    Ref<DrawViewManager> manager;
};

} // namespace

TEST_F(DrawViewManagerTest, MainInterfaceFileMakesTheSharedManagerTheDelegateAndShowsTheWelcomePanel)
{
    EXPECT_EQ(manager.get(), NSApp->delegate());
    ASSERT_TRUE(manager->welcomePanel());
    EXPECT_TRUE(manager->welcomePanel()->isVisible());
    ASSERT_TRUE(NSApp->mainMenu());
    EXPECT_TRUE(NSApp->mainMenu()->itemWithTitle(*NSString::stringWithUTF8String("Edit")));
}

TEST_F(DrawViewManagerTest, ArchivePathsOpenTheirPackage)
{
    struct Row {
        const char* path;
        const char* expected;
    };
    const Row rows[] = {
        {"/t/Invoice.rpt/Archive.rpt", "/t/Invoice.rpt"},
        {"/t/Invoice.rpt/Archive", "/t/Invoice.rpt"},
        {"/t/Invoice.rpt/", "/t/Invoice.rpt"},
        {"/t/./x/../Invoice.rpt", "/t/Invoice.rpt"},
        // Only a whole component is the archive.
        {"/t/MyArchive", "/t/MyArchive"},
        {"/t/NotArchive.rpt", "/t/NotArchive.rpt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(row.expected, DrawViewManager::packagePathForPath(*NSString::stringWithUTF8String(row.path))->UTF8String());
    }
}

TEST_F(DrawViewManagerTest, OpeningATemplateShowsItsPageInAWindowAndASecondOpenBringsItForward)
{
    EXPECT_TRUE(NSApp->openFile(*invoice()));
    EXPECT_FALSE(manager->welcomePanel());
    ASSERT_EQ(1u, views().size());
    DrawView* view = views().front();
    ASSERT_TRUE(view->window());
    EXPECT_TRUE(view->window()->isVisible());
    EXPECT_TRUE(view->window()->representedFilename()->hasSuffix("Invoice.rpt"));
    EXPECT_EQ(view, DrawView::mainDrawView());
    // The same template by its archive path: no second window.
    EXPECT_TRUE(NSApp->openFile(*invoice()->stringByAppendingPathComponent("Archive.rpt")));
    EXPECT_EQ(1u, views().size());
}

TEST_F(DrawViewManagerTest, AFileThatCannotBeReadIsReportedAndLeavesNoWindow)
{
    panels->answerAlert(NSAlertDefaultReturn);
    EXPECT_FALSE(NSApp->openFile(*NSString::stringWithUTF8String(folder() + "/Missing.rpt")));
    ASSERT_EQ(1u, panels->alerts().size());
    EXPECT_EQ("Can't Open File", panels->alerts().front().title);
    EXPECT_TRUE(views().empty());
}

TEST_F(DrawViewManagerTest, QuittingWithoutEditedWindowsAsksNothing)
{
    NSApp->openFile(*invoice());
    NSApp->terminate(nullptr);
    EXPECT_TRUE(NSApp->hasTerminated());
    EXPECT_TRUE(panels->alerts().empty());
}

TEST_F(DrawViewManagerTest, QuitReviewCancelQuitAnywayAndReviewStoppingAtARefusal)
{
    NSApp->openFile(*invoice());
    manager->newDocument(nullptr);
    std::vector<DrawView*> open = views();
    ASSERT_EQ(2u, open.size());
    for (DrawView* view : open)
        view->window()->setDocumentEdited(true);

    panels->answerAlert(NSAlertOtherReturn);
    EXPECT_FALSE(manager->applicationShouldTerminate(NSApp));
    EXPECT_EQ("Quit", panels->alerts().back().title);
    EXPECT_EQ("There are edited windows.", panels->alerts().back().message);
    EXPECT_EQ("Review Unsaved", panels->alerts().back().defaultButton);

    panels->answerAlert(NSAlertAlternateReturn);
    EXPECT_TRUE(manager->applicationShouldTerminate(NSApp));

    // Review: the last window is asked first; "Don't Save" closes it, "Cancel" stops.
    panels->answerAlert(NSAlertDefaultReturn);
    panels->answerAlert(NSAlertAlternateReturn);
    panels->answerAlert(NSAlertOtherReturn);
    EXPECT_FALSE(manager->applicationShouldTerminate(NSApp));
    EXPECT_EQ("Close", panels->alerts().back().title);
    EXPECT_EQ(1u, views().size());
    EXPECT_EQ(open.front(), views().front());
    EXPECT_TRUE(panels->allAnswersUsed());
}

TEST_F(DrawViewManagerTest, ClosingTheWelcomePanelQuitsOnTheNextPass)
{
    ASSERT_TRUE(manager->welcomePanel());
    manager->welcomePanel()->performClose(nullptr);
    EXPECT_FALSE(NSApp->hasTerminated());
    NSRunLoop::currentRunLoop()->runPendingInMode(NSDefaultRunLoopMode);
    EXPECT_TRUE(NSApp->hasTerminated());
}

TEST_F(DrawViewManagerTest, PageLayoutChangesUndoTogether)
{
    manager->newDocument(nullptr);
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    view->windowDidBecomeMain(nullptr);
    NSSize oldSize = view->frame().size;
    NSRect oldMargin = view->marginRect();
    panels->answerPageLayoutPanel([](PageLayoutRequest& request) {
        request.paperName = "A4";
        request.orientation = 1;
        request.leftMargin = 1;
        return NSOKButton;
    });
    manager->orderFrontPageLayoutPanel(nullptr);
    EXPECT_NEAR(842, view->frame().size.width, 1);
    EXPECT_EQ(1, view->orientation());
    EXPECT_NEAR(72, view->marginRect().origin.x, 0.01);
    auto* undo = dynamic_cast<QLUndoManager*>(ql::undoManager);
    ASSERT_TRUE(undo);
    EXPECT_EQ("Undo Page Layout Changes", undo->undoTitle()->UTF8String());
    undo->undo();
    EXPECT_EQ(oldSize.width, view->frame().size.width);
    EXPECT_EQ(oldSize.height, view->frame().size.height);
    EXPECT_EQ(0, view->orientation());
    EXPECT_TRUE(NSEqualRects(oldMargin, view->marginRect()));
    EXPECT_EQ("Redo Page Layout Changes", undo->redoTitle()->UTF8String());
}
