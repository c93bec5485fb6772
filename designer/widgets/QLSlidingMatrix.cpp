/*
 * Runs a row drag inside a modal event loop in mouseDown and rearranges the cells when the mouse
 * is released. The loop keeps the drag's state in g_slide, from which drawRect paints the floating
 * row, reflectScroll keeps it in sight and dropRowForMouse finds the target. On release, a short
 * movement becomes a click; a longer one asks the delegate, moves the row through reflectSlide and
 * then reports it. Rows do not change places before the release, so a refused or missed drop needs
 * only a redraw.
 */
#include "designer/widgets/QLSlidingMatrix.h"

#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSClipView.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSScrollView.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The slide in progress: one at a time, so module-wide (single-threaded by design).
struct Slide {
    const QLSlidingMatrix* matrix = nullptr; // not retained: the matrix clears it when the slide ends
    int rowDragged = -1;
    // An insertion index counted while the dragged row is still in its old place, so it can reach
    // the row count; -1 until a drop is looked up.
    int rowDropped = -1;
    // The top-left of the dragged row's band while it slides.
    NSPoint currentMouse = NSZeroPoint;
};
Slide g_slide;

constexpr float slideThreshold = 4;
constexpr float changeOrderWidth = 20;

bool movedEnough(NSPoint from, NSPoint to)
{
    // Either axis alone is enough, and fractions are cut off: 3.9 points count as 3 and remain a
    // click.
    return std::abs(std::trunc(to.x - from.x)) >= slideThreshold || std::abs(std::trunc(to.y - from.y)) >= slideThreshold;
}

bool answers(NSObject* object, const char* selector)
{
    return object && object->respondsToSelector(SEL(selector));
}

} // namespace

QLSlidingMatrix::QLSlidingMatrix(NSRect frame, Ref<NSCell> prototype, int rows, int columns)
    : NSMatrix(frame, NSRadioModeMatrix, prototype ? std::move(prototype) : switchPrototype(), rows, columns)
{
}

QLSlidingMatrix::~QLSlidingMatrix()
{
    // Leaves no stale address behind that drawRect of a later matrix could match.
    if (g_slide.matrix == this)
        g_slide.matrix = nullptr;
}

Ref<QLSlidingMatrix> QLSlidingMatrix::slidingMatrixWithFrame(NSRect frame, int rows)
{
    return make<QLSlidingMatrix>(frame, nullptr, rows, 1);
}

Ref<NSCell> QLSlidingMatrix::switchPrototype()
{
    Ref<NSButtonCell> cell = make<NSButtonCell>();
    cell->setButtonType(NSSwitchButton);
    cell->setBordered(false);
    cell->setAlignment(NSLeftTextAlignment);
    return cell;
}

NSObject* QLSlidingMatrix::askedDelegate() const
{
    if (delegate())
        return delegate();
    if (!answers(superview(), "delegate"))
        return nullptr;
    return superview()->performSelector(SEL("delegate")).objectValue().get();
}

NSObject* QLSlidingMatrix::toldDelegate() const
{
    if (delegate())
        return delegate();
    NSView* view = superview();
    // Two steps beyond the first superview reach the third; a shorter chain ends in null, which
    // answers() treats as no receiver.
    for (int level = 1; view && level < 3; ++level)
        view = view->superview();
    return view;
}

bool QLSlidingMatrix::delegateAllows(const char* selector, int row)
{
    NSObject* asked = askedDelegate();
    // A delegate that does not implement the question agrees to the slide.
    if (!answers(asked, selector))
        return true;
    return asked->performSelector(SEL(selector), {Value::ofObject(Ref<NSObject>(this)), Value::ofInt(row)}).boolValue();
}

void QLSlidingMatrix::mouseDown(NSEvent& event)
{
    Ref<QLSlidingMatrix> keepAlive(this);
    NSPoint press = convertPointFromView(event.locationInWindow(), nullptr);
    int row = -1, column = -1;
    // The order matters: getRowColumnForPoint fills in the row that the delegate is then asked
    // about. A disabled matrix, a double click, a press off the rows or a refusal falls back to
    // ordinary matrix tracking.
    if (!isEnabled() || !window() || event.clickCount() >= 2 || !getRowColumnForPoint(row, column, press)
        || !delegateAllows("slidingMatrix:willSlideFromRow:", row)) {
        NSMatrix::mouseDown(event);
        return;
    }
    selectCellAtRowColumn(row, column);
    NSRect cellFrame = cellFrameAtRowColumn(row, column);
    // Keeps the row at the same place under the mouse: a press at 46 in a row starting at 40 gives
    // 6, so a mouse at 90 puts the band's top at 84.
    float offset = press.y - NSMinY(cellFrame);
    g_slide = {this, row, -1, cellFrame.origin};
    // The largest top that keeps the band inside the bounds. The zero floor keeps the clamp's
    // limits in order when the matrix is shorter than one cell.
    float lowest = std::max(0.0f, NSHeight(bounds()) - cellSize().height);
    while (window()) {
        Ref<NSEvent> next = window()->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask);
        if (!next)
            break;
        NSPoint mouse = convertPointFromView(next->locationInWindow(), nullptr);
        if (next->type() == NSLeftMouseDragged) {
            g_slide.currentMouse = NSMakePoint(mouse.x, std::clamp(mouse.y - offset, 0.0f, lowest));
            if (!movedEnough(press, mouse))
                continue;
            // Scrolling comes before drawing, so the band is painted in the part now visible. The
            // whole visible area is redrawn to erase the band's previous place.
            reflectScroll();
            setNeedsDisplayInRect(visibleRect());
            window()->displayIfNeeded();
            continue;
        }
        int dragged = g_slide.rowDragged;
        // Cleared before the delegate or the action is called, so a redraw they cause does not
        // paint the floating row. The row numbers in g_slide stay for reflectSlide.
        g_slide.matrix = nullptr;
        // Compares the press with the release alone, so a drag brought back to its start counts as
        // a click.
        if (!movedEnough(press, mouse)) {
            NSObject* asked = askedDelegate();
            if (mouse.x < changeOrderWidth && answers(asked, "changeOrder:"))
                asked->performSelector(SEL("changeOrder:"), Ref<NSObject>(this));
            else
                sendActionTo(action(), target());
            setNeedsDisplay(true);
            return;
        }
        g_slide.rowDropped = dropRowForMouse(mouse);
        if (g_slide.rowDropped >= 0 && delegateAllows("slidingMatrix:willSlideToRow:", g_slide.rowDropped)) {
            reflectSlide(mouse);
            // Read after reflectSlide, which may raise it to the row count. Dragging row 1 to 3
            // leaves the row at 2, because removing its old place moves it up by one.
            int dropped = g_slide.rowDropped;
            // The moved row stays selected at its new place.
            selectCellAtRowColumn(dropped > dragged ? dropped - 1 : dropped, column);
            // The receiver gets the insertion index, not the final row: in that example it hears 3
            // although the row now sits at 2.
            NSObject* told = toldDelegate();
            if (dragged != dropped && answers(told, "slidingMatrix:didSlideFromRow:toRow:"))
                told->performSelector(SEL("slidingMatrix:didSlideFromRow:toRow:"),
                                      {Value::ofObject(Ref<NSObject>(this)), Value::ofInt(dragged), Value::ofInt(dropped)});
        }
        break;
    }
    // Also covers leaving the loop because no event came or the window went away.
    g_slide.matrix = nullptr;
    setNeedsDisplay(true);
}

