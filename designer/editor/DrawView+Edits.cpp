/*
 * Carries out the editing commands on shapes: grouping, ordering, adding, deleting, aligning,
 * spacing and nudging. A command that edits works on a copy of the selection inside a named undo
 * group, and leaves changes of the shape tree to methods that take arrays of shapes. Those methods
 * record the step that reverses them by selector, so undoing a group runs the ungroup method,
 * which in turn records the grouping again. The tree changes run with undo registration switched
 * off, which keeps the single child moves from being recorded. Shapes passed together are taken to
 * be siblings, and one of them supplies the parent.
 */
#include "designer/editor/DrawView.h"

#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/model/QLShape.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSApplication.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The three x values serve columns and the three y values rows; align tells the axis from them. Y
// grows upwards here, so MinY is the bottom edge and MaxY the top.
enum Edge : int { MinX, MidX, MaxX, MinY, MidY, MaxY };
enum Dimension : int { Size, Width, Height };

float edgeOf(const QLShape& shape, int edge)
{
    // Measured in the parent's coordinates, so two results can be compared only for shapes with
    // the same parent. The selection holds to that, since selectShapes keeps just siblings.
    NSRect bounds = shape.boundsInParentCoords();
    switch (edge) {
    case MinX:
        return NSMinX(bounds);
    case MidX:
        return NSMidX(bounds);
    case MaxX:
        return NSMaxX(bounds);
    case MinY:
        return NSMinY(bounds);
    case MidY:
        return NSMidY(bounds);
    default:
        return NSMaxY(bounds);
    }
}

// The six stretch flags of a shape as bits, in the order of the setters below.
unsigned stretchFlags(const QLShape& shape)
{
    // A shape whose width and right margin stretch gives 1 + 8 = 9. The bits must match those in
    // setStretchFlags, because undo steps carry the packed number.
    return (shape.widthStretches() ? 1u : 0u) | (shape.heightStretches() ? 2u : 0u) | (shape.leftMarginStretches() ? 4u : 0u)
        | (shape.rightMarginStretches() ? 8u : 0u) | (shape.topMarginStretches() ? 16u : 0u)
        | (shape.bottomMarginStretches() ? 32u : 0u);
}

// Writes all six flags and clears those whose bit is absent: 9 turns on the width and the right
// margin and turns the other four off.
void setStretchFlags(QLShape& shape, unsigned flags)
{
    shape.setWidthStretches(flags & 1u);
    shape.setHeightStretches(flags & 2u);
    shape.setLeftMarginStretches(flags & 4u);
    shape.setRightMarginStretches(flags & 8u);
    shape.setTopMarginStretches(flags & 16u);
    shape.setBottomMarginStretches(flags & 32u);
}

Ref<NSArray> copyOf(const NSArray& shapes)
{
    return NSArray::arrayWithArray(shapes);
}

// A snapshot, so a loop over it is not disturbed when the selection or a parent's children change.
// The pointers own nothing; the shapes must be held elsewhere while the list is in use.
std::vector<QLShape*> shapeList(const NSArray& shapes)
{
    std::vector<QLShape*> list;
    for (QLShape& shape : QLShape::shapesIn(shapes))
        list.push_back(&shape);
    return list;
}

} // namespace

