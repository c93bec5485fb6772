/*
 * Tells a click from a long press on the first cell, and offers the selected shape's ancestry as a
 * one-column matrix in a panel. mouseDown tracks the mouse in its own event loop and hands over to
 * popUp once the delay has passed. popUp builds the column, places it over this matrix and lets
 * the mouse choose a row, whose action, popSelection, then changes the view's selection.
 * Throughout, a row number equals the parentCount of the shape it stands for, with 0 for the
 * topmost ancestor.
 */
#include "designer/tools/QLPopUpMatrix.h"

#include "designer/editor/DrawView.h"
#include "designer/tools/QLShape+Tools.h"
#include "designer/tools/SelectTool.h"
#include "designer/tools/Tool.h"
#include "designer/widgets/NSBundle+Quillora_AppKit.h"
#include "designer/widgets/NSView+QLContextMenu.h"
#include "designer/widgets/QLPathMatrix.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "platform/foundation/NSArray.h"
#include "platform/kit/NSBox.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"

#include <optional>
#include <vector>

namespace {

constexpr float pathCellSide = 39;
constexpr float pathRowGap = 15;
constexpr float boxInset = 5;

// What the selection tool's popSelection can change: the selected shapes and the super-selected one.
struct SelectionState {
    // Kept only to be compared by address and never dereferenced, so nothing is retained. The
    // order of the selected shapes counts in the comparison.
    std::vector<const NSObject*> selected;
    const QLShape* superSelected;

    explicit SelectionState(const DrawView& view) : superSelected(view.superSelectedShape())
    {
        for (const Ref<NSObject>& shape : *view.selectedShapes())
            selected.push_back(shape.get());
    }
    bool operator==(const SelectionState&) const = default;
};

// Nil when the class has no tool or the tool has no bundle; the row for that level then gets no
// image.
Ref<NSImageRep> toolImage(QLShape& shape)
{
    Ref<Tool> tool = Tool::toolForClass(*shape.classObject());
    Ref<NSBundle> bundle = tool ? tool->bundle() : nullptr;
    return bundle ? ql::bundleImage(*bundle) : nullptr;
}

// From a shape with parentCount 4, a count of 1 climbs three parents. A shape already at or above
// the wanted level is returned itself, so the caller must check that it is deep enough.
QLShape* ancestorWithParentCount(QLShape& shape, int count)
{
    QLShape* ancestor = &shape;
    for (int level = shape.parentCount(); ancestor && level > count; --level)
        ancestor = ancestor->parent();
    return ancestor;
}

} // namespace

QLPopUpMatrix::QLPopUpMatrix(NSRect frame, NSMatrixMode mode, Ref<NSCell> prototype, int rows, int columns)
    : NSMatrix(frame, mode, std::move(prototype), rows, columns)
{
}

QLPopUpMatrix::~QLPopUpMatrix() = default;

void QLPopUpMatrix::setUpClass(Class& record)
{
    record.addMethod("popSelection:", &QLPopUpMatrix::popSelection);
}

bool QLPopUpMatrix::isOnFirstCell(NSPoint point) const
{
    return NSPointInRect(point, cellFrameAtRowColumn(0, 0)) && cellAtRowColumn(0, 0);
}

void QLPopUpMatrix::mouseDown(NSEvent& event)
{
    NSPoint point = convertPointFromView(event.locationInWindow(), nullptr);
    int row = -1, column = -1;
    if (!isEnabled() || !window() || !getRowColumnForPoint(row, column, point)) {
        NSMatrix::mouseDown(event);
        return;
    }
    // The action and the nested event loop run other code, so the matrix and the press event are
    // retained until tracking is over.
    Ref<QLPopUpMatrix> keepAlive(this);
    Ref<NSEvent> down(&event);
    selectCellAtRowColumn(row, column);
    window()->displayIfNeeded();
    // The time at which the mouse's present stay on the first cell began, empty while it is
    // elsewhere. Leaving the cell restarts the wait: pressed at 10.0, away at 10.1 and back at
    // 10.3, the column pops up only after 10.5.
    std::optional<double> pressTime;
    if (isOnFirstCell(point))
        pressTime = event.timestamp();
    while (window()) {
        // The wait is limited, because a mouse held still sends no events: next is then nil, and
        // the delay is still tested below.
        Ref<NSEvent> next = window()->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask,
                                                            NSRunLoopNow() + popUpDelay, NSEventTrackingRunLoopMode, true);
        // Event timestamps and the run loop's time are subtracted from each other below, so both
        // must come from the same clock.
        double now = next ? next->timestamp() : NSRunLoopNow();
        if (next && next->type() == NSLeftMouseUp) {
            sendActionTo(action(), target());
            break;
        }
        if (next) {
            point = convertPointFromView(next->locationInWindow(), nullptr);
            if (getRowColumnForPoint(row, column, point))
                selectCellAtRowColumn(row, column);
            if (!isOnFirstCell(point))
                pressTime.reset();
            else if (!pressTime)
                pressTime = now;
            window()->displayIfNeeded();
        }
        if (pressTime && now - *pressTime > popUpDelay) {
            // When the wait ran out without a new event, the original press stands in for it.
            // Tracking stops here, so a long press does not go on to send this matrix's own
            // action.
            popUp(next ? *next : *down);
            break;
        }
    }
    setNeedsDisplay(true);
}

