/*
 * Draws a matrix cell as a tab whose look depends on where the matrix's selection is. The selected
 * tab is widened over its neighbors and left open at the bottom; the others sit 2 points lower,
 * give way to a selected neighbor and get a white line beneath. Both kinds go through drawButton,
 * whose clip cuts off the edges that should not show.
 */
#include "designer/widgets/QLTabCell.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSMatrix.h"

namespace {

// A raised button in the rectangle, lit from the top-left in flipped views too, kept inside
// the clip rectangle.
void drawButton(NSRect rect, NSRect clip, bool flipped)
{
    PSgsave();
    // The clip is set before the axis is turned, so it stays in the view's own coordinates.
    PSrectclip(NSMinX(clip), NSMinY(clip), NSWidth(clip), NSHeight(clip));
    if (flipped) {
        // Mirrors the rectangle onto itself: for y 10 to 30 the shift is 40, so 10 maps to 30 and
        // 30 to 10.
        PStranslate(0, NSMinY(rect) + NSMaxY(rect));
        PSscale(1, -1);
    }
    NSDrawButton(rect, rect);
    PSgrestore();
}

bool isSelected(const NSMatrix& matrix, int row, int column)
{
    return row == matrix.selectedRow() && column == matrix.selectedColumn();
}

} // namespace

QLTabCell::QLTabCell()
{
    setBordered(false);
}

QLTabCell::~QLTabCell() = default;

Ref<QLTabCell> QLTabCell::tabCellWithTitle(const NSString& title)
{
    Ref<QLTabCell> cell = make<QLTabCell>();
    cell->setTitle(title);
    return cell;
}

Ref<NSObject> QLTabCell::copyWithZone() const
{
    return make<QLTabCell>(*this);
}

void QLTabCell::drawWithFrameInView(NSRect frame, NSView& view)
{
    setControlView(&view);
    auto* matrix = dynamic_cast<NSMatrix*>(&view);
    int row = -1, column = -1;
    // The neighbors must be known, so nothing is drawn outside a matrix that holds this cell.
    if (!matrix || !matrix->getRowColumnOfCell(this, row, column))
        return;
    bool flipped = view.isFlipped();
    // Toward the matrix's top: up on the screen.
    float down = flipped ? 1 : -1;
    float top = flipped ? NSMinY(frame) : NSMaxY(frame);
    if (isSelected(*matrix, row, column)) {
        bool first = column == 0;
        bool last = column == matrix->numberOfColumns() - 1;
        NSRect widened = frame;
        widened.origin.x -= first ? 0 : 1;
        widened.size.width += (first ? 0 : 1) + (last ? 0 : 1);
        NSRect button = widened;
        // The button reaches 2 points below the frame while the clip ends at it, which hides the
        // bottom border and leaves the tab open there.
        button.size.height += 2;
        if (!flipped)
            button.origin.y -= 2;
        drawButton(button, NSMakeRect(NSMinX(widened), NSMinY(frame), NSWidth(widened), NSHeight(frame)), flipped);
        drawInteriorWithFrameInView(frame, view);
        return;
    }
    NSRect lowered = frame;
    lowered.origin.y += 2 * down;
    NSRect clip = NSMakeRect(NSMinX(frame), flipped ? top + 2 : NSMinY(frame), NSWidth(frame), NSHeight(frame) - 2);
    // The selected tab on the left extends 1 point into this frame; the clip spares that strip
    // whichever cell is drawn last.
    if (isSelected(*matrix, row, column - 1)) {
        clip.origin.x += 1;
        clip.size.width -= 1;
    }
    if (isSelected(*matrix, row, column + 1))
        clip.size.width -= 2;
    drawButton(lowered, clip, flipped);
    drawInteriorWithFrameInView(lowered, view);
    // The selected tab returned earlier, so this line breaks off beneath it.
    PSsetgray(NSWhite);
    float bottom = flipped ? NSMaxY(frame) - 1 : NSMinY(frame);
    NSRectFill(NSMakeRect(NSMinX(frame), bottom, NSWidth(frame) - 1, 1));
}
