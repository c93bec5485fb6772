// DrawView: the editing view of one document window: it owns the document shown and the
// window's undo manager, is the window's delegate, sizes itself to the page, draws the page
// with its grid, margin, shapes and selection, prints it, and reads, writes and reverts the
// template. Shapes draw through the designer's drawing table (QLShape+PostScript.h).
//
// One class over several files by concern: DrawView.cpp (core, attributes, drawing, files),
// DrawView+Events.cpp (events, selection, pages), DrawView+Notifications.cpp (shape, window and
// undo notifications, batched redisplay), DrawView+Drag.cpp (drops), DrawView+Pasteboard.cpp (cut,
// copy and paste), DrawView+Edits.cpp (shape edits).
#pragma once

#include "platform/kit/NSTextField.h"
#include "platform/kit/NSView.h"

#include "designer/editor/QLUndoManager.h"
#include "engine/model/QLDocumentInfo.h"

#include <functional>
#include <string>
#include <vector>

class NSAttributedString;
class NSData;
class NSDraggingInfo;
class NSFont;
class NSInvocation;
class NSMutableArray;
class NSPasteboard;
class NSMutableSet;
class NSNotification;
class NSPrintInfo;
class NSString;
class QLAnimationManager;
class QLShape;

// The designer's pasteboard types: archived shapes, a key chain between two "@", and the
// properties of a database model.
extern const char* const DrawPboardType;
extern const char* const QuilloraSubstitutionTagPboardType;
extern const char* const EOModelPropertyPboardType;