// One row for each level: a shape with parentCount 3 gets four rows, itself in row 3 and its
// topmost ancestor in row 0.
Ref<QLPathMatrix> QLPopUpMatrix::pathMatrixForShape(QLShape& shape)
{
    int levels = shape.parentCount() + 1;
    if (levels < 2)
        return nullptr;
    Ref<QLPathMatrix> path = make<QLPathMatrix>(NSMakeRect(0, 0, pathCellSide, pathCellSide), levels);
    path->setCellSize(NSMakeSize(pathCellSide, pathCellSide));
    path->setIntercellSpacing(NSMakeSize(0, pathRowGap));
    for (QLShape* ancestor = &shape; ancestor; ancestor = ancestor->parent())
        path->cellAtRowColumn(ancestor->parentCount(), 0)->setImage(toolImage(*ancestor));
    path->setTarget(this);
    path->setAction(SEL("popSelection:"));
    path->sizeToCells();
    return path;
}

void QLPopUpMatrix::popUp(NSEvent& event)
{
    DrawView* view = DrawView::mainDrawView();
    QLShape* shape = view ? view->selectedOrSuperSelectedShape() : nullptr;
    if (!shape || !window())
        return;
    // Climbing up keeps the deeper levels on offer until another branch is chosen.
    if (!_deepestShape || !_deepestShape->isAncestor(shape))
        _deepestShape = Ref<QLShape>(shape);
    // Built for the remembered shape, which may lie deeper than the selected one, so the selected
    // shape's row need not be the last.
    Ref<QLPathMatrix> path = pathMatrixForShape(*_deepestShape);
    if (!path)
        return;
    NSSize pathSize = path->frame().size;
    // Each layer surrounds the one before: a column 39 wide gives a box 43 wide and a button 53
    // wide.
    Ref<NSBox> box = make<NSBox>(NSMakeRect(boxInset, boxInset, pathSize.width + 4, pathSize.height + 4));
    box->setBorderType(NSBezelBorder);
    box->setTitlePosition(NSNoTitle);
    box->setContentViewMargins(NSZeroSize);
    box->setContentView(path);
    NSSize boxSize = box->frame().size;
    Ref<NSButton> button = make<NSButton>(NSMakeRect(0, 0, boxSize.width + 2 * boxInset, boxSize.height + 2 * boxInset));
    button->setTitle(*NSString::string());
    button->addSubview(box);
    Ref<NSPanel> panel = ql::panelForViewPlaceInButton(button, false);
    panel->setInitialFirstResponder(path.get());
    // The current shape's row goes to the matrix's top-left corner on the screen.
    NSRect currentRow = path->cellFrameAtRowColumn(shape->parentCount(), 0);
    // Converting to window coordinates works only once the column is in the panel's view tree, so
    // the corner is measured after the panel is made.
    NSPoint rowCorner = panel->convertBaseToScreen(path->convertPointToView(currentRow.origin, nullptr));
    NSPoint matrixCorner = window()->convertBaseToScreen(convertPointToView(bounds().origin, nullptr));
    NSPoint origin = panel->frame().origin;
    // Moves the panel by the distance between the two corners, wherever the row lies inside it: a
    // row corner at (120,300) and a matrix corner at (100,350) shift it by (-20,50).
    panel->setFrameOrigin(NSMakePoint(origin.x + matrixCorner.x - rowCorner.x, origin.y + matrixCorner.y - rowCorner.y));
    ql::popUpPanelWithEvent(*panel, event);
}

void QLPopUpMatrix::popSelection(NSObject* sender)
{
    auto* path = dynamic_cast<NSMatrix*>(sender);
    DrawView* view = DrawView::mainDrawView();
    QLShape* current = view ? view->selectedOrSuperSelectedShape() : nullptr;
    if (!path || !current || path->selectedRow() < 0)
        return;
    int row = path->selectedRow();
    // Rows down to the current level are reached by climbing with the selection tool, one step at
    // a time; choosing the current row itself makes no step.
    if (row <= current->parentCount()) {
        Ref<SelectTool> tool = ql::sharedInstance<SelectTool>();
        while (current && current->parentCount() != row) {
            SelectionState before(*view);
            tool->popSelection();
            // A step that changes nothing (the tool works on no view) would be repeated forever.
            if (SelectionState(*view) == before)
                break;
            // Each step changes the view's selection, so the current shape has to be read again
            // before its level is compared.
            current = view->selectedOrSuperSelectedShape();
        }
        return;
    }
    // A row below the current shape exists only on the remembered branch. The depth test matters
    // because ancestorWithParentCount would return a shape that is too shallow as it is.
    if (!_deepestShape || _deepestShape->parentCount() < row)
        return;
    QLShape* level = ancestorWithParentCount(*_deepestShape, row);
    // A level is super-selected when its own children or its parent's are marked to super-select
    // immediately; otherwise it is only selected.
    if (ql::childrenSuperSelectImmediately(*level) || (level->parent() && ql::childrenSuperSelectImmediately(*level->parent())))
        view->superSelectShape(level);
    else
        view->selectShape(level);
}

void QLPopUpMatrix::drawRect(NSRect rect)
{
    // The cells are drawn first, or they would cover the arrows.
    NSMatrix::drawRect(rect);
    Ref<NSImage> arrows = NSImage::imageNamed(*NSString::stringWithUTF8String("NSWin95PopUpArrows"));
    if (!arrows || !cellAtRowColumn(0, 0))
        return;
    NSRect cell = cellFrameAtRowColumn(0, 0);
    // With an image 10 high and a cell starting at y 0, the image is placed at y 11 and covers 1
    // to 11.
    NSSize size = arrows->size();
    // Flipped: 1 point below the top, so the image's lower-left corner lies its height lower.
    arrows->compositeToPoint(NSMakePoint(NSMaxX(cell) - 2 - size.width, NSMinY(cell) + 1 + size.height),
                             NSCompositeSourceOver, isFlipped());
}
