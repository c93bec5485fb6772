#include "designer/editor/DrawView.h"

#include "designer/app/QLUndoManager.h"
#include "designer/widgets/NSPageLayoutDeluxe.h"
#include "designer/widgets/NSPrintInfo+Cat.h"
#include "designer/widgets/NSSavePanel+Cat.h"
#include "designer/widgets/NSView+Quillora.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLShape.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSSavePanel.h"
#include "platform/kit/NSWindow.h"

#include <cmath>

namespace {

// The window that became main last: process-wide, single-threaded by design.
NSWindow* g_lastMainWindow = nullptr;

} // namespace

DrawView::DrawView(NSRect frame) : NSView(frame), _documentInfo(make<QLDocumentInfo>()), _undoMgr(make<QLUndoManager>())
{
    _documentInfo->setMarginRect(NSInsetRect({NSZeroPoint, frame.size}, 36, 36));
}

DrawView::~DrawView()
{
    if (::undoManager == _undoMgr.get())
        ::undoManager = nullptr;
    if (g_lastMainWindow && g_lastMainWindow == window())
        g_lastMainWindow = nullptr;
}

void DrawView::setUpClass(Class& record)
{
    record.addMethod("filename", &DrawView::filename);
    record.addMethod("new:", &DrawView::newDocument);
    record.addMethod("newSetup:", &DrawView::newSetup);
    record.addMethod("save:", &DrawView::save);
    record.addMethod("saveAs:", &DrawView::saveAs);
    record.addMethod("undo:", &DrawView::undo);
    record.addMethod("redo:", &DrawView::redo);
    record.addMethod("windowShouldClose:", &DrawView::windowShouldClose);
    record.addMethod("windowDidBecomeMain:", &DrawView::windowDidBecomeMain);
    record.addMethod("windowDidMove:", &DrawView::windowDidMove);
    record.addMethod("windowWillClose:", &DrawView::windowWillClose);
    record.addMethod("zoomTo::", &DrawView::zoomTo);
    record.addMethod("setOrientation:", &DrawView::setOrientation);
    record.addMethod("setMarginRect:", &DrawView::setMarginRect);
}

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

void DrawView::setDocumentInfo(Ref<QLDocumentInfo> documentInfo)
{
    if (!documentInfo)
        return;
    _documentInfo = std::move(documentInfo);
    setNeedsDisplay(true);
}

Ref<NSString> DrawView::filename() const
{
    return _documentInfo->filename();
}

int DrawView::orientation() const
{
    return _documentInfo->orientation();
}

void DrawView::setOrientation(int orientation)
{
    recordUndo(*this, SEL("setOrientation:"), {Value::ofInt(_documentInfo->orientation())});
    _documentInfo->setOrientation(orientation);
}

NSRect DrawView::marginRect() const
{
    return _documentInfo->marginRect();
}

void DrawView::setMarginRect(NSRect rect)
{
    recordUndo(*this, SEL("setMarginRect:"), {Value::ofRect(_documentInfo->marginRect())});
    _documentInfo->setMarginRect(rect);
    setNeedsDisplay(true);
}

void DrawView::setFrameSize(NSSize size)
{
    NSView::setFrameSize(size);
    for (const Ref<NSObject>& page : *_documentInfo->pages()) {
        if (auto shape = ref_cast<QLShape>(page))
            shape->setBoundsInParentCoords(bounds());
    }
}

void DrawView::configurePrintInfo(NSPrintInfo& printInfo) const
{
    printInfo.setOrientation(orientation() == NSLandscapeOrientation ? NSLandscapeOrientation : NSPortraitOrientation);
    printInfo.setPaperSize(frame().size);
    ql::setMarginRect(printInfo, marginRect());
}

void DrawView::showPageSize(NSSize size)
{
    ql::setWindowMaxSizeFromViewMaxSize(*this, size);
    ql::setFrameSizeByWindowCorner(*this, size, ql::BottomRightCorner);
}

void DrawView::addFirstPage()
{
    QLUndoRegistrationDisabled disabled;
    if (_documentInfo->pages()->count() > 0)
        return;
    Ref<QLShape> page = QLShape::shape();
    page->setDrawsFill(false);
    page->setBoundsInParentCoords(bounds());
    _documentInfo->pages()->addObject(page);
}

void DrawView::newDocument(NSObject*)
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    Ref<NSString> paper = defaults->stringForKey("NSPaperType");
    NSSize size = NSPrintInfo::sizeForPaperName(paper ? *paper : *NSString::stringWithUTF8String("Letter"));
    if (size.width <= 0 || size.height <= 0)
        size = NSPrintInfo::sizeForPaperName(*NSString::stringWithUTF8String("Letter"));
    Ref<NSString> orientation = defaults->stringForKey("Orientation");
    if (orientation && orientation->isEqualToString("Landscape"))
        std::swap(size.width, size.height);
    showPageSize(size);
    setMarginRect(NSInsetRect({NSZeroPoint, size}, 36, 36));
    addFirstPage();
    if (NSWindow* window = this->window()) {
        ql::cascade(*window);
        window->makeKeyAndOrderFront();
    }
}

void DrawView::newSetup(NSObject*)
{
    Ref<NSPrintInfo> printInfo = NSPrintInfo::sharedPrintInfo();
    configurePrintInfo(*printInfo);
    Ref<NSPageLayoutDeluxe> panel = make<NSPageLayoutDeluxe>();
    if (panel->runModalWithPrintInfo(*printInfo) != NSOKButton)
        return;
    _documentInfo->setOrientation(printInfo->orientation());
    showPageSize(printInfo->paperSize());
    _documentInfo->setMarginRect(ql::marginRect(*printInfo));
    addFirstPage();
    if (NSWindow* window = this->window()) {
        ql::cascade(*window);
        window->makeKeyAndOrderFront();
    }
}