// Puts the shapes under one container without shifting them on the page, then selects the
// container. Nothing happens for an empty array or when the first shape has no parent.
void DrawView::groupShapesInArrayToShape(NSArray* shapes, QLShape* group)
{
    if (!shapes || shapes->count() == 0)
        return;
    Ref<NSArray> members = copyOf(*shapes);
    QLShape* parent = static_cast<QLShape&>(*members->objectAtIndex(0)).parent();
    if (!parent)
        return;
    // Must be read before the loop below overwrites the flags, as these are the values undo gives
    // back.
    Ref<NSArray> flags = stretchFlagsOfShapes(*members);
    Ref<QLShape> container(group);
    {
        // Covers just this block: the moves in it go unrecorded, while the two records after it
        // need registration on again.
        QLUndoRegistrationDisabled disabled;
        for (QLShape& shape : QLShape::shapesIn(*members))
            shape.setEverythingStretches();
        // A new container gets its frame from the members, which has to happen while they still
        // sit in the parent. A group handed in by the undo of an ungroup is used as it is.
        if (!container) {
            container = QLShape::shape();
            container->setBoundsInParentCoords(parent->convertRectToShape(QLShape::boundsOfChildren(*members), parent));
            container->setSizesToFitChildren(true);
            container->setDrawsFill(false);
        }
        parent->addChild(container);
        // The world transform is taken while the shape still has its old parent and reversed once
        // it has the new one, which keeps it in place. The container must already be in the parent
        // by then, or its own chain of transforms would be incomplete.
        for (QLShape& shape : QLShape::shapesIn(*members)) {
            Ref<QLShape> moving(&shape);
            moving->transformToWorldCoordinates();
            parent->removeChild(moving);
            container->addChild(moving);
            moving->transformFromWorldCoordinates();
        }
        selectShape(container.get());
    }
    QLUndoManager* manager = QLUndoManager::processUndoManager();
    if (manager)
        manager->setAllowDuplicates(true);
    // Copied because the container's own array empties while the ungroup runs, and the recorded
    // step needs the full list.
    ql::recordUndo(*this, SEL("ungroupShapesInArray:"), {Value::ofObject(NSArray::arrayWithArray(*container->children()))});
    // Replayed after the ungrouping: each shape gets its own flags back.
    ql::recordUndo(*this, SEL("restoreStretchFlagsOfShapes:to:"), {Value::ofObject(members), Value::ofObject(flags)});
    if (manager)
        manager->setAllowDuplicates(false);
}

// Hands the children to the group's parent and then takes the group out. If the group has no
// parent itself, everything stays as it is.
void DrawView::ungroupShapesInArray(NSArray* shapes)
{
    if (!shapes || shapes->count() == 0)
        return;
    Ref<NSArray> members = copyOf(*shapes);
    // Holding the group keeps it alive after its removal, and the undo step gets this same object
    // instead of a new container.
    Ref<QLShape> group(static_cast<QLShape&>(*members->objectAtIndex(0)).parent());
    QLShape* parent = group ? group->parent() : nullptr;
    if (!parent)
        return;
    Ref<NSArray> flags = stretchFlagsOfShapes(*members);
    {
        QLUndoRegistrationDisabled disabled;
        for (QLShape& shape : QLShape::shapesIn(*members))
            shape.setOnlyBottomAndRightMarginStretches();
        for (QLShape& shape : QLShape::shapesIn(*members)) {
            Ref<QLShape> moving(&shape);
            moving->transformToWorldCoordinates();
            group->removeChild(moving);
            parent->addChild(moving);
            moving->transformFromWorldCoordinates();
        }
        parent->removeChild(group);
    }
    QLUndoManager* manager = QLUndoManager::processUndoManager();
    if (manager)
        manager->setAllowDuplicates(true);
    ql::recordUndo(*this, SEL("groupShapesInArray:toShape:"), {Value::ofObject(members), Value::ofObject(group)});
    ql::recordUndo(*this, SEL("restoreStretchFlagsOfShapes:to:"), {Value::ofObject(members), Value::ofObject(flags)});
    if (manager)
        manager->setAllowDuplicates(false);
}

