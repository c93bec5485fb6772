// The editing view: the invoice as it prints, the grid and margin, redrawing part of a page,
// selection handles, shapes that cannot draw, recorded attributes, the context menu, and the
// file commands (new, save, save as, revert, print).
#include "tests/designer/editor/EditorFixture.h"

#include "tests/support/ImageFixtures.h"
#include "tests/support/PostScriptTools.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLStroke.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLText.h"
#include "engine/text/QLFont.h"

#include "designer/app/DrawViewManager.h"
#include "designer/widgets/NSScrollViewDeluxe.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSMenuItem.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSPrintOperation.h"

#include "tests/support/FakePrinter.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

Ref<NSString> text(const std::string& utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// The document is a package: a folder with Archive.rpt inside it. That is why the tests copy it
// recursively and compare the archive within.
std::string invoicePath()
{
    return std::string(QL_TEST_SOURCE_DIR) + "/../examples/Invoice.rpt";
}

// Reads in binary mode so that no line ending is translated and two files can be compared byte for
// byte. A file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

Ref<QLShape> pageOfSize(NSSize size)
{
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, size.width, size.height));
    return page;
}

// The pages are upright Letter. The count must be at least 1 where a test goes on to use
// firstPage, which does not check for an empty document.
Ref<QLDocumentInfo> documentWithPages(int count)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    for (int index = 0; index < count; ++index)
        document->pages()->addObject(pageOfSize(NSMakeSize(612, 792)));
    return document;
}

// With the stroke off, pixels up to the edge have the fill colour alone, and the tests can compare
// them with exact values.
Ref<QLRect> filledRect(NSRect bounds, Ref<QLColor> colour)
{
    Ref<QLRect> rect = make<QLRect>();
    rect->setBounds(bounds);
    rect->setDrawsStroke(false);
    rect->setDrawsFill(true);
    rect->setFill(QLFill::fillWithColorStyle(std::move(colour), 0));
    return rect;
}

// Returns a reference into the document's page list, so the document has to outlive it and must
// have a page.
QLShape& firstPage(QLDocumentInfo& document)
{
    return static_cast<QLShape&>(*document.pages()->objectAtIndex(0));
}

// Image rows run downwards: y of the page (upwards) to the row.
QRgb pagePixel(const QImage& image, int x, int y)
{
    // On an image 792 rows high, y 0 is row 791 and y 791 is row 0. Without the -1, y 0 would ask
    // for a row past the end.
    return image.pixel(x, image.height() - 1 - y);
}

} // namespace

TEST_F(EditorTest, TheInvoiceLooksAsItPrints)
{
    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(text(invoicePath()).get());
    Ref<DrawView> view = viewShowing(document);
    QImage screen = render(*view);
    QImage printed = renderPDF(*document);
    keep(screen, "invoice-screen");
    keep(printed, "invoice-pdf");
    // The comparison below goes pixel by pixel, so it means something only for images of the same
    // size, and the test stops here if they differ.
    ASSERT_EQ(screen.size(), printed.size());
    // The dark blue header band and its white title, as the PDF has them.
    EXPECT_GT(darkShare(screen, QRect(0, 0, 612, 90)), 0.5);
    // The two images come from different drawing paths, so a few pixels along edges may disagree.
    // Under one in a hundred is accepted.
    EXPECT_LT(differingShare(screen, printed, 64), 0.01);
}

TEST_F(EditorTest, TheGridFallsEveryHalfInchAndTheMarginIsFramed)
{
    Ref<QLDocumentInfo> document = documentWithPages(1);
    document->setShowGrid(true);
    // The spacing is in inches: 0.5 times 72 points puts a line at 36, 72, 108 and so on.
    document->setGridSpacing(0.5);
    document->setShowMargin(true);
    // 100 is not a multiple of 36, so the left side of the frame falls between the grid lines at
    // 72 and 108 and can be told apart from them.
    document->setMarginRect(NSMakeRect(100, 100, 400, 500));
    QImage image = render(*viewShowing(document));
    keep(image, "grid");
    // Grid lines at multiples of 36 points, white between them.
    EXPECT_LT(qGray(pagePixel(image, 36, 250)), 240);
    EXPECT_LT(qGray(pagePixel(image, 250, 72)), 240);
    // 54 lies halfway between the lines at 36 and 72. The height of 250 also misses the line at
    // 252.
    EXPECT_EQ(qGray(pagePixel(image, 54, 250)), 255);
    // The margin frame is darker than the grid.
    EXPECT_LT(qGray(pagePixel(image, 100, 250)), qGray(pagePixel(image, 36, 250)));
}

