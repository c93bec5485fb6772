/*
 * Turns mouse gestures into selecting, moving, rotating and resizing shapes and descending into
 * containers. mouseDown tries the rotation point, then the handles, then the shape under the
 * mouse; the first match sets _dragMode, which steers the drag, the mouse-up and the drawing until
 * mouseUp resets it. _downPoint is kept in the coordinates of the super-selected shape, so a step
 * that changes the super-selection in mid-gesture must convert it or take it anew. An undo group
 * opened at the mouse-down closes after the first drag step, or at the mouse-up if no drag came.
 * The inspector methods defer to the tool of the selected shapes' common class.
 */
#include "designer/tools/SelectTool.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLShape+PostScript.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLShape+Tools.h"
#include "designer/widgets/NSBundle+Quillora_AppKit.h"

#include "engine/model/QLShape.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImageRep.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

// The corners may come in either order: (7, 2) and (3, 5) give origin (3, 2) and size 4 by 3, so a
// band can be dragged in any direction.
NSRect rectFromPoints(NSPoint a, NSPoint b)
{
    return NSMakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}

// Rectangles meet when they overlap or touch, an empty one counting as its point or line.
bool intersectsEvenIfEmpty(NSRect a, NSRect b)
{
    // Equality counts as meeting, so the 0 by 0 rectangle of a click without a drag still meets
    // bounds around it: for x, 5 to 5 against 0 to 10 passes as 5 <= 10 and 0 <= 5.
    return NSMinX(a) <= NSMaxX(b) && NSMinX(b) <= NSMaxX(a) && NSMinY(a) <= NSMaxY(b) && NSMinY(b) <= NSMaxY(a);
}

// Compares by identity, not by equality, and keeps order: what is only in the first array comes
// before what is only in the second. [A, B] and [B, C] give [A, C], which is how Shift toggles the
// shapes under a rubber band.
Ref<NSMutableArray> exclusiveOr(const NSArray& first, const NSArray& second)
{
    Ref<NSMutableArray> result = NSMutableArray::array();
    for (const Ref<NSObject>& object : first) {
        if (second.indexOfObjectIdenticalTo(object.get()) == NSNotFound)
            result->addObject(object);
    }
    for (const Ref<NSObject>& object : second) {
        if (first.indexOfObjectIdenticalTo(object.get()) == NSNotFound)
            result->addObject(object);
    }
    return result;
}

void markForRedisplay(const NSArray& shapes)
{
    for (QLShape& shape : QLShape::shapesIn(shapes))
        shape.setNeedsDisplay(true);
}

bool shiftHeld(const NSEvent& event)
{
    return (event.modifierFlags() & NSShiftKeyMask) != 0;
}

} // namespace

SelectTool::SelectTool()
    : _selectedHandleIndex(QLShape::noHandle), _whileSelectingSelectedShapes(NSMutableArray::array())
{
}

SelectTool::~SelectTool() = default;

void SelectTool::setUpClass(Class& record)
{
    record.addMethod("popSelection", &SelectTool::popSelection);
    record.addMethod("attributeInspectorImage", &SelectTool::attributeInspectorImage);
}

// The default is read at each call, so a changed setting takes effect at once. "Control+Shift"
// yields both masks, and rotating() accepts either key alone. Names must match exactly: spaces
// around the plus sign stay in the parts and make them unknown. Unknown parts add nothing, and if
// no part is known the built-in pair applies.
unsigned SelectTool::rotationModifierMask()
{
    Ref<NSString> named = NSUserDefaults::standardUserDefaults()->stringForKey("RotateModifier");
    if (!named || named->length() == 0)
        return NSAlternateKeyMask | NSControlKeyMask;
    static const struct {
        const char* name;
        unsigned mask;
    } names[] = {{"Alternate", NSAlternateKeyMask}, {"Control", NSControlKeyMask}, {"Meta", NSControlKeyMask},
                 {"Command", NSCommandKeyMask},     {"Shift", NSShiftKeyMask}};
    unsigned mask = 0;
    std::istringstream parts(named->UTF8String());
    for (std::string part; std::getline(parts, part, '+');) {
        for (const auto& entry : names) {
            if (part == entry.name)
                mask |= entry.mask;
        }
    }
    return mask ? mask : NSAlternateKeyMask | NSControlKeyMask;
}

