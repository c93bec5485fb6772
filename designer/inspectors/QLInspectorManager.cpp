/*
 * Keeps one inspector panel in step with the application through the did-update notification. The
 * constructor subscribes and looks up the menu items; the panel waits until inspectorPanel or
 * inspectorView first asks for it, when loadIfNeeded loads the interface file and names an
 * inspector for each slot. From then on appDidUpdate decides whether an event deserves a refresh,
 * resets the inspectors and hides or shows the panel. A flag remembers whether the user wants the
 * panel, so hiding it for lack of a document does not count as closing it. The show commands go
 * through showSlot, which sets that flag again.
 */
#include "designer/inspectors/QLInspectorManager.h"

#include "designer/inspectors/ShapeInspector.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSColorPanel.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSTextField.h"

namespace {

// The inspectors of the panel's slots, made by name when first shown.
constexpr const char* slotClassNames[] = {"ShapeInspector", "FormatterInspector", "Gallery",
                                          "DVInspector",    "UndoInspector",      "AnimInspector"};
// Runs parallel to slotClassNames: index 1 is FormatterInspector there and Formatters here. The
// slot numbers passed to showSlot count on the same order, so a change to one array must be made
// in the other and in the show commands.
constexpr const char* slotTitles[] = {"Attributes", "Formatters", "Gallery", "Document", "Undo", "Animation"};

// appDidUpdate: resets inspectors, which may post updates of their own. Process-wide,
// single-threaded by design.
bool g_isUpdating = false;

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// Finds the item by its visible title, so a renamed Edit menu or item gives null, as does a
// missing application or main menu.
Ref<NSMenuItem> editItemTitled(const char* title)
{
    NSMenu* mainMenu = NSApp ? NSApp->mainMenu() : nullptr;
    Ref<NSMenuItem> edit = mainMenu ? mainMenu->itemWithTitle(*text("Edit")) : nullptr;
    return edit && edit->submenu() ? edit->submenu()->itemWithTitle(*text(title)) : nullptr;
}

// A null title means there is nothing to undo or redo: the item falls back to its idle title and
// is disabled. A null item is skipped, which covers a failed menu lookup.
void setItem(NSMenuItem* item, const Ref<NSString>& title, const char* idleTitle)
{
    if (!item)
        return;
    item->setTitle(title ? *title : *text(idleTitle));
    item->setEnabled(static_cast<bool>(title));
}

} // namespace

// The menu items are looked up once, here, so the main menu must be in place before the manager is
// made. Later updates rename the retained items, which could no longer be found by their idle
// titles.
QLInspectorManager::QLInspectorManager()
    : _undoMenuCell(editItemTitled("Undo")), _redoMenuCell(editItemTitled("Redo"))
{
    Ref<NSColorPanel> colorPanel = NSColorPanel::sharedColorPanel();
    colorPanel->setColor(NSColor::blackColor());
    colorPanel->setShowsAlpha(true);
    _inspectorPanelShouldBeVisible = true;
    // Looked up by name, so an application without the class simply goes on.
    if (Class* preferences = NSClassFromString(std::string("Preferences")))
        ql::sharedInstanceOfClass(preferences);
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, SEL("appDidUpdate:"), text(NSApplicationDidUpdateNotification).get(), NSApp);
}

// The panel's interface file loads once the manager is made (the file connects its outlets to a
// counted owner).
void QLInspectorManager::loadIfNeeded()
{
    // Makes repeated calls cheap. If loading leaves _panel null, the next call tries again.
    if (_panel)
        return;
    NSLoadInterfaceFile(*text("QLInspector"), this);
    if (!_panel)
        return;
    // The bound must match the length of both slot arrays, and the view exists only after the load
    // above.
    for (int slot = 0; slot < 6; ++slot)
        _inspectorView->setInspectorAtIndex(text(slotClassNames[slot]), slot);
    // Clicks on buttons leave the document window key; the panel takes the keyboard when a view
    // such as a text field needs it.
    _panel->setBecomesKeyOnlyIfNeeded(true);
    _panel->setFrameAutosaveName(*text("InspectorFrame"));
    // Registered for this panel alone, so closing a document window does not clear the visibility
    // flag.
    NSNotificationCenter::defaultCenter()->addObserver(this, SEL("windowWillClose:"), text(NSWindowWillCloseNotification).get(),
                                                       _panel.get());
}