TEST_F(EditorTest, PrintingDrawsShapesButNeitherGridNorMargin)
{
    Ref<QLDocumentInfo> document = documentWithPages(1);
    document->setShowGrid(true);
    document->setGridSpacing(0.5);
    document->setShowMargin(true);
    document->setMarginRect(NSMakeRect(100, 100, 400, 500));
    firstPage(*document).addChild(filledRect(NSMakeRect(200, 200, 100, 100), QLColor::blackColor()));
    Ref<DrawView> view = viewShowing(document);
    Ref<NSMutableData> postScript = NSMutableData::data();
    // The operation writes its PostScript to memory, so no printer or file takes part.
    NSPrintOperation::PostScriptOperationWithViewPrintInfoToData(*view, nullptr, postScript)->runOperation();
    std::string program(postScript->view());
    // Checked before the pixels, because a program that stops with an error could still leave a
    // partly drawn page.
    EXPECT_EQ(ghostscriptErrors(program), "");
    RenderedPage printed = renderPage(program, 1);
    // The first point is inside the black square, the second where a grid line would run and the
    // third on the margin's left side. Grid and margin are both switched on, so white there means
    // printing left them out.
    EXPECT_EQ(printed.pixel(250, 250), (std::array<int, 3> {0, 0, 0}));
    EXPECT_EQ(printed.pixel(36, 400), (std::array<int, 3> {255, 255, 255}));
    EXPECT_EQ(printed.pixel(100, 400), (std::array<int, 3> {255, 255, 255}));
}

TEST_F(EditorTest, RedrawingPartOfThePageReachesAHairlineCrossingIt)
{
    Ref<QLDocumentInfo> document = documentWithPages(1);
    Ref<QLLine> line = make<QLLine>();
    // The line runs straight up from y 100 to 700, so its bounds are 0 wide. An overlap test that
    // expects some area would pass it over.
    line->setBounds(NSMakeRect(300, 100, 0, 600));
    line->setStroke(QLStroke::strokeWithColorLineWidth(QLColor::blackColor(), 0));
    firstPage(*document).addChild(line);
    Ref<DrawView> view = viewShowing(document);
    // The whole page is drawn once first, so that the line is there to be painted over and nothing
    // else is waiting to be drawn.
    render(*view);
    // Paint the strip white, then redraw only it: the line's marked bounds have no width.
    view->lockFocus();
    PSsetgray(1);
    // The white patch covers x 280 to 320 and y 380 to 420, wider on each side than the part
    // redrawn next.
    PScompositerect(280, 380, 40, 40, 2);
    view->unlockFocus();
    // This part spans x 295 to 305 and y 390 to 410. The line crosses it at x 300 with both its
    // ends outside.
    view->displayRect(NSMakeRect(295, 390, 10, 20));
    QImage image = EditorTest::render(*view);
    // The point is in the middle of the redrawn part. It stays white if the line was skipped
    // there.
    EXPECT_LT(qGray(pagePixel(image, 300, 400)), 200);
}

TEST_F(EditorTest, SelectedShapesShowHandlesAndLockedOnesAreVeiled)
{
    Ref<QLDocumentInfo> document = documentWithPages(1);
    // White on a white page, so the corner pixel is 255 until something other than the shape is
    // drawn over it.
    Ref<QLRect> free = filledRect(NSMakeRect(100, 100, 100, 100), QLColor::whiteColor());
    Ref<QLRect> locked = filledRect(NSMakeRect(300, 300, 100, 100), QLColor::blackColor());
    locked->setLocked(true);
    firstPage(*document).addChild(free);
    firstPage(*document).addChild(locked);
    Ref<DrawView> view = viewShowing(document);
    // Taken before anything is selected, as proof that the dark corner found later comes from the
    // selection.
    QImage before = render(*view);
    view->selectShapes(NSArray::arrayWithObjects({free, locked}).get());
    QImage after = render(*view);
    keep(after, "selection");
    // A raised bezel on the free shape's corner; the locked black square turns grey under the veil.
    EXPECT_EQ(qGray(pagePixel(before, 100, 100)), 255);
    EXPECT_LT(qGray(pagePixel(after, 100, 100)), 250);
    // The centre of the locked square, well away from its corners. Black would be 0, so a grey
    // between 100 and 160 shows a veil through which the shape can still be seen.
    EXPECT_GT(qGray(pagePixel(after, 350, 350)), 100);
    EXPECT_LT(qGray(pagePixel(after, 350, 350)), 160);
}

