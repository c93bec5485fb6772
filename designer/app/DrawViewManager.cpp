/*
 * Runs the designer's document life cycle. New, open and page-setup commands all go through
 * drawViewFromNib, which loads a fresh window and picks up the view that the builder left in
 * _lastLoadedDrawView. A window-closing notification brings the welcome panel back when no other
 * document is visible, unless the application is ending or reviewing windows. Panel commands are
 * forwarded by class name, so this code needs no link to the classes behind them. Methods called
 * by selector, from menus, undo or the application, must be listed in setUpClass.
 */
#include "designer/app/DrawViewManager.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/NSPageLayoutDeluxe.h"
#include "designer/widgets/NSPrintInfo+Cat.h"
#include "designer/widgets/NSSavePanel+Cat.h"
#include "designer/widgets/NSView+Quillora.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSSavePanel.h"
#include "platform/kit/NSWindow.h"

#include <filesystem>

DrawViewManager::DrawViewManager()
{
    // The null object means notifications from any window arrive here, panels included, so
    // windowWillClose has to sort out the documents itself.
    NSNotificationCenter::defaultCenter()->addObserver(
        this,
        [this](NSNotification& notification) {
            if (auto* window = dynamic_cast<NSWindow*>(notification.object().get()))
                windowWillClose(*window);
        },
        NSString::stringWithUTF8String(NSWindowWillCloseNotification).get(), nullptr);
}

