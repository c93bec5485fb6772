/*
 * Runs print operations from a view to their destination: data in memory, a file, or a print
 * command fed with the job. The PostScript is checked as text for its document comments, and
 * through Ghostscript for page sizes, text order and pixels. A fake printer records the arguments
 * and bytes it receives, so no real printer is used. The print command, temporary folder and
 * window server belong to the whole process; scoped helpers set them for a test and put a usable
 * state back afterwards.
 */
#include "platform/kit/NSPrintOperation.h"

#include "tests/platform/kit/KitTestSupport.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TestFontResources.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/HeadlessWindowServer.h"
#include "platform/kit/back/WindowServer.h"

#include <filesystem>

namespace {

// A4 upright, A4 on its side, and a size that has no paper name. Between them they cover a named
// medium, a turned one and an unnamed one.
const std::vector<NSSize> kThreePages = {NSMakeSize(595, 842), NSMakeSize(842, 595), NSMakeSize(300, 200)};

// Returns the document as text after a successful run. Null print settings are allowed. Page order
// and fonts must be set before the operation runs.
std::string postScriptOf(NSView& view, NSPrintInfo* printInfo = nullptr,
                         NSPrintingPageOrder order = NSAscendingPageOrder)
{
    Ref<NSMutableData> data = NSMutableData::data();
    Ref<NSPrintOperation> operation = NSPrintOperation::PostScriptOperationWithViewPrintInfoToData(view, printInfo, data);
    operation->setPageOrder(order);
    operation->setFontResources(make<TestFontResources>());
    EXPECT_TRUE(operation->runOperation());
    return std::string(data->view());
}

// Works on a copy, so that the printer name and the two copies do not reach the shared settings
// used by other tests. The job disposition keeps its default, which is to spool.
Ref<NSPrintInfo> spoolingPrintInfo()
{
    auto printInfo = ref_cast<NSPrintInfo>(NSPrintInfo::sharedPrintInfo()->copy());
    printInfo->setPrinterName("Office"_ns.get());
    printInfo->setCopies(2);
    return printInfo;
}

// Uses limits instead of an exact colour, leaving room for small differences in rendering.
bool isRed(std::array<int, 3> pixel)
{
    return pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60;
}

// A server whose print panel answers as told.
class PrintPanelServer final : public WindowServer {
public:
    explicit PrintPanelServer(bool answer) : _answer(answer) {}
    std::unique_ptr<ServerWindow> createWindow(NSWindow& window) override { return _headless.createWindow(window); }
    bool hasFont(std::string_view) const override { return true; }
    Ref<DPSFontResources> fontResources() const override { return nullptr; }
    // The number of copies is changed whatever the answer is. A job that prints with 3 copies
    // instead of 2 therefore shows that the edits made in the panel were used.
    bool runPrintPanel(NSPrintInfo& printInfo) override
    {
        printInfo.setCopies(3);
        return _answer;
    }

private:
    // Windows are still created by a headless server, so only the panel behaves differently.
    HeadlessWindowServer _headless;
    bool _answer;
};

// Puts a headless server back when the test ends.
class InstalledServer {
public:
    explicit InstalledServer(std::unique_ptr<WindowServer> server) { WindowServer::installServer(std::move(server)); }
    // Installs a new headless server, not the one that was there before. Two of these objects
    // therefore cannot be nested: the end of the inner one would also remove the outer one's
    // server.
    ~InstalledServer() { WindowServer::installServer(std::make_unique<HeadlessWindowServer>()); }
};

} // namespace

