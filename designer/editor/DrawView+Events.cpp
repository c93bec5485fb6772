/*
 * Routes mouse and key events to the current tool and the editing commands, and keeps the
 * selection, the page shown and the ruler marks in step. The super-selected shapes form a stack
 * from the page down to the innermost open container, and the selected shapes are children of its
 * last entry. Selecting shapes passes through superSelectShape, which empties the selection, pops
 * the stack to the common ancestor and pushes the way down to the new container. Page commands end
 * in selectPageAtIndex, which clamps the index and has setMainShape rebuild that stack. A
 * mouse-down stores its location, and later drag and release events can be constrained relative to
 * it.
 */
#include "designer/editor/DrawView.h"

#include "designer/editor/QLShapeNotifier.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/NSScrollViewDeluxe.h"
#include "designer/widgets/QLInputPanel.h"
#include "designer/widgets/QLRuler.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLShape.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSMenuItem.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSTextField.h"
#include "platform/kit/NSWindow.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The view location of the last mouse-down in any view: process-wide, single-threaded.
NSPoint g_downPoint;

// Null when there is no application, no main menu or no item of that title; menuForEvent then
// hands that null on.
Ref<NSMenu> mainSubmenu(const char* title)
{
    NSMenu* mainMenu = NSApp ? NSApp->mainMenu() : nullptr;
    Ref<NSMenuItem> item = mainMenu ? mainMenu->itemWithTitle(*NSString::stringWithUTF8String(title)) : nullptr;
    return item ? item->submenu() : nullptr;
}

// The tool protocol and the tool manager are reached by name: they live above the editor.
bool answers(NSObject& object, const char* selector)
{
    // An object that lacks the selector counts as answering no.
    SEL name(selector);
    return object.respondsToSelector(name) && object.performSelector(name).boolValue();
}

// A selector ending in ":" takes the argument; any other takes none.
void sendIfAnswered(NSObject& object, const char* selector, NSObject* argument)
{
    SEL name(selector);
    if (!object.respondsToSelector(name))
        return;
    std::string_view text(selector);
    if (!text.empty() && text.back() == ':')
        object.performSelector(name, Ref<NSObject>(argument));
    else
        object.performSelector(name);
}

bool childrenSuperSelectImmediately(QLShape& shape)
{
    return answers(shape, "childrenSuperSelectImmediately");
}

bool currentToolIsSelectTool()
{
    // Without the test for null, a missing tool manager would make both answers null and equal,
    // and the select tool would seem to be current.
    Ref<NSObject> current = DrawView::toolManagerAnswer("currentTool");
    return current && current == DrawView::toolManagerAnswer("selectTool");
}

double distance(NSPoint a, NSPoint b)
{
    double dx = static_cast<double>(a.x) - b.x;
    double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The nearest multiple of the step, halves rounding away from zero on both sides of it.
float snapped(float value, float step)
{
    // With a step of 9, 13 goes to 9, while 13.5 goes to 18 and -13.5 to -18. The step must not be
    // 0.
    return step * std::round(value / step);
}

} // namespace

// Looks the manager up by class name at each call. The result is null when the class is absent,
// when the manager lacks the selector or when the answer holds no object, so callers test it
// before use.
Ref<NSObject> DrawView::toolManagerAnswer(const char* selector)
{
    Class* record = Class::classNamed("QLToolManager");
    Ref<NSObject> manager = record ? ql::sharedInstanceOfClass(record) : nullptr;
    SEL name(selector);
    return manager && manager->respondsToSelector(name) ? manager->performSelector(name).objectValue() : nullptr;
}

void DrawView::sendToToolManager(const char* selector, NSObject* argument)
{
    Class* record = Class::classNamed("QLToolManager");
    if (record)
        sendIfAnswered(*ql::sharedInstanceOfClass(record), selector, argument);
}

NSView* DrawView::toolView(NSObject& tool)
{
    SEL name("view");
    // Null for a tool without a view; it then never equals this view, so such a tool counts as
    // working elsewhere.
    return tool.respondsToSelector(name) ? dynamic_cast<NSView*>(tool.performSelector(name).objectValue().get()) : nullptr;
}

void DrawView::deactivateToolOfView()
{
    Class* record = Class::classNamed("QLToolManager");
    if (!record || !Class::classNamed("Tool"))
        return;
    Ref<NSObject> tool = toolManagerAnswer("currentTool");
    // A tool that works in another view is left alone.
    if (tool && toolView(*tool) == this)
        sendIfAnswered(*tool, "deactivateTool", nullptr);
}

