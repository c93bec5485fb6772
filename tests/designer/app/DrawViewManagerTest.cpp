/*
 * Drives the designer's shared DrawViewManager against the headless window server: opening,
 * creating, saving, reverting and closing templates, quitting, page layout, zoom and window
 * placement. Every test starts from a freshly loaded main interface file. A test queues the
 * answers for the panels it expects before the action that runs them, acts through NSApp, the
 * manager or a view, and then checks windows, alerts and files. Tests that save work on a copy of
 * the invoice in the fixture's temporary folder, so the example itself stays unchanged.
 */
#include "designer/app/DrawViewManager.h"

#include "tests/designer/DesignerFixture.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/NSScrollViewDeluxe.h"
#include "designer/widgets/NSView+Quillora.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSMenuItem.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSRunLoop.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

Ref<NSString> text(const std::string& utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// Binary mode keeps the bytes as stored, which the byte-for-byte comparisons of archives need. A
// file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The key a user presses with Control (the Command key here) in a window.
Ref<NSEvent> commandKey(const char* key, NSWindow* window)
{
    // The case of the letter decides Shift: "n" is sent with Command alone, "N" with Command and
    // Shift. The cast is needed because std::isupper is undefined for negative values.
    bool shifted = std::isupper(static_cast<unsigned char>(key[0])) != 0;
    return NSEvent::keyEvent(NSKeyDown, NSZeroPoint, NSCommandKeyMask | (shifted ? NSShiftKeyMask : 0), 0,
                             window ? window->windowNumber() : 0, *text(key), *text(key), false, 0);
}

// Page Layout answered with A4 landscape.
int chooseA4Landscape(PageLayoutRequest& request)
{
    // The size stays in portrait form, 595 by 842, and orientation 1 turns it, so a page laid out
    // with this answer is about 842 wide.
    request.paperName = "A4";
    request.paperSize = NSMakeSize(595, 842);
    request.orientation = 1;
    return NSOKButton;
}

// Puts the working directory back when the test ends.
class WorkingDirectory {
public:
    // The old directory is read in the initialiser list, before the body changes it; the other
    // order would record the new path.
    explicit WorkingDirectory(const std::string& path) : _previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(_previous); }

private:
    std::filesystem::path _previous;
};

// Extends the designer fixture with the main menu and the shared manager, and offers two ways to
// count documents: views() lists all of them, visibleViews() only those whose window is showing.
class DrawViewManagerTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        manager = DrawViewManager::sharedManager();
        // Loaded again for each test because TearDown resets the application, and after the base
        // SetUp because the classes have to be registered first.
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    }
    Ref<NSString> invoice() const { return NSString::stringWithUTF8String(std::string(QL_TEST_SOURCE_DIR) + "/../examples/Invoice.rpt"); }
    std::vector<DrawView*> views() const { return DrawView::allDrawViews(); }
    // A copy of the invoice of the test's own.
    std::string invoiceCopy() const
    {
        // A template is a directory, hence the recursive copy. The copy is made once per test: a
        // second call returns the same path with whatever the test has saved there since.
        std::string path = folder() + "/Invoice.rpt";
        if (!std::filesystem::exists(path))
            std::filesystem::copy(invoice()->UTF8String(), path, std::filesystem::copy_options::recursive);
        return path;
    }
    Ref<NSMenuItem> menuItem(const char* menu, const char* title) const
    {
        // Both menus are dereferenced on the way, so the menu title must exist and have a submenu.
        return NSApp->mainMenu()->itemWithTitle(*text(menu))->submenu()->itemWithTitle(*text(title));
    }
    std::vector<DrawView*> visibleViews() const
    {
        std::vector<DrawView*> visible;
        for (DrawView* view : views()) {
            // Every listed view must have a window at this point, since it is dereferenced
            // unchecked.
            if (view->window()->isVisible())
                visible.push_back(view);
        }
        return visible;
    }

    Ref<DrawViewManager> manager;
};

} // namespace