DrawViewManager::~DrawViewManager()
{
    // The observer's closure holds a plain pointer to this object and must be gone before the
    // object is.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

// Menu items, undo records and outlets find these members by string. A name here must match the
// one used by the sender, colons included.
void DrawViewManager::setUpClass(Class& record)
{
    record.addMethod("applicationDidFinishLaunching:", &DrawViewManager::applicationDidFinishLaunching);
    record.addMethod("new:", &DrawViewManager::newDocument);
    record.addMethod("newSetup:", &DrawViewManager::newSetup);
    record.addMethod("open:", &DrawViewManager::open);
    record.addMethod("application:openFile:", &DrawViewManager::applicationOpenFile);
    record.addMethod("orderFrontInfoPanel:", &DrawViewManager::orderFrontInfoPanel);
    record.addMethod("orderFrontPageLayoutPanel:", &DrawViewManager::orderFrontPageLayoutPanel);
    // Registered because undo replays a page-layout change by sending this selector with the old
    // values.
    record.addMethod("setFrameSize:marginRect:orientation:forDrawView:",
                     &DrawViewManager::setFrameSizeMarginRectOrientationForDrawView);
    record.addMethod("applicationShouldTerminate:", &DrawViewManager::applicationShouldTerminate);
    record.addMethod("windowShouldClose:", &DrawViewManager::windowShouldClose);
    record.addMethod("enterSelection:", &DrawViewManager::enterSelection);
    record.addMethod("jumpToSelection:", &DrawViewManager::jumpToSelection);
    // The builders connect their results to these three property names. A mismatch would leave the
    // member null after a load.
    record.addProperty("_lastLoadedDrawView", &DrawViewManager::lastLoadedDrawView, &DrawViewManager::setLastLoadedDrawView);
    record.addProperty("_welcomePanel", &DrawViewManager::welcomePanel, &DrawViewManager::setWelcomePanel);
    record.addProperty("_infoPanel", &DrawViewManager::infoPanel, &DrawViewManager::setInfoPanel);
    // The commands that only forward to the panels' owners, found by class name.
    struct Forward {
        const char* action;
        const char* className;
        // With a colon the sender is passed on; without one it is dropped. For example,
        // orderFrontInspectorPanel: arrives with a sender and calls orderFrontInspectorPanel with
        // none.
        const char* selector;
    };
    static const Forward forwards[] = {
        {"orderFrontToolPanel:", "QLToolManager", "orderFrontToolPanel"},
        {"orderFrontInspectorPanel:", "QLInspectorManager", "orderFrontInspectorPanel"},
        {"orderFrontAnimationPanel:", "AnimInspector", "animationPanel"},
        {"orderFrontPreferencesPanel:", "Preferences", "orderFrontPreferencesPanel"},
        {"showShapeSpecificAttributesInspector:", "QLInspectorManager", "showShapeSpecificAttributesInspector"},
        {"showSurfaceAttributesInspector:", "QLInspectorManager", "showSurfaceAttributesInspector"},
        {"showLocationSizeAttributesInspector:", "QLInspectorManager", "showLocationSizeAttributesInspector"},
        {"showRotationScaleSkewAttributesInspector:", "QLInspectorManager", "showRotationScaleSkewAttributesInspector"},
        {"showAutosizingAttributesInspector:", "QLInspectorManager", "showAutosizingAttributesInspector"},
        {"showFormattersInspector:", "QLInspectorManager", "showFormattersInspector"},
        {"showGalleryInspector:", "QLInspectorManager", "showGalleryInspector"},
        {"showDocumentInspector:", "QLInspectorManager", "showDocumentInspector"},
        {"orderFrontFindPanel:", "QLTextFinder", "orderFrontFindPanel:"},
        {"findNext:", "QLTextFinder", "findNext:"},
        {"findPrevious:", "QLTextFinder", "findPrevious:"},
    };
    for (const Forward& forward : forwards) {
        SEL action(forward.action);
        // The closure outlives this loop, so it gets its own copies of both names.
        std::string className = forward.className;
        std::string selector = forward.selector;
        // Takes one object, the sender, and returns nothing, which is the shape of a menu action.
        Method method {action, "v", {"@"}, {}};
        method.invoke = [className, selector](NSObject& receiver, std::span<const Value> arguments) {
            auto& manager = dynamic_cast<DrawViewManager&>(receiver);
            // A call without arguments is treated as one with a null sender.
            manager.forwardToClass(className.c_str(), selector.c_str(),
                                   arguments.empty() ? nullptr : arguments[0].objectValue().get());
            return Value();
        };
        record.addMethod(action, std::move(method));
    }
}

Ref<DrawViewManager> DrawViewManager::sharedManager()
{
    return ql::sharedInstance<DrawViewManager>();
}

// Does nothing if the class is not registered, has no shared instance or does not answer the
// selector, so a menu command for an absent panel is harmless.
void DrawViewManager::forwardToClass(const char* className, const char* selectorName, NSObject* sender)
{
    Class* record = NSClassFromString(std::string(className));
    if (!record)
        return;
    // The first command for a class may create its instance here, so the work of that class's
    // constructor can run at this point.
    Ref<NSObject> instance = ql::sharedInstanceOfClass(record);
    SEL selector(selectorName);
    if (!instance || !instance->respondsToSelector(selector))
        return;
    // The selector's own argument count decides the call, not the caller: "findNext:" gets the
    // sender, "orderFrontToolPanel" gets nothing.
    if (selector.argumentCount() == 0)
        instance->performSelector(selector);
    else
        instance->performSelector(selector, {Value::ofObject(Ref<NSObject>(sender))});
}

void DrawViewManager::applicationDidFinishLaunching(NSObject*)
{
    // Tool bundles load before the user's bundles, which the inspector manager's Preferences load.
    for (const char* name : {"QLToolManager", "QLInspectorManager"}) {
        // Creating the shared instance is the whole purpose, and the result is not kept here. A
        // name with no registered class is skipped.
        if (Class* record = NSClassFromString(std::string(name)))
            ql::sharedInstanceOfClass(record);
    }
}

Ref<DrawView> DrawViewManager::drawViewFromNibClass()
{
    return sharedManager()->drawViewFromNib();
}

Ref<DrawView> DrawViewManager::drawViewFromNib()
{
    // Cleared first so that a failed load gives null. Otherwise the previous document's view would
    // be returned and a new document would overwrite it.
    _lastLoadedDrawView = nullptr;
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("Document"), this);
    Ref<DrawView> view = _lastLoadedDrawView;
    if (!view)
        return nullptr;
    // The window may not grow beyond what its page needs. The same call follows each page-size
    // change in setFrameSizeMarginRectOrientationForDrawView.
    ql::setWindowMaxSizeFromViewMaxSize(*view, view->frame().size);
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    NSWindow* window = view->window();
    // Without a saved place, or without a window, the position set by the builder stands.
    if (defaults->objectForKey("DocumentUpperLeftX") && window) {
        float x = defaults->floatForKey("DocumentUpperLeftX");
        float y = defaults->floatForKey("DocumentUpperLeftY");
        // The saved point is the top left corner, so the title bar returns to the same spot
        // whatever the window's height.
        window->setFrameTopLeftPoint(NSMakePoint(x, y));
        // A place saved on a larger screen must not put the title bar out of reach.
        window->setFrameOrigin(window->constrainFrameRectToScreen(window->frame()).origin);
    }
    return view;
}

void DrawViewManager::showWelcomePanel()
{
    if (!_welcomePanel)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("WelcomePanel"), this);
    // Tested again because the load may not have connected a panel.
    if (_welcomePanel)
        _welcomePanel->makeKeyAndOrderFront();
}