TEST_F(EditorTest, AShapeThatCannotDrawIsMarkedAndTheRestOfThePageDraws)
{
    Ref<QLDocumentInfo> document = documentWithPages(1);
    // A text run without a font cannot be laid out.
    Ref<QLText> unlaid = make<QLText>();
    unlaid->setBounds(NSMakeRect(50, 600, 300, 100));
    unlaid->setAttributedString(NSAttributedString::attributedStringWithString(*text("no font")));
    Ref<QLImage> broken = make<QLImage>();
    broken->setBounds(NSMakeRect(50, 300, 200, 200));
    // The type says jpg but the bytes are no image, so the failure comes when the data is decoded
    // for drawing.
    broken->setImageData(QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(std::string_view("not a jpeg")),
                                                                *text("broken"), *text("jpg")));
    firstPage(*document).addChild(unlaid);
    firstPage(*document).addChild(broken);
    // Added last, so it is drawn after both shapes that fail. If either of them stopped the page,
    // this square would be missing.
    firstPage(*document).addChild(filledRect(NSMakeRect(400, 100, 100, 100), QLColor::redColor()));
    QImage image = render(*viewShowing(document));
    keep(image, "broken-shapes");
    // Inside the text's box, which spans x 50 to 350 and y 600 to 700. The veil is neither the
    // white of the page nor a solid colour.
    QRgb veiled = pagePixel(image, 200, 650);
    EXPECT_LT(qGray(veiled), 240);
    EXPECT_GT(qGray(veiled), 150);
    // The placeholder card fills the image's bounds.
    EXPECT_LT(qGray(pagePixel(image, 100, 450)), 230);
    // An exact match: the failed shapes must not leave a colour, clip or transform behind that
    // alters the shapes after them.
    EXPECT_EQ(pagePixel(image, 450, 150), qRgb(255, 0, 0));
}

TEST_F(EditorTest, RecordedAttributesUndoThroughTheView)
{
    Ref<DrawView> view = viewShowing(documentWithPages(1));
    QLUndoManager& manager = *view->undoManager();
    ql::undoManager = &manager;
    // Wraps each change in a step of its own, so that one undo takes back one change.
    auto change = [&](const std::function<void()>& step) {
        manager.beginUndoRecordGroupingWithTitle(*text("Change"));
        step();
        manager.endUndoRecordGrouping();
    };
    change([&] { view->setShowGrid(true); });
    change([&] { view->setGridSpacing(0.25f); });
    change([&] { view->setMarginRect(NSMakeRect(10, 10, 100, 100)); });
    // The last step goes first, which is the margin. Its old value is not known here, so the test
    // asks that view and document agree and that the new value is gone.
    view->undo(nullptr);
    EXPECT_TRUE(NSEqualRects(view->marginRect(), view->documentInfo()->marginRect()));
    EXPECT_FALSE(NSEqualRects(view->marginRect(), NSMakeRect(10, 10, 100, 100)));
    view->undo(nullptr);
    // Of the two undos here the first takes back the grid spacing and the second the grid itself,
    // after which the history is used up.
    view->undo(nullptr);
    EXPECT_FALSE(view->showGrid());
    // Redo starts with the step undone last, so the grid comes back first and not the margin.
    view->redo(nullptr);
    EXPECT_TRUE(view->showGrid());
}