// SetUp has already loaded the interface file, so the body only inspects what loading left behind.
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
    // Besides dropping the archive component, the function has to normalise the path: in
    // "/t/./x/../Invoice.rpt" the "." disappears and "x/.." cancels out, leaving "/t/Invoice.rpt".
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
    // The welcome panel gives way as soon as a document window opens.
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
    // Queued first because the alert runs inside openFile, which returns only after it has been
    // answered.
    panels->answerAlert(NSAlertDefaultReturn);
    EXPECT_FALSE(NSApp->openFile(*NSString::stringWithUTF8String(folder() + "/Missing.rpt")));
    ASSERT_EQ(1u, panels->alerts().size());
    EXPECT_EQ("Can't Open File", panels->alerts().front().title);
    EXPECT_TRUE(views().empty());
}

TEST_F(DrawViewManagerTest, QuittingWithoutEditedWindowsAsksNothing)
{
    NSApp->openFile(*invoice());
    // Under test, terminate returns and leaves a flag behind, so the checks after it still run.
    NSApp->terminate(nullptr);
    EXPECT_TRUE(NSApp->hasTerminated());
    EXPECT_TRUE(panels->alerts().empty());
}

// Takes two edited windows through the three answers of the quit alert in turn. The order matters:
// the first two answers leave both windows open and edited, so the review at the end still has two
// windows to ask about.
TEST_F(DrawViewManagerTest, QuitReviewCancelQuitAnywayAndReviewStoppingAtARefusal)
{
    NSApp->openFile(*invoice());
    manager->newDocument(nullptr);
    std::vector<DrawView*> open = views();
    ASSERT_EQ(2u, open.size());
    for (DrawView* view : open)
        view->window()->setDocumentEdited(true);

    panels->answerAlert(NSAlertOtherReturn);
    // The delegate method is called directly instead of through terminate, so that a yes in the
    // next round does not end the application before the review is tried.
    EXPECT_FALSE(manager->applicationShouldTerminate(NSApp));
    EXPECT_EQ("Quit", panels->alerts().back().title);
    EXPECT_EQ("There are edited windows.", panels->alerts().back().message);
    EXPECT_EQ("Review Unsaved", panels->alerts().back().defaultButton);

    panels->answerAlert(NSAlertAlternateReturn);
    EXPECT_TRUE(manager->applicationShouldTerminate(NSApp));

    // Review: the last window is asked first; "Don't Save" closes it, "Cancel" stops.
    panels->answerAlert(NSAlertDefaultReturn);
    // These two answers go to the close alerts of the single windows, while the one before them
    // chose the review. With two windows, one is closed and the refusal then saves the other, so
    // one view remains.
    panels->answerAlert(NSAlertAlternateReturn);
    panels->answerAlert(NSAlertOtherReturn);
    EXPECT_FALSE(manager->applicationShouldTerminate(NSApp));
    EXPECT_EQ("Close", panels->alerts().back().title);
    EXPECT_EQ(1u, views().size());
    EXPECT_EQ(open.front(), views().front());
    // An answer left over would mean that the review stopped too early or skipped a window.
    EXPECT_TRUE(panels->allAnswersUsed());
}

TEST_F(DrawViewManagerTest, ClosingTheWelcomePanelQuitsOnTheNextPass)
{
    ASSERT_TRUE(manager->welcomePanel());
    manager->welcomePanel()->performClose(nullptr);
    EXPECT_FALSE(NSApp->hasTerminated());
    // Closing only schedules the quit; this pass of the run loop carries it out, which is why the
    // flag is checked on both sides of it.
    NSRunLoop::currentRunLoop()->runPendingInMode(NSDefaultRunLoopMode);
    EXPECT_TRUE(NSApp->hasTerminated());
}