NSPoint DrawView::downPoint()
{
    return g_downPoint;
}

// Readies the tool and the container, hands the press to the tool and then, unless the tool has
// tracked the mouse itself, follows it until the release.
void DrawView::mouseDown(NSEvent& event)
{
    // Handlers called from here may drop the last other reference to the view, and its members are
    // used after they return.
    Ref<DrawView> keepAlive(this);
    // A press is not constrained, so this gives the plain location although the previous down
    // point is passed as the anchor.
    g_downPoint = currentEventLocation();
    Ref<NSObject> tool = toolManagerAnswer("currentTool");
    // A tool bound to another view is reset first. The reset may change the current tool, which is
    // why it is asked for again below.
    if (tool && toolView(*tool) != this)
        sendToToolManager("resetCurrentTool", nullptr);
    // A tool other than the select tool works in the container found under the point, so that
    // container must be open before the tool gets the press.
    if (!currentToolIsSelectTool())
        superSelectShape(firstSuperSelectedShapeThatAcceptsChildrenAtPoint(g_downPoint));
    if ((tool = toolManagerAnswer("currentTool")))
        sendIfAnswered(*tool, "mouseDown:", &event);
    setRulerMarks();
    NSWindow* window = this->window();
    // If the tool ran a tracking loop of its own, the application's current event is no longer
    // this press and the release may be used up; a second loop would then wait for another one.
    if (!window || window->firstResponder() != this || !NSApp || NSApp->currentEvent().get() != &event)
        return;
    // The mask leaves other events in the queue. Drags are passed on until the first release,
    // which ends the loop.
    while (Ref<NSEvent> next = window->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask, NSDistantFuture,
                                                            NSEventTrackingRunLoopMode, true)) {
        if (next->type() == NSLeftMouseDragged) {
            mouseDragged(*next);
            continue;
        }
        mouseUp(*next);
        break;
    }
}

void DrawView::mouseDragged(NSEvent& event)
{
    if (Ref<NSObject> tool = toolManagerAnswer("currentTool"))
        sendIfAnswered(*tool, "mouseDragged:", &event);
    autoscroll(event);
    // Set last, because the tool may have moved or resized the selection.
    setRulerMarks();
}

void DrawView::mouseUp(NSEvent& event)
{
    if (Ref<NSObject> tool = toolManagerAnswer("currentTool"))
        sendIfAnswered(*tool, "mouseUp:", &event);
}

void DrawView::resetCursorRects()
{
    Ref<NSObject> tool = toolManagerAnswer("currentTool");
    SEL name("cursor");
    if (!tool || !tool->respondsToSelector(name))
        return;
    if (auto cursor = ref_cast<NSCursor>(tool->performSelector(name).objectValue()))
        addCursorRect(visibleRect(), *cursor);
}

void DrawView::keyDown(NSEvent& event)
{
    const Ref<NSString>& characters = event.characters();
    if (!characters || characters->length() == 0)
        return;
    // Only the first character decides, so an event with several characters triggers one command.
    switch (characters->characterAtIndex(0)) {
    case 0x7F:
    case 0x08:
    case NSDeleteFunctionKey: // the Delete key of this platform's keyboards
        deleteSelection(this);
        break;
    case 0x1B:
    case 0x20:
        // The test also guarantees that there is a current tool to dereference.
        if (currentToolIsSelectTool())
            sendIfAnswered(*toolManagerAnswer("currentTool"), "popSelection", nullptr);
        break;
    case NSUpArrowFunctionKey:
        moveUpOnePoint();
        break;
    case NSDownArrowFunctionKey:
        moveDownOnePoint();
        break;
    case NSLeftArrowFunctionKey:
        moveLeftOnePoint();
        break;
    case NSRightArrowFunctionKey:
        moveRightOnePoint();
        break;
    default:
        break;
    }
    // Moves and deletions change the extent the rulers show.
    setRulerMarks();
}

NSPoint DrawView::currentEventLocation()
{
    // Equal anchor and relative points choose the constraint to the axes and diagonals through the
    // mouse-down.
    return currentEventLocationWithAnchorPointAndRelativePoint(g_downPoint, g_downPoint);
}