QLInspectorManager::~QLInspectorManager()
{
    // Drops both registrations, the application's and the panel's, so neither notification reaches
    // a destroyed manager.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

void QLInspectorManager::setUpClass(Class& record)
{
    record.addMethod("inspectorPanel", &QLInspectorManager::inspectorPanel);
    record.addMethod("orderFrontInspectorPanel", &QLInspectorManager::orderFrontInspectorPanel);
    record.addMethod("windowWillClose:", &QLInspectorManager::windowWillClose);
    record.addMethod("appDidUpdate:", &QLInspectorManager::appDidUpdate);
    record.addMethod("showShapeSpecificAttributesInspector", &QLInspectorManager::showShapeSpecificAttributesInspector);
    record.addMethod("showSurfaceAttributesInspector", &QLInspectorManager::showSurfaceAttributesInspector);
    record.addMethod("showLocationSizeAttributesInspector", &QLInspectorManager::showLocationSizeAttributesInspector);
    record.addMethod("showRotationScaleSkewAttributesInspector", &QLInspectorManager::showRotationScaleSkewAttributesInspector);
    record.addMethod("showAutosizingAttributesInspector", &QLInspectorManager::showAutosizingAttributesInspector);
    record.addMethod("showFormattersInspector", &QLInspectorManager::showFormattersInspector);
    record.addMethod("showGalleryInspector", &QLInspectorManager::showGalleryInspector);
    record.addMethod("showDocumentInspector", &QLInspectorManager::showDocumentInspector);
}

// The panel: a pop-up choosing the slot above the inspector view.
void QLInspectorManager::buildInterface(NSObject& owner)
{
    // The cast to a reference throws if the owner is of another class.
    auto& manager = dynamic_cast<QLInspectorManager&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(760, 200, 272, 540), NSTitledWindowMask | NSClosableWindowMask,
                                       NSBackingStoreBuffered, true);
    panel->setTitle(*text("Inspector"));
    panel->setFloatingPanel(true);
    // The manager shows the same panel again after the user closes it, so closing must not release
    // it.
    panel->setReleasedWhenClosed(false);
    // The view fills the lower 506 of the 540 points. The pop-up spans 512 to 534 above it and is
    // centred: 66 + 140 + 66 = 272.
    Ref<QLInspectorView> view = make<QLInspectorView>(NSMakeRect(0, 0, 272, 506));
    Ref<NSPopUpButton> selector = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(66, 512, 140, 22));
    for (int slot = 0; slot < 6; ++slot) {
        selector->addItemWithTitle(*text(slotTitles[slot]));
        selector->itemAtIndex(slot)->setTag(slot);
    }
    selector->selectItemAtIndex(0);
    // A choice in the pop-up goes straight to the view, not through the manager.
    selector->setTarget(view.get());
    selector->setAction(SEL("takeSelectedInspectorIndexFromPopUpButton:"));
    view->setSelectingPopUpButton(selector);
    panel->contentView()->addSubview(selector);
    panel->contentView()->addSubview(view);
    panel->setDelegate(view.get());
    if (NSApp)
        NSApp->addWindow(*panel);
    // Setting _panel is what tells loadIfNeeded that the load succeeded.
    manager._panel = panel;
    manager._inspectorView = view;
}

NSWindow* QLInspectorManager::inspectorPanel()
{
    loadIfNeeded();
    return _panel.get();
}

QLInspectorView* QLInspectorManager::inspectorView()
{
    loadIfNeeded();
    return _inspectorView.get();
}

void QLInspectorManager::orderFrontInspectorPanel()
{
    // The panel may be null after a failed load; the wish to see it is recorded all the same.
    if (NSWindow* panel = inspectorPanel())
        panel->orderFront();
    _inspectorPanelShouldBeVisible = true;
}

void QLInspectorManager::windowWillClose(NSNotification*)
{
    _inspectorPanelShouldBeVisible = false;
}

// True for any event aimed at the panel while one of its text fields is first responder, mouse
// events included.
bool QLInspectorManager::userIsTypingInPanel(const NSEvent& event) const
{
    NSWindow* panel = _panel.get();
    return panel && event.window() == panel && dynamic_cast<NSTextField*>(panel->firstResponder());
}