// Adds the shapes where they are, as undoing a delete needs, or with a correction that shifts the
// whole set by one offset.
void DrawView::addShapesToShapeWithCorrection(NSArray* shapes, QLShape* parent, bool correction)
{
    if (!shapes || shapes->count() == 0 || !parent)
        return;
    Ref<NSArray> added = copyOf(*shapes);
    // Recorded first, since the next lines switch the manager off until the current event ends.
    ql::recordUndo(*this, SEL("removeShapes:"), {Value::ofObject(added)});
    if (QLUndoManager* manager = QLUndoManager::processUndoManager())
        manager->disableTillEndOfCurrentEvent();
    NSSize offset = NSZeroSize;
    if (correction) {
        float step = 72 * _documentInfo->gridSpacing();
        auto& first = static_cast<QLShape&>(*added->objectAtIndex(0));
        NSPoint target;
        // The target is worked out for the first shape. With no anchor it lies one step right and
        // down from where the shape is: at (100, 200) with a step of 9 it is (109, 191).
        if (!_anchorShape) {
            target = NSMakePoint(first.translationX() + step, first.translationY() - step);
        } else if (!_smartPastedShape) {
            target = NSMakePoint(_anchorShape->translationX() + step, _anchorShape->translationY() - step);
        } else {
            // Repeats the distance from the anchor to the last smart-pasted shape: an anchor at
            // (100, 200) and a paste at (150, 180) give (200, 160), again 50 right and 20 down.
            target = NSMakePoint(2 * _smartPastedShape->translationX() - _anchorShape->translationX(),
                                 2 * _smartPastedShape->translationY() - _anchorShape->translationY());
        }
        offset = NSMakeSize(target.x - first.translationX(), target.y - first.translationY());
    }
    for (QLShape& shape : QLShape::shapesIn(*added)) {
        parent->addChild(Ref<QLShape>(&shape));
        if (!correction)
            continue;
        shape.translateBySize(offset);
        NSRect placed = shape.convertRectToShape(shape.bounds(), parent);
        // NSContainsRect is false for an empty rectangle, so a line of zero thickness would count
        // as outside the parent without this minimum.
        placed.size.width = std::max(placed.size.width, 1.0f);
        placed.size.height = std::max(placed.size.height, 1.0f);
        // Each shape is tested alone: one that does not lie fully inside the parent goes to the
        // zero point, while those that fit keep their offset.
        if (!NSContainsRect(parent->bounds(), placed))
            shape.translateToPoint(NSZeroPoint);
    }
}

// Takes each shape from its own parent, but the undo step names just the parent of the last one,
// so callers pass siblings. If the last one has no parent, no step is recorded.
void DrawView::removeShapes(NSArray* shapes)
{
    if (!shapes || shapes->count() == 0)
        return;
    Ref<NSArray> removed = copyOf(*shapes);
    Ref<QLShape> parent(static_cast<QLShape&>(*removed->lastObject()).parent());
    // Correction is false so that undo does not offset the shapes as it would for a paste.
    if (parent)
        ql::recordUndo(*this, SEL("addShapes:toShape:withCorrection:"),
                       {Value::ofObject(removed), Value::ofObject(parent), Value::ofBool(false)});
    if (QLUndoManager* manager = QLUndoManager::processUndoManager())
        manager->disableTillEndOfCurrentEvent();
    // The animation, when the designer has one, forgets the shapes' key frames.
    Ref<QLAnimationManager> animationManager(QLAnimationManager::processAnimManager());
    for (QLShape& shape : QLShape::shapesIn(*removed)) {
        Ref<QLShape> keep(&shape);
        if (QLShape* from = shape.parent())
            from->removeChild(keep);
        if (animationManager)
            animationManager->removeRecordDictionaryForObject(keep);
        // A deleted shape must not stay behind as a paste reference, or the next corrected add
        // would compute its offset from it and the view would keep it alive.
        if (keep == _smartPastedShape)
            setSmartPastedShape(nullptr);
        if (keep == _anchorShape)
            setAnchorShape(nullptr);
    }
}

// One number per shape in the array's order; restoreStretchFlagsOfShapesTo pairs the two arrays by
// index.
Ref<NSArray> DrawView::stretchFlagsOfShapes(const NSArray& shapes)
{
    Ref<NSMutableArray> flags = NSMutableArray::array();
    for (QLShape& shape : QLShape::shapesIn(shapes))
        flags->addObject(NSNumber::numberWithUnsignedInt(stretchFlags(shape)));
    return flags;
}

void DrawView::restoreStretchFlagsOfShapesTo(NSArray* shapes, NSArray* flags)
{
    if (!shapes || !flags || shapes->count() != flags->count())
        return;
    // Only ever replayed after the group or ungroup that records it, which records it again.
    Ref<NSArray> members = copyOf(*shapes);
    QLUndoRegistrationDisabled disabled;
    for (NSUInteger index = 0; index < members->count(); ++index)
        setStretchFlags(static_cast<QLShape&>(*members->objectAtIndex(index)),
                        static_cast<NSNumber&>(*flags->objectAtIndex(index)).unsignedIntValue());
}