// Gives the event's place in view coordinates. With Command held during a drag or release, the
// point is forced onto a line through the anchor: the line to the relative point or its mirror
// image when the two points differ, otherwise a horizontal, vertical or diagonal one.
NSPoint DrawView::currentEventLocationWithAnchorPointAndRelativePoint(NSPoint anchor, NSPoint relative)
{
    NSEvent* event = NSApp ? NSApp->currentEvent().get() : nullptr;
    if (!event)
        return g_downPoint;
    NSPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    bool dragOrUp = event->type() == NSLeftMouseDragged || event->type() == NSLeftMouseUp;
    if (!(event->modifierFlags() & NSCommandKeyMask) || !dragOrUp)
        return point;
    if (!NSEqualPoints(anchor, relative)) {
        // The mirror line runs through the relative point reflected across the vertical through
        // the anchor. With anchor (0, 0) and relative (20, 10), the point (-9, 6) projects to
        // (-4.8, -2.4) on the first line and to (-9.6, 4.8) on the mirror line; the second is
        // nearer and wins. On both lines a box dragged from the anchor keeps its proportions.
        NSPoint along = closestPointToLineDefinedByStartPointAndEndPointFromPoint(anchor, relative, point);
        NSPoint mirrored = closestPointToLineDefinedByStartPointAndEndPointFromPoint(
            anchor, NSMakePoint(2 * anchor.x - relative.x, relative.y), point);
        return distance(along, point) < distance(mirrored, point) ? along : mirrored;
    }
    // The ratio of the two distances picks the direction, with 2 as the limit. From anchor (0, 0),
    // (10, 3) becomes (10, 0), (10, 6) becomes (10, 10) and (4, 10) becomes (0, 10). On a diagonal
    // the longer distance is kept.
    float dx = std::fabs(point.x - anchor.x);
    float dy = std::fabs(point.y - anchor.y);
    if (dy < dx) {
        if (2 * dy < dx)
            return NSMakePoint(point.x, anchor.y);
        return NSMakePoint(point.x, point.y < anchor.y ? anchor.y - dx : anchor.y + dx);
    }
    if (dy > 2 * dx)
        return NSMakePoint(anchor.x, point.y);
    return NSMakePoint(point.x < anchor.x ? anchor.x - dy : anchor.x + dy, point.y);
}

// Projects onto the endless line, not the segment, so the result may lie beyond either end. Start
// and end must differ, or the division is 0 by 0; the caller above checks that.
NSPoint DrawView::closestPointToLineDefinedByStartPointAndEndPointFromPoint(NSPoint start, NSPoint end, NSPoint point)
{
    double ex = static_cast<double>(end.x) - start.x;
    double ey = static_cast<double>(end.y) - start.y;
    double t = ((point.x - start.x) * ex + (point.y - start.y) * ey) / (ex * ex + ey * ey);
    return NSMakePoint(static_cast<float>(start.x + t * ex), static_cast<float>(start.y + t * ey));
}

NSPoint DrawView::snapToGridPoint(NSPoint point) const
{
    float step = 72 * _documentInfo->gridSpacing();
    // Written as a negation so that a step that is not a number is refused along with zero and
    // negative ones.
    if (!_documentInfo->snapToGrid() || !(step > 0) || !std::isfinite(step))
        return point;
    return NSMakePoint(snapped(point.x, step), snapped(point.y, step));
}

NSPoint DrawView::currentEventLocationSnappedToGrid()
{
    return snapToGridPoint(currentEventLocation());
}

NSPoint DrawView::currentEventLocationInSuperSelectedShape()
{
    NSPoint point = currentEventLocation();
    QLShape* shape = superSelectedShape();
    return shape ? shape->convertPointFromShape(point, nullptr) : point;
}

NSPoint DrawView::currentEventLocationInSuperSelectedShapeSnappedToGrid()
{
    // Snapping comes before the conversion, so the grid is that of the view and not of a rotated
    // or shifted container.
    NSPoint point = currentEventLocationSnappedToGrid();
    QLShape* shape = superSelectedShape();
    return shape ? shape->convertPointFromShape(point, nullptr) : point;
}

// Both points are expected in view coordinates, because the constraint and the snapping are
// applied before the conversion.
NSPoint DrawView::currentEventLocationInSuperSelectedShapeSnappedToGridWithAnchorPointAndRelativePoint(NSPoint anchor,
                                                                                                     NSPoint relative)
{
    NSPoint point = snapToGridPoint(currentEventLocationWithAnchorPointAndRelativePoint(anchor, relative));
    QLShape* shape = superSelectedShape();
    return shape ? shape->convertPointFromShape(point, nullptr) : point;
}

