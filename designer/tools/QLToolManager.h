// QLToolManager: the owner of the tool palette: it finds the tool bundles (resource folders
// "*.dtool" in "AppTools" of the library folders and the designer's own folder), shows those
// whose tool the designer has in one column of image cells, "Select" first, in the panel "Tools",
// and switches the current tool, which it activates for the main DrawView. One shared instance,
// made at launch by class name.
//
// A bundle brings its name, icon and interface files only; its tool is the class compiled into
// the designer under the bundle's name followed by "Tool". The palette is built on first use
// (sharedManager, or any message the editing view sends by name). A bundle without such a class (one a
// user put into a library folder, or one for a kind of shape whose tool comes later) is loaded
// but not shown. Bundles named like the hidden shapes' tools are never shown either.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSObject.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"

#include <vector>

class NSWindow;
class Tool;

class QLToolManager : public NSObject {
    QL_OBJECT(QLToolManager, NSObject)
public:
    ~QLToolManager() override;
    static void setUpClass(Class& record);

    // The shared instance with its palette built.
    static Ref<QLToolManager> sharedManager();

    const Ref<NSPanel>& toolPanel() const { return _toolPanel; }
    void setToolPanel(Ref<NSPanel> panel) { _toolPanel = std::move(panel); }
    const Ref<NSMatrix>& toolMatrix() const { return _toolMatrix; }
    void setToolMatrix(Ref<NSMatrix> matrix) { _toolMatrix = std::move(matrix); }
    const Ref<NSMutableArray>& allTools() const { return _allToolBundles; }
    const Ref<NSMutableArray>& visibleTools() const { return _visibleToolBundles; }
    void orderFrontToolPanel();

    void loadTools();
    void updateToolMatrix();

    // The tools of the current bundle and of "Select"; nil when there is none.
    Ref<Tool> currentTool();
    Ref<Tool> selectTool();
    const Ref<NSBundle>& currentToolBundle() const { return _currentToolBundle; }
    // Picking the current bundle again reactivates its tool; a bundle not shown does nothing.
    void setCurrentToolBundle(NSBundle* bundle);
    void setCurrentToolByIndex(int index);
    void takeCurrentToolIndexFromMatrix(NSObject* sender);
    void setCurrentToolToSelectTool();
    // Deactivates the current tool and activates it again for the main DrawView.
    void resetCurrentTool();
    // Puts the panel's top-right corner on the visible window's top-left corner.
    void stickToolBoxToWindow(NSWindow* window);

    // The names of the bundles that are loaded but never shown, in order.
    static const std::vector<const char*>& hiddenToolNames();
    // The bundle's name less "QL" at its start.
    static Ref<NSString> toolTipForBundle(const NSBundle& bundle);

protected:
    QLToolManager();
    QLToolManager(const QLToolManager&) = default;

private:
    static Ref<Tool> toolOfBundle(const NSBundle* bundle);
    // Loads the interface file and the tools once: the constructor cannot hand itself out.
    void loadIfNeeded();

    Ref<NSMutableArray> _allToolBundles;
    Ref<NSMutableArray> _visibleToolBundles;
    Ref<NSBundle> _currentToolBundle;
    Ref<NSBundle> _selectToolBundle;
    Ref<NSMatrix> _toolMatrix;
    Ref<NSPanel> _toolPanel;
    bool _loaded = false;
};
