/*
 * Shows one page of a report document and carries the document through its life: creating,
 * opening, saving, reverting, printing and undo. The settings live in the QLDocumentInfo, which
 * the view reads through and can replace whole; the main shape is the page on show. Changes to
 * settings are recorded as messages by name, so what undo replays must be registered in
 * setUpClass. Drawing goes from background to shapes to selection, and printing uses the same path
 * after turning to each page in turn. The constructor ties the view to its undo manager and the
 * destructor undoes those ties along with the process-wide pointers.
 */
#include "designer/editor/DrawView.h"

#include "designer/widgets/NSView+QLViewDrag.h"

#include "designer/editor/GraphicsStateScope.h"
#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLRptShape+Animation.h"
#include "designer/editor/QLShape+PostScript.h"
#include "designer/editor/QLTransform+Quillora.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/NSPageLayoutDeluxe.h"
#include "designer/widgets/NSPrintInfo+Cat.h"
#include "designer/widgets/NSSavePanel+Cat.h"
#include "designer/widgets/NSScrollViewDeluxe.h"
#include "designer/widgets/NSView+Quillora.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLTransform.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLShape.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSSet.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSPrintOperation.h"
#include "platform/kit/NSSavePanel.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whether selected shapes show their point of rotation: class-wide.
bool g_showPointOfRotation = false;

// Adds to the current path without starting a new one, so callers issue PSnewpath first; otherwise
// earlier segments would be clipped or stroked along with the rectangle.
void appendRectPath(NSRect rect)
{
    PSmoveto(NSMinX(rect), NSMinY(rect));
    PSlineto(NSMaxX(rect), NSMinY(rect));
    PSlineto(NSMaxX(rect), NSMaxY(rect));
    PSlineto(NSMinX(rect), NSMaxY(rect));
    PSclosepath();
}

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

} // namespace

// Zero stands for no window. windowDidBecomeMain sets the number; closing that window or
// destroying its view sets it back to zero.
int DrawView::s_lastMainWindowNumber = 0;

DrawView::DrawView(NSRect frame)
    : NSView(frame), _documentInfo(make<QLDocumentInfo>()), _selectedShapes(NSMutableArray::array()),
      _superSelectedShapes(NSMutableArray::array()), _undoMgr(make<QLUndoManager>()),
      _dirtyShapesSet(NSMutableSet::set())
{
    // The margin goes straight into the document, so no undo step is recorded. A frame of 612 by
    // 792 gets a margin rectangle at (36, 36) of 540 by 720.
    _documentInfo->setMarginRect(NSInsetRect({NSZeroPoint, frame.size}, 36, 36));
    // The observer holds a plain pointer to this view, which is why the destructor removes it. The
    // window is looked up at each call, since the view has none yet while it is being built.
    _undoMgr->setEditedObserver([this](bool edited) {
        if (NSWindow* window = this->window())
            window->setDocumentEdited(edited);
    });
    // Both observations name this view's own undo manager as the sender, so an undo in another
    // document does not disturb the selection here.
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, SEL("undoManagerPrepareForUndo:"),
                        NSString::stringWithUTF8String(QLUndoManagerPrepareForUndoNotification).get(), _undoMgr.get());
    center->addObserver(this, SEL("undoManagerDidUndo:"), NSString::stringWithUTF8String(QLUndoManagerDidUndoNotification).get(),
                        _undoMgr.get());
}

void DrawView::viewDidMoveToWindow()
{
    // Here rather than in the constructor: the types come from this class's acceptors.
    if (window())
        ql::registerSupportedTypes(*this);
}

DrawView::~DrawView()
{
    // The edited observer and the notifications go first: both lead back into this view, and the
    // steps below must not call into it half destroyed.
    _undoMgr->setEditedObserver(nullptr);
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    deactivateToolOfView();
    // These pointers may by now belong to another document, so each is cleared only if it still
    // refers to this view.
    if (ql::undoManager == _undoMgr.get())
        ql::undoManager = nullptr;
    if (ql::animManager && ql::animManager == animManager())
        ql::animManager = nullptr;
    if (window() && window()->windowNumber() == s_lastMainWindowNumber)
        s_lastMainWindowNumber = 0;
}

