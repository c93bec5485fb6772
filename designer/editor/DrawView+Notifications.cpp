/*
 * Keeps a DrawView in step with what happens around it: shape changes, window events and undo
 * replays. A changed shape is invalidated at once and again from the run loop, so both its place
 * at the notice and its place by the flush are redrawn. Window events hand the process-wide undo
 * and animation managers to the document that became main and release them on close. Around an
 * undo or redo, the selection is dropped first and then rebuilt from the replayed invocations,
 * which also decide the page shown.
 */
#include "designer/editor/DrawView.h"

#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLShapeNotifier.h"
#include "designer/widgets/NSScrollViewDeluxe.h"
#include "designer/widgets/NSView+Quillora.h"

#include "engine/foundation/NSObject+Quillora.h"

#include "engine/model/QLShape.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSSet.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Process-wide, single-threaded by design.
DrawView::InvalidationHook g_invalidationHook;

} // namespace

// The hook is shared by the whole process: it is given the area of each shape invalidation,
// whichever view it happens in, just before the view marks that area. An empty hook turns this
// off.
void DrawView::setInvalidationHook(InvalidationHook hook)
{
    g_invalidationHook = std::move(hook);
}

void DrawView::shapeNeedsDisplay(NSNotification* notification)
{
    QLShape* shape = notification ? QLChangedShape(*notification) : nullptr;
    if (!shape)
        return;
    // Only the first shape of a batch, arriving while the set is still empty, schedules the flush.
    // flushDirtyShapes empties the set, so the next change schedules again. The modes listed let
    // the flush run during modal panels and mouse tracking too.
    if (_dirtyShapesSet->count() == 0)
        NSRunLoop::currentRunLoop()->performSelector(
            SEL("flushDirtyShapes"), Ref<NSObject>(this), nullptr, 599999,
            {NSDefaultRunLoopMode, NSConnectionReplyMode, NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode});
    // A shape in the set was already invalidated where it first stood; the flush reads its bounds
    // afresh and so covers where it ends up.
    if (_dirtyShapesSet->containsObject(shape))
        return;
    invalidateShape(*shape, 1);
    _dirtyShapesSet->addObject(Ref<QLShape>(shape));
}

void DrawView::flushDirtyShapes()
{
    Ref<NSArray> shapes = _dirtyShapesSet->allObjects();
    // Emptied before the loop, so a notice that arrives while areas are being invalidated opens a
    // new batch instead of being lost.
    _dirtyShapesSet->removeAllObjects();
    for (QLShape& shape : QLShape::shapesIn(*shapes))
        invalidateShape(shape, 4);
}

// The area the shape covers, its stroke and handles included, in the view.
void DrawView::invalidateShape(QLShape& shape, float margin)
{
    NSRect area = _superSelectedShapes->containsObject(&shape) ? NSInsetRect(shape.superSelectedBounds(), -3, -3)
                                                                : shape.bounds();
    // Half the stroke lies outside the outline, and at least 3 is allowed for it. A line width of
    // 1 with margin 1 grows the area by 1 + 3 = 4 on each side; a width of 9 gives 1 + ceil(4.5) =
    // 6.
    float grow = margin + std::ceil(std::max(shape.lineWidth() / 2, 3.0f));
    area = NSIntegralRect(shape.convertRectToShape(NSInsetRect(area, -grow, -grow), nullptr));
    if (g_invalidationHook)
        g_invalidationHook(area);
    setNeedsDisplayInRect(area);
}

void DrawView::shapeBoundsChanged(NSNotification* notification)
{
    QLShape* shape = notification ? QLChangedShape(*notification) : nullptr;
    QLShape* parent = shape ? shape->parent() : nullptr;
    if (!parent || !parent->sizesToFitChildren())
        return;
    // The refit records nothing: undoing the child's change refits the group again.
    QLUndoRegistrationDisabled disabled;
    // The children's bounds are read once, before the parent changes. Its location becomes their
    // centre: children spanning 10 to 50 across give x 30 and width 40.
    NSRect fitted = parent->boundsOfChildren();
    parent->setLocationX(NSMidX(fitted));
    parent->setLocationY(NSMidY(fitted));
    parent->setWidth(fitted.size.width);
    parent->setHeight(fitted.size.height);
}