namespace ql {
// A dragged substitution tag is outside input: "@chain@" with names, dots and [n] indexes only,
// so that it can only ever name properties. Every view taking the tag type checks it.
bool isSubstitutionTag(const std::string& tag);
} // namespace ql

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
    // The document's animation manager; nullptr while it has none. Setting one makes the
    // document hold it, and the process-wide animManager follow it while the window is main.
    QLAnimationManager* animManager() const;
    void setAnimManager(Ref<QLAnimationManager> manager);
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

    // Events: mouse events go to the current tool (the view runs the drag loop itself when the
    // tool runs none); keys delete, pop the selection and nudge.
    void mouseDown(NSEvent& event) override;
    void mouseDragged(NSEvent& event) override;
    void mouseUp(NSEvent& event) override;
    void keyDown(NSEvent& event) override;

    // Event locations. The last mouse-down's view location is process-wide; the current event's
    // location is constrained to horizontal, vertical or 45 degrees from the anchor while Command
    // (Ctrl here) is held during a left-mouse drag or up.
    static NSPoint downPoint();
    NSPoint currentEventLocation();
    NSPoint currentEventLocationWithAnchorPointAndRelativePoint(NSPoint anchor, NSPoint relative);
    static NSPoint closestPointToLineDefinedByStartPointAndEndPointFromPoint(NSPoint start, NSPoint end, NSPoint point);
    NSPoint currentEventLocationSnappedToGrid();
    NSPoint currentEventLocationInSuperSelectedShape();
    NSPoint currentEventLocationInSuperSelectedShapeSnappedToGrid();
    NSPoint currentEventLocationInSuperSelectedShapeSnappedToGridWithAnchorPointAndRelativePoint(NSPoint anchor,
                                                                                               NSPoint relative);
    // The nearest grid point when the document snaps, else the point itself. Both sides of
    // zero snap alike; a grid spacing that is not positive leaves the point.
    NSPoint snapToGridPoint(NSPoint point) const;
    void setRulerMarks();

    // The page shown and the selection: siblings under the innermost super-selected shape, and
    // the stack of super-selected containers from the page down. The arrays are the live ones.
    QLShape* mainShape() const { return _mainShape.get(); }
    // Shows the page (nil: none): observes its tree's changes and super-selects it.
    void setMainShape(QLShape* page);
    QLShape* selectedShape() const;
    const Ref<NSMutableArray>& selectedShapes() const { return _selectedShapes; }
    const Ref<NSMutableArray>& superSelectedShapes() const { return _superSelectedShapes; }
    // The innermost super-selected shape: the page unless a container was entered.
    QLShape* superSelectedShape() const;
    QLShape* selectedOrSuperSelectedShape() const;
    Ref<NSArray> selectedShapesOrSuperSelectedShape() const;
    bool isShapeSelected(const QLShape& shape) const;
    // nil selects nothing.
    void selectShape(QLShape* shape);
    // Super-selects the parent of the first shape, then selects the shapes.
    void selectShapes(NSArray* shapes);
    void addShapeToSelectedShapes(QLShape* shape);
    void addShapesToSelectedShapes(NSArray* shapes);
    void removeShapeFromSelectedShapes(QLShape* shape);
    void removeShapesFromSelectedShapes(NSArray* shapes);
    void deselectAll() { selectShape(nullptr); }
    // Makes the shape (nil: the page) the innermost super-selected shape, telling the shapes
    // that leave and join the stack; the selection is emptied.
    void superSelectShape(QLShape* shape);
    void superSelectShapeAndAncestorsUpToAncestor(QLShape* shape, QLShape* ancestor);
    // Hit testing (points in the shape's or the view's coordinates).
    QLShape* childOfShapeHitByPoint(QLShape& shape, NSPoint point) const;
    // The shape a click there selects: the topmost in painting order, a table inside a table
    // group that is not entered answering its group; the page when nothing else.
    QLShape* shapeAtPoint(NSPoint point) const;
    // Whether shapes may be dropped or pasted into the shape: the engine's answer (a page or a
    // group) unless the shape's tool extension answers "acceptsChildren" (a table row takes cells).
    static bool acceptsChildren(QLShape& shape);
    QLShape* firstSuperSelectedShapeThatAcceptsChildren() const;
    // The container a shape created at the point goes into.
    QLShape* firstSuperSelectedShapeThatAcceptsChildrenAtPoint(NSPoint point) const;
    QLShape* firstSuperSelectedShapeThatAcceptsChildrenOrChildrenSuperSelectImmediately() const;

    // Pages. Inserting and removing are undoable steps ("Add Page", "Remove Page"); the undo of
    // a removal holds the removed page and puts the same object back.
    int pageIndex() const { return _pageIndex; }
    QLShape* currentPage() const;
    // Clamped to the pages there are; empties the selection.
    void selectPageAtIndex(int index);
    void selectPage(QLShape* page);
    void addPage(NSObject* sender);
    void addPagePrevious(NSObject* sender);
    void removePage(NSObject* sender);
    void insertPageAtIndex(QLShape* page, unsigned index);
    void removePageAtIndex(unsigned index);
    void pageForward(NSObject* sender);
    void pageBackward(NSObject* sender);
    void goToPage(NSObject* sender);
    void takePageFromTextField(NSObject* sender);
    // Outlets: the page number shown and the number of pages.
    const Ref<NSTextField>& pageTextField() const { return _pageTextField; }
    void setPageTextField(Ref<NSTextField> field);
    const Ref<NSTextField>& pagesMaxTextField() const { return _pagesMaxTextField; }
    void setPagesMaxTextField(Ref<NSTextField> field);

    // The tool manager and its tools live above the editor: reached by class name.
    static Ref<NSObject> toolManagerAnswer(const char* selector);
    static void sendToToolManager(const char* selector, NSObject* argument);
    static NSView* toolView(NSObject& tool);

    // Shape edits. The primitives record their own reversal; each command is one undo group
    // with a fixed title.
    void groupShapesInArrayToShape(NSArray* shapes, QLShape* group);
    void ungroupShapesInArray(NSArray* shapes);
    void addShapesToShapeWithCorrection(NSArray* shapes, QLShape* parent, bool correction);
    void removeShapes(NSArray* shapes);
    void bringShapesToFront(NSArray* shapes);
    void sendShapesToBack(NSArray* shapes);
    // Gives each shape its stretch flags (bit masks of stretchFlagsOfShapes): grouping and
    // ungrouping change them and record this after their own reversal, so undo gives them back.
    void restoreStretchFlagsOfShapesTo(NSArray* shapes, NSArray* flags);
    static Ref<NSArray> stretchFlagsOfShapes(const NSArray& shapes);
    // Puts each shape back at its index among its siblings (the reversal of the two above).
    void placeShapesAtIndexes(NSArray* shapes, NSArray* indexes);
    void groupShapes(NSObject* sender);
    void ungroupShapes(NSObject* sender);
    void selectAll(NSObject* sender);
    void deleteSelection(NSObject* sender);
    void bringToFront(NSObject* sender);
    void sendToBack(NSObject* sender);
    void makeRowTop(NSObject* sender);
    void makeRowCenter(NSObject* sender);
    void makeRowBottom(NSObject* sender);
    void makeColumnLeft(NSObject* sender);
    void makeColumnCenter(NSObject* sender);
    void makeColumnRight(NSObject* sender);
    void makeSameSize(NSObject* sender);
    void makeSameWidth(NSObject* sender);
    void makeSameHeight(NSObject* sender);
    void equallySpaceRow(NSObject* sender);
    void equallySpaceColumn(NSObject* sender);
    void moveRightOnePoint();
    void moveLeftOnePoint();
    void moveUpOnePoint();
    void moveDownOnePoint();
    QLShape* anchorShape() const { return _anchorShape.get(); }
    void setAnchorShape(QLShape* shape);
    QLShape* smartPastedShape() const { return _smartPastedShape.get(); }
    void setSmartPastedShape(QLShape* shape);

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
    // Tests watch the rectangles the redisplay invalidates (nullptr: none). Process-wide.
    using InvalidationHook = std::function<void(NSRect rect)>;
    static void setInvalidationHook(InvalidationHook hook);

    // Around an undo or redo of the view's manager: field editing in the inspector ends and the
    // selection is cleared before; what the replayed step touched is selected after, on its page.
    void undoManagerPrepareForUndo(NSNotification* notification);
    void undoManagerDidUndo(NSNotification* notification);

    // Drops (NSView+QLViewDrag.h dispatches them): pictures, colours, templates, image
    // sequences, substitution tags and dragged shapes.
    Ref<NSArray> supportedDragTypes();
    void acceptImagePath(NSObject* path, NSObject* draggingInfo);
    void acceptNSColor(NSObject* color, NSObject* draggingInfo);
    void acceptFilename(NSObject* path, NSObject* draggingInfo);
    void acceptQuilloraSubstitutionTagPasteboard(NSObject* pasteboard, NSObject* draggingInfo);
    void acceptDrawPboardTypePasteboard(NSObject* pasteboard, NSObject* draggingInfo);

    // The general pasteboard: copy puts the document's file and the selection's archive there;
    // each paste of shapes lands one step further than the one before.
    void cut(NSObject* sender);
    void copy(NSObject* sender);
    void paste(NSObject* sender);
    Ref<NSData> shapeDataForSelection();
    void addShapeData(NSData* data);
    // The font panel's choice goes to every selected shape that takes a font.
    void changeFont(NSObject* sender);
    // A services menu's entry points (this platform has none to call them): the saved
    // document's file as a file-name list.
    Ref<NSObject> validRequestorForSendTypeReturnType(const std::string& sendType, const std::string& returnType);
    bool writeSelectionToPasteboardTypes(NSPasteboard& pasteboard, const std::vector<std::string>& types);

    // Window delegate.
    bool windowShouldClose(NSObject* sender);
    // The window that became main last while it lives; nullptr once it is gone.
    static NSWindow* lastMainWindow();
    void windowDidBecomeMain(NSObject* notification);
    void windowDidMove(NSObject* notification);
    void windowDidDeminiaturize(NSObject* notification);
    // The recorded steps retain the view (their target or argument): they go with the window.
    void windowWillClose(NSObject* notification);
    // The zooming scroll view asks; the view only sets the window's maximum size (nil: the
    // scroll view scales).
    Ref<NSObject> zoomTo(float zoomX, float zoomY);

    // On the page, the main menu's "Document" menu; on a super-selected shape with a menu of
    // its own ("menuForEvent:inView:"), that menu; on any other shape the "Shapes" menu, the
    // shape selected first.
    Ref<NSMenu> menuForEvent(NSEvent& event) override;

    // On screen (and into EPS): white, the grid and the margin frame; then, everywhere, the
    // shapes that meet the rectangle and the selection.
    void drawRect(NSRect rect) override;
    bool isOpaque() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    bool acceptsFirstMouse(NSEvent*) const override { return true; }
    // The current tool's cursor over the visible part.
    void resetCursorRects() override;

