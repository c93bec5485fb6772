#include "designer/editor/DrawView.h"

#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLShapeNotifier.h"
#include "designer/widgets/NSScrollViewDeluxe.h"
#include "designer/widgets/NSView+Quillora.h"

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

void DrawView::shapeNeedsDisplay(NSNotification* notification)
{
    QLShape* shape = notification ? QLChangedShape(*notification) : nullptr;
    if (!shape)
        return;
    if (_dirtyShapesSet->count() == 0)
        NSRunLoop::currentRunLoop()->performSelector(
            SEL("flushDirtyShapes"), Ref<NSObject>(this), nullptr, 599999,
            {NSDefaultRunLoopMode, NSConnectionReplyMode, NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode});
    if (_dirtyShapesSet->containsObject(shape))
        return;
    invalidateShape(*shape, 1);
    _dirtyShapesSet->addObject(Ref<QLShape>(shape));
}

void DrawView::flushDirtyShapes()
{
    Ref<NSArray> shapes = _dirtyShapesSet->allObjects();
    _dirtyShapesSet->removeAllObjects();
    for (QLShape& shape : QLShape::shapesIn(*shapes))
        invalidateShape(shape, 4);
}

// The area the shape covers, its stroke and handles included, in the view.
void DrawView::invalidateShape(QLShape& shape, float margin)
{
    NSRect area = _superSelectedShapes->containsObject(&shape) ? NSInsetRect(shape.superSelectedBounds(), -3, -3)
                                                                : shape.bounds();
    float grow = margin + std::ceil(std::max(shape.lineWidth() / 2, 3.0f));
    area = shape.convertRectToShape(NSInsetRect(area, -grow, -grow), nullptr);
    setNeedsDisplayInRect(NSIntegralRect(area));
}

void DrawView::shapeBoundsChanged(NSNotification* notification)
{
    QLShape* shape = notification ? QLChangedShape(*notification) : nullptr;
    QLShape* parent = shape ? shape->parent() : nullptr;
    if (!parent || !parent->sizesToFitChildren())
        return;
    // The refit records nothing: undoing the child's change refits the group again.
    QLUndoRegistrationDisabled disabled;
    NSRect fitted = parent->boundsOfChildren();
    parent->setLocationX(NSMidX(fitted));
    parent->setLocationY(NSMidY(fitted));
    parent->setWidth(fitted.size.width);
    parent->setHeight(fitted.size.height);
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
    if (window == s_lastMainWindow)
        return;
    ql::undoManager = _undoMgr.get();
    ql::animManager = animManager();
    sendToToolManager("stickToolBoxToWindow:", window);
    sendToToolManager("resetCurrentTool", nullptr);
    s_lastMainWindow = window;
}

void DrawView::windowDidMove(NSObject*)
{
    NSWindow* window = this->window();
    if (!window)
        return;
    sendToToolManager("stickToolBoxToWindow:", window);
    NSRect frame = window->frame();
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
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
    if (ql::undoManager == _undoMgr.get())
        ql::undoManager = nullptr;
    if (ql::animManager && ql::animManager == animManager())
        ql::animManager = nullptr;
    if (s_lastMainWindow == window())
        s_lastMainWindow = nullptr;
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
    ql::setWindowMaxSizeFromViewMaxSize(*this, NSMakeSize(size.width * zoomX, size.height * zoomY));
    return nullptr;
}