void DrawViewManager::windowWillClose(NSWindow& closing)
{
    // The panel must not reappear while the application is going down, or while a quit is closing
    // windows one by one.
    if (!NSApp || NSApp->delegate() != this || NSApp->hasTerminated() || _reviewingUnsaved)
        return;
    // Only document windows have a DrawView as delegate. Closing the info or welcome panel
    // therefore ends here.
    if (!dynamic_cast<DrawView*>(closing.delegate()))
        return;
    // The closing window is still in the list and is passed over. With documents A and B visible,
    // closing A finds B and returns; closing B then finds none and shows the panel.
    for (DrawView* view : DrawView::allDrawViews()) {
        if (view->window() != &closing && view->window()->isVisible())
            return;
    }
    showWelcomePanel();
}

void DrawViewManager::closeWelcomePanel()
{
    if (!_welcomePanel)
        return;
    // The member is emptied before close() runs, so code called during the close already sees no
    // welcome panel. The local Ref keeps the panel alive until then. close() does not ask
    // windowShouldClose:, which would quit the application.
    Ref<NSPanel> panel = std::move(_welcomePanel);
    panel->close();
}

void DrawViewManager::newDocument(NSObject* sender)
{
    if (Ref<DrawView> view = drawViewFromNib())
        view->newDocument(sender);
    // Closed last, so the document's window is already there when the panel goes.
    closeWelcomePanel();
}

void DrawViewManager::newSetup(NSObject* sender)
{
    if (Ref<DrawView> view = drawViewFromNib())
        view->newSetup(sender);
}

void DrawViewManager::open(NSObject*)
{
    Ref<NSOpenPanel> panel = NSOpenPanel::openPanel();
    panel->setRequiredFileType(NSString::stringWithUTF8String("rpt").get());
    // Both a cancelled panel and an OK without a file name end the command with nothing changed.
    if (ql::runModalFromCurrentFilenameOrLastSavedFilenameOrLibraryDirectory(*panel, *NSString::stringWithUTF8String("Quillora"))
            != NSOKButton
        || !panel->filename())
        return;
    // Opening closes the welcome panel; a file that cannot be read brings it back.
    applicationOpenFile(NSApp, panel->filename().get());
}

Ref<NSString> DrawViewManager::packagePathForPath(const NSString& path)
{
    // Only a whole last path component is cut: "MyArchive" stays a name of its own.
    Ref<NSString> standardized = path.stringByStandardizingPath();
    Ref<NSString> last = standardized->lastPathComponent();
    // "/work/Sales.rpt/Archive.rpt" becomes "/work/Sales.rpt". One component is cut at most.
    if (last->isEqualToString("Archive") || last->isEqualToString("Archive.rpt"))
        standardized = standardized->stringByDeletingLastPathComponent();
    return standardized;
}

std::string DrawViewManager::resolvedPackagePath(const NSString& path)
{
    std::error_code error;
    // The weak form also accepts a path whose last parts do not exist yet. If it fails, the
    // standardised path is used unresolved, so a caller still gets something to compare.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(packagePathForPath(path)->UTF8String(), error);
    if (error)
        return packagePathForPath(path)->UTF8String();
    return resolved.lexically_normal().string();
}

bool DrawViewManager::applicationOpenFile(NSObject*, NSString* path)
{
    closeWelcomePanel();
    if (!path)
        return false;
    Ref<NSString> package = packagePathForPath(*path);
    // The resolved form serves comparison only. If "/work/current.rpt" links to "/work/Sales.rpt",
    // both give the same string and the second request finds the first window.
    std::string resolved = resolvedPackagePath(*package);
    for (DrawView* view : DrawView::allDrawViews()) {
        Ref<NSString> name = view->filename();
        // A new document without a file name matches nothing, and a view without a window cannot
        // be brought forward, so both are passed over.
        if (name && resolvedPackagePath(*name) == resolved && view->window()) {
            view->window()->makeKeyAndOrderFront();
            return true;
        }
    }
    Ref<DrawView> view = drawViewFromNib();
    if (!view)
        return false;
    // The view gets the package path as the user reached it, with links unresolved. The local Ref
    // holds the view even if opening fails and its window closes.
    view->openFile(*package);
    // openFile's outcome is read from the window: if it is not on screen, the file counts as not
    // opened.
    return view->window() && view->window()->isVisible();
}

void DrawViewManager::orderFrontInfoPanel(NSObject*)
{
    // The member keeps the panel after it is closed, so it is built once.
    if (!_infoPanel)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("InfoPanel"), this);
    if (_infoPanel)
        _infoPanel->makeKeyAndOrderFront();
}