// Maps message names to methods for menu commands, notifications, run loop calls and undo. The
// name is what counts, not the C++ name: deleteSelection answers to "delete:". A name used in a
// SEL for this view must match its entry here exactly, with one colon for each argument.
void DrawView::setUpClass(Class& record)
{
    record.addMethod("filename", &DrawView::filename);
    record.addMethod("setAnimManager:", &DrawView::setAnimManager);
    record.addMethod("save:", &DrawView::save);
    record.addMethod("saveAs:", &DrawView::saveAs);
    record.addMethod("revert:", &DrawView::revert);
    record.addMethod("saveAsPDF:", &DrawView::saveAsPDF);
    record.addMethod("printDocument:", &DrawView::printDocument);
    record.addMethod("addImage:", &DrawView::addImage);
    record.addMethod("undo:", &DrawView::undo);
    record.addMethod("redo:", &DrawView::redo);
    record.addMethod("windowShouldClose:", &DrawView::windowShouldClose);
    record.addMethod("windowDidBecomeMain:", &DrawView::windowDidBecomeMain);
    record.addMethod("windowDidMove:", &DrawView::windowDidMove);
    record.addMethod("windowWillClose:", &DrawView::windowWillClose);
    record.addMethod("zoomTo::", &DrawView::zoomTo);
    record.addMethod("windowDidDeminiaturize:", &DrawView::windowDidDeminiaturize);
    record.addMethod("shapeNeedsDisplay:", &DrawView::shapeNeedsDisplay);
    record.addMethod("shapeBoundsChanged:", &DrawView::shapeBoundsChanged);
    record.addMethod("undoManagerPrepareForUndo:", &DrawView::undoManagerPrepareForUndo);
    record.addMethod("undoManagerDidUndo:", &DrawView::undoManagerDidUndo);
    record.addMethod("supportedDragTypes", &DrawView::supportedDragTypes);
    record.addMethod("acceptImagePath:fromDraggingInfo:", &DrawView::acceptImagePath);
    record.addMethod("acceptNSColor:fromDraggingInfo:", &DrawView::acceptNSColor);
    record.addMethod("acceptFilename:fromDraggingInfo:", &DrawView::acceptFilename);
    record.addMethod("acceptQuilloraSubstitutionTagPasteboard:fromDraggingInfo:",
                     &DrawView::acceptQuilloraSubstitutionTagPasteboard);
    record.addMethod("acceptDrawPboardTypePasteboard:fromDraggingInfo:", &DrawView::acceptDrawPboardTypePasteboard);
    record.addMethod("cut:", &DrawView::cut);
    record.addMethod("copy:", &DrawView::copy);
    record.addMethod("paste:", &DrawView::paste);
    record.addMethod("changeFont:", &DrawView::changeFont);
    record.addMethod("flushDirtyShapes", &DrawView::flushDirtyShapes);
    // Selection, pages and shape edits: menu commands, and the primitives undo replays.
    record.addMethod("delete:", &DrawView::deleteSelection);
    record.addMethod("selectAll:", &DrawView::selectAll);
    record.addMethod("superSelectShape:", &DrawView::superSelectShape);
    record.addMethod("groupShapes:", &DrawView::groupShapes);
    record.addMethod("ungroupShapes:", &DrawView::ungroupShapes);
    record.addMethod("bringToFront:", &DrawView::bringToFront);
    record.addMethod("sendToBack:", &DrawView::sendToBack);
    record.addMethod("makeRowTop:", &DrawView::makeRowTop);
    record.addMethod("makeRowCenter:", &DrawView::makeRowCenter);
    record.addMethod("makeRowBottom:", &DrawView::makeRowBottom);
    record.addMethod("makeColumnLeft:", &DrawView::makeColumnLeft);
    record.addMethod("makeColumnCenter:", &DrawView::makeColumnCenter);
    record.addMethod("makeColumnRight:", &DrawView::makeColumnRight);
    record.addMethod("makeSameSize:", &DrawView::makeSameSize);
    record.addMethod("makeSameWidth:", &DrawView::makeSameWidth);
    record.addMethod("makeSameHeight:", &DrawView::makeSameHeight);
    record.addMethod("equallySpaceRow:", &DrawView::equallySpaceRow);
    record.addMethod("equallySpaceColumn:", &DrawView::equallySpaceColumn);
    record.addMethod("moveRightOnePoint", &DrawView::moveRightOnePoint);
    record.addMethod("moveLeftOnePoint", &DrawView::moveLeftOnePoint);
    record.addMethod("moveUpOnePoint", &DrawView::moveUpOnePoint);
    record.addMethod("moveDownOnePoint", &DrawView::moveDownOnePoint);
    record.addMethod("addPage:", &DrawView::addPage);
    record.addMethod("addPagePrevious:", &DrawView::addPagePrevious);
    record.addMethod("removePage:", &DrawView::removePage);
    record.addMethod("pageForward:", &DrawView::pageForward);
    record.addMethod("pageBackward:", &DrawView::pageBackward);
    record.addMethod("goToPage:", &DrawView::goToPage);
    record.addMethod("takePageFromTextField:", &DrawView::takePageFromTextField);
    record.addMethod("insertPage:atIndex:", &DrawView::insertPageAtIndex);
    record.addMethod("removePageAtIndex:", &DrawView::removePageAtIndex);
    record.addMethod("groupShapesInArray:toShape:", &DrawView::groupShapesInArrayToShape);
    record.addMethod("ungroupShapesInArray:", &DrawView::ungroupShapesInArray);
    record.addMethod("addShapes:toShape:withCorrection:", &DrawView::addShapesToShapeWithCorrection);
    record.addMethod("removeShapes:", &DrawView::removeShapes);
    record.addMethod("bringShapesToFront:", &DrawView::bringShapesToFront);
    record.addMethod("sendShapesToBack:", &DrawView::sendShapesToBack);
    record.addMethod("placeShapes:atIndexes:", &DrawView::placeShapesAtIndexes);
    record.addMethod("restoreStretchFlagsOfShapes:to:", &DrawView::restoreStretchFlagsOfShapesTo);
    record.addProperty("_pageTextField", &DrawView::pageTextField, &DrawView::setPageTextField);
    record.addProperty("_pagesMaxTextField", &DrawView::pagesMaxTextField, &DrawView::setPagesMaxTextField);
    // The recorded setters, which undo replays by name.
    record.addMethod("setOrientation:", &DrawView::setOrientation);
    record.addMethod("setShowMargin:", &DrawView::setShowMargin);
    record.addMethod("setMarginRect:", &DrawView::setMarginRect);
    record.addMethod("setGridSpacing:", &DrawView::setGridSpacing);
    record.addMethod("setShowGrid:", &DrawView::setShowGrid);
    record.addMethod("setSnapToGrid:", &DrawView::setSnapToGrid);
    record.addMethod("setStringForNilObject:", &DrawView::setStringForNilObject);
    record.addMethod("setPdfFlags:", &DrawView::setPdfFlags);
}