// One answer of the page layout panel changes size, orientation and margins at once, and a single
// undo has to take all of them back.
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
    // The margin of 1 entered in the panel arrives as 72 points, so the panel counts in inches.
    EXPECT_NEAR(72, view->marginRect().origin.x, 0.01);
    // The changes are recorded through the global undo manager, so the test reads it there; the
    // cast also fails when none is set.
    auto* undo = dynamic_cast<QLUndoManager*>(ql::undoManager);
    ASSERT_TRUE(undo);
    EXPECT_EQ("Undo Page Layout Changes", undo->undoTitle()->UTF8String());
    undo->undo();
    // Compared exactly, unlike the sizes above, because undo has to put back the stored values and
    // not compute them again.
    EXPECT_EQ(oldSize.width, view->frame().size.width);
    EXPECT_EQ(oldSize.height, view->frame().size.height);
    EXPECT_EQ(0, view->orientation());
    EXPECT_TRUE(NSEqualRects(oldMargin, view->marginRect()));
    EXPECT_EQ("Redo Page Layout Changes", undo->redoTitle()->UTF8String());
}

TEST_F(DrawViewManagerTest, NewInADocumentWindowOpensASecondWindowAndLeavesTheOpenTemplateAsItWas)
{
    // Both defaults are set before anything opens. They should shape the new document, about 842
    // wide, but must not reach the template that is opened from a file.
    NSUserDefaults::standardUserDefaults()->setObjectForKey(text("A4"), "NSPaperType");
    NSUserDefaults::standardUserDefaults()->setObjectForKey(text("Landscape"), "Orientation");
    std::string path = invoiceCopy();
    ASSERT_TRUE(NSApp->openFile(*text(path)));
    DrawView* first = DrawView::mainDrawView();
    ASSERT_TRUE(first);
    NSRect margin = first->marginRect();
    NSSize size = first->frame().size;

    // Sent as a key event through the application, so the menu's key equivalent is exercised along
    // with the action, with the template's window as the event's window.
    NSApp->sendEvent(*commandKey("n", first->window()));
    ASSERT_EQ(2u, visibleViews().size());
    DrawView* made = DrawView::mainDrawView();
    EXPECT_NE(first, made);
    EXPECT_NEAR(842, made->frame().size.width, 1);
    // An untitled document may have either no file name or an empty one; both count as untitled.
    EXPECT_TRUE(!made->filename() || made->filename()->length() == 0);

    // The template is brought back to the front so that the second command also starts from its
    // window, where a layout applied to the wrong document would show up.
    first->window()->makeKeyAndOrderFront();
    panels->answerPageLayoutPanel(chooseA4Landscape);
    EXPECT_TRUE(menuItem("Document", "New with Page Setup...")->performAction());
    EXPECT_EQ(3u, visibleViews().size());

    EXPECT_TRUE(NSEqualRects(margin, first->marginRect()));
    EXPECT_TRUE(NSEqualSizes(size, first->frame().size));
    EXPECT_FALSE(first->window()->isDocumentEdited());
    // Saving the untouched template has to reproduce the example's archive byte for byte, so a
    // setting that leaked in without changing margin or size is caught here too.
    first->save(nullptr);
    EXPECT_EQ(fileBytes(invoice()->UTF8String() + "/Archive.rpt"), fileBytes(path + "/Archive.rpt"));
}

TEST_F(DrawViewManagerTest, AnEditMarksTheWindowAndQuitAsksUntilUndoOrSaveComesBackToTheFile)
{
    ASSERT_TRUE(NSApp->openFile(*text(invoiceCopy())));
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    // Edits are recorded through this global, so it has to point at the view's own manager before
    // the layout changes; otherwise the view's undo below would have nothing to take back.
    ql::undoManager = view->undoManager().get();
    panels->answerPageLayoutPanel(chooseA4Landscape);
    manager->orderFrontPageLayoutPanel(nullptr);
    EXPECT_TRUE(view->window()->isDocumentEdited());

    // This button cancels the quit, so the application keeps running and the same window can be
    // followed further.
    panels->answerAlert(NSAlertOtherReturn);
    NSApp->sendEvent(*commandKey("q", view->window()));
    ASSERT_EQ(1u, panels->alerts().size());
    EXPECT_EQ("There are edited windows.", panels->alerts().back().message);
    EXPECT_FALSE(NSApp->hasTerminated());

    // The edited mark follows the distance from the saved state, not the number of actions: undo
    // clears it, redo sets it again, and saving makes the present state the new clean one.
    view->undo(nullptr);
    EXPECT_FALSE(view->window()->isDocumentEdited());
    view->redo(nullptr);
    EXPECT_TRUE(view->window()->isDocumentEdited());
    view->save(nullptr);
    EXPECT_FALSE(view->window()->isDocumentEdited());
    // No answer is queued for this second quit; the alert count, still 1 afterwards, shows that
    // nothing was asked.
    NSApp->sendEvent(*commandKey("q", view->window()));
    EXPECT_TRUE(NSApp->hasTerminated());
    EXPECT_EQ(1u, panels->alerts().size());
}