// The row under the middle of the dragged band, or a quarter row lower (the band's middle may
// lie in the gap between rows); -1 when none.
int QLSlidingMatrix::dropRowForMouse(NSPoint mouse) const
{
    float middle = g_slide.currentMouse.y + cellSize().height / 2;
    int row = -1, column = -1;
    // The height comes from the last drag event and x from the release, so letting go beside the
    // matrix finds no row.
    if (getRowColumnForPoint(row, column, NSMakePoint(mouse.x, middle)))
        return row;
    if (getRowColumnForPoint(row, column, NSMakePoint(mouse.x, middle + cellSize().height / 4)))
        return row;
    return -1;
}

void QLSlidingMatrix::reflectScroll()
{
    NSScrollView* scrollView = enclosingScrollView();
    if (!scrollView)
        return;
    NSRect visible = visibleRect();
    float top = g_slide.currentMouse.y;
    float bottom = top + cellSize().height;
    // The smallest shift that shows the whole band: with 100 to 200 visible and a height of 20, a
    // top of 190 scrolls by 10 and a top of 95 by -5.
    float shift = 0;
    if (bottom > NSMaxY(visible))
        shift = bottom - NSMaxY(visible);
    else if (top < NSMinY(visible))
        shift = top - NSMinY(visible);
    if (shift == 0)
        return;
    NSClipView& clipView = scrollView->contentView();
    clipView.scrollToPoint(NSMakePoint(NSMinX(clipView.bounds()), NSMinY(clipView.bounds()) + shift));
    scrollView->reflectScrolledClipView(clipView);
}

// Moves the dragged row to the drop row: an empty row is inserted there, the two rows exchange
// their cells and the emptied row goes.
void QLSlidingMatrix::reflectSlide(NSPoint mouse)
{
    int lastRow = numberOfRows() - 1;
    // Inserting at the last row would place the dragged row before it; releasing below the bottom
    // edge is what puts it at the end.
    if (g_slide.rowDropped == lastRow && mouse.y > NSMaxY(bounds()))
        g_slide.rowDropped = numberOfRows();
    int dragged = g_slide.rowDragged;
    insertRow(g_slide.rowDropped);
    // The insertion pushed the dragged row down by one. Moving D to 1 in A B C D gives A _ B C D
    // with D at 4, then A D B C _, and row 4 goes. When both rows are equal, the exchange changes
    // nothing and the new empty row is removed again.
    if (g_slide.rowDropped < dragged)
        ++dragged;
    exchangeRowAtWith(dragged, g_slide.rowDropped);
    removeRow(dragged);
    setNeedsDisplay(true);
}

void QLSlidingMatrix::exchangeRowAtWith(int row, int otherRow)
{
    for (int column = 0; column < numberOfColumns(); ++column) {
        // Both cells are held here because putting one into the matrix replaces the other, which
        // might otherwise lose its last reference.
        Ref<NSCell> cell(cellAtRowColumn(row, column));
        Ref<NSCell> other(cellAtRowColumn(otherRow, column));
        putCellAtRowColumn(other, row, column);
        putCellAtRowColumn(cell, otherRow, column);
    }
}

void QLSlidingMatrix::drawRect(NSRect rect)
{
    NSMatrix::drawRect(rect);
    if (g_slide.matrix != this)
        return;
    for (int column = 0; column < numberOfColumns(); ++column) {
        NSRect frame = cellFrameAtRowColumn(g_slide.rowDragged, column);
        // Blanks the row's resting place, then draws its cells at the sliding height, over the
        // rows already drawn.
        backgroundColor()->set();
        NSRectFill(frame);
        frame.origin.y = g_slide.currentMouse.y;
        if (NSCell* cell = cellAtRowColumn(g_slide.rowDragged, column))
            cell->drawWithFrameInView(frame, *this);
    }
}