// A document window has its DrawView as delegate, and that is how the view is found. The result is
// null when there is no application, no main window, or a main window of another kind.
DrawView* DrawView::mainDrawView()
{
    NSWindow* main = NSApp ? NSApp->mainWindow() : nullptr;
    return main ? dynamic_cast<DrawView*>(main->delegate()) : nullptr;
}

std::vector<DrawView*> DrawView::allDrawViews()
{
    std::vector<DrawView*> views;
    if (!NSApp)
        return views;
    for (NSWindow* window : NSApp->windows()) {
        if (auto* view = dynamic_cast<DrawView*>(window->delegate()))
            views.push_back(view);
    }
    return views;
}

bool DrawView::showPointOfRotation()
{
    return g_showPointOfRotation;
}

// The flag holds for all documents, but only the main document's view is redrawn here; the others
// show the change when they next draw.
void DrawView::setShowPointOfRotation(bool flag)
{
    g_showPointOfRotation = flag;
    if (DrawView* view = mainDrawView())
        view->setNeedsDisplay(true);
}

// Replaces the whole document, for opening and reverting. A null document is ignored, so
// _documentInfo is not emptied this way.
void DrawView::setDocumentInfo(Ref<QLDocumentInfo> documentInfo)
{
    if (!documentInfo)
        return;
    // This has to be asked before the exchange: animManager() reads through _documentInfo and
    // would answer for the new document afterwards.
    bool managerIsProcessWide = ql::animManager && ql::animManager == animManager();
    _documentInfo = std::move(documentInfo);
    if (managerIsProcessWide)
        ql::animManager = animManager();
    if (QLAnimationManager* manager = animManager())
        ql::addEmbeddedReportsAsDelegates(*_documentInfo, *manager);
    // The old document's page and index are forgotten first, so that choosing page 0 starts from
    // no page rather than from a page of the replaced document.
    setMainShape(nullptr);
    _pageIndex = noPageIndex;
    selectPageAtIndex(0);
    setNeedsDisplay(true);
}

