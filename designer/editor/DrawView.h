// DrawView: the editing view of one document window: it owns the document shown and the
// window's undo manager, is the window's delegate, sizes itself to the page, draws the page
// with its grid and margin, and reads, writes and closes the template. Selection, events and
// the drawing of shapes come with the rest of the editing view.
#pragma once

#include "platform/kit/NSView.h"

#include "designer/app/QLUndoManager.h"
#include "engine/model/QLDocumentInfo.h"

#include <vector>

class NSPrintInfo;
class NSString;

class DrawView : public NSView {
    QL_OBJECT(DrawView, NSView)
    template <class T, class... Arguments>
    friend Ref<T> make(Arguments&&... arguments);

public:
    ~DrawView() override;
    static void setUpClass(Class& record);

    // The delegate of the main window when it is a DrawView; every window's, in list order.
    static DrawView* mainDrawView();
    static std::vector<DrawView*> allDrawViews();

    const Ref<QLDocumentInfo>& documentInfo() const { return _documentInfo; }
    void setDocumentInfo(Ref<QLDocumentInfo> documentInfo);
    Ref<NSString> filename() const;
    const Ref<QLUndoManager>& undoManager() const { return _undoMgr; }
    int orientation() const;
    void setOrientation(int orientation);
    NSRect marginRect() const;
    void setMarginRect(NSRect rect);

    void setFrameSize(NSSize size) override;
    void configurePrintInfo(NSPrintInfo& printInfo) const;

    // File commands.
    void newDocument(NSObject* sender);
    void newSetup(NSObject* sender);
    void openFile(const NSString& path);
    void save(NSObject* sender);
    void saveAs(NSObject* sender);
    void undo(NSObject* sender);
    void redo(NSObject* sender);

    // Window delegate.
    bool windowShouldClose(NSObject* sender);
    void windowDidBecomeMain(NSObject* notification);
    void windowDidMove(NSObject* notification);
    // The recorded steps retain the view (their target or argument): they go with the window.
    void windowWillClose(NSObject* notification);
    // The zooming scroll view asks; the view only sets the window's maximum size (nil: the
    // scroll view scales).
    Ref<NSObject> zoomTo(float zoomX, float zoomY);

    void drawRect(NSRect rect) override;
    bool isOpaque() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }

protected:
    explicit DrawView(NSRect frame);

private:
    void showPageSize(NSSize size);
    void addFirstPage();

    Ref<QLDocumentInfo> _documentInfo;
    Ref<QLUndoManager> _undoMgr;
};