void DrawViewManager::orderFrontPageLayoutPanel(NSObject*)
{
    DrawView* view = DrawView::mainDrawView();
    if (!view)
        return;
    // The modal panel runs an event loop of its own, so the view is held until its new values are
    // applied.
    Ref<DrawView> keepAlive(view);
    Ref<NSPrintInfo> printInfo = NSPrintInfo::sharedPrintInfo();
    // The view writes its settings into the shared print info first, so the panel opens with this
    // document's layout and not with that of another.
    view->configurePrintInfo(*printInfo);
    Ref<NSPageLayoutDeluxe> panel = make<NSPageLayoutDeluxe>();
    // On Cancel the view has not been touched, and no undo record exists.
    if (panel->runModalWithPrintInfo(*printInfo) != NSOKButton)
        return;
    setFrameSizeMarginRectOrientationForDrawView(printInfo->paperSize(), ql::marginRect(*printInfo), printInfo->orientation(),
                                                 view);
}

// Applies a page layout and records its own inverse. Undo calls this method again with the old
// values, and that call records the values it replaces, which gives redo.
void DrawViewManager::setFrameSizeMarginRectOrientationForDrawView(NSSize size, NSRect margin, int orientation,
                                                                   DrawView* view)
{
    if (!view)
        return;
    Ref<DrawView> keepAlive(view);
    // If the global undo manager is null or of another class, the cast gives null and the change
    // is made without an undo record.
    if (auto* manager = dynamic_cast<QLUndoManager*>(ql::undoManager)) {
        manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Page Layout Changes"));
        // Must come before the first change, because it reads the old values from the view. Going
        // from 612 by 792 to 792 by 612 stores 612 by 792.
        ql::recordUndo(*this, SEL("setFrameSize:marginRect:orientation:forDrawView:"),
                   {Value::ofSize(view->frame().size), Value::ofRect(view->marginRect()), Value::ofInt(view->orientation()),
                    Value::ofObject(Ref<NSObject>(view))});
        manager->endUndoRecordGrouping();
    }
    view->setFrameSize(size);
    ql::setWindowMaxSizeFromViewMaxSize(*view, size);
    {
        // The orientation and margin setters must not record their own undo steps: both old values
        // are already in the record above. Registration returns at the end of this block.
        QLUndoRegistrationDisabled disabled;
        view->setOrientation(orientation);
        view->setMarginRect(margin);
    }
    if (view->window())
        view->window()->display();
}

bool DrawViewManager::reviewUnsaved()
{
    static const SEL shouldClose("windowShouldClose:");
    // A copy of the list, so windows that leave the application's list on close do not disturb the
    // loop. It runs from the back.
    std::vector<NSWindow*> windows = NSApp->windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        // Closing can drop the last other reference to the window, which is still used in this
        // pass.
        Ref<NSWindow> keepAlive(*window);
        NSObject* delegate = (*window)->delegate();
        // Windows whose delegate has no say in closing are left open.
        if (!delegate || !delegate->respondsToSelector(shouldClose))
            continue;
        // The first refusal stops the review and the quit. Windows closed before it stay closed:
        // if the second of three refuses, the one after it is gone and the first was never asked.
        if (!delegate->performSelector(shouldClose, {Value::ofObject(keepAlive)}).boolValue())
            return false;
        (*window)->close();
    }
    return true;
}

bool DrawViewManager::applicationShouldTerminate(NSObject*)
{
    std::vector<NSWindow*> windows = NSApp->windows();
    bool edited = false;
    // Stops at the first edited window, since one is enough to ask the question.
    for (auto window = windows.rbegin(); window != windows.rend() && !edited; ++window)
        edited = (*window)->isDocumentEdited();
    if (!edited)
        return true;
    int answer = NSRunAlertPanel("Quit", "There are edited windows.", "Review Unsaved", "Quit Anyway", "Cancel");
    // "Quit Anyway" is the alternate button and "Cancel" the other one. What remains, the default
    // button, starts the review.
    if (answer == NSAlertAlternateReturn)
        return true;
    if (answer == NSAlertOtherReturn)
        return false;
    _reviewingUnsaved = true;
    // The destructor resets the flag however this method is left. It runs after reviewUnsaved has
    // returned, so the flag stays up for the whole review, and a refused quit restores the normal
    // welcome panel behaviour.
    struct Reviewed {
        bool& flag;
        ~Reviewed() { flag = false; }
    } reviewed {_reviewingUnsaved};
    return reviewUnsaved();
}

bool DrawViewManager::windowShouldClose(NSObject* window)
{
    // Just the welcome panel ends the application. The zero delay moves terminate: to a later pass
    // of the run loop, after the current close has finished.
    if (_welcomePanel && window == _welcomePanel.get())
        NSRunLoop::currentRunLoop()->performSelectorAfterDelay(SEL("terminate:"), Ref<NSObject>(NSApp), nullptr, 0);
    return true;
}

void DrawViewManager::enterSelection(NSObject*)
{
    NSBeep();
}

void DrawViewManager::jumpToSelection(NSObject*)
{
}
