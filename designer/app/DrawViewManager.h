// DrawViewManager: the designer's application delegate: it starts the tool and inspector
// machinery, creates, opens and tracks document windows, runs the page-layout panel, shows the
// info panel, forwards menu commands to the panels' owners and reviews unsaved windows before
// the application quits. One instance per process (sharedInstance).
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include "designer/editor/DrawView.h"
#include "platform/kit/NSPanel.h"

#include <string>

class DrawViewManager : public NSObject {
    QL_OBJECT(DrawViewManager, NSObject)
protected:
    DrawViewManager();
    DrawViewManager(const DrawViewManager&) = default;

public:
    ~DrawViewManager() override;
    static void setUpClass(Class& record);

    static Ref<DrawViewManager> sharedManager();
    static Ref<DrawView> drawViewFromNibClass();

    void applicationDidFinishLaunching(NSObject* notification);
    Ref<DrawView> drawViewFromNib();
    void newDocument(NSObject* sender);
    void newSetup(NSObject* sender);
    void open(NSObject* sender);
    // Loads the welcome panel when it is gone ("WelcomePanel") and orders it front.
    void showWelcomePanel();
    // YES when the file is shown (an open window brought forward, or a new one); NO when it
    // could not be read.
    bool applicationOpenFile(NSObject* application, NSString* path);
    void orderFrontInfoPanel(NSObject* sender);
    void orderFrontPageLayoutPanel(NSObject* sender);
    void setFrameSizeMarginRectOrientationForDrawView(NSSize size, NSRect margin, int orientation, DrawView* view);
    bool reviewUnsaved();
    bool applicationShouldTerminate(NSObject* application);
    bool windowShouldClose(NSObject* window);
    void forwardToClass(const char* className, const char* selector, NSObject* sender);
    void enterSelection(NSObject* sender);
    void jumpToSelection(NSObject* sender);

    // Outlets.
    const Ref<NSPanel>& welcomePanel() const { return _welcomePanel; }
    void setWelcomePanel(Ref<NSPanel> panel) { _welcomePanel = std::move(panel); }
    const Ref<DrawView>& lastLoadedDrawView() const { return _lastLoadedDrawView; }
    void setLastLoadedDrawView(Ref<DrawView> view) { _lastLoadedDrawView = std::move(view); }
    void setInfoPanel(Ref<NSPanel> panel) { _infoPanel = std::move(panel); }
    const Ref<NSPanel>& infoPanel() const { return _infoPanel; }

    // The path a template package is opened by: a path to the archive inside a package
    // becomes the package's, and the result is standardised.
    static Ref<NSString> packagePathForPath(const NSString& path);
    // The package path made absolute with its symbolic links resolved: one template, one name,
    // however it was reached.
    static std::string resolvedPackagePath(const NSString& path);

private:
    void closeWelcomePanel();
    // Menus live in document windows: when the last one goes, the welcome panel comes back, so
    // the user always has a way on (its close box quits).
    void windowWillClose(NSWindow& window);

    Ref<DrawView> _lastLoadedDrawView;
    Ref<NSPanel> _infoPanel;
    Ref<NSPanel> _welcomePanel;
    // Set while quitting reviews the edited windows: closing them leads to the end, not back
    // to the welcome panel.
    bool _reviewingUnsaved = false;
};