void DrawView::setRulerMarks()
{
    NSView* clip = superview();
    // The rulers are found from the view upwards, so nothing is marked unless the superview sits
    // directly in such a scroll view.
    auto* scrollView = dynamic_cast<NSScrollViewDeluxe*>(clip ? clip->superview() : nullptr);
    if (!scrollView)
        return;
    auto* top = scrollView->topViewVisible() ? dynamic_cast<QLRuler*>(&scrollView->topView()) : nullptr;
    auto* left = scrollView->leftViewVisible() ? dynamic_cast<QLRuler*>(&scrollView->leftView()) : nullptr;
    Ref<NSArray> shapes = selectedShapesOrSuperSelectedShape();
    QLShape* first = shapes->count() > 0 ? static_cast<QLShape*>(shapes->objectAtIndex(0).get()) : nullptr;
    QLShape* parent = first ? first->parent() : nullptr;
    // Reached when there is no shape at all or when the page itself is the open container with
    // nothing selected, as it has no parent.
    if (!parent) {
        if (top)
            top->hidePosition();
        if (left)
            left->hidePosition();
        return;
    }
    // Selected shapes are siblings, so their joint bounds can be converted through the first one's
    // parent in one go.
    NSRect extent = parent->convertRectToShape(QLShape::boundsOfChildren(*shapes), nullptr);
    if (top)
        top->showPosition(NSMinX(extent), NSMaxX(extent));
    if (left)
        left->showPosition(NSMinY(extent), NSMaxY(extent));
}

// Switches the view to another page, or to none. The selection and the old stack are dropped, and
// the new page becomes the bottom entry of the stack.
void DrawView::setMainShape(QLShape* page)
{
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    if (_mainShape) {
        // Must run while _mainShape is still the old page, as the observers are registered for
        // that object.
        center->removeObserver(this, QLShapeNeedsDisplayNotification(), _mainShape.get());
        center->removeObserver(this, QLBoundsChangedNotification(), _mainShape.get());
    }
    _mainShape = Ref<QLShape>(page);
    _selectedShapes->removeAllObjects();
    // Containers are told from the innermost outwards, each while it is still on the stack.
    while (_superSelectedShapes->count() > 0) {
        auto* leaving = static_cast<QLShape*>(_superSelectedShapes->lastObject().get());
        sendIfAnswered(*leaving, "willLoseSuperSelectionInView:", this);
        _superSelectedShapes->removeLastObject();
    }
    if (page) {
        _superSelectedShapes->addObject(_mainShape);
        sendIfAnswered(*page, "didBecomeSuperSelectedShapeInView:", this);
        center->addObserver(this, SEL("shapeNeedsDisplay:"), QLShapeNeedsDisplayNotification(), page);
        center->addObserver(this, SEL("shapeBoundsChanged:"), QLBoundsChangedNotification(), page);
    }
    setNeedsDisplay(true);
}

QLShape* DrawView::selectedShape() const
{
    // The first entry serves as the reference when shapes are aligned or made the same size.
    return _selectedShapes->count() > 0 ? static_cast<QLShape*>(_selectedShapes->objectAtIndex(0).get()) : nullptr;
}

QLShape* DrawView::superSelectedShape() const
{
    if (_superSelectedShapes->count() == 0)
        return _mainShape.get();
    return static_cast<QLShape*>(_superSelectedShapes->lastObject().get());
}

QLShape* DrawView::selectedOrSuperSelectedShape() const
{
    QLShape* selected = selectedShape();
    return selected ? selected : superSelectedShape();
}

Ref<NSArray> DrawView::selectedShapesOrSuperSelectedShape() const
{
    // This is the live selection, not a copy; a caller that changes the selection while walking
    // the result needs its own copy.
    if (_selectedShapes->count() > 0)
        return _selectedShapes;
    QLShape* superSelected = superSelectedShape();
    return superSelected ? NSArray::arrayWithObject(Ref<QLShape>(superSelected)) : NSArray::array();
}

bool DrawView::isShapeSelected(const QLShape& shape) const
{
    return _selectedShapes->indexOfObjectIdenticalTo(&shape) != NSNotFound;
}

void DrawView::selectShape(QLShape* shape)
{
    selectShapes(shape ? NSArray::arrayWithObject(Ref<QLShape>(shape)).get() : nullptr);
}