TEST_F(EditorTest, TheContextMenuIsDocumentOnThePageAndShapesOnAShape)
{
    Ref<NSMenu> mainMenu = NSMenu::menuWithTitle(*text("Quillora"));
    // The context menus are the submenus of the main menu with these titles. The items get no
    // action and no key, as the test looks at nothing but which menu is returned.
    for (const char* title : {"Document", "Shapes"})
        mainMenu->addItemWithTitle(*text(title), SEL(), *text(""))->setSubmenu(NSMenu::menuWithTitle(*text(title)));
    NSApp->setMainMenu(mainMenu);
    Ref<QLDocumentInfo> document = documentWithPages(1);
    Ref<QLRect> rect = filledRect(NSMakeRect(100, 100, 100, 100), QLColor::blackColor());
    firstPage(*document).addChild(rect);
    Ref<DrawView> view = viewShowing(document);
    auto click = [&](NSPoint point) {
        // Events carry window coordinates, and converting to a null view gives those. Points can
        // then be written in page coordinates.
        NSPoint inWindow = view->convertPointToView(point, nullptr);
        return NSEvent::mouseEvent(NSRightMouseDown, inWindow, 0, 0, view->window()->windowNumber(), 0, 1, 0);
    };
    // Nothing lies at 400, 400, whereas 150, 150 is inside the rectangle that spans 100 to 200
    // both ways.
    EXPECT_EQ(view->menuForEvent(*click(NSMakePoint(400, 400)))->title()->UTF8String(), std::string("Document"));
    EXPECT_EQ(view->menuForEvent(*click(NSMakePoint(150, 150)))->title()->UTF8String(), std::string("Shapes"));
    // The click also selects the shape under it, so the commands in the Shapes menu act on what
    // was clicked.
    EXPECT_TRUE(view->isShapeSelected(*rect));
}

TEST_F(EditorTest, NewLandscapeLetterIsAsWideAsLetterIsTall)
{
    // A new document takes its paper and orientation from the user's defaults, so these are set
    // before newDocument runs.
    NSUserDefaults::standardUserDefaults()->setObjectForKey(text("Landscape"), "Orientation");
    NSUserDefaults::standardUserDefaults()->setObjectForKey(text("Letter"), "NSPaperType");
    Ref<DrawView> view = viewShowing(nullptr);
    view->newDocument(nullptr);
    EXPECT_EQ(view->frame().size.width, 792);
    EXPECT_EQ(view->frame().size.height, 612);
    // The margin is 36 points, half an inch, on each side: 792 - 72 is 720 and 612 - 72 is 540.
    EXPECT_TRUE(NSEqualRects(view->marginRect(), NSMakeRect(36, 36, 720, 540)));
    ASSERT_EQ(view->pages()->count(), 1u);
    EXPECT_EQ(view->mainShape(), view->pages()->objectAtIndex(0).get());
}

TEST_F(EditorTest, SavingTheInvoiceWritesTheSameBytesAndLeavesNoUndoHistory)
{
    namespace fs = std::filesystem;
    // The test saves over the file, so it works on a copy and the example itself is left alone.
    fs::copy(invoicePath(), folder() + "/Invoice.rpt", fs::copy_options::recursive);
    Ref<DrawView> view = viewShowing(nullptr);
    view->openFile(*text(folder() + "/Invoice.rpt"));
    ql::undoManager = view->undoManager().get();
    view->undoManager()->beginUndoRecordGroupingWithTitle(*text("Grid"));
    view->setShowGrid(!view->showGrid());
    // The second toggle restores the first. The document ends up as it was read, yet the history
    // has a step, so the save has something to clear while the bytes should stay the same.
    view->setShowGrid(!view->showGrid());
    view->undoManager()->endUndoRecordGrouping();
    ASSERT_TRUE(view->undoManager()->hasUndos());
    view->save(nullptr);
    EXPECT_FALSE(view->undoManager()->hasUndos());
    EXPECT_EQ(fileBytes(folder() + "/Invoice.rpt/Archive.rpt"), fileBytes(invoicePath() + "/Archive.rpt"));
    // The document was opened from a file, so Save writes to it without asking for a name.
    EXPECT_TRUE(panels->filePanels().empty());
}

TEST_F(EditorTest, SavingANewDocumentAsksForANameOnceAndItReadsBack)
{
    Ref<DrawView> view = viewShowing(documentWithPages(1));
    firstPage(*view->documentInfo()).addChild(filledRect(NSMakeRect(10, 10, 50, 50), QLColor::redColor()));
    std::string path = folder() + "/New.rpt";
    panels->answerFilePanel({NSOKButton, {path}});
    view->save(nullptr);
    ASSERT_EQ(panels->filePanels().size(), 1u);
    EXPECT_EQ(view->filename()->UTF8String(), path);
    // The name was kept from the first save. No second answer is queued, and the panel count
    // staying at 1 shows that none was asked for.
    view->save(nullptr);
    EXPECT_EQ(panels->filePanels().size(), 1u);
    // Read from disk as a new document, so the check does not lean on what the view still holds in
    // memory.
    Ref<QLDocumentInfo> read = QLDocumentInfo::documentInfoWithPath(text(path).get());
    EXPECT_EQ(firstPage(*read).childCount(), 1u);
}