bool SelectTool::rotating(const NSEvent* event) const
{
    return event && (event->modifierFlags() & rotationModifierMask()) != 0;
}

void SelectTool::mouseDown(NSEvent* event)
{
    if (!_view || !event)
        return;
    // Marks the old selection before the click can change it, so that shapes about to lose their
    // handles are redrawn too.
    markForRedisplay(*NSArray::arrayWithArray(*_view->selectedShapes()));
    // Taken without grid snapping, because the hit tests below need the place that was really
    // clicked.
    _downPoint = _view->currentEventLocationInSuperSelectedShape();
    _selectedShape = nullptr;
    _selectedHandleIndex = QLShape::noHandle;
    if (!hitPointOfRotation() && !hitHandle()) {
        QLShape* shape = _view->shapeAtPoint(_view->currentEventLocation());
        if (!shape)
            _dragMode = RubberBand;
        else
            mouseDownOnShape(*event, *shape);
    }
    // Indexed by DragMode, so the entries must follow the order of that enum. A null title means
    // that the mode opens no undo group: selecting by rubber band and forwarding events open none
    // here.
    static const char* const titles[] = {nullptr, "Move", "Resize", nullptr, nullptr, "Move Rotation Point"};
    if (const char* title = titles[_dragMode]) {
        if (_dragMode == Move && rotating(event))
            title = "Rotation";
        if (QLUndoManager* manager = QLUndoManager::processUndoManager()) {
            manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String(title));
            _undoGroupOpen = true;
        }
        // A move runs from grid point to grid point, so its start is snapped too. The point is
        // read again only now because mouseDownOnShape may have changed the super-selected shape,
        // and with it the coordinates.
        if (_dragMode == Move)
            _downPoint = _view->currentEventLocationInSuperSelectedShapeSnappedToGrid();
    }
    _firstMouseDraggedEvent = true;
    _lastPoint = _downPoint;
}

// Tried before the handles, so the rotation point wins where the two overlap. The tolerance is 5
// units each way in the shape's own coordinates: with the point at (20, 20), a click at (24, 16)
// hits and one at (26, 20) misses. The conversion takes _downPoint to be in the coordinates of the
// shape's parent. The first match in selection order is used.
bool SelectTool::hitPointOfRotation()
{
    if (!DrawView::showPointOfRotation())
        return false;
    Ref<NSArray> selected = NSArray::arrayWithArray(*_view->selectedShapes());
    for (QLShape& shape : QLShape::shapesIn(*selected)) {
        NSPoint point = shape.convertPointFromShape(_downPoint, shape.parent());
        if (std::fabs(point.x - shape.pointOfRotationX()) <= 5 && std::fabs(point.y - shape.pointOfRotationY()) <= 5) {
            _selectedShape = &shape;
            _dragMode = MoveRotationPoint;
            return true;
        }
    }
    return false;
}

// Looks at the handles of the selected shapes first and at those of the super-selected shapes only
// when none was hit. The handle test wants the point in root coordinates, hence the conversion to
// a null shape.
bool SelectTool::hitHandle()
{
    QLShape* superSelected = _view->superSelectedShape();
    NSPoint root = superSelected ? superSelected->convertPointToShape(_downPoint, nullptr) : _downPoint;
    Ref<NSArray> selected = NSArray::arrayWithArray(*_view->selectedShapes());
    for (QLShape& shape : QLShape::shapesIn(*selected)) {
        int handle = shape.indexOfHandleAtPointIsSuperSelected(root, false);
        if (handle != QLShape::noHandle) {
            _selectedShape = &shape;
            _selectedHandleIndex = handle;
            break;
        }
    }
    if (!_selectedShape) {
        Ref<NSArray> containers = NSArray::arrayWithArray(*_view->superSelectedShapes());
        for (QLShape& shape : QLShape::shapesIn(*containers)) {
            int handle = shape.indexOfHandleAtPointIsSuperSelected(root, true);
            if (handle == QLShape::noHandle)
                continue;
            // A container grabbed by its handle becomes the selected shape, so that the drag
            // resizes it like any other. It is marked for redisplay because its state changes.
            shape.setNeedsDisplay(true);
            _selectedShape = &shape;
            _selectedHandleIndex = handle;
            _view->selectShape(&shape);
            break;
        }
    }
    if (!_selectedShape)
        return false;
    // The drag starts from the centre of the handle instead of the clicked point, so a click
    // slightly off centre does not shift the result. The super-selected shape is asked for again
    // here, since selectShape above may have changed it.
    NSPoint centre = _selectedShape->centerPointForHandleAtIndexIsSuperSelected(_selectedHandleIndex, false);
    _downPoint = _selectedShape->convertPointToShape(centre, _view->superSelectedShape());
    _dragMode = Resize;
    return true;
}