// Undoes the two ordering commands and itself: it notes where the shapes are now before moving
// them, so undo and redo swap between the two orders.
void DrawView::placeShapesAtIndexes(NSArray* shapes, NSArray* indexes)
{
    if (!shapes || !indexes || shapes->count() == 0 || shapes->count() != indexes->count())
        return;
    Ref<QLShape> parent(static_cast<QLShape&>(*shapes->lastObject()).parent());
    if (!parent)
        return;
    // Read before the first move, as taking out one shape shifts the positions of those behind it.
    Ref<NSMutableArray> now = NSMutableArray::array();
    for (QLShape& shape : QLShape::shapesIn(*shapes))
        now->addObject(NSNumber::numberWithUnsignedLong(parent->children()->indexOfObjectIdenticalTo(&shape)));
    ql::recordUndo(*this, SEL("placeShapes:atIndexes:"), {Value::ofObject(Ref<NSArray>(shapes)), Value::ofObject(now)});
    // Out first, then in at rising indexes: each lands exactly where it was.
    std::vector<std::pair<NSUInteger, QLShape*>> order;
    for (NSUInteger i = 0; i < shapes->count(); ++i)
        order.emplace_back(static_cast<NSNumber&>(*indexes->objectAtIndex(i)).unsignedIntValue(),
                           static_cast<QLShape*>(shapes->objectAtIndex(i).get()));
    // Rising order matters. With children A B C D, bringing A and C to the front gives B D A C.
    // Undo takes both out, leaving B D, puts A at 0 for A B D and C at 2 for A B C D. Starting
    // with C would end in A B D C.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The pairs hold bare pointers, so this copy keeps each shape alive between leaving the parent
    // and returning to it.
    Ref<NSArray> keep = copyOf(*shapes);
    {
        QLUndoRegistrationDisabled disabled;
        for (const auto& [index, shape] : order)
            parent->removeChild(Ref<QLShape>(shape));
        // An index beyond the end is cut to the child count and so appends.
        for (const auto& [index, shape] : order)
            parent->insertChildAtIndex(Ref<QLShape>(shape), static_cast<int>(std::min(index, parent->childCount())));
    }
    setNeedsDisplay(true);
}

// Shapes are taken out and appended in array order, so the last in the array ends up in front,
// whatever their order was before. With children A B C D, passing C and A gives B D C A.
void DrawView::bringShapesToFront(NSArray* shapes)
{
    if (!shapes || shapes->count() == 0)
        return;
    Ref<QLShape> parent(static_cast<QLShape&>(*shapes->lastObject()).parent());
    if (!parent)
        return;
    Ref<NSMutableArray> old = NSMutableArray::array();
    for (QLShape& shape : QLShape::shapesIn(*shapes))
        old->addObject(NSNumber::numberWithUnsignedLong(parent->children()->indexOfObjectIdenticalTo(&shape)));
    ql::recordUndo(*this, SEL("placeShapes:atIndexes:"), {Value::ofObject(Ref<NSArray>(shapes)), Value::ofObject(old)});
    {
        QLUndoRegistrationDisabled disabled;
        for (QLShape* shape : shapeList(*shapes)) {
            Ref<QLShape> moving(shape);
            parent->removeChild(moving);
            parent->addChild(moving);
        }
    }
    setNeedsDisplay(true);
}

// Keeps the array's order from the back upwards: passing C and A with children A B C D gives C A B
// D.
void DrawView::sendShapesToBack(NSArray* shapes)
{
    if (!shapes || shapes->count() == 0)
        return;
    Ref<QLShape> parent(static_cast<QLShape&>(*shapes->lastObject()).parent());
    if (!parent)
        return;
    Ref<NSMutableArray> old = NSMutableArray::array();
    for (QLShape& shape : QLShape::shapesIn(*shapes))
        old->addObject(NSNumber::numberWithUnsignedLong(parent->children()->indexOfObjectIdenticalTo(&shape)));
    ql::recordUndo(*this, SEL("placeShapes:atIndexes:"), {Value::ofObject(Ref<NSArray>(shapes)), Value::ofObject(old)});
    {
        QLUndoRegistrationDisabled disabled;
        int index = 0;
        for (QLShape* shape : shapeList(*shapes)) {
            Ref<QLShape> moving(shape);
            parent->removeChild(moving);
            // Shapes already placed fill the indexes below this one, so taking out the next shape
            // cannot shift them.
            parent->insertChildAtIndex(moving, index++);
        }
    }
    setNeedsDisplay(true);
}