// An unedited document closes without a question. Cancel, or a Save that fails, keeps the window
// open, while Don't Save falls through to closing. The tool is let go only once closing is
// settled, so a cancelled close leaves it working.
bool DrawView::windowShouldClose(NSObject*)
{
    NSWindow* window = this->window();
    if (window && window->isDocumentEdited()) {
        Ref<NSString> name = filename();
        std::string shown = name && name->length() > 0 ? name->UTF8String() : "untitled document";
        int answer = NSRunAlertPanel("Close", formatText("Save changes to %s?", shown), "Save", "Don't Save", "Cancel");
        if (answer == NSAlertOtherReturn)
            return false;
        // A document that could not be saved stays open.
        if (answer == NSAlertDefaultReturn && !saveDocument())
            return false;
    }
    deactivateToolOfView();
    return true;
}

void DrawView::windowDidBecomeMain(NSObject*)
{
    NSWindow* window = this->window();
    // A window that becomes main again with no other document's window in between changes nothing,
    // so the current tool is not reset.
    if (!window || window->windowNumber() == s_lastMainWindowNumber)
        return;
    ql::undoManager = _undoMgr.get();
    ql::animManager = animManager();
    sendToToolManager("stickToolBoxToWindow:", window);
    sendToToolManager("resetCurrentTool", nullptr);
    s_lastMainWindowNumber = window->windowNumber();
}

NSWindow* DrawView::lastMainWindow()
{
    return NSApp && s_lastMainWindowNumber ? NSApp->windowWithWindowNumber(s_lastMainWindowNumber) : nullptr;
}

void DrawView::windowDidMove(NSObject*)
{
    NSWindow* window = this->window();
    if (!window)
        return;
    sendToToolManager("stickToolBoxToWindow:", window);
    NSRect frame = window->frame();
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    // The top edge is the larger y, as the kit's y axis points up: a frame at (100, 200) that is
    // 500 high stores 100 and 700.
    defaults->setObjectForKey(NSString::stringWithUTF8String(formatText("%g", NSMinX(frame))), "DocumentUpperLeftX");
    defaults->setObjectForKey(NSString::stringWithUTF8String(formatText("%g", NSMaxY(frame))), "DocumentUpperLeftY");
}

void DrawView::windowDidDeminiaturize(NSObject*)
{
    sendToToolManager("stickToolBoxToWindow:", window());
}

void DrawView::windowWillClose(NSObject*)
{
    deactivateToolOfView();
    _undoMgr->emptyUndoManager();
    // Another document may have become main since, so the shared pointers are cleared only while
    // they still point at this view's managers.
    if (ql::undoManager == _undoMgr.get())
        ql::undoManager = nullptr;
    if (ql::animManager && ql::animManager == animManager())
        ql::animManager = nullptr;
    if (window() && window()->windowNumber() == s_lastMainWindowNumber)
        s_lastMainWindowNumber = 0;
}