QLAnimationManager* DrawView::animManager() const
{
    return dynamic_cast<QLAnimationManager*>(_documentInfo->animManager().get());
}

void DrawView::setAnimManager(Ref<QLAnimationManager> manager)
{
    // The process-wide pointer follows the new manager only when this window was the last main
    // one. Otherwise the change stays within the document, and windowDidBecomeMain publishes the
    // manager later.
    bool main = window() && window()->windowNumber() == s_lastMainWindowNumber;
    if (main && ql::animManager == animManager())
        ql::animManager = nullptr;
    _documentInfo->setAnimManager(manager);
    if (main)
        ql::animManager = manager.get();
    if (manager)
        ql::addEmbeddedReportsAsDelegates(*_documentInfo, *manager);
}

Ref<NSString> DrawView::filename() const
{
    return _documentInfo->filename();
}

void DrawView::setFilename(Ref<NSString> filename)
{
    _documentInfo->setFilename(std::move(filename));
}

Ref<NSMutableArray> DrawView::pages() const
{
    return _documentInfo->pages();
}

void DrawView::setPages(Ref<NSMutableArray> pages)
{
    _documentInfo->setPages(std::move(pages));
}

int DrawView::orientation() const
{
    return _documentInfo->orientation();
}

// The old value is recorded before the change. Going from 0 to 1 records setOrientation: with 0;
// undo sends that message, and the setter then records 1, which is what redo needs. The other
// recorded setters, down to setPdfFlags, keep the same order, and their names must stay registered
// in setUpClass.
void DrawView::setOrientation(int orientation)
{
    ql::recordUndo(*this, SEL("setOrientation:"), {Value::ofInt(_documentInfo->orientation())});
    _documentInfo->setOrientation(orientation);
}

bool DrawView::showMargin() const
{
    return _documentInfo->showMargin();
}

void DrawView::setShowMargin(bool flag)
{
    ql::recordUndo(*this, SEL("setShowMargin:"), {Value::ofBool(_documentInfo->showMargin())});
    _documentInfo->setShowMargin(flag);
    setNeedsDisplay(true);
}

NSRect DrawView::marginRect() const
{
    return _documentInfo->marginRect();
}

void DrawView::setMarginRect(NSRect rect)
{
    ql::recordUndo(*this, SEL("setMarginRect:"), {Value::ofRect(_documentInfo->marginRect())});
    _documentInfo->setMarginRect(rect);
    setNeedsDisplay(true);
}

float DrawView::gridSpacing() const
{
    return _documentInfo->gridSpacing();
}

// The spacing is in inches, and drawGridAndMargin turns it into points. A value of zero or less
// draws no grid.
void DrawView::setGridSpacing(float inches)
{
    ql::recordUndo(*this, SEL("setGridSpacing:"), {Value::ofFloat(_documentInfo->gridSpacing())});
    _documentInfo->setGridSpacing(inches);
    setNeedsDisplay(true);
}

bool DrawView::showGrid() const
{
    return _documentInfo->showGrid();
}

void DrawView::setShowGrid(bool flag)
{
    ql::recordUndo(*this, SEL("setShowGrid:"), {Value::ofBool(_documentInfo->showGrid())});
    _documentInfo->setShowGrid(flag);
    setNeedsDisplay(true);
}

bool DrawView::snapToGrid() const
{
    return _documentInfo->snapToGrid();
}

// No redraw is asked for, because drawGridAndMargin does not look at this flag.
void DrawView::setSnapToGrid(bool flag)
{
    ql::recordUndo(*this, SEL("setSnapToGrid:"), {Value::ofBool(_documentInfo->snapToGrid())});
    _documentInfo->setSnapToGrid(flag);
}

Ref<NSString> DrawView::stringForNilObject() const
{
    return _documentInfo->stringForNilObject();
}

void DrawView::setStringForNilObject(Ref<NSString> string)
{
    ql::recordUndo(*this, SEL("setStringForNilObject:"), {Value::ofObject(_documentInfo->stringForNilObject())});
    _documentInfo->setStringForNilObject(std::move(string));
}

unsigned DrawView::pdfFlags() const
{
    return _documentInfo->pdfFlags();
}