protected:
    explicit DrawView(NSRect frame);
    DrawView(const DrawView&) = delete;
    void viewDidMoveToWindow() override;

private:
    Ref<NSMenu> menuOfSuperSelectedShape(QLShape& shape, NSEvent& event);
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
    void showPageCount();
    // The current tool lets go of this view (its window closes or the view goes).
    void deactivateToolOfView();
    void nudge(const char* title, NSSize step);
    void align(const char* title, int edge);
    void makeSame(const char* title, int dimension);
    void equallySpace(const char* title, bool vertically);
    NSPoint dropPoint(NSDraggingInfo& info) const;
    void addDroppedShape(Ref<QLShape> shape, NSPoint centre, QLShape& container, const char* title);
    static Ref<QLShape> embeddedReport(const NSString& path);
    static Ref<QLShape> animation(const NSString& path);
    static Ref<NSFont> textToolFont();
    static Ref<NSAttributedString> textWithToolFont(const NSString& string);
    static Ref<NSObject> readShapeData(const NSData& data, const char* title);
    static Ref<QLShape> pastedImage(NSPasteboard& pasteboard);
    static Ref<QLShape> pastedText(NSPasteboard& pasteboard, QLShape& container);
    void noteReplayedInvocation(NSInvocation& invocation, NSMutableArray& list);

    // The number of the window that became main last (0: none): numbers are never reused, so a
    // freed window is never taken for a new one. Process-wide, single-threaded by design.
    static int s_lastMainWindowNumber;

    Ref<QLDocumentInfo> _documentInfo;
    Ref<QLShape> _mainShape;
    Ref<QLShape> _anchorShape;
    Ref<QLShape> _smartPastedShape;
    Ref<NSTextField> _pageTextField;
    Ref<NSTextField> _pagesMaxTextField;
    Ref<NSMutableArray> _selectedShapes;
    Ref<NSMutableArray> _superSelectedShapes;
    int _pageIndex = noPageIndex;
    Ref<QLUndoManager> _undoMgr;
    Ref<NSMutableSet> _dirtyShapesSet;
    bool _derived = false;
};