// Replaces the selection with those of the given shapes that share the first one's parent, and
// makes that parent the innermost container. Shapes of another parent and duplicates are dropped;
// an empty or null array leaves the page super-selected and nothing selected.
void DrawView::selectShapes(NSArray* shapes)
{
    // The caller's array may be the selection itself.
    Ref<NSArray> wanted = shapes ? NSArray::arrayWithArray(*shapes) : NSArray::array();
    // Noted before superSelectShape empties the selection, so that the shapes losing their marks
    // are redrawn.
    Ref<NSArray> deselected = NSArray::arrayWithArray(*_selectedShapes);
    for (QLShape& shape : QLShape::shapesIn(*deselected))
        shape.setNeedsDisplay(true);
    QLShape* parent = wanted->count() > 0 ? static_cast<QLShape&>(*wanted->objectAtIndex(0)).parent() : nullptr;
    superSelectShape(parent);
    if (!parent)
        return;
    for (QLShape& shape : QLShape::shapesIn(*wanted)) {
        if (shape.parent() == parent && !isShapeSelected(shape))
            _selectedShapes->addObject(Ref<QLShape>(&shape));
    }
    Ref<NSArray> selected = NSArray::arrayWithArray(*_selectedShapes);
    for (QLShape& shape : QLShape::shapesIn(*selected))
        shape.setNeedsDisplay(true);
    setNeedsDisplay(true);
}

void DrawView::addShapeToSelectedShapes(QLShape* shape)
{
    if (shape)
        addShapesToSelectedShapes(NSArray::arrayWithObject(Ref<QLShape>(shape)).get());
}

void DrawView::addShapesToSelectedShapes(NSArray* shapes)
{
    // The present selection comes first, so its parent decides: added shapes that lie in another
    // container are left out by selectShapes.
    Ref<NSMutableArray> all = NSMutableArray::arrayWithArray(*_selectedShapes);
    if (shapes)
        all->addObjectsFromArray(*shapes);
    selectShapes(all.get());
}

void DrawView::removeShapeFromSelectedShapes(QLShape* shape)
{
    if (shape)
        removeShapesFromSelectedShapes(NSArray::arrayWithObject(Ref<QLShape>(shape)).get());
}

void DrawView::removeShapesFromSelectedShapes(NSArray* shapes)
{
    Ref<NSMutableArray> rest = NSMutableArray::arrayWithArray(*_selectedShapes);
    if (shapes) {
        for (const Ref<NSObject>& shape : *shapes)
            rest->removeObjectIdenticalTo(shape.get());
    }
    // selectShapes would take an empty array as a move to the page; this keeps the current
    // container open.
    if (rest->count() == 0) {
        superSelectShape(superSelectedShape());
        return;
    }
    selectShapes(rest.get());
}

// Makes the shape the innermost container, or the page when given null, and empties the selection
// in either case. From page > A > B to page > A > C the common ancestor is A: B is told and
// popped, then C is pushed and told, while A hears nothing.
void DrawView::superSelectShape(QLShape* shape)
{
    Ref<DrawView> keepAlive(this);
    _selectedShapes->removeAllObjects();
    QLShape* target = shape ? shape : _mainShape.get();
    QLShape* innermost = superSelectedShape();
    if (!target || !innermost)
        return;
    QLShape* common = innermost->commonAncestorToShape(target);
    while (_superSelectedShapes->count() > 0 && superSelectedShape() != common) {
        // Held for the whole pass, as the handler called next may change the tree.
        Ref<QLShape> leaving(superSelectedShape());
        sendIfAnswered(*leaving, "willLoseSuperSelectionInView:", this);
        leaving->setNeedsDisplay(true);
        _superSelectedShapes->removeLastObject();
    }
    // A shape of another tree than the page's: the page stays the only container.
    if (!common) {
        // Without a common ancestor the loop has popped the page as well, so it is put back.
        if (_mainShape && _superSelectedShapes->count() == 0)
            _superSelectedShapes->addObject(_mainShape);
        return;
    }
    superSelectShapeAndAncestorsUpToAncestor(target, common);
}

void DrawView::superSelectShapeAndAncestorsUpToAncestor(QLShape* shape, QLShape* ancestor)
{
    if (!shape || shape == ancestor)
        return;
    // The recursion goes first so that outer containers are pushed and told before inner ones. The
    // ancestor is already on the stack and is left out.
    superSelectShapeAndAncestorsUpToAncestor(shape->parent(), ancestor);
    _superSelectedShapes->addObject(Ref<QLShape>(shape));
    sendIfAnswered(*shape, "didBecomeSuperSelectedShapeInView:", this);
    shape->setNeedsDisplay(true);
}