void DrawView::groupShapes(NSObject*)
{
    // Checked before the undo group opens, so a refused command opens none.
    if (_selectedShapes->count() < 2) {
        NSBeep();
        return;
    }
    QLUndoGroup group("Group");
    groupShapesInArrayToShape(copyOf(*_selectedShapes).get(), nullptr);
}

void DrawView::ungroupShapes(NSObject*)
{
    Ref<NSMutableArray> freed = NSMutableArray::array();
    {
        QLUndoGroup group("Ungroup");
        for (QLShape* shape : shapeList(*copyOf(*_selectedShapes))) {
            // Selected shapes without children are passed over; the beep below sounds only when
            // none had any.
            if (shape->childCount() == 0)
                continue;
            // Copied because ungrouping empties the shape's own array, while the freed shapes are
            // still needed for the new selection.
            Ref<NSArray> children = NSArray::arrayWithArray(*shape->children());
            ungroupShapesInArray(children.get());
            freed->addObjectsFromArray(*children);
        }
    }
    if (freed->count() == 0) {
        NSBeep();
        return;
    }
    selectShapes(freed.get());
}

void DrawView::selectAll(NSObject*)
{
    // If the container has no children, the empty array makes selectShapes fall back to
    // super-selecting the page.
    if (QLShape* container = superSelectedShape())
        selectShapes(NSArray::arrayWithArray(*container->children()).get());
    setNeedsDisplay(true);
}

void DrawView::deleteSelection(NSObject*)
{
    if (_selectedShapes->count() == 0) {
        NSBeep();
        return;
    }
    Ref<NSArray> doomed = copyOf(*_selectedShapes);
    QLUndoGroup group(doomed->count() == 1 ? "Delete Shape" : "Delete Shapes");
    // Super-selecting the parent clears the selection, so it holds no removed shape; the removal
    // works from the copy made above.
    superSelectShape(static_cast<QLShape&>(*doomed->lastObject()).parent());
    removeShapes(doomed.get());
    setNeedsDisplay(true);
}

void DrawView::bringToFront(NSObject*)
{
    QLUndoGroup group("Bring to Front");
    bringShapesToFront(copyOf(*_selectedShapes).get());
}

void DrawView::sendToBack(NSObject*)
{
    QLUndoGroup group("Send to Back");
    sendShapesToBack(copyOf(*_selectedShapes).get());
}

// Every selected shape's edge onto the reference's, measured on the bounds in the parent.
void DrawView::align(const char* title, int edge)
{
    QLUndoGroup group(title);
    QLShape* reference = selectedShape();
    if (!reference)
        return;
    // The reference is the first selected shape; its edge is read once, and it moves by 0 itself.
    // A target of 40 and an edge at 55 give a shift of -15.
    float target = edgeOf(*reference, edge);
    bool horizontal = edge == MinX || edge == MidX || edge == MaxX;
    for (QLShape* shape : shapeList(*copyOf(*_selectedShapes))) {
        float by = target - edgeOf(*shape, edge);
        shape->translateBySize(horizontal ? NSMakeSize(by, 0) : NSMakeSize(0, by));
    }
}

void DrawView::makeRowTop(NSObject*)
{
    align("Make Row Top", MaxY);
}

void DrawView::makeRowCenter(NSObject*)
{
    align("Make Row Center", MidY);
}

void DrawView::makeRowBottom(NSObject*)
{
    align("Make Row Bottom", MinY);
}

void DrawView::makeColumnLeft(NSObject*)
{
    align("Make Column Left", MinX);
}

void DrawView::makeColumnCenter(NSObject*)
{
    align("Make Column Center", MidX);
}

void DrawView::makeColumnRight(NSObject*)
{
    align("Make Column Right", MaxX);
}