// Settles the mode for a click on a shape. A shape already super-selected gets the event itself or
// starts a rubber band inside it; a double click, or a parent whose children super-select
// immediately, descends; otherwise the click selects and prepares a move.
void SelectTool::mouseDownOnShape(NSEvent& event, QLShape& shape)
{
    _selectedShape = &shape;
    if (_view->superSelectedShapes()->indexOfObjectIdenticalTo(&shape) != NSNotFound) {
        if (&shape != _view->superSelectedShape()) {
            _view->superSelectShape(&shape);
            // Another shape is super-selected now, so the point has to be read again in its
            // coordinates.
            _downPoint = _view->currentEventLocationInSuperSelectedShape();
        }
        if (ql::acceptsEvents(shape)) {
            shape.performSelector(SEL("mouseDown:"), Ref<NSObject>(&event));
            _dragMode = ForwardEvents;
        } else {
            _dragMode = RubberBand;
        }
        return;
    }
    if (event.clickCount() >= 2 && ql::superSelectable(shape)) {
        descendInto(event, shape);
        return;
    }
    QLShape* parent = shape.parent();
    if (parent && ql::childrenSuperSelectImmediately(*parent)) {
        descendInto(event, shape);
        return;
    }
    _dragMode = Move;
    bool selected = _view->isShapeSelected(shape);
    // A plain click on a shape that is already selected leaves the whole selection alone, so that
    // a drag from it moves all the selected shapes together.
    if (!shiftHeld(event)) {
        if (!selected)
            _view->selectShape(&shape);
    } else if (selected) {
        // The mode stays Move after the shape is taken out; a drag then moves the shapes that
        // remain selected, because moveShapesFromPointToPoint asks the view for them.
        _view->removeShapeFromSelectedShapes(&shape);
    } else {
        _view->addShapeToSelectedShapes(&shape);
    }
}

// Super-selects the container, then decides who handles the gesture. A container that accepts the
// first event gets this mouse-down and the drags after it. One that accepts only later events gets
// nothing now, and mode None makes the rest of the gesture idle. Otherwise the child under the
// mouse is taken, or a rubber band starts where there is no child.
void SelectTool::descendInto(NSEvent& event, QLShape& container)
{
    _view->superSelectShape(&container);
    // childHitByPoint below is given this point, so it must be read after the container has become
    // the super-selected shape.
    _downPoint = _view->currentEventLocationInSuperSelectedShape();
    if (ql::acceptsFirstEvent(container)) {
        container.performSelector(SEL("mouseDown:"), Ref<NSObject>(&event));
        _dragMode = ForwardEvents;
        return;
    }
    if (ql::acceptsEvents(container)) {
        _dragMode = None;
        return;
    }
    Ref<QLShape> child = container.childHitByPoint(_downPoint);
    if (!child) {
        _dragMode = RubberBand;
        return;
    }
    // If the child is super-selected, _downPoint is still in the container's coordinates;
    // mouseDown reads it again for mode Move.
    if (ql::childrenSuperSelectImmediately(container))
        _view->superSelectShape(child.get());
    else
        _view->selectShape(child.get());
    _selectedShape = child.get();
    _dragMode = Move;
}