void QLInspectorManager::appDidUpdate(NSNotification* notification)
{
    // Holds the manager until the method returns, whatever the resets release.
    Ref<QLInspectorManager> keepAlive(this);
    DrawView* view = DrawView::mainDrawView();
    if (const Ref<NSEvent>& event = NSApp ? NSApp->currentEvent() : nullptr) {
        // These events leave the refresh to a later one, such as the mouse-up that ends a click.
        // While a panel field is being edited, a reset could replace the text under the user's
        // hands.
        if (event->type() == NSMouseMoved || event->type() == NSLeftMouseDown || userIsTypingInPanel(*event))
            return;
        // The deferred call passes null, so it gets past this test even if the key press is still
        // the current event; otherwise it would put itself off forever.
        if (event->type() == NSKeyDown && notification) {
            NSRunLoop::currentRunLoop()->performSelectorAfterDelay(SEL("appDidUpdate:"), Ref<NSObject>(this), nullptr, 1.0);
            return;
        }
    }
    if (NSRunLoop::currentRunLoop()->currentMode() == NSModalPanelRunLoopMode)
        return;
    // One refresh serves the whole queue. Keys at 0, 0.3 and 0.6 s ask for calls at 1.0, 1.3 and
    // 1.6 s; the call at 1.0 that gets here drops the other two.
    NSRunLoop::currentRunLoop()->cancelPreviousPerformRequestsWithTarget(this);
    if (g_isUpdating)
        return;
    g_isUpdating = true;
    // Clears the flag on each way out, early returns and exceptions included. It is declared after
    // the check above, so a nested call that returns there leaves the outer call's flag set.
    struct Done {
        ~Done() { g_isUpdating = false; }
    } done;
    NSWindow* panel = inspectorPanel();
    if (!panel)
        return;
    // With no main document the panel is hidden but the flag stays, so the panel comes back with
    // the next document.
    if (!view) {
        panel->orderOut();
        return;
    }
    if (NSWindow* window = view->window())
        window->setDocumentEdited(view->undoManager() && view->undoManager()->isDocumentEdited());
    view->setRulerMarks();
    _inspectorView->reset();
    updateUndoItems();
    // The visibility test keeps the panel from being raised over other windows again at each
    // refresh.
    if (_inspectorPanelShouldBeVisible && !panel->isVisible())
        panel->orderFront();
}

void QLInspectorManager::updateUndoItems()
{
    QLUndoManager* manager = QLUndoManager::processUndoManager();
    setItem(_undoMenuCell.get(), manager ? manager->undoTitle() : nullptr, "Undo");
    setItem(_redoMenuCell.get(), manager ? manager->redoTitle() : nullptr, "Redo");
}

// A negative subSlot selects just the slot. Otherwise it picks a page in the shape inspector's own
// inspector view, which makes sense with slot 0 alone. The panel comes first because ordering it
// front also loads _inspectorView.
void QLInspectorManager::showSlot(int slot, int subSlot)
{
    orderFrontInspectorPanel();
    if (!_inspectorView)
        return;
    _inspectorView->selectInspectorAtIndex(slot);
    if (subSlot < 0)
        return;
    QLInspectorView* pages = ql::sharedInstance<ShapeInspector>()->inspectorView();
    if (!pages)
        return;
    pages->selectInspectorAtIndex(subSlot);
    // Fills the new page at once instead of waiting for the next application update.
    pages->reset();
}

// This and the next four commands open slot 0 with sub-slots 0 to 4, which must follow the page
// order of the shape inspector's view.
void QLInspectorManager::showShapeSpecificAttributesInspector()
{
    showSlot(0, 0);
}

void QLInspectorManager::showSurfaceAttributesInspector()
{
    showSlot(0, 1);
}

void QLInspectorManager::showLocationSizeAttributesInspector()
{
    showSlot(0, 2);
}

void QLInspectorManager::showRotationScaleSkewAttributesInspector()
{
    showSlot(0, 3);
}

void QLInspectorManager::showAutosizingAttributesInspector()
{
    showSlot(0, 4);
}

void QLInspectorManager::showFormattersInspector()
{
    showSlot(1);
}

void QLInspectorManager::showGalleryInspector()
{
    showSlot(2);
}

void QLInspectorManager::showDocumentInspector()
{
    showSlot(3);
}