QLShape* DrawView::childOfShapeHitByPoint(QLShape& shape, NSPoint point) const
{
    Ref<NSArray> children = shape.children();
    // From the last child, which is painted on top, to the first. Testing the unsigned index
    // before it is decremented lets an empty array through without a pass.
    for (NSUInteger index = children->count(); index-- > 0;) {
        auto& child = static_cast<QLShape&>(*children->objectAtIndex(index));
        NSPoint inChild = child.convertPointFromShape(point, &shape);
        // Selected and super-selected children also count as hit within the bounds of their marks,
        // even where the shape itself is not hit.
        bool hit = (isShapeSelected(child) && NSPointInRect(inChild, child.markedBounds()))
            || (_superSelectedShapes->indexOfObjectIdenticalTo(&child) != NSNotFound
                && NSPointInRect(inChild, child.superSelectedBounds()))
            || child.isHitByPoint(inChild);
        if (hit)
            return &child;
    }
    return nullptr;
}

// Finds the shape meant by a click in view coordinates: it searches outward from the innermost
// container, lets shapes painted above win, goes down through shapes whose children open at once,
// and may return a table's group for the table. With nothing hit the result is the page.
QLShape* DrawView::shapeAtPoint(NSPoint point) const
{
    QLShape* container = superSelectedShape();
    if (!container)
        return nullptr;
    QLShape* hit = nullptr;
    // The innermost container is searched first, so a click inside it finds one of its children.
    // Afterwards container is the level at which the hit was found.
    for (; container; container = container->parent()) {
        hit = childOfShapeHitByPoint(*container, container->convertPointFromShape(point, nullptr));
        if (hit)
            break;
    }
    if (hit) {
        // A sibling painted over the path wins over depth.
        QLShape* onPath = hit->parent();
        // At each level above, the topmost child under the point should be the one that leads to
        // the hit. If a shape S covers the group that holds A, S is found there instead and
        // replaces A.
        for (QLShape* ancestor = onPath ? onPath->parent() : nullptr; ancestor; ancestor = ancestor->parent()) {
            QLShape* top = childOfShapeHitByPoint(*ancestor, ancestor->convertPointFromShape(point, nullptr));
            if (top != onPath) {
                hit = top;
                container = ancestor;
            }
            onPath = ancestor;
        }
    }
    // Goes down child by child, but stops above an ordinary container, one that accepts children
    // without super-selecting its own at once.
    while (hit && childrenSuperSelectImmediately(*hit)) {
        Ref<QLShape> child = hit->childHitByPoint(hit->convertPointFromShape(point, nullptr));
        if (!child || (acceptsChildren(*child) && !childrenSuperSelectImmediately(*child)))
            break;
        hit = child.get();
    }
    QLShape* parent = hit ? hit->parent() : nullptr;
    // A table inside its group stands for the whole group, unless the group is the container in
    // which the hit was found.
    if (hit && parent && hit->classObject()->name() == "QLTable" && parent->classObject()->name() == "QLTableGroup"
        && parent != container)
        return parent;
    return hit ? hit : _mainShape.get();
}

bool DrawView::acceptsChildren(QLShape& shape)
{
    SEL selector("acceptsChildren");
    // An answer by selector takes precedence over the C++ method.
    return shape.respondsToSelector(selector) ? shape.performSelector(selector).boolValue() : shape.acceptsChildren();
}

QLShape* DrawView::firstSuperSelectedShapeThatAcceptsChildren() const
{
    for (QLShape* shape = superSelectedShape(); shape; shape = shape->parent()) {
        if (acceptsChildren(*shape))
            return shape;
    }
    // The page is the last resort even if it does not accept children.
    return _mainShape.get();
}

// Walks from the innermost container outwards and takes the first one that lies under the point
// and accepts children. The page is returned without a hit test.
QLShape* DrawView::firstSuperSelectedShapeThatAcceptsChildrenAtPoint(NSPoint point) const
{
    QLShape* shape = superSelectedShape();
    while (shape && shape != _mainShape.get()) {
        NSPoint inShape = shape->convertPointFromShape(point, nullptr);
        // The bounds count as well, so a container is also found between its drawn parts.
        bool hit = shape->isHitByPoint(inShape) || NSPointInRect(inShape, shape->bounds());
        if (acceptsChildren(*shape) && hit)
            return shape;
        // Such a shape may refuse children while the child under the point accepts them; the walk
        // then goes on from that child.
        if (hit && childrenSuperSelectImmediately(*shape)) {
            Ref<QLShape> child = shape->childHitByPoint(inShape);
            if (child && acceptsChildren(*child)) {
                shape = child.get();
                continue;
            }
        }
        shape = shape->parent();
    }
    return _mainShape.get();
}