void DrawView::setPdfFlags(unsigned flags)
{
    ql::recordUndo(*this, SEL("setPdfFlags:"), {Value::ofUnsigned(_documentInfo->pdfFlags())});
    _documentInfo->setPdfFlags(flags);
}

// The pages follow the view's size, so that each one fills the bounds, including those not on
// show.
void DrawView::setFrameSize(NSSize size)
{
    NSView::setFrameSize(size);
    NSRect wanted = bounds();
    for (const Ref<NSObject>& object : *_documentInfo->pages()) {
        // A page that already matches is skipped, so its setters do not run for nothing.
        auto page = ref_cast<QLShape>(object);
        if (!page || NSEqualRects(page->boundsInParentCoords(), wanted))
            continue;
        // Moved by the difference of the centres: a page whose bounds are not centred on its own
        // origin (as templates from files have them) must not move by its location again.
        page->setWidth(wanted.size.width);
        page->setHeight(wanted.size.height);
        // Read again after the resize, since a new width or height can move the centre. If the
        // page is then centred at (306, 396) and a view of 792 by 612 wants (396, 306), it moves
        // by (90, -90).
        NSRect current = page->boundsInParentCoords();
        page->translateBySize(NSMakeSize(NSMidX(wanted) - NSMidX(current), NSMidY(wanted) - NSMidY(current)));
    }
}

// Paper size is the view's own frame size, so one page of the view fills one sheet. An orientation
// other than landscape counts as portrait.
void DrawView::configurePrintInfo(NSPrintInfo& printInfo) const
{
    printInfo.setOrientation(orientation() == NSLandscapeOrientation ? NSLandscapeOrientation : NSPortraitOrientation);
    printInfo.setPaperSize(frame().size);
    ql::setMarginRect(printInfo, marginRect());
}

// The window's maximum is set first, so that the resize meets the limit of the new page and not
// that of the previous one.
void DrawView::showPageSize(NSSize size)
{
    ql::setWindowMaxSizeFromViewMaxSize(*this, size);
    ql::setFrameSizeByWindowCorner(*this, size, ql::BottomRightCorner);
}

void DrawView::addFirstPage()
{
    // The first page is part of setting the document up, not an edit: undo must not be able to
    // take it away.
    QLUndoRegistrationDisabled disabled;
    if (_documentInfo->pages()->count() == 0) {
        Ref<QLShape> page = QLShape::shape();
        page->setDrawsFill(false);
        // The page takes the view's current bounds, so the view must have its final size before
        // this is called. newDocument and newSetup both call showPageSize first.
        page->setBoundsInParentCoords(bounds());
        _documentInfo->pages()->addObject(page);
    }
    selectPageAtIndex(0);
}

void DrawView::showWindow()
{
    if (NSWindow* window = this->window()) {
        ql::cascade(*window);
        // Cascading steps down: a tall window must not lose its scrollers below the screen.
        window->setFrameOrigin(window->constrainFrameRectToScreen(window->frame()).origin);
        window->makeKeyAndOrderFront();
    }
}

void DrawView::newDocument(NSObject*)
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    Ref<NSString> paper = defaults->stringForKey("NSPaperType");
    NSSize size = NSPrintInfo::sizeForPaperName(paper ? *paper : *text("Letter"));
    // A stored paper name the kit cannot size would give an empty page, so Letter steps in.
    if (size.width <= 0 || size.height <= 0)
        size = NSPrintInfo::sizeForPaperName(*text("Letter"));
    Ref<NSString> orientation = defaults->stringForKey("Orientation");
    // Landscape swaps the sides: Letter's 612 by 792 becomes 792 by 612. The margin rectangle
    // below is then worked out from the swapped size.
    if (orientation && orientation->isEqualToString("Landscape"))
        std::swap(size.width, size.height);
    showPageSize(size);
    setMarginRect(NSInsetRect({NSZeroPoint, size}, 36, 36));
    addFirstPage();
    showWindow();
}

// Cancelling the panel returns before the window is shown and leaves the document as it was.
void DrawView::newSetup(NSObject*)
{
    Ref<NSPrintInfo> printInfo = NSPrintInfo::sharedPrintInfo();
    configurePrintInfo(*printInfo);
    Ref<NSPageLayoutDeluxe> panel = make<NSPageLayoutDeluxe>();
    if (panel->runModalWithPrintInfo(*printInfo) != NSOKButton)
        return;
    // Orientation and margin are written to the document directly, not through the recording
    // setters, so the setup leaves no undo step for them.
    _documentInfo->setOrientation(printInfo->orientation());
    showPageSize(printInfo->paperSize());
    _documentInfo->setMarginRect(ql::marginRect(*printInfo));
    addFirstPage();
    showWindow();
}