TEST_F(EditorTest, RevertReadsTheFileAgainOrKeepsTheDocumentWhenItCannot)
{
    Ref<DrawView> unnamed = viewShowing(documentWithPages(1));
    // With no file to go back to, the command does nothing and does not even ask.
    unnamed->revert(nullptr);
    EXPECT_TRUE(panels->alerts().empty());

    namespace fs = std::filesystem;
    std::string path = folder() + "/Invoice.rpt";
    fs::copy(invoicePath(), path, fs::copy_options::recursive);
    Ref<DrawView> view = viewShowing(QLDocumentInfo::documentInfoWithPath(text(path).get()));
    NSUInteger children = view->mainShape()->childCount();
    view->mainShape()->addChild(filledRect(NSMakeRect(10, 10, 50, 50), QLColor::redColor()));
    // The alternate answer declines, so the added rectangle is still there: children + 1.
    panels->answerAlert(NSAlertAlternateReturn);
    view->revert(nullptr);
    EXPECT_EQ(view->mainShape()->childCount(), children + 1);
    panels->answerAlert(NSAlertDefaultReturn);
    view->revert(nullptr);
    ASSERT_EQ(panels->alerts().size(), 2u);
    EXPECT_EQ(panels->alerts()[0].title, "File Revert");
    EXPECT_EQ(panels->alerts()[0].message, "Do you really want to revert this document?");
    // Once confirmed, the page comes from the file again, without the rectangle that was never
    // saved.
    EXPECT_EQ(view->mainShape()->childCount(), children);

    // Holding the reference lets the end of the test check that the view has the very same
    // document, not an equal one read again.
    Ref<QLDocumentInfo> kept = view->documentInfo();
    // The package is a folder, so it has to go before a plain file can take its name.
    fs::remove_all(path);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before revert reads it.
    std::ofstream(path) << "not a template";
    panels->answerAlert(NSAlertDefaultReturn);
    // Two answers are needed: one to confirm the revert and one to dismiss the report that it
    // failed.
    panels->answerAlert(NSAlertDefaultReturn);
    view->revert(nullptr);
    ASSERT_EQ(panels->alerts().size(), 4u);
    // Two alerts came from the reverts above and the third is the new question, so the failure
    // report has index 3.
    EXPECT_EQ(panels->alerts()[3].title, "Can't Revert File");
    EXPECT_EQ(view->documentInfo(), kept);
}

TEST_F(EditorTest, PrintingAThreePageDocumentPrintsEveryPageAndComesBack)
{
    Ref<QLDocumentInfo> document = documentWithPages(3);
    Ref<DrawView> view = viewShowing(document);
    // Printing starts from the middle page. Ending on page 1 then shows that the view came back,
    // and not that it stopped on the first or the last page.
    view->selectPageAtIndex(1);
    std::string path = folder() + "/printed.ps";
    Ref<NSPrintInfo> printInfo = NSPrintInfo::sharedPrintInfo();
    // A save job writes the PostScript to the path below, where the test can read it.
    printInfo->setJobDisposition(*text(NSPrintSaveJob));
    printInfo->setSavePath(text(path).get());
    panels->answerPrintPanel([](PrintPanelRequest&) { return NSOKButton; });
    view->printDocument(nullptr);
    std::string program = fileBytes(path);
    EXPECT_EQ(ghostscriptErrors(program), "");
    EXPECT_EQ(pdfPageBoxes(program).size(), 3u);
    EXPECT_EQ(view->pageIndex(), 1);
    // The print info is shared by the whole process, so it is set back to spooling with no path
    // before other tests use it.
    printInfo->setJobDisposition(*text(NSPrintSpoolJob));
    printInfo->setSavePath(nullptr);
}