Ref<NSObject> DrawView::zoomTo(float zoomX, float zoomY)
{
    NSWindow* window = this->window();
    if (!window)
        return nullptr;
    // Fitting follows the window's size: a maximum from the fitted page would shrink the window,
    // which fits again, smaller, without end.
    auto* scrollView = dynamic_cast<NSScrollViewDeluxe*>(enclosingScrollView());
    if (scrollView && scrollView->isZoomedToFit()) {
        NSSize unlimited = NSMakeSize(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        window->setMaxSize(unlimited);
        return nullptr;
    }
    NSSize size = frame().size;
    // The limit follows the zoomed page: a frame of 612 by 792 at factor 2 allows a view of 1224
    // by 1584.
    ql::setWindowMaxSizeFromViewMaxSize(*this, NSMakeSize(size.width * zoomX, size.height * zoomY));
    return nullptr;
}

void DrawView::undoManagerPrepareForUndo(NSNotification* notification)
{
    NSDictionary* info = notification ? notification->userInfo().get() : nullptr;
    auto* kind = info ? dynamic_cast<NSString*>(info->objectForKey("UndoingOrRedoing").get()) : nullptr;
    if (!kind)
        return;
    bool undoing = kind->UTF8String() == "Undoing";
    // With nothing to replay, the selection and the inspector are left as they are.
    if (undoing ? !_undoMgr->hasUndos() : !_undoMgr->hasRedos())
        return;
    // Ends any field editing in the inspector before the replay changes what it shows.
    Class* record = Class::classNamed("QLInspectorManager");
    Ref<NSObject> manager = record ? ql::sharedInstanceOfClass(record) : nullptr;
    SEL inspectorPanel("inspectorPanel");
    if (manager && manager->respondsToSelector(inspectorPanel)) {
        if (auto* panel = dynamic_cast<NSWindow*>(manager->performSelector(inspectorPanel).objectValue().get()))
            panel->makeFirstResponder(panel);
    }
    selectShape(nullptr);
}

namespace {

void appendShapes(const Value& argument, NSMutableArray& list)
{
    if (auto* shapes = dynamic_cast<NSArray*>(argument.objectValue().get())) {
        for (const Ref<NSObject>& shape : *shapes) {
            if (!list.containsObject(shape.get()))
                list.addObject(shape);
        }
    }
}

bool superSelectsChildrenAtOnce(QLShape& shape)
{
    SEL selector("childrenSuperSelectImmediately");
    return shape.respondsToSelector(selector) && shape.performSelector(selector).boolValue();
}

QLShape* lastShape(NSArray& list)
{
    return list.count() > 0 ? dynamic_cast<QLShape*>(list.lastObject().get()) : nullptr;
}

} // namespace

// One replayed step: the shape it touched joins the list of siblings to select, and the page
// it lies on is shown.
void DrawView::noteReplayedInvocation(NSInvocation& invocation, NSMutableArray& list)
{
    std::string selector = invocation.selector().name();
    Ref<NSObject> touched = invocation.target();
    Ref<NSObject> place = touched;
    const std::vector<Value>& arguments = invocation.arguments();
    if ((selector == "addChild:" && arguments.size() == 1) || (selector == "groupShapesInArray:toShape:" && arguments.size() == 2)) {
        // For these two messages the shape of interest is the last argument, not the target that
        // received the message.
        touched = place = arguments.back().objectValue();
    } else if ((selector == "ungroupShapesInArray:" || selector == "bringShapesToFront:" || selector == "sendShapesToBack:")
               && arguments.size() == 1) {
        appendShapes(arguments[0], list);
        place = Ref<NSObject>(lastShape(list));
    } else if (selector == "addShapes:toShape:withCorrection:" && arguments.size() == 3) {
        appendShapes(arguments[0], list);
        place = arguments[1].objectValue();
    }
    auto* shape = dynamic_cast<QLShape*>(touched.get());
    // A shape whose root is not among the document's pages, such as one the replay has just taken
    // out, is not selected.
    if (shape && !list.containsObject(shape) && _documentInfo->pages()->containsObject(&shape->rootShape())) {
        QLShape* candidate = shape;
        // This step keeps the list to siblings. While the last entry has another parent, it is
        // removed and the candidate rises to the common ancestor of the two: for one child each of
        // two groups on the same page, that page takes the place of both.
        while (QLShape* last = lastShape(list)) {
            if (last->parent() == candidate->parent())
                break;
            Ref<QLShape> removed(last);
            list.removeLastObject();
            candidate = candidate->commonAncestorToShape(removed.get());
            // Shapes of two pages share no ancestor: the list starts again with this shape.
            if (!candidate) {
                list.removeAllObjects();
                candidate = shape;
                break;
            }
        }
        if (!list.containsObject(candidate))
            list.addObject(Ref<QLShape>(candidate));
    }
    auto* placeShape = dynamic_cast<QLShape*>(place.get());
    // Each step may turn the page, so the last one that names a place on a page decides which page
    // stays shown.
    if (placeShape && &placeShape->rootShape() != _mainShape.get()
        && _documentInfo->pages()->containsObject(&placeShape->rootShape()))
        selectPage(&placeShape->rootShape());
}

void DrawView::undoManagerDidUndo(NSNotification*)
{
    const QLUndoManager::Group* group = _undoMgr->currentInvocations();
    if (!group)
        return;
    Ref<NSMutableArray> list = NSMutableArray::array();
    for (const Ref<NSInvocation>& invocation : *group)
        noteReplayedInvocation(*invocation, *list);
    QLShape* only = list->count() == 1 ? lastShape(*list) : nullptr;
    if (only && superSelectsChildrenAtOnce(*only))
        superSelectShape(only);
    else
        selectShapes(list.get());
    setRulerMarks();
    display();
}