TEST(NSPrintOperationTest, EveryPageIsPrintedOnItsOwnPaperInOrder)
{
    Ref<PagedView> view = make<PagedView>(kThreePages);
    std::string postScript = postScriptOf(*view);
    EXPECT_EQ("", ghostscriptErrors(postScript));
    EXPECT_NE(std::string::npos, postScript.find("%%Pages: 3\n"));
    EXPECT_NE(std::string::npos, postScript.find("%%PageMedia: A4\n%%PageOrientation: Portrait\n"));
    // A page wider than high is drawn upright on paper of that size: Portrait, its own medium.
    EXPECT_NE(std::string::npos, postScript.find("%%Page: 2 2\n%%PageMedia: A4_842x595\n%%PageOrientation: Portrait\n"));
    // Both sheets go by the name A4, so the turned one carries its size in the name to stay a
    // separate medium. Each medium is listed once, with continuation lines starting with %%+.
    EXPECT_NE(std::string::npos, postScript.find("%%DocumentMedia: A4 595 842 0 () ()\n%%+ A4_842x595 842 595 0 () ()\n"));
    EXPECT_EQ(std::string::npos, postScript.find("Landscape"));
    std::vector<PDFPageBox> boxes = pdfPageBoxes(postScript);
    // The loop below indexes the boxes, so a wrong count has to stop the test.
    ASSERT_EQ(3u, boxes.size());
    for (std::size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(kThreePages[index].width, boxes[index].width, 0.5);
        EXPECT_NEAR(kThreePages[index].height, boxes[index].height, 0.5);
    }
    std::string text = pdfText(postScript);
    EXPECT_LT(text.find("Page 1"), text.find("Page 2"));
    EXPECT_LT(text.find("Page 2"), text.find("Page 3"));
    // Each page shows its own part of the view: the red square sits in every lower-left corner.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(isRed(renderPage(postScript, page).pixel(30, 30)));
    }
}

TEST(NSPrintOperationTest, PageOrderAndRangeChooseThePages)
{
    Ref<PagedView> descending = make<PagedView>(kThreePages);
    std::string postScript = postScriptOf(*descending, nullptr, NSDescendingPageOrder);
    // The view is asked for its pages in the order they are printed, not first collected in
    // ascending order and then reversed.
    EXPECT_EQ((std::vector<int> {3, 2, 1}), descending->pagesAsked());
    std::string text = pdfText(postScript);
    EXPECT_LT(text.find("Page 3"), text.find("Page 1"));

    auto printInfo = ref_cast<NSPrintInfo>(NSPrintInfo::sharedPrintInfo()->copy());
    // First and last page are both included, so 2 to 2 prints one page. Pages outside the range
    // are not even asked for.
    printInfo->dictionary()->setObjectForKey(NSNumber::numberWithInt(2), NSPrintFirstPage);
    printInfo->dictionary()->setObjectForKey(NSNumber::numberWithInt(2), NSPrintLastPage);
    Ref<PagedView> ranged = make<PagedView>(kThreePages);
    EXPECT_NE(std::string::npos, postScriptOf(*ranged, printInfo.get()).find("%%Pages: 1\n"));
    EXPECT_EQ((std::vector<int> {2}), ranged->pagesAsked());
}

TEST(NSPrintOperationTest, FlippedViewsPrintTheRightWayUp)
{
    Ref<PagedView> view = make<PagedView>(std::vector<NSSize> {NSMakeSize(200, 300)}, true);
    std::string postScript = postScriptOf(*view);
    ASSERT_EQ("", ghostscriptErrors(postScript));
    RenderedPage page = renderPage(postScript, 1);
    // The square must sit near the bottom of the 300-point page. If the flip were ignored it would
    // appear mirrored, at height 300 - 30 = 270, which the next check rules out.
    EXPECT_TRUE(isRed(page.pixel(30, 30)));
    EXPECT_FALSE(isRed(page.pixel(30, 270)));
    EXPECT_NE(std::string::npos, pdfText(postScript).find("Page 1"));
}

TEST(NSPrintOperationTest, AViewWithoutPagesPrintsItsBounds)
{
    Ref<NSView> view = make<PagedView>(kThreePages);
    Ref<NSView> plain = make<NSView>(NSMakeRect(0, 0, 400, 100));
    // The subview has pages of its own, but only the view being printed decides the paging. The
    // result is one page with the outer bounds, 400 x 100.
    plain->addSubview(view);
    std::string postScript = postScriptOf(*plain);
    EXPECT_NE(std::string::npos, postScript.find("%%Pages: 1\n%%"));
    EXPECT_NE(std::string::npos, postScript.find("%%PageBoundingBox: 0 0 400 100\n"));
    EXPECT_EQ("", ghostscriptErrors(postScript));
}