TEST_F(EditorTest, TheDocumentMenuSavesRevertsAndPrintsTheTemplateShown)
{
    namespace fs = std::filesystem;
    std::string path = folder() + "/Invoice.rpt";
    fs::copy(invoicePath(), path, fs::copy_options::recursive);
    NSLoadInterfaceFile(*text("MainMenu"), NSApp);
    // Opening goes through the application, as it does for a user, and the view is then found as
    // the main one and not made by the fixture.
    ASSERT_TRUE(NSApp->openFile(*text(path)));
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    Ref<NSMenu> document = NSApp->mainMenu()->itemWithTitle(*text("Document"))->submenu();
    // Sends the item's action with no target, so it travels the responder chain as a real menu
    // choice does. A failed ASSERT in here leaves the lambda and not the test.
    auto choose = [&](const char* title) {
        Ref<NSMenuItem> item = document->itemWithTitle(*text(title));
        ASSERT_TRUE(item) << title;
        EXPECT_TRUE(NSApp->sendAction(item->action(), nullptr, item.get())) << title;
    };

    std::string printed = folder() + "/Invoice.ps";
    Ref<NSPrintInfo> printInfo = NSPrintInfo::sharedPrintInfo();
    printInfo->setJobDisposition(*text(NSPrintSaveJob));
    printInfo->setSavePath(text(printed).get());
    panels->answerPrintPanel([](PrintPanelRequest&) { return NSOKButton; });
    choose("Print...");
    // Set back as soon as printing is done, so that a later failure in this test cannot leave the
    // shared print info changed.
    printInfo->setJobDisposition(*text(NSPrintSpoolJob));
    printInfo->setSavePath(nullptr);
    std::string program = fileBytes(printed);
    EXPECT_EQ(ghostscriptErrors(program), "");
    // Looking for a word of the invoice shows that the template's contents were printed and not an
    // empty page.
    EXPECT_NE(pdfText(program).find("INVOICE"), std::string::npos);

    NSUInteger children = view->mainShape()->childCount();
    view->mainShape()->removeLastChild();
    choose("Save");
    EXPECT_EQ(firstPage(*QLDocumentInfo::documentInfoWithPath(text(path).get())).childCount(), children - 1);
    // A second child goes after the save. Reverting brings back that one alone, so the count is
    // children - 1, the state saved, and not the original children.
    view->mainShape()->removeLastChild();
    panels->answerAlert(NSAlertDefaultReturn);
    choose("Revert to Saved");
    EXPECT_EQ(view->mainShape()->childCount(), children - 1);
}

TEST_F(EditorTest, AddingAnImagePutsASelectedImageInTheMiddleAsOneUndoStep)
{
    Ref<DrawView> view = viewShowing(documentWithPages(1));
    ql::undoManager = view->undoManager().get();
    view->addImage(nullptr);
    ASSERT_EQ(view->mainShape()->childCount(), 1u);
    QLShape& image = view->mainShape()->childAtIndex(0);
    EXPECT_TRUE(image.isKindOfClass(QLImage::staticClass()));
    // The image is 48 points square in the middle of a 612 by 792 page: 306 - 24 is 282 and 396 -
    // 24 is 372.
    EXPECT_TRUE(NSEqualRects(image.boundsInParentCoords(), NSMakeRect(282, 372, 48, 48)));
    EXPECT_TRUE(view->isShapeSelected(image));
    EXPECT_EQ(view->undoManager()->undoTitle()->UTF8String(), std::string("Undo Add Image"));
    // One undo empties the page, so adding, placing and selecting the image must not have been
    // split over several steps.
    view->undo(nullptr);
    EXPECT_EQ(view->mainShape()->childCount(), 0u);
}

