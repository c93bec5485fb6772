// DrawView: the editing view of one document window: it owns the document shown and the
// window's undo manager, is the window's delegate, sizes itself to the page, draws the page
// with its grid, margin, shapes and selection, prints it, and reads, writes and reverts the
// template. Shapes draw through the designer's drawing table (QLShape+PostScript.h).
//
// One class over several files by concern: DrawView.cpp (core, attributes, drawing, files),
// DrawView+Events.cpp (events, selection, pages), DrawView+Notifications.cpp (shape and window
// notifications, batched redisplay).
#pragma once

#include "platform/kit/NSView.h"

#include "designer/editor/QLUndoManager.h"
#include "engine/model/QLDocumentInfo.h"

#include <string>
#include <vector>

class NSMutableArray;
class NSMutableSet;
class NSNotification;
class NSPrintInfo;
class NSString;
class QLShape;

class DrawView : public NSView {
    QL_OBJECT(DrawView, NSView)
public:
    // The page index before any page was shown (the largest int), so showing page 0 takes effect.
    static constexpr int noPageIndex = 0x7fffffff;

    ~DrawView() override;
    static void setUpClass(Class& record);

    // The delegate of the main window when it is a DrawView; every window's, in list order.
    static DrawView* mainDrawView();
    static std::vector<DrawView*> allDrawViews();
    // Whether selected shapes show their point of rotation; setting it redisplays the main view.
    static bool showPointOfRotation();
    static void setShowPointOfRotation(bool flag);

    // The document's attributes. Setters marked "recorded" put the old value on the undo stack
    // through the view, so undo and redo redisplay it.
    const Ref<QLDocumentInfo>& documentInfo() const { return _documentInfo; }
    // Shows page 0 of the document; nil is ignored.
    void setDocumentInfo(Ref<QLDocumentInfo> documentInfo);
    Ref<NSString> filename() const;
    void setFilename(Ref<NSString> filename);
    Ref<NSMutableArray> pages() const;
    void setPages(Ref<NSMutableArray> pages);
    int orientation() const;
    void setOrientation(int orientation);           // recorded
    bool showMargin() const;
    void setShowMargin(bool flag);                  // recorded, redisplays
    NSRect marginRect() const;
    void setMarginRect(NSRect rect);                // recorded, redisplays
    float gridSpacing() const;
    void setGridSpacing(float inches);              // recorded, redisplays
    bool showGrid() const;
    void setShowGrid(bool flag);                    // recorded, redisplays
    bool snapToGrid() const;
    void setSnapToGrid(bool flag);                  // recorded
    Ref<NSString> stringForNilObject() const;
    void setStringForNilObject(Ref<NSString> string); // recorded
    unsigned pdfFlags() const;
    void setPdfFlags(unsigned flags);               // recorded
    const Ref<QLUndoManager>& undoManager() const { return _undoMgr; }
    // YES for a report preview: texts then draw no placement frames.
    bool derived() const { return _derived; }
    void setDerived(bool derived) { _derived = derived; }

    // The page shown and the selection.
    QLShape* mainShape() const { return _mainShape.get(); }
    // Shows the page (nil: none): observes its tree's changes and super-selects it.
    void setMainShape(QLShape* page);
    int pageIndex() const { return _pageIndex; }
    // Shows the page (out-of-range indexes are ignored) and empties the selection.
    void selectPageAtIndex(int index);
    const Ref<NSMutableArray>& selectedShapes() const { return _selectedShapes; }
    bool isShapeSelected(const QLShape& shape) const;
    void selectShape(QLShape& shape);
    void deselectAll();
    // The innermost super-selected shape: the page unless a group was entered.
    QLShape* superSelectedShape() const;

    void setFrameSize(NSSize size) override;
    void configurePrintInfo(NSPrintInfo& printInfo) const;

    // File commands.
    void newDocument(NSObject* sender);
    void newSetup(NSObject* sender);
    void openFile(const NSString& path);
    void save(NSObject* sender);
    void saveAs(NSObject* sender);
    void revert(NSObject* sender);
    void saveAsPDF(NSObject* sender);
    void printDocument(NSObject* sender);
    // A 48 by 48 image in the middle of the super-selected shape, added as one undo step and
    // selected.
    void addImage(NSObject* sender);
    void undo(NSObject* sender);
    void redo(NSObject* sender);

    // Printing walks the pages: page n (from 1) shows page n - 1.
    bool knowsPagesFirstLast(int& first, int& last) override;
    NSRect rectForPage(int page) override;

    // The shown page's tree announces changes (QLShapeNotifier): the area a shape covers is
    // invalidated before its change and, once per run-loop pass, after it; groups that size to
    // fit their children refit when a child moves or resizes.
    void shapeNeedsDisplay(NSNotification* notification);
    void shapeBoundsChanged(NSNotification* notification);
    void flushDirtyShapes();

    // Window delegate.
    bool windowShouldClose(NSObject* sender);
    void windowDidBecomeMain(NSObject* notification);
    void windowDidMove(NSObject* notification);
    // The recorded steps retain the view (their target or argument): they go with the window.
    void windowWillClose(NSObject* notification);
    // The zooming scroll view asks; the view only sets the window's maximum size (nil: the
    // scroll view scales).
    Ref<NSObject> zoomTo(float zoomX, float zoomY);

    // On the page or a shape that is not selected, the main menu's "Document" menu; a shape
    // not yet selected is selected first and gives the "Shapes" menu.
    Ref<NSMenu> menuForEvent(NSEvent& event) override;

    // On screen (and into EPS): white, the grid and the margin frame; then, everywhere, the
    // shapes that meet the rectangle and the selection.
    void drawRect(NSRect rect) override;
    bool isOpaque() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    bool acceptsFirstMouse(NSEvent*) const override { return true; }

protected:
    explicit DrawView(NSRect frame);
    DrawView(const DrawView&) = default;

private:
    // Writes the document to its file (asking for one when it has none); a failure is shown in
    // an alert and leaves the document's name and history as they were. YES when written.
    bool saveDocument();
    bool saveDocumentAs();
    void showPageSize(NSSize size);
    // Sizes the view and its window to the document's first page, as opening does.
    void showFirstPageSize();
    // Prints every page through the print panel and comes back to the page shown; answers why
    // the job failed (empty when it was printed or cancelled).
    std::string printPages();
    void addFirstPage();
    void showWindow();
    void drawGridAndMargin(NSRect rect);
    void drawShapes(NSRect rect);
    void drawSelection();
    void invalidateShape(QLShape& shape, float margin);

    // The window that became main last: process-wide, single-threaded by design.
    static NSWindow* s_lastMainWindow;

    Ref<QLDocumentInfo> _documentInfo;
    Ref<QLShape> _mainShape;
    Ref<NSMutableArray> _selectedShapes;
    Ref<NSMutableArray> _superSelectedShapes;
    int _pageIndex = noPageIndex;
    Ref<QLUndoManager> _undoMgr;
    Ref<NSMutableSet> _dirtyShapesSet;
    bool _derived = false;
};