// Gives the mouse position in the coordinates of the super-selected shape, treated as the mode
// needs: raw for a rubber band, snapped for the rest. A resize also passes the centre of the
// opposite handle as anchor and the grabbed handle's starting centre as relative point, both in
// root coordinates.
NSPoint SelectTool::dragLocation()
{
    if (_dragMode == RubberBand)
        return _view->currentEventLocationInSuperSelectedShape();
    if (_dragMode != Resize || !_selectedShape)
        return _view->currentEventLocationInSuperSelectedShapeSnappedToGrid();
    QLShape* superSelected = _view->superSelectedShape();
    int opposite = ql::opposingHandleIndexForHandleAtIndex(*_selectedShape, _selectedHandleIndex);
    NSPoint anchor = _selectedShape->convertPointToShape(
        _selectedShape->centerPointForHandleAtIndexIsSuperSelected(opposite, false), nullptr);
    NSPoint relative = superSelected ? superSelected->convertPointToShape(_downPoint, nullptr) : _downPoint;
    return _view->currentEventLocationInSuperSelectedShapeSnappedToGridWithAnchorPointAndRelativePoint(anchor, relative);
}

// Applies one step of the gesture. Moves and rotations work on the difference from _lastPoint, so
// it must be updated after the step; resizing and moving the rotation point use the absolute
// position.
void SelectTool::mouseDragged(NSEvent* event)
{
    if (!_view || !event)
        return;
    NSPoint point = dragLocation();
    switch (_dragMode) {
    case Move:
        moveShapesFromPointToPoint(_lastPoint, point);
        break;
    case Resize:
        if (_selectedShape)
            _selectedShape->moveHandleAtIndexToPoint(_selectedHandleIndex, point);
        break;
    case RubberBand:
        trackRubberBand(point, *event);
        break;
    case ForwardEvents:
        if (QLShape* shape = _view->superSelectedShape())
            shape->performSelector(SEL("mouseDragged:"), Ref<NSObject>(event));
        break;
    case MoveRotationPoint:
        if (_selectedShape) {
            // The rotation point is stored in the shape's own coordinates, while the mouse
            // position is in those of its parent.
            NSPoint inShape = _selectedShape->convertPointFromShape(point, _selectedShape->parent());
            _selectedShape->setPointOfRotationX(inShape.x);
            _selectedShape->setPointOfRotationY(inShape.y);
        }
        break;
    case None:
        break;
    }
    _lastPoint = point;
    // The group is closed only after the first step has been applied, so that step's changes fall
    // inside it.
    if (_firstMouseDraggedEvent)
        closeUndoGroup();
    _firstMouseDraggedEvent = false;
}

// May be called at any time: the flag lets one opened group be ended once, and gestures that
// opened none end nothing.
void SelectTool::closeUndoGroup()
{
    if (!_undoGroupOpen)
        return;
    _undoGroupOpen = false;
    if (QLUndoManager* manager = QLUndoManager::processUndoManager())
        manager->endUndoRecordGrouping();
}

void SelectTool::moveShapesFromPointToPoint(NSPoint from, NSPoint to)
{
    if (!_view)
        return;
    // The modifier of each drag decides: pressed late, it still rotates (the step keeps its title).
    bool rotate = rotating(NSApp ? NSApp->currentEvent().get() : nullptr);
    Ref<NSArray> selected = NSArray::arrayWithArray(*_view->selectedShapes());
    for (QLShape& shape : QLShape::shapesIn(*selected)) {
        if (!rotate) {
            shape.translateBySize(NSMakeSize(to.x - from.x, to.y - from.y));
        } else if (std::fabs(to.x - _downPoint.x) > std::fabs(to.y - _downPoint.y)) {
            // The axis with the greater distance from the mouse-down decides, not that of the
            // single step; a tie counts as vertical. With the mouse-down at (0, 0), a step from
            // (10, 2) to (14, 3) rotates by 10 - 14 = -4, and one from (1, 10) to (2, 15) by 15 -
            // 10 = 5.
            shape.rotateBy(from.x - to.x);
        } else {
            shape.rotateBy(to.y - from.y);
        }
    }
}