TEST_F(DrawViewManagerTest, ClosingTheLastDocumentWindowBringsTheWelcomePanelBackWhoseCloseBoxQuits)
{
    ASSERT_TRUE(NSApp->openFile(*invoice()));
    manager->newDocument(nullptr);
    EXPECT_FALSE(manager->welcomePanel());
    std::vector<DrawView*> open = visibleViews();
    ASSERT_EQ(2u, open.size());
    open[0]->window()->performClose(nullptr);
    // One document is still open, so the panel has to stay away until the second window closes.
    EXPECT_FALSE(manager->welcomePanel());
    open[1]->window()->performClose(nullptr);
    ASSERT_TRUE(manager->welcomePanel());
    EXPECT_TRUE(manager->welcomePanel()->isVisible());
    EXPECT_TRUE(manager->welcomePanel()->isKeyWindow());

    manager->welcomePanel()->performClose(nullptr);
    // As with the panel shown at launch, the quit waits for the next pass of the run loop.
    NSRunLoop::currentRunLoop()->runPendingInMode(NSDefaultRunLoopMode);
    EXPECT_TRUE(NSApp->hasTerminated());
}

TEST_F(DrawViewManagerTest, ATemplateThatCannotBeOpenedLeavesTheWelcomePanel)
{
    std::string broken = folder() + "/Broken.rpt";
    std::filesystem::create_directory(broken);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before openFile reads it.
    std::ofstream(broken + "/Archive.rpt") << "{ not a template";
    // Named on the command line, before any window exists.
    panels->answerAlert(NSAlertDefaultReturn);
    EXPECT_FALSE(NSApp->openFile(*text(broken)));
    ASSERT_TRUE(manager->welcomePanel());
    EXPECT_TRUE(manager->welcomePanel()->isVisible());
    // Chosen in the open panel the welcome panel runs.
    panels->answerFilePanel({NSOKButton, {folder() + "/Missing.rpt"}});
    // The file panel and the alert are answered separately: the first picks the missing file, this
    // one dismisses the error it causes.
    panels->answerAlert(NSAlertDefaultReturn);
    manager->open(nullptr);
    ASSERT_TRUE(manager->welcomePanel());
    EXPECT_TRUE(manager->welcomePanel()->isVisible());
    // Failed opens must not leave a half-made document window behind the welcome panel.
    EXPECT_TRUE(visibleViews().empty());
    EXPECT_TRUE(panels->allAnswersUsed());
}

TEST_F(DrawViewManagerTest, TheSameTemplateReachedByAnotherPathOpensNoSecondWindow)
{
    std::string path = invoiceCopy();
    std::filesystem::create_directory(folder() + "/Sub");
    std::filesystem::create_directory_symlink(path, folder() + "/Link.rpt");
    ASSERT_TRUE(NSApp->openFile(*text(path)));
    // The spellings cover a parent step, a symbolic link, a bare relative name, and a relative
    // path with a trailing slash. Comparing the strings alone would match none of them with the
    // open template.
    const std::string others[] = {folder() + "/Sub/../Invoice.rpt", folder() + "/Link.rpt", "Invoice.rpt", "./Sub/../Invoice.rpt/"};
    // The relative entries resolve only while this object lives. It is destroyed at the end of the
    // test body, before TearDown removes the folder, so the process is not left in a deleted
    // directory.
    WorkingDirectory here(folder());
    for (const std::string& other : others) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(NSApp->openFile(*text(other)));
        EXPECT_EQ(1u, views().size());
    }
}