TEST_F(EditorTest, AFontThisMachineLacksIsReportedAndReplacedByHelvetica)
{
    Ref<QLDocumentInfo> document = documentWithPages(1);
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(QLFont::fontWithNameSize(*text("Times-Roman"), 15), "NSFont");
    Ref<QLText> label = make<QLText>();
    label->setBounds(NSMakeRect(100, 100, 200, 40));
    label->setAttributedString(NSAttributedString::attributedStringWithString(*text("Hello"), attributes));
    firstPage(*document).addChild(label);
    std::string path = folder() + "/Fonts.rpt";
    // Written with the archiver directly, so no view and no save panel are needed to get a file to
    // edit.
    make<QLArchiver>()->writeObjectToFilePackage(document.get(), *text(path));
    std::string archive = fileBytes(path + "/Archive.rpt");
    std::size_t at = archive.find("Times-Roman");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of Times-Roman. The new name is one character longer, and replace makes
    // room for it.
    archive.replace(at, 11, "No-Such-Font");
    std::ofstream(path + "/Archive.rpt", std::ios::binary | std::ios::trunc) << archive;

    // Queued before the file is opened, because the font is missed while the document is being
    // read.
    panels->answerAlert(NSAlertDefaultReturn);
    Ref<DrawView> view = viewShowing(nullptr);
    view->openFile(*text(path));
    ASSERT_EQ(panels->alerts().size(), 1u);
    EXPECT_EQ(panels->alerts()[0].title, "Font Not Found");
    EXPECT_EQ(panels->alerts()[0].message, "Font No-Such-Font not found. Will replace with helvetica.");
    auto& read = static_cast<QLText&>(view->mainShape()->childAtIndex(0));
    // The attributes at index 0 are those of the first character, which is enough here as the
    // whole label was given one font.
    auto font = ref_cast<QLFont>(read.attributedString()->attributesAtIndex(0)->objectForKey("NSFont"));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->fontName()->isEqualToString("Helvetica"));
    // Just the typeface is replaced. The size of 15 from the file is kept.
    EXPECT_FLOAT_EQ(font->pointSize(), 15);
}

TEST_F(EditorTest, PrintAsksForPrinterAndCopiesAndShowsWhyTheSpoolerFailed)
{
    Ref<DrawView> view = viewShowing(documentWithPages(2));
    {
        // Each block has its own printer, so the arguments seen in one cannot come from the block
        // before.
        FakePrinter printer;
        panels->answerPrintPanel([](PrintPanelRequest& request) {
            request.printerName = "Office";
            request.copies = 2;
            return NSOKButton;
        });
        view->printDocument(nullptr);
        // The choices made in the panel arrive as the options of the lp command: -d with the
        // printer's name and -n with the number of copies.
        EXPECT_EQ(printer.arguments(), (std::vector<std::string> {"-d", "Office", "-n", "2"}));
        EXPECT_TRUE(panels->alerts().empty());
    }
    {
        // Cancelled: nothing printed, nothing to report.
        FakePrinter printer;
        panels->answerPrintPanel([](PrintPanelRequest&) { return NSCancelButton; });
        view->printDocument(nullptr);
        // No arguments at all means that the print command was not started, which is different
        // from being started without options.
        EXPECT_FALSE(printer.arguments());
        EXPECT_TRUE(panels->alerts().empty());
    }
    {
        FakePrinter printer(1, true, "lp: The printer or class does not exist.");
        panels->answerPrintPanel([](PrintPanelRequest&) { return NSOKButton; });
        panels->answerAlert(NSAlertDefaultReturn);
        view->printDocument(nullptr);
        // The two blocks before raised no alert, so this is the first one in the list.
        ASSERT_EQ(panels->alerts().size(), 1u);
        EXPECT_EQ(panels->alerts()[0].title, "Can't Print");
        // The spooler's own words are searched for inside the message, so the text around them is
        // free to change.
        EXPECT_NE(panels->alerts()[0].message.find("The printer or class does not exist."), std::string::npos)
            << panels->alerts()[0].message;
    }
    {
        // Here the print command itself does not exist, so there is no output to quote and the
        // message has to name the program that was not found.
        ScopedEnvironment missing("QUILLORA_LP", "/nonexistent/quillora-lp");
        panels->answerPrintPanel([](PrintPanelRequest&) { return NSOKButton; });
        panels->answerAlert(NSAlertDefaultReturn);
        view->printDocument(nullptr);
        ASSERT_EQ(panels->alerts().size(), 2u);
        EXPECT_NE(panels->alerts()[1].message.find("/nonexistent/quillora-lp"), std::string::npos) << panels->alerts()[1].message;
    }
    EXPECT_TRUE(panels->allAnswersUsed());
    // The panel's choices were stored in the shared print info, so the printer and the number of
    // copies are put back for later tests.
    NSPrintInfo::sharedPrintInfo()->setPrinterName(nullptr);
    NSPrintInfo::sharedPrintInfo()->setCopies(1);
}