void DrawView::makeSame(const char* title, int dimension)
{
    QLUndoGroup group(title);
    QLShape* reference = selectedShape();
    if (!reference)
        return;
    // Taken by value before the loop, since the reference is in the selection too and is resized
    // with the others.
    NSSize size = NSMakeSize(reference->width(), reference->height());
    for (QLShape* shape : shapeList(*copyOf(*_selectedShapes))) {
        if (dimension == Size)
            shape->setSizeDeep(size);
        else if (dimension == Width)
            shape->setWidthDeep(size.width);
        else
            shape->setHeightDeep(size.height);
    }
}

void DrawView::makeSameSize(NSObject*)
{
    makeSame("Make Same Size", Size);
}

void DrawView::makeSameWidth(NSObject*)
{
    makeSame("Make Same Width", Width);
}

void DrawView::makeSameHeight(NSObject*)
{
    makeSame("Make Same Height", Height);
}

// Equal gaps between neighbours in the order of their left (bottom) edges; the first shape
// stays, the others follow their neighbour at the mean gap.
void DrawView::equallySpace(const char* title, bool vertically)
{
    QLUndoGroup group(title);
    std::vector<QLShape*> shapes = shapeList(*copyOf(*_selectedShapes));
    int low = vertically ? MinY : MinX;
    int high = vertically ? MaxY : MaxX;
    std::stable_sort(shapes.begin(), shapes.end(),
                     [low](QLShape* a, QLShape* b) { return edgeOf(*a, low) < edgeOf(*b, low); });
    // A single shape would make the divisor below 0.
    if (shapes.size() < 2)
        return;
    float gaps = 0;
    // Overlaps count as negative gaps. For shapes at 0 to 10, 15 to 25 and 50 to 60, the gaps 5
    // and 25 give a mean of 15.
    for (std::size_t i = 1; i < shapes.size(); ++i)
        gaps += edgeOf(*shapes[i], low) - edgeOf(*shapes[i - 1], high);
    float gap = gaps / static_cast<float>(shapes.size() - 1);
    for (std::size_t i = 1; i < shapes.size(); ++i) {
        // Reads the neighbour after its own move, so the loop must run upwards. In that example
        // the second shape moves by 10 + 15 - 15 = 10 to 25 to 35, and the third by 35 + 15 - 50 =
        // 0: the last shape keeps its place too, apart from rounding.
        float by = edgeOf(*shapes[i - 1], high) + gap - edgeOf(*shapes[i], low);
        shapes[i]->translateBySize(vertically ? NSMakeSize(0, by) : NSMakeSize(by, 0));
    }
}

void DrawView::equallySpaceRow(NSObject*)
{
    equallySpace("Equally Space Row", false);
}

void DrawView::equallySpaceColumn(NSObject*)
{
    equallySpace("Equally Space Column", true);
}

void DrawView::nudge(const char* title, NSSize direction)
{
    QLUndoGroup group(title);
    // With snapping on, a nudge is one grid step: a spacing of 0.125 gives 72 * 0.125 = 9. The
    // shape moves by that distance and is not pulled onto the grid, so an edge at 5 goes to 14.
    float step = _documentInfo->snapToGrid() && _documentInfo->gridSpacing() > 0 ? 72 * _documentInfo->gridSpacing() : 1;
    for (QLShape* shape : shapeList(*copyOf(*_selectedShapes)))
        shape->translateBySize(NSMakeSize(direction.width * step, direction.height * step));
}

void DrawView::moveRightOnePoint()
{
    nudge("Move Right One Point", NSMakeSize(1, 0));
}

void DrawView::moveLeftOnePoint()
{
    nudge("Move Left One Point", NSMakeSize(-1, 0));
}

void DrawView::moveUpOnePoint()
{
    nudge("Move Up One Point", NSMakeSize(0, 1));
}

void DrawView::moveDownOnePoint()
{
    nudge("Move Down One Point", NSMakeSize(0, -1));
}

// Null clears the anchor; corrected adds then measure from the first added shape itself.
void DrawView::setAnchorShape(QLShape* shape)
{
    if (shape != _anchorShape.get())
        _anchorShape = Ref<QLShape>(shape);
}

// Has an effect on corrected adds only while an anchor is set, since they test the anchor first.
void DrawView::setSmartPastedShape(QLShape* shape)
{
    if (shape != _smartPastedShape.get())
        _smartPastedShape = Ref<QLShape>(shape);
}