void DrawView::showFirstPageSize()
{
    NSSize size = frame().size;
    // Without a page the view keeps its present size.
    if (_documentInfo->pages()->count() > 0) {
        if (auto page = ref_cast<QLShape>(_documentInfo->pages()->objectAtIndex(0)))
            size = page->bounds().size;
    }
    // A shape's width or height may be negative, but a window needs positive sizes.
    showPageSize(NSMakeSize(std::fabs(size.width), std::fabs(size.height)));
}

void DrawView::openFile(const NSString& path)
{
    // Closing the window in the handler below may release the last reference to this view; this
    // one keeps it alive until the method has finished.
    Ref<DrawView> keepAlive(this);
    try {
        // Reading comes before any change to the view, so a file that cannot be read never
        // replaces the document.
        Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(&path);
        setDocumentInfo(document);
        showFirstPageSize();
        if (NSWindow* window = this->window())
            window->setTitleWithRepresentedFilename(document->filename() ? *document->filename() : path);
        showWindow();
    } catch (const NSException& exception) {
        NSRunAlertPanel("Can't Open File", exception.reason(), "OK");
        // The window was never shown: it goes, rather than staying hidden in the list.
        if (NSWindow* window = this->window())
            window->close();
    }
}

void DrawView::save(NSObject*)
{
    saveDocument();
}

void DrawView::saveAs(NSObject*)
{
    saveDocumentAs();
}

// Answers true only when the file has been written; windowShouldClose relies on this to decide
// whether the window may go. A successful save also ends undo, as steps made before it can no
// longer be taken back.
bool DrawView::saveDocument()
{
    Ref<NSString> name = filename();
    if (!name || name->length() == 0)
        return saveDocumentAs();
    // An edit in progress (a text open in place) goes into the document first.
    if (QLShape* shape = superSelectedShape(); shape && shape->respondsToSelector(SEL("flushChanges")))
        shape->performSelector(SEL("flushChanges"));
    // The archiver writes a complete new package and swaps it in: a failure keeps the old one.
    try {
        make<QLArchiver>()->writeObjectToFilePackage(_documentInfo.get(), *name);
    } catch (const NSException& exception) {
        NSRunAlertPanel("Can't Save File", exception.reason(), "OK");
        return false;
    }
    // An empty history is the saved state: the window is no longer edited.
    _undoMgr->emptyUndoManager();
    return true;
}

// Works in turn with saveDocument, which comes here when there is no name. The panel's name is
// checked to be non-empty and set before saveDocument is called again, so the two cannot call each
// other without end.
bool DrawView::saveDocumentAs()
{
    Ref<NSSavePanel> panel = NSSavePanel::savePanel();
    panel->setRequiredFileType(text("rpt").get());
    if (ql::runModalFromCurrentFilenameOrLastSavedFilenameOrLibraryDirectory(*panel, *text("Quillora")) != NSOKButton
        || !panel->filename() || panel->filename()->length() == 0)
        return false;
    // This may be null for a document never saved, and a failed save then leaves it unnamed again.
    Ref<NSString> previous = filename();
    _documentInfo->setFilename(panel->filename());
    if (!saveDocument()) {
        // The document keeps the name it had: the file that failed is not its file.
        _documentInfo->setFilename(previous);
        return false;
    }
    if (NSWindow* window = this->window())
        window->setTitleWithRepresentedFilename(*panel->filename());
    return true;
}

// Goes back to the file on disk. A document without a file has nothing to go back to, so it is not
// even asked about.
void DrawView::revert(NSObject*)
{
    Ref<NSString> name = filename();
    if (!name || name->length() == 0)
        return;
    if (NSRunAlertPanel("File Revert", "Do you really want to revert this document?", "Revert", "Cancel")
        != NSAlertDefaultReturn)
        return;
    try {
        // The file is read completely before the current document is given up; if reading throws,
        // the edits and their undo history remain.
        Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(name.get());
        setDocumentInfo(document);
        showFirstPageSize();
        // The recorded steps refer to the document just replaced, so they must not be replayed on
        // the new one. Emptying them also marks the window as unedited.
        _undoMgr->emptyUndoManager();
        setNeedsDisplay(true);
    } catch (const NSException& exception) {
        NSRunAlertPanel("Can't Revert File", exception.reason(), "OK");
    }
}