// Previews the selection without changing which shapes are selected in the view. shapesHitByRect
// has to run first, because it may climb to a parent and convert _downPoint, which the frame below
// is computed from.
void SelectTool::trackRubberBand(NSPoint location, NSEvent& event)
{
    Ref<NSMutableArray> hit = shapesHitByRect(rectFromPoints(location, _downPoint));
    // The old marks and the old frame are invalidated before both are replaced, or they would stay
    // on the screen. The margin of 2 takes in the second outline, which drawInView offsets by one
    // unit.
    markForRedisplay(*_whileSelectingSelectedShapes);
    _view->setNeedsDisplayInRect(NSInsetRect(_selectionRect, -2, -2));
    // From the first drag on, drawInView marks the preview instead of the real selection, so the
    // shapes marked until now need redrawing once.
    if (_firstMouseDraggedEvent)
        markForRedisplay(*_view->selectedShapes());
    QLShape* superSelected = _view->superSelectedShape();
    NSPoint downInRoot = superSelected ? superSelected->convertPointToShape(_downPoint, nullptr) : _downPoint;
    NSPoint mouse = _view->convertPointFromView(event.locationInWindow(), nullptr);
    _selectionRect = rectFromPoints(downInRoot, mouse);
    Ref<NSMutableArray> shown = shiftHeld(event) ? exclusiveOr(*_view->selectedShapes(), *hit) : hit;
    _whileSelectingSelectedShapes->setArray(*shown);
    markForRedisplay(*_whileSelectingSelectedShapes);
    _view->setNeedsDisplayInRect(NSInsetRect(_selectionRect, -2, -2));
}

// Makes the preview real. The hits are computed afresh, so a click without a drag works too, as an
// empty rectangle at one point. When nothing is hit, the current container is super-selected
// again, with or without Shift.
void SelectTool::endRubberBand(NSPoint location, NSEvent& event)
{
    Ref<NSMutableArray> hit = shapesHitByRect(rectFromPoints(location, _downPoint));
    if (hit->count() == 0)
        _view->superSelectShape(_view->superSelectedShape());
    else if (!shiftHeld(event))
        _view->selectShapes(hit.get());
    else
        _view->selectShapes(exclusiveOr(*_view->selectedShapes(), *hit).get());
    _whileSelectingSelectedShapes->removeAllObjects();
    // The frame's area must be invalidated before the rectangle is reset, as it is not known
    // afterwards.
    _view->setNeedsDisplayInRect(NSInsetRect(_selectionRect, -2, -2));
    _selectionRect = NSZeroRect;
}

void SelectTool::mouseUp(NSEvent* event)
{
    if (!_view || !event)
        return;
    // Read while _dragMode still holds the gesture's mode, since that decides the snapping.
    NSPoint point = dragLocation();
    if (_firstMouseDraggedEvent)
        closeUndoGroup();
    _firstMouseDraggedEvent = false;
    if (_dragMode == RubberBand)
        endRubberBand(point, *event);
    else if (_dragMode == ForwardEvents) {
        if (QLShape* shape = _view->superSelectedShape())
            shape->performSelector(SEL("mouseUp:"), Ref<NSObject>(event));
    }
    _view->setNeedsDisplay(true);
    _dragMode = None;
    _selectedShape = nullptr;
}

// Climbs until the rectangle meets the bounds of the super-selected shape or the top shape is
// reached. Each step super-selects the parent and converts both _downPoint and the rectangle's
// origin, so callers find the view's super-selection and _downPoint changed afterwards.
Ref<NSMutableArray> SelectTool::shapesHitByRect(NSRect rect)
{
    QLShape* shape = _view ? _view->superSelectedShape() : nullptr;
    if (!shape)
        return NSMutableArray::array();
    while (QLShape* parent = shape->parent()) {
        if (intersectsEvenIfEmpty(rect, shape->superSelectedBounds()))
            break;
        _downPoint = shape->convertPointToShape(_downPoint, parent);
        rect.origin = shape->convertPointToShape(rect.origin, parent);
        _view->superSelectShape(parent);
        shape = parent;
    }
    return shape->childrenHitByRect(rect);
}

// With a shape selected, its parent is super-selected; with nothing selected, the super-selected
// shape itself becomes selected, so repeated calls alternate between the two on the way up. A
// container whose parent super-selects children immediately is skipped as a selection, and the
// parent is super-selected directly.
void SelectTool::popSelection()
{
    if (!_view)
        return;
    QLShape* first = _view->selectedShape();
    QLShape* superSelected = _view->superSelectedShape();
    QLShape* parent = superSelected ? superSelected->parent() : nullptr;
    if (first)
        _view->superSelectShape(first->parent());
    else if (parent && ql::childrenSuperSelectImmediately(*parent))
        _view->superSelectShape(parent);
    else if (superSelected)
        _view->selectShape(superSelected);
    _view->setNeedsDisplay(true);
}