QLShape* DrawView::firstSuperSelectedShapeThatAcceptsChildrenOrChildrenSuperSelectImmediately() const
{
    for (QLShape* shape = superSelectedShape(); shape; shape = shape->parent()) {
        // A container that takes no children itself still qualifies if it super-selects its own at
        // once.
        if (acceptsChildren(*shape) || childrenSuperSelectImmediately(*shape))
            return shape;
    }
    return _mainShape.get();
}

QLShape* DrawView::currentPage() const
{
    const Ref<NSMutableArray>& pages = _documentInfo->pages();
    // Also covers the start value of the index, before a page has been chosen.
    if (_pageIndex < 0 || static_cast<NSUInteger>(_pageIndex) >= pages->count())
        return nullptr;
    return static_cast<QLShape*>(pages->objectAtIndex(static_cast<NSUInteger>(_pageIndex)).get());
}

// Clamps instead of refusing: with 3 pages, 5 becomes 2 and -1 becomes 0. Without pages the index
// is 0 and the view has no main shape. Choosing the page already shown still rebuilds the stack
// and drops the selection.
void DrawView::selectPageAtIndex(int index)
{
    NSUInteger count = _documentInfo->pages()->count();
    // The first test keeps count - 1 from wrapping around when there are no pages.
    if (count > 0 && index > static_cast<int>(count - 1))
        index = static_cast<int>(count - 1);
    _pageIndex = index < 0 || count == 0 ? 0 : index;
    setMainShape(currentPage());
    if (_pageTextField)
        _pageTextField->setIntValue(_pageIndex + 1);
    setNeedsDisplay(true);
}

void DrawView::selectPage(QLShape* page)
{
    NSUInteger index = page ? _documentInfo->pages()->indexOfObjectIdenticalTo(page) : NSNotFound;
    // A page that is not in the document changes nothing.
    if (index != NSNotFound)
        selectPageAtIndex(static_cast<int>(index));
}

void DrawView::addPage(NSObject*)
{
    Ref<QLShape> page = QLShape::shape();
    page->setDrawsFill(false);
    page->setBoundsInParentCoords(bounds());
    // The start value is the largest int: one more is only meaningful without a sign.
    std::uint32_t next = static_cast<std::uint32_t>(_pageIndex) + 1u;
    std::uint32_t count = static_cast<std::uint32_t>(_documentInfo->pages()->count());
    // The new page goes after the current one: index 0 of 3 pages gives 1. The start value becomes
    // 2147483648 and is cut to the count, so the page is appended.
    insertPageAtIndex(page.get(), std::min(next, count));
}

void DrawView::addPagePrevious(NSObject*)
{
    Ref<QLShape> page = QLShape::shape();
    page->setDrawsFill(false);
    page->setBoundsInParentCoords(bounds());
    std::uint32_t count = static_cast<std::uint32_t>(_documentInfo->pages()->count());
    // Inserting at the current index pushes the current page one place back, so the new one comes
    // just before it.
    insertPageAtIndex(page.get(), std::min(static_cast<std::uint32_t>(_pageIndex), count));
}

void DrawView::removePage(NSObject*)
{
    if (_documentInfo->pages()->count() < 2) {
        NSBeep();
        return;
    }
    removePageAtIndex(static_cast<unsigned>(_pageIndex));
}

void DrawView::insertPageAtIndex(QLShape* page, unsigned index)
{
    const Ref<NSMutableArray>& pages = _documentInfo->pages();
    // An index equal to the count is valid and appends.
    if (!page || index > pages->count())
        return;
    {
        QLUndoGroup group("Add Page");
        // Inserting and removing record each other, so undo and redo alternate between the two
        // methods.
        ql::recordUndo(*this, SEL("removePageAtIndex:"), {Value::ofUnsigned(index)});
    }
    pages->insertObject(Ref<QLShape>(page), index);
    // Has to follow the insertion, as the clamping uses the new count.
    selectPageAtIndex(static_cast<int>(index));
    showPageCount();
}