TEST(NSPrintOperationTest, SpooledJobReachesThePrinterWithItsArgumentsAndBytes)
{
    FakePrinter printer;
    std::string temporaryFolder = makeTemporaryDirectory();
    // Temporary files go into a folder made for this test, so that a file left behind by the job
    // can be noticed afterwards.
    ScopedEnvironment temporary("TMPDIR", temporaryFolder.c_str());
    Ref<PagedView> view = make<PagedView>(kThreePages);
    Ref<NSPrintInfo> printInfo = spoolingPrintInfo();
    Ref<NSPrintOperation> operation = NSPrintOperation::printOperationWithViewPrintInfo(*view, printInfo.get());
    // Without this the run would ask the window server for a print panel before printing.
    operation->setShowPanels(false);
    ASSERT_TRUE(operation->runOperation());

    EXPECT_EQ((std::vector<std::string> {"-d", "Office", "-n", "2"}), printer.arguments());
    // The bytes are the document the same operation saves to data.
    Ref<NSMutableData> expected = NSMutableData::data();
    // A second view with the same pages is printed with the same settings. The comparison is byte
    // for byte, so the output must not contain anything that changes between runs, such as a time.
    NSPrintOperation::PostScriptOperationWithViewPrintInfoToData(*make<PagedView>(kThreePages), printInfo.get(), expected)
        ->runOperation();
    EXPECT_EQ(std::string(expected->view()), printer.job());
    EXPECT_NE(std::string::npos, printer.job().find("%%Pages: 3\n"));
    EXPECT_TRUE(std::filesystem::is_empty(temporaryFolder));
    std::filesystem::remove_all(temporaryFolder);
}

TEST(NSPrintOperationTest, DefaultPrinterAndOneCopyPassNoArguments)
{
    FakePrinter printer;
    Ref<PagedView> view = make<PagedView>(kThreePages);
    auto printInfo = ref_cast<NSPrintInfo>(NSPrintInfo::sharedPrintInfo()->copy());
    Ref<NSPrintOperation> operation = NSPrintOperation::printOperationWithViewPrintInfo(*view, printInfo.get());
    operation->setShowPanels(false);
    ASSERT_TRUE(operation->runOperation());
    // An empty list means the command was started without arguments. That differs from no list at
    // all, which means it was never started.
    EXPECT_EQ(std::vector<std::string> {}, printer.arguments());
}

TEST(NSPrintOperationTest, SpoolerFailuresAreReportedNotIgnored)
{
    // status is what the fake command exits with, and readsJob tells whether it consumes its input
    // first.
    struct FailureCase {
        const char* name;
        int status;
        bool readsJob;
        const char* logged;
    };
    // The two rows fail in different ways. The first command takes the whole job and then exits
    // with 3. The second exits with 0, so its status alone looks like success and the failure must
    // be noticed while writing.
    const FailureCase cases[] = {
        {"printer refuses", 3, true, "failed with status 3"},
        // The printer leaves without reading: writing the job must not end this process.
        {"printer does not read", 0, false, "did not read the whole job"},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        FakePrinter printer(row.status, row.readsJob);
        NSLogCapture log;
        // More pages than a pipe holds, so that an unread job shows.
        Ref<PagedView> view = make<PagedView>(std::vector<NSSize>(1000, NSMakeSize(612, 792)));
        Ref<NSPrintOperation> operation = NSPrintOperation::printOperationWithViewPrintInfo(*view, spoolingPrintInfo().get());
        operation->setShowPanels(false);
        EXPECT_FALSE(operation->runOperation());
        EXPECT_TRUE(log.contains(row.logged)) << log.text();
    }
}

TEST(NSPrintOperationTest, MissingPrintCommandIsReported)
{
    // This variable names the print command to start. The path does not exist, so starting it has
    // to fail.
    ScopedEnvironment command("QUILLORA_LP", "/nonexistent/quillora-lp");
    NSLogCapture log;
    Ref<PagedView> view = make<PagedView>(kThreePages);
    Ref<NSPrintOperation> operation = NSPrintOperation::printOperationWithViewPrintInfo(*view, spoolingPrintInfo().get());
    operation->setShowPanels(false);
    // A command that cannot be started makes the run return false with a log entry; no exception
    // reaches the caller.
    EXPECT_FALSE(operation->runOperation());
    EXPECT_TRUE(log.contains("Couldn't start the print command /nonexistent/quillora-lp")) << log.text();
}