TEST_F(DrawViewManagerTest, AWindowPlaceSavedOnALargerScreenKeepsTheTitleBarOnTheScreen)
{
    // A corner at 3000, 2500 stands for a place saved on a larger screen. The values are stored
    // before the view is made, because the window's place is settled by the time drawViewFromNib
    // returns.
    NSUserDefaults::standardUserDefaults()->setObjectForKey(text("3000"), "DocumentUpperLeftX");
    NSUserDefaults::standardUserDefaults()->setObjectForKey(text("2500"), "DocumentUpperLeftY");
    Ref<DrawView> view = manager->drawViewFromNib();
    ASSERT_TRUE(view && view->window());
    NSRect frame = view->window()->frame();
    NSRect screen = NSApp->windowServer().screenFrame();
    // All four edges are checked, so a window pushed back from the right or the top must not leave
    // the screen on the opposite side.
    EXPECT_LE(NSMaxX(frame), NSMaxX(screen));
    EXPECT_GE(NSMinX(frame), NSMinX(screen));
    // Room above the content for the title bar and the menu.
    EXPECT_LE(NSMaxY(frame), NSMaxY(screen) - 40);
    EXPECT_GE(NSMinY(frame), NSMinY(screen));
}

TEST_F(DrawViewManagerTest, ANewWindowCascadedFromALowWindowStaysOnTheScreen)
{
    ASSERT_TRUE(NSApp->openFile(*invoice()));
    NSWindow* first = DrawView::mainDrawView()->window();
    // Coordinates grow upwards, so a top edge at 700 leaves at most 700 points below it on a
    // screen that starts at 0. A window cascaded from there without correction could run past the
    // bottom edge.
    first->setFrameTopLeftPoint(NSMakePoint(100, 700));
    manager->newDocument(nullptr);
    DrawView* made = DrawView::mainDrawView();
    ASSERT_TRUE(made && made->window() != first);
    NSRect frame = made->window()->frame();
    NSRect screen = NSApp->windowServer().screenFrame();
    EXPECT_GE(NSMinY(frame), NSMinY(screen)) << "the scrollers and the zoom pop-up stay reachable";
    EXPECT_LE(NSMaxY(frame), NSMaxY(screen) - 40);
}

TEST_F(DrawViewManagerTest, FitKeepsTheWindowsSizeAndATinyZoomKeepsTheWindowUsable)
{
    manager->newDocument(nullptr);
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    auto* scrollView = dynamic_cast<NSScrollViewDeluxe*>(view->enclosingScrollView());
    ASSERT_TRUE(scrollView);
    NSWindow& window = *view->window();
    NSSize before = window.frame().size;
    NSPopUpButton& zoom = scrollView->zoomButton();
    // Selecting an item in code does not run the pop-up's action, so zoom is called with the
    // button afterwards.
    zoom.selectItemWithTitle(*text("Fit"));
    scrollView->zoom(&zoom);
    // A maximum below the window's size would make the window shrink, fit again, and shrink.
    EXPECT_GE(window.maxSize().width, before.width);
    EXPECT_GE(window.maxSize().height, before.height);
    // The fit counts one point more than the page's width: a content view 500 wide over a page 499
    // wide gives 500 / (499 + 1) = 1.
    EXPECT_NEAR(scrollView->contentView().frame().size.width / (view->bounds().size.width + 1), scrollView->zoomX(), 0.001);

    // The panel takes a percentage: "10" becomes a zoom of 0.1.
    panels->answerInputPanel(std::string("10"));
    zoom.selectItemWithTitle(*text("Other..."));
    scrollView->zoom(&zoom);
    EXPECT_NEAR(0.1, scrollView->zoomX(), 0.001);
    // The window server holds the window to its maximum, which is never below the minimum.
    ql::setFrameSizeByCorner(window, window.maxSize(), ql::BottomRightCorner);
    // At a tenth of the size the page needs far less room than the window's minimum, so a maximum
    // derived from the page alone would squeeze the window below it.
    EXPECT_GE(window.frame().size.width, window.minSize().width);
    EXPECT_GE(window.frame().size.height, window.minSize().height);
    EXPECT_GT(zoom.frame().origin.x, -1000) << "the zoom pop-up is still shown";
    EXPECT_TRUE(panels->allAnswersUsed());
}