void DrawView::saveAsPDF(NSObject*)
{
    Ref<NSSavePanel> panel = NSSavePanel::savePanel();
    panel->setRequiredFileType(text("pdf").get());
    if (panel->runModal() != NSOKButton || !panel->filename())
        return;
    // The template itself, with its page-number placeholders as they stand.
    if (!ql::pdf::savePDFToFile(*_documentInfo, *panel->filename()))
        NSRunAlertPanel("Can't Save PDF", formatText("%@ could not be written.", panel->filename()), "OK");
}

void DrawView::printDocument(NSObject*)
{
    std::string failure = printPages();
    // A cancelled panel is no failure; a spooler that is missing or refuses the job is.
    if (!failure.empty())
        NSRunAlertPanel("Can't Print", failure, "OK");
}

// Prints through the view itself and returns the reason for a failure, or an empty string when
// there is none to report. Since rectForPage turns the view to each printed page, the page on show
// is remembered here and brought back at the end.
std::string DrawView::printPages()
{
    int shown = _pageIndex;
    Ref<NSPrintInfo> printInfo = NSPrintInfo::sharedPrintInfo();
    configurePrintInfo(*printInfo);
    NSWindow* window = this->window();
    // Flushing is held back so the user does not see the pages being turned on the screen.
    if (window)
        window->disableFlushWindow();
    // The destructor runs on every way out, exceptions included. It returns to the page first and
    // enables flushing afterwards, so the screen goes straight back to the page that was shown.
    // Each disable must be matched by one enable.
    struct Restore {
        DrawView& view;
        NSWindow* window;
        int page;
        ~Restore()
        {
            view.selectPageAtIndex(page);
            if (window)
                window->enableFlushWindow();
        }
    } restore {*this, window, shown};
    Ref<NSPrintOperation> operation = NSPrintOperation::printOperationWithViewPrintInfo(*this, printInfo.get());
    operation->runOperation();
    return operation->failureReason();
}

// Puts an empty image of 48 by 48 into the super-selected shape; without such a shape there is no
// parent and nothing happens.
void DrawView::addImage(NSObject*)
{
    QLShape* parent = superSelectedShape();
    if (!parent)
        return;
    Ref<QLImage> image = make<QLImage>();
    image->setWidth(48);
    image->setHeight(48);
    NSRect area = parent->bounds();
    // The image is sized and placed before it is added, so the undo group below covers only the
    // adding. In a parent with bounds of 612 by 792 at zero it goes to (306, 396).
    image->translateToPoint(NSMakePoint(NSMidX(area), NSMidY(area)));
    _undoMgr->beginUndoRecordGroupingWithTitle(*text("Add Image"));
    parent->addChild(image);
    _undoMgr->endUndoRecordGrouping();
    selectShape(image.get());
    sendToToolManager("setCurrentToolToSelectTool", nullptr);
    setNeedsDisplay(true);
}

// Reports the document's page count as the last page; the first page stays as the caller set it.
// The numbers count from 1, as rectForPage expects.
bool DrawView::knowsPagesFirstLast(int&, int& last)
{
    last = static_cast<int>(_documentInfo->pages()->count());
    return true;
}

// Choosing the page is the real work here: drawRect draws whatever page is selected, so page 3
// selects index 2 before its area is returned. A number outside the document gives an empty
// rectangle and turns no page.
NSRect DrawView::rectForPage(int page)
{
    if (page < 1 || static_cast<NSUInteger>(page) > _documentInfo->pages()->count())
        return NSZeroRect;
    selectPageAtIndex(page - 1);
    return bounds();
}

void DrawView::undo(NSObject*)
{
    _undoMgr->undo();
}

void DrawView::redo(NSObject*)
{
    _undoMgr->redo();
}

