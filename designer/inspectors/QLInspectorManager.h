// QLInspectorManager: the owner of the inspector panel. It fills the panel's inspector view with
// the six inspectors by class name, and after every event the application handles it brings
// the panel, the main window's edited mark and the Edit menu's Undo and Redo items in step with
// the main document. One instance per process, made by class name at launch.
#pragma once

#include "designer/widgets/QLInspectorView.h"

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSMenuItem.h"
#include "platform/kit/NSPanel.h"

class NSEvent;
class NSNotification;

class QLInspectorManager : public NSObject {
    QL_OBJECT(QLInspectorManager, NSObject)
public:
    ~QLInspectorManager() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    NSWindow* inspectorPanel();
    QLInspectorView* inspectorView();
    bool inspectorPanelShouldBeVisible() const { return _inspectorPanelShouldBeVisible; }
    void orderFrontInspectorPanel();
    // The user closed the panel: it stays away until a show command.
    void windowWillClose(NSNotification* notification);
    // After every event: see the class comment. A key press defers the refresh by a second, so
    // typing into a document does not refresh the panel at every key; the deferred call comes
    // with no notification.
    void appDidUpdate(NSNotification* notification);

    void showShapeSpecificAttributesInspector();
    void showSurfaceAttributesInspector();
    void showLocationSizeAttributesInspector();
    void showRotationScaleSkewAttributesInspector();
    void showAutosizingAttributesInspector();
    void showFormattersInspector();
    void showGalleryInspector();
    void showDocumentInspector();

protected:
    QLInspectorManager();
    QLInspectorManager(const QLInspectorManager&) = default;

private:
    void loadIfNeeded();
    void showSlot(int slot, int subSlot = -1);
    bool userIsTypingInPanel(const NSEvent& event) const;
    void updateUndoItems();

    // The panel of the interface file, kept while the user has it closed.
    Ref<NSPanel> _panel;
    Ref<QLInspectorView> _inspectorView;
    Ref<NSMenuItem> _undoMenuCell;
    Ref<NSMenuItem> _redoMenuCell;
    bool _inspectorPanelShouldBeVisible = false;
};