void SelectTool::reactivateTool()
{
    popSelection();
}

void SelectTool::deactivateTool()
{
    // Must come before the base method, which clears _view.
    if (_view)
        _view->superSelectShape(_view->firstSuperSelectedShapeThatAcceptsChildrenOrChildrenSuperSelectImmediately());
    Tool::deactivateTool();
}

void SelectTool::drawInView(DrawView* view)
{
    if (!view)
        return;
    Ref<NSArray> superSelected = NSArray::arrayWithArray(*view->superSelectedShapes());
    for (QLShape& shape : QLShape::shapesIn(*superSelected))
        ql::drawSuperSelectedInView(shape, *view);
    const NSEvent* current = NSApp ? NSApp->currentEvent().get() : nullptr;
    // The preview is used only while the current event is a left drag; a redraw for another reason
    // shows the view's real selection.
    bool banding = current && current->type() == NSLeftMouseDragged && _dragMode == RubberBand;
    const NSArray& marked = banding ? *_whileSelectingSelectedShapes : *view->selectedShapes();
    Ref<NSArray> shown = NSArray::arrayWithArray(marked);
    for (QLShape& shape : QLShape::shapesIn(*shown))
        ql::drawSelectedInView(shape, *view);
    // A band with no width or no height counts as empty, so a strictly horizontal or vertical drag
    // draws no frame although it can still hit shapes.
    if (NSIsEmptyRect(_selectionRect))
        return;
    // Two outlines one unit apart, white and black, keep the band visible on light and dark shapes
    // alike.
    PSsetgray(NSWhite);
    NSFrameRectWithWidth(_selectionRect, 0);
    PSsetgray(NSBlack);
    NSFrameRectWithWidth(NSOffsetRect(_selectionRect, -1, -1), 0);
}

// Classes are compared by identity, so a shape and an instance of its subclass count as mixed. The
// null fallback makes the result null for a class without a tool of its own, where toolForClass
// would otherwise return the shared base tool.
Ref<Tool> SelectTool::toolOfSelectedShapes() const
{
    Ref<NSArray> shapes = _view ? _view->selectedShapesOrSuperSelectedShape() : nullptr;
    if (!shapes || shapes->count() == 0)
        return nullptr;
    Class* kind = shapes->objectAtIndex(0)->classObject();
    bool sameClass = std::all_of(shapes->begin(), shapes->end(),
                                 [kind](const Ref<NSObject>& shape) { return shape->classObject() == kind; });
    return sameClass ? Tool::toolForClass(*kind, nullptr) : nullptr;
}

Ref<NSImageRep> SelectTool::attributeInspectorImage()
{
    Ref<Tool> tool = toolOfSelectedShapes();
    Ref<NSBundle> iconBundle = tool && tool->bundle() ? tool->bundle() : bundle();
    return iconBundle ? ql::bundleImage(*iconBundle) : nullptr;
}

Ref<NSObject> SelectTool::inspectorForInspectorView(NSObject*)
{
    Ref<Tool> tool = toolOfSelectedShapes();
    return tool ? tool->shapeInspector() : nullptr;
}

void SelectTool::resetInspector(NSObject* inspectorView)
{
    Ref<Tool> tool = toolOfSelectedShapes();
    // The comparison with this keeps the call from recursing without end if the lookup returns
    // this very tool.
    if (tool && tool.get() != this && tool->shapeInspector())
        tool->resetInspector(inspectorView);
}

Ref<NSString> SelectTool::inspectorWindowTitle() const
{
    Ref<NSArray> shapes = _view ? _view->selectedShapesOrSuperSelectedShape() : nullptr;
    if (!shapes || shapes->count() == 0)
        return Tool::inspectorWindowTitle();
    Class* kind = shapes->objectAtIndex(0)->classObject();
    for (const Ref<NSObject>& shape : *shapes) {
        if (shape->classObject() != kind)
            return NSString::stringWithUTF8String("Attributes Inspector(Shape Specific)");
    }
    std::string name = kind->name();
    // Only a leading QL is dropped, so QLShape is shown as Shape and a name without that prefix
    // stays whole.
    if (name.rfind("QL", 0) == 0)
        name = name.substr(2);
    return NSString::stringWithUTF8String("Attributes Inspector(" + name + ")");
}