void DrawView::removePageAtIndex(unsigned index)
{
    const Ref<NSMutableArray>& pages = _documentInfo->pages();
    if (index >= pages->count())
        return;
    // The recorded step holds the page: undo puts this same object back.
    Ref<NSObject> page = pages->objectAtIndex(index);
    {
        QLUndoGroup group("Remove Page");
        ql::recordUndo(*this, SEL("insertPage:atIndex:"), {Value::ofObject(page), Value::ofUnsigned(index)});
    }
    pages->removeObjectAtIndex(index);
    // The page that followed now has this index and is shown; if the removed page was the last,
    // clamping shows the one before it.
    selectPageAtIndex(static_cast<int>(index));
    showPageCount();
}

void DrawView::showPageCount()
{
    if (_pagesMaxTextField)
        _pagesMaxTextField->setIntValue(static_cast<int>(_documentInfo->pages()->count()));
}

void DrawView::pageForward(NSObject*)
{
    if (static_cast<NSUInteger>(_pageIndex) + 1 >= _documentInfo->pages()->count()) {
        NSBeep();
        return;
    }
    selectPageAtIndex(_pageIndex + 1);
}

void DrawView::pageBackward(NSObject*)
{
    if (_pageIndex <= 0) {
        NSBeep();
        return;
    }
    selectPageAtIndex(_pageIndex - 1);
}

void DrawView::goToPage(NSObject*)
{
    auto text = [](const char* utf8) { return NSString::stringWithUTF8String(utf8); };
    Ref<NSString> answer = QLInputPanel::runInputPanelWithTitleMessageFirstButtonTitleSecondButtonTitle(
        *text("Go To Page"), *text("Enter page number to go to"), *text("OK"), *text("Cancel"));
    if (!answer || answer->length() == 0)
        return;
    // Text without a number reads as 0, gives -1 and lands on the first page; a number that is too
    // high lands on the last.
    selectPageAtIndex(answer->intValue() - 1);
}

void DrawView::takePageFromTextField(NSObject* sender)
{
    auto* field = dynamic_cast<NSTextField*>(sender);
    if (!field)
        return;
    selectPageAtIndex(field->intValue() - 1);
    // Selecting the text lets the next number typed replace the one shown, which selectPageAtIndex
    // may have corrected.
    field->selectText(this);
}

void DrawView::setPageTextField(Ref<NSTextField> field)
{
    // The field keeps its present text until the next call of selectPageAtIndex.
    _pageTextField = std::move(field);
}

void DrawView::setPagesMaxTextField(Ref<NSTextField> field)
{
    _pagesMaxTextField = std::move(field);
}

// A super-selected shape that has a menu of its own (a table row's versions) shows it.
Ref<NSMenu> DrawView::menuOfSuperSelectedShape(QLShape& shape, NSEvent& event)
{
    static const SEL selector("menuForEvent:inView:");
    // Just shapes on the open path are asked; one that is merely selected gets the ordinary menu.
    if (_superSelectedShapes->indexOfObjectIdenticalTo(&shape) == NSNotFound || !shape.respondsToSelector(selector))
        return nullptr;
    Value menu = shape.performSelector(selector, {Value::ofObject(Ref<NSObject>(&event)), Value::ofObject(Ref<NSObject>(this))});
    // An answer of another type counts as no menu, and menuForEvent goes on to its own choice.
    return Ref<NSMenu>(dynamic_cast<NSMenu*>(menu.objectValue().get()));
}

Ref<NSMenu> DrawView::menuForEvent(NSEvent& event)
{
    QLShape* superSelected = superSelectedShape();
    if (!superSelected)
        return mainSubmenu("Document");
    NSPoint point = convertPointFromView(event.locationInWindow(), nullptr);
    Ref<QLShape> hit;
    // Starts at the innermost container, so a shape in the open group is found before one further
    // out.
    for (QLShape* shape = superSelected; shape && !hit; shape = shape->parent())
        hit = shape->childHitByPoint(shape->convertPointFromShape(point, nullptr));
    if (!hit || hit == _mainShape)
        return mainSubmenu("Document");
    if (Ref<NSMenu> own = menuOfSuperSelectedShape(*hit, event))
        return own;
    // An unselected shape becomes the whole selection. A selected one leaves the others selected
    // but moves to the front, where the align and same-size commands look for their reference.
    if (!isShapeSelected(*hit)) {
        selectShape(hit.get());
    } else {
        _selectedShapes->removeObjectIdenticalTo(hit.get());
        _selectedShapes->insertObject(hit, 0);
    }
    return mainSubmenu("Shapes");
}