TEST(NSPrintOperationTest, SaveAndCancelJobs)
{
    std::string folder = makeTemporaryDirectory();
    Ref<PagedView> view = make<PagedView>(kThreePages);
    auto printInfo = ref_cast<NSPrintInfo>(NSPrintInfo::sharedPrintInfo()->copy());
    printInfo->setJobDisposition(*NSString::stringWithUTF8String(NSPrintSaveJob));
    printInfo->setSavePath(NSString::stringWithUTF8String(folder + "/job.ps").get());
    Ref<NSPrintOperation> save = NSPrintOperation::printOperationWithViewPrintInfo(*view, printInfo.get());
    save->setShowPanels(false);
    EXPECT_TRUE(save->runOperation());
    // Reading the file back and interpreting it shows that a complete document was written, not
    // just that a file exists.
    EXPECT_EQ("", ghostscriptErrors(std::string(NSData::dataWithContentsOfFile(folder + "/job.ps")->view())));

    // The disposition is still to save, but now there is no path. The run must fail and say why.
    printInfo->setSavePath(nullptr);
    NSLogCapture log;
    EXPECT_FALSE(NSPrintOperation::printOperationWithViewPrintInfo(*view, printInfo.get())->runOperation());
    EXPECT_TRUE(log.contains("no file is named"));

    // Stands in for the print command from here on, so a cancelled job that was spooled by mistake
    // would leave a trace.
    FakePrinter printer;
    printInfo->setJobDisposition(*NSString::stringWithUTF8String(NSPrintCancelJob));
    EXPECT_FALSE(NSPrintOperation::printOperationWithViewPrintInfo(*view, printInfo.get())->runOperation());
    EXPECT_FALSE(printer.arguments());
    std::filesystem::remove_all(folder);
}

TEST(NSPrintOperationTest, PanelsOfTheServerDecide)
{
    Ref<PagedView> view = make<PagedView>(kThreePages);
    {
        InstalledServer server(std::make_unique<PrintPanelServer>(false));
        FakePrinter printer;
        // Panels are left on here, unlike in the spooling tests above, because the answer of the
        // panel is what decides. A refusal makes the run return false before any print command is
        // started.
        EXPECT_FALSE(NSPrintOperation::printOperationWithViewPrintInfo(*view, spoolingPrintInfo().get())->runOperation());
        EXPECT_FALSE(printer.arguments());
    }
    {
        InstalledServer server(std::make_unique<PrintPanelServer>(true));
        FakePrinter printer;
        EXPECT_TRUE(NSPrintOperation::printOperationWithViewPrintInfo(*view, spoolingPrintInfo().get())->runOperation());
        // The settings asked for 2 copies and the panel changed that to 3. The printer must
        // receive the edited value.
        EXPECT_EQ((std::vector<std::string> {"-d", "Office", "-n", "3"}), printer.arguments());
    }
}

TEST(NSPrintOperationTest, CurrentOperationIsSetWhileRunning)
{
    class WatchingView final : public NSView {
        QL_OBJECT(WatchingView, NSView)
    protected:
        WatchingView() : NSView(NSMakeRect(0, 0, 10, 10)) {}
        WatchingView(const WatchingView&) = default;

    public:
        void drawRect(NSRect) override
        {
            // The current operation can only be observed from inside drawing, so the view notes it
            // here for the checks after the run.
            seen = NSPrintOperation::currentOperation();
            drawsToScreen = DPSGetCurrentContext()->isDrawingToScreen();
        }
        NSPrintOperation* seen = nullptr;
        // Starts as true, the opposite of the expected result, so the check fails if drawRect is
        // never called.
        bool drawsToScreen = true;
    };
    Ref<WatchingView> view = make<WatchingView>();
    // Neither print settings nor a destination are given, and the run must still succeed.
    Ref<NSPrintOperation> operation = NSPrintOperation::PostScriptOperationWithViewPrintInfoToData(*view, nullptr, nullptr);
    EXPECT_TRUE(operation->runOperation());
    EXPECT_EQ(operation.get(), view->seen);
    EXPECT_FALSE(view->drawsToScreen);
    // The operation is no longer current once it has finished, even though the test still holds
    // it.
    EXPECT_EQ(nullptr, NSPrintOperation::currentOperation());
}