namespace {

// The share of dark pixels (ticks and figures of a ruler, a scroller's knob, a pop-up's title)
// in a rectangle of what the window's backing store holds now, without drawing it again.
double darkShareShown(NSWindow& window, NSRect rect)
{
    // A window with nothing to read gives no bitmap. The share is then 0, which fails the callers'
    // checks.
    Ref<NSBitmapImageRep> bitmap = window.bitmapOfRect(rect);
    if (!bitmap)
        return 0;
    std::string_view bytes = bitmap->bitmapPlane()->view();
    long dark = 0;
    long pixels = static_cast<long>(bitmap->pixelsWide()) * bitmap->pixelsHigh();
    for (long pixel = 0; pixel < pixels; ++pixel) {
        // Pixels are 4 bytes each, and the second byte stands for the brightness: byte 1 for pixel
        // 0, byte 5 for pixel 1. The cast matters because char may be signed, and a bright value
        // such as 200 would turn negative and count as dark.
        auto grey = static_cast<unsigned char>(bytes[static_cast<std::size_t>(pixel) * 4 + 1]);
        dark += grey < 110;
    }
    // An empty rectangle has no pixels, and the check avoids dividing by zero.
    return pixels > 0 ? static_cast<double>(dark) / static_cast<double>(pixels) : 0;
}

} // namespace

TEST_F(EditorTest, RulersScrollersAndTheZoomPopUpArePaintedAfterNewPageLayoutAndRevert)
{
    namespace fs = std::filesystem;
    std::string path = folder() + "/Invoice.rpt";
    fs::copy(invoicePath(), path, fs::copy_options::recursive);
    NSLoadInterfaceFile(*text("MainMenu"), NSApp);
    ASSERT_TRUE(NSApp->openFile(*text(path)));
    DrawView* opened = DrawView::mainDrawView();
    ASSERT_TRUE(opened);
    ql::undoManager = opened->undoManager().get();
    Ref<DrawViewManager> manager = DrawViewManager::sharedManager();
    // What a person sees once the event that did it has been handled.
    auto shown = [](DrawView& view, const char* step) {
        SCOPED_TRACE(step);
        // Lets the windows redraw what is marked, as happens after an event. Nothing is drawn on
        // purpose for the measurement, so a part that was never marked stays blank and is found
        // out.
        NSApp->updateWindows();
        NSWindow& window = *view.window();
        NSSize size = window.frame().size;
        // Window coordinates run upwards, so the top ruler lies just below the full height. Two
        // dark pixels in a hundred are enough for ticks and figures, while a blank strip has none.
        EXPECT_GT(darkShareShown(window, NSMakeRect(60, size.height - 20, 200, 14)), 0.02) << "the top ruler";
        EXPECT_GT(darkShareShown(window, NSMakeRect(8, 60, 12, 200)), 0.02) << "the vertical scroller and left ruler";
        auto* scrollView = dynamic_cast<NSScrollViewDeluxe*>(view.enclosingScrollView());
        ASSERT_TRUE(scrollView);
        NSView& zoom = scrollView->zoomButton();
        // The button's bounds are converted to window coordinates, since the bitmap is taken from
        // the window and the button sits deep inside it.
        EXPECT_GT(darkShareShown(window, zoom.convertRectToView(zoom.bounds(), nullptr)), 0.02) << "the zoom pop-up";
    };
    shown(*opened, "open");

    manager->newDocument(nullptr);
    DrawView* made = DrawView::mainDrawView();
    // The new document must have a window of its own. Otherwise the next check would look at the
    // opened one again.
    ASSERT_NE(made, opened);
    shown(*made, "new");

    // The new window is in front by now. The page layout command acts on the main document, so the
    // opened one is brought back first.
    opened->window()->makeKeyAndOrderFront();
    panels->answerPageLayoutPanel([](PageLayoutRequest& request) {
        request.paperName = "A4";
        // A4 in points, a little narrower and taller than Letter, so the page really changes size
        // and the rulers have to be laid out again.
        request.paperSize = NSMakeSize(595, 842);
        request.orientation = 1;
        return NSOKButton;
    });
    manager->orderFrontPageLayoutPanel(nullptr);
    shown(*opened, "page layout");

    // Revert asks before it drops the changes, and the new page layout is one of them.
    panels->answerAlert(NSAlertDefaultReturn);
    opened->revert(nullptr);
    shown(*opened, "revert");
}
