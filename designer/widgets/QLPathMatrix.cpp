/*
 * Follows a mouse that is already held down and lets its release choose a row. mouseDown starts
 * with the event it is given, then pulls drags and the release from its own window, passing each
 * through locationOfEvent to find the row. The selection is the only state carried from step to
 * step, so the release needs just the selected cell to decide whether the action goes out.
 * drawRect adds the arrows over what NSMatrix draws, with the one image that matrixArrow keeps
 * under a name.
 */
#include "designer/widgets/QLPathMatrix.h"

#include "platform/foundation/NSData.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSWindow.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

Ref<NSCell> borderlessButtonCell()
{
    Ref<NSButtonCell> cell = make<NSButtonCell>();
    cell->setBordered(false);
    return cell;
}

// A dark arrow pointing down, 11 by 9: a stem over a head.
Ref<NSImage> drawnMatrixArrow()
{
    constexpr int width = 11;
    constexpr int height = 9;
    std::string pixels(static_cast<std::size_t>(width) * height * 4, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool stem = y < 4 && std::abs(x - 5) <= 1;
            // The head spans x 1 to 9 at y 4 and loses a pixel on each side per row, down to x 5
            // alone at y 8; the stem covers x 4 to 6. Pixels in neither stay zero, alpha included,
            // and so are transparent.
            bool head = y >= 4 && std::abs(x - 5) <= 8 - y;
            if (!stem && !head)
                continue;
            std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            pixels[at] = pixels[at + 1] = pixels[at + 2] = static_cast<char>(60);
            pixels[at + 3] = static_cast<char>(255);
        }
    }
    Ref<NSImage> image = make<NSImage>(NSMakeSize(width, height));
    image->addRepresentation(NSBitmapImageRep::imageRepWithBitmapDataPlane(
        NSData::dataWithBytes(pixels), width, height, 8, 4, true, false, *NSString::stringWithUTF8String(NSCalibratedRGBColorSpace),
        0, 0));
    return image;
}

} // namespace

QLPathMatrix::QLPathMatrix(NSRect frame, int rows) : NSMatrix(frame, NSListModeMatrix, borderlessButtonCell(), rows, 1)
{
}

QLPathMatrix::~QLPathMatrix() = default;

Ref<NSImage> QLPathMatrix::matrixArrow()
{
    Ref<NSString> name = NSString::stringWithUTF8String("MatrixArrow");
    if (Ref<NSImage> image = NSImage::imageNamed(*name))
        return image;
    Ref<NSImage> image = drawnMatrixArrow();
    // Naming the image registers it, so the next call finds it by name and does not draw it again.
    image->setName(*name);
    return image;
}

NSPoint QLPathMatrix::locationOfEvent(NSEvent& event) const
{
    NSPoint location = event.locationInWindow();
    NSWindow* from = event.window();
    // Coordinates of another window mean nothing here, so they go through the screen into this
    // window's base before the conversion to the view.
    if (from && window() && from != window())
        location = window()->convertScreenToBase(from->convertBaseToScreen(location));
    return convertPointFromView(location, nullptr);
}

void QLPathMatrix::mouseDown(NSEvent& event)
{
    // The action may drop the last other reference to the matrix; this one keeps it alive until
    // the method returns.
    Ref<QLPathMatrix> keepAlive(this);
    Ref<NSEvent> current(&event);
    while (current && window()) {
        int row = -1, column = -1;
        if (getRowColumnForPoint(row, column, locationOfEvent(*current)))
            selectCellAtRowColumn(row, column);
        else
            deselectAllCells();
        // The wait for the next event would hold back drawing, so the new highlight is shown
        // first.
        window()->displayIfNeeded();
        if (current->type() == NSLeftMouseUp) {
            if (selectedCell())
                sendActionTo(action(), target());
            return;
        }
        current = window()->nextEventMatchingMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask);
    }
}

void QLPathMatrix::drawRect(NSRect rect)
{
    NSMatrix::drawRect(rect);
    Ref<NSImage> arrow = matrixArrow();
    NSSize size = arrow->size();
    float gap = intercellSpacing().height;
    // The last row has no child below it: n rows get n - 1 arrows, and a single row none.
    for (int row = 0; row + 1 < numberOfRows(); ++row) {
        NSRect cell = cellFrameAtRowColumn(row, 0);
        // Flipped: the gap runs from the cell's bottom edge down to the next row.
        NSPoint corner = NSMakePoint(std::floor(NSMidX(cell) - size.width / 2),
                                     std::floor(NSMaxY(cell) + gap / 2 + size.height / 2));
        // In flipped coordinates the image rises from its corner toward smaller y, hence the added
        // half height: a cell ending at 40 with a gap of 13 gives 51, so an arrow 9 high fills 42
        // to 51, centered in the gap.
        arrow->compositeToPoint(corner, NSCompositeSourceOver, isFlipped());
    }
}