void DrawView::drawRect(NSRect rect)
{
    DPSContext* context = DPSGetCurrentContext();
    if (!context)
        return;
    // The scope restores the graphics state on leaving, and with it the clip set below.
    GraphicsStateScope saved;
    PSnewpath();
    appendRectPath(rect);
    PSclip();
    // Clipping does not use up the path in PostScript; without this the clip rectangle would still
    // be part of the next path.
    PSnewpath();
    // Erasing, grid and margin are for the screen only, and they come first so that the shapes lie
    // on top of them.
    if (context->isDrawingToScreen())
        drawGridAndMargin(rect);
    drawShapes(rect);
    drawSelection();
}

void DrawView::drawGridAndMargin(NSRect rect)
{
    NSEraseRect(rect);
    // The spacing must be above zero: the loops divide by the step and advance by it, so a step of
    // 0 would never end.
    if (_documentInfo->showGrid() && _documentInfo->gridSpacing() > 0) {
        // Inches become points at 72 to the inch, so a spacing of 0.25 gives a line every 18
        // points.
        float step = 72 * _documentInfo->gridSpacing();
        // In PostScript a width of 0 means the thinnest line the device can draw, whatever the
        // scale.
        PSsetlinewidth(0);
        NSColor::colorWithCalibratedWhiteAlpha(0.86666667f, 1)->set();
        PSnewpath();
        // The lines start at a multiple of the step, not at the edge of the rectangle, so partial
        // redraws meet the lines already there. With a step of 18 and a left edge of 100,
        // trunc(5.55) gives 5 and the first line is at 90, which the clip hides; the next is at
        // 108.
        for (float x = step * std::trunc(NSMinX(rect) / step); x < NSMaxX(rect) + 1; x += step) {
            PSmoveto(x, NSMinY(rect));
            PSlineto(x, NSMaxY(rect));
        }
        for (float y = step * std::trunc(NSMinY(rect) / step); y < NSMaxY(rect) + 1; y += step) {
            PSmoveto(NSMinX(rect), y);
            PSlineto(NSMaxX(rect), y);
        }
        PSstroke();
    }
    if (_documentInfo->showMargin()) {
        PSsetlinewidth(0);
        NSColor::colorWithCalibratedWhiteAlpha(0.6f, 1)->set();
        PSnewpath();
        appendRectPath(marginRect());
        PSstroke();
    }
}

void DrawView::drawShapes(NSRect rect)
{
    if (!_mainShape)
        return;
    // Held for the whole drawing, so the page stays alive even if the main shape changes
    // meanwhile.
    Ref<QLShape> page(_mainShape);
    // Ends with this method, so drawSelection starts again in the view's coordinates and not in
    // the page's.
    GraphicsStateScope saved;
    ql::setTransform(*page->transform());
    ql::drawInView(*page, *this);
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = page->children();
    for (const Ref<NSObject>& object : *children) {
        auto& child = static_cast<QLShape&>(*object);
        // The marked bounds are converted from the child's coordinates to the view's, because the
        // rectangle to redraw is given in those.
        NSRect marked = child.convertRectToShape(child.markedBounds(), nullptr);
        // A horizontal or vertical line has no extent across: it still meets what it crosses.
        marked.size.width = std::max(marked.size.width, 1.0f);
        marked.size.height = std::max(marked.size.height, 1.0f);
        // A child that does not touch the area is skipped with everything inside it.
        // NSIntersectsRect finds no overlap for an empty rectangle, hence the minimum size of 1
        // above.
        if (NSIntersectsRect(marked, rect))
            ql::drawDeepInView(child, *this);
    }
}

void DrawView::drawSelection()
{
    // The tools draw the feedback in their view: the select tool's first, then the current
    // tool's; a view no tool works in shows its selection itself.
    Ref<NSObject> current = toolManagerAnswer("currentTool");
    Ref<NSObject> select = toolManagerAnswer("selectTool");
    if (current && toolView(*current) == this) {
        // When the select tool is itself the current tool, it draws once, by the call below.
        if (select && select != current)
            select->performSelector(SEL("drawInView:"), Ref<NSObject>(this));
        current->performSelector(SEL("drawInView:"), Ref<NSObject>(this));
        return;
    }
    // A copy is walked, so a change to the selection during drawing cannot upset the loop.
    Ref<NSArray> selected = NSArray::arrayWithArray(*_selectedShapes);
    for (const Ref<NSObject>& object : *selected)
        ql::drawSelectedInView(static_cast<QLShape&>(*object), *this);
    if (QLShape* superSelected = superSelectedShape())
        ql::drawSuperSelectedInView(*superSelected, *this);
}