TEST_F(DrawViewManagerTest, RevertSizesTheViewToTheRevertedPageAsOpeningDoes)
{
    ASSERT_TRUE(NSApp->openFile(*text(invoiceCopy())));
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    ql::undoManager = view->undoManager().get();
    NSSize portrait = view->frame().size;
    // The window's maximum is recorded as well, because it depends on the page size and has to
    // return with it.
    NSSize portraitMaximum = view->window()->maxSize();
    panels->answerPageLayoutPanel(chooseA4Landscape);
    manager->orderFrontPageLayoutPanel(nullptr);
    // Stops the test when the layout had no effect; without a wider page, the comparisons after
    // the revert would pass without proving anything.
    ASSERT_GT(view->frame().size.width, portrait.width);
    // Revert asks for confirmation first, and the default button agrees to it.
    panels->answerAlert(NSAlertDefaultReturn);
    view->revert(nullptr);
    EXPECT_TRUE(NSEqualSizes(portrait, view->frame().size));
    EXPECT_TRUE(NSEqualSizes(portraitMaximum, view->window()->maxSize()));
    EXPECT_FALSE(view->window()->isDocumentEdited());
}

TEST_F(DrawViewManagerTest, AFailedSaveIsShownAndKeepsTheDocumentsName)
{
    std::string plain = folder() + "/plain";
    // A regular file stands where the save needs a directory, so saving to a path below it fails
    // whatever the user's permissions are.
    std::ofstream(plain) << "a regular file";
    std::string path = invoiceCopy();
    ASSERT_TRUE(NSApp->openFile(*text(path)));
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    Ref<NSString> title = view->window()->title();

    // The first answer picks the impossible destination, the second dismisses the error. The
    // message has to contain the path, so that the user can see which destination failed.
    panels->answerFilePanel({NSOKButton, {plain + "/Invoice.rpt"}});
    panels->answerAlert(NSAlertDefaultReturn);
    view->saveAs(nullptr);
    ASSERT_EQ(1u, panels->alerts().size());
    EXPECT_EQ("Can't Save File", panels->alerts()[0].title);
    EXPECT_NE(std::string::npos, panels->alerts()[0].message.find(plain)) << panels->alerts()[0].message;
    // The name may change only once a save has succeeded; otherwise the plain save that follows
    // would go to the failed destination.
    EXPECT_EQ(path, view->filename()->UTF8String());
    EXPECT_TRUE(view->window()->title()->isEqualToString(title.get()));

    // Saving again writes the template's own file.
    view->save(nullptr);
    EXPECT_EQ(1u, panels->alerts().size());
    EXPECT_EQ(fileBytes(invoice()->UTF8String() + "/Archive.rpt"), fileBytes(path + "/Archive.rpt"));

    // An edited window whose save fails is not closed.
    ql::undoManager = view->undoManager().get();
    // The grid change is recorded as a titled group, which makes it an undoable edit; the window
    // then counts as edited and closing it asks whether to save.
    view->undoManager()->beginUndoRecordGroupingWithTitle(*text("Grid"));
    view->setShowGrid(!view->showGrid());
    view->undoManager()->endUndoRecordGrouping();
    // The name is moved to the impossible path by hand, so that the save run by closing the window
    // fails without a file panel.
    view->setFilename(text(plain + "/Invoice.rpt"));
    panels->answerAlert(NSAlertDefaultReturn); // Save changes? Save
    panels->answerAlert(NSAlertDefaultReturn); // Can't Save File
    view->window()->performClose(nullptr);
    // Closing here would lose the edit that could not be written, so the window has to stay.
    EXPECT_TRUE(view->window()->isVisible());
    EXPECT_EQ("Can't Save File", panels->alerts().back().title);
    EXPECT_TRUE(panels->allAnswersUsed());
}