void DrawView::openFile(const NSString& path)
{
    Ref<DrawView> keepAlive(this);
    try {
        Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(&path);
        setDocumentInfo(document);
        NSSize size = frame().size;
        if (document->pages()->count() > 0) {
            if (auto page = ref_cast<QLShape>(document->pages()->objectAtIndex(0)))
                size = page->bounds().size;
        }
        showPageSize(NSMakeSize(std::fabs(size.width), std::fabs(size.height)));
        if (NSWindow* window = this->window()) {
            window->setTitleWithRepresentedFilename(document->filename() ? *document->filename() : path);
            ql::cascade(*window);
            window->makeKeyAndOrderFront();
        }
    } catch (const NSException& exception) {
        NSRunAlertPanel("Can't Open File", exception.reason(), "OK");
        // The window was never shown: it goes, rather than staying hidden in the list.
        if (NSWindow* window = this->window())
            window->close();
    }
}

void DrawView::save(NSObject* sender)
{
    Ref<NSString> name = filename();
    if (!name || name->length() == 0) {
        saveAs(sender);
        return;
    }
    Ref<QLArchiver> archiver = make<QLArchiver>();
    archiver->writeObjectToFilePackage(_documentInfo.get(), *name);
    _undoMgr->emptyUndoManager();
    if (NSWindow* window = this->window())
        window->setDocumentEdited(false);
}

void DrawView::saveAs(NSObject* sender)
{
    Ref<NSSavePanel> panel = NSSavePanel::savePanel();
    panel->setRequiredFileType(NSString::stringWithUTF8String("rpt").get());
    if (ql::runModalFromCurrentFilenameOrLastSavedFilenameOrLibraryDirectory(*panel, *NSString::stringWithUTF8String("Quillora"))
            != NSOKButton
        || !panel->filename())
        return;
    _documentInfo->setFilename(panel->filename());
    if (NSWindow* window = this->window())
        window->setTitleWithRepresentedFilename(*panel->filename());
    save(sender);
}

void DrawView::undo(NSObject*)
{
    _undoMgr->undo();
}

void DrawView::redo(NSObject*)
{
    _undoMgr->redo();
}

bool DrawView::windowShouldClose(NSObject*)
{
    NSWindow* window = this->window();
    if (window && window->isDocumentEdited()) {
        Ref<NSString> name = filename();
        std::string shown = name && name->length() > 0 ? name->UTF8String() : "untitled document";
        int answer = NSRunAlertPanel("Close", formatText("Save changes to %s?", shown), "Save", "Don't Save", "Cancel");
        if (answer == NSAlertOtherReturn)
            return false;
        if (answer == NSAlertDefaultReturn)
            save(this);
    }
    return true;
}

void DrawView::windowDidBecomeMain(NSObject*)
{
    NSWindow* window = this->window();
    if (window == g_lastMainWindow)
        return;
    ::undoManager = _undoMgr.get();
    g_lastMainWindow = window;
}

void DrawView::windowDidMove(NSObject*)
{
    NSWindow* window = this->window();
    if (!window)
        return;
    NSRect frame = window->frame();
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    defaults->setObjectForKey(NSString::stringWithUTF8String(formatText("%g", NSMinX(frame))), "DocumentUpperLeftX");
    defaults->setObjectForKey(NSString::stringWithUTF8String(formatText("%g", NSMaxY(frame))), "DocumentUpperLeftY");
}

void DrawView::windowWillClose(NSObject*)
{
    _undoMgr->emptyUndoManager();
    if (::undoManager == _undoMgr.get())
        ::undoManager = nullptr;
    if (g_lastMainWindow == window())
        g_lastMainWindow = nullptr;
}

Ref<NSObject> DrawView::zoomTo(float zoomX, float zoomY)
{
    NSSize size = frame().size;
    ql::setWindowMaxSizeFromViewMaxSize(*this, NSMakeSize(size.width * zoomX, size.height * zoomY));
    return nullptr;
}

void DrawView::drawRect(NSRect rect)
{
    DPSContext* context = DPSGetCurrentContext();
    if (!context)
        return;
    PSgsave();
    PSnewpath();
    PSmoveto(NSMinX(rect), NSMinY(rect));
    PSlineto(NSMaxX(rect), NSMinY(rect));
    PSlineto(NSMaxX(rect), NSMaxY(rect));
    PSlineto(NSMinX(rect), NSMaxY(rect));
    PSclosepath();
    PSclip();
    PSnewpath();
    if (context->isDrawingToScreen()) {
        NSEraseRect(rect);
        if (_documentInfo->showGrid() && _documentInfo->gridSpacing() > 0) {
            float step = 72 * _documentInfo->gridSpacing();
            PSsetlinewidth(0);
            NSColor::colorWithCalibratedWhiteAlpha(0.86666667f, 1)->set();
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
            NSRect margin = marginRect();
            PSsetlinewidth(0);
            NSColor::colorWithCalibratedWhiteAlpha(0.6f, 1)->set();
            PSmoveto(NSMinX(margin), NSMinY(margin));
            PSlineto(NSMaxX(margin), NSMinY(margin));
            PSlineto(NSMaxX(margin), NSMaxY(margin));
            PSlineto(NSMinX(margin), NSMaxY(margin));
            PSclosepath();
            PSstroke();
        }
    }
    PSgrestore();
}
