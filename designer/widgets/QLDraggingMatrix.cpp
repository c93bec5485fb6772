/*
 * Tracks the mouse from a press on a browser row and decides between a click and a string drag.
 * mouseDown selects the row and runs its own event loop: a release sends the action, while a long
 * enough move hands over to dragFromCell. That method takes text, font and pasteboard type from
 * the browser's delegate or from defaults, and fills the drag pasteboard before the drag starts.
 * The row's moving position is kept in one module-wide point that currentMouse reads.
 */
#include "designer/widgets/QLDraggingMatrix.h"

#include "designer/widgets/NSBrowser+Quillora.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSRunLoop.h"

#include <algorithm>
#include <cmath>

const char* const QLDraggingBrowserDragStringPasteboard = "QLDraggingBrowserDragStringPasteboard";

namespace {

// The drag's state: module-wide, single-threaded by design (one drag at a time).
NSPoint g_currentMouse = NSZeroPoint;

// Moves of more than this many whole points start a drag.
constexpr int dragThreshold = 4;

// The dragged string, drawn when the image is shown.
class DragStringImageRep final : public NSImageRep {
    QL_OBJECT(DragStringImageRep, NSImageRep)
protected:
    DragStringImageRep(Ref<NSString> string, Ref<NSFont> font, NSSize size)
        : _string(std::move(string)), _font(std::move(font))
    {
        setSize(size);
    }
    DragStringImageRep(const DragStringImageRep&) = default;

public:
    bool draw() override
    {
        // The text is laid out in the size given at construction, which dragFromCell also uses for
        // the image around it.
        NSDrawStringInRect(*_string, *_font, NSMakeRect(0, 0, size().width, size().height), 0, false);
        return true;
    }

private:
    Ref<NSString> _string;
    Ref<NSFont> _font;
};

// The delegate's answer to "<selector>" with the browser, when it answers.
Ref<NSObject> delegateAnswer(NSBrowser& browser, const char* selector)
{
    NSObject* delegate = browser.delegate();
    SEL name(selector);
    // Null stands for both no delegate and no such method, and makes dragFromCell use its default.
    if (!delegate || !delegate->respondsToSelector(name))
        return nullptr;
    return delegate->performSelector(name, Ref<NSObject>(&browser)).boxedObject();
}

bool dragAllowed(NSBrowser* browser)
{
    NSObject* delegate = browser ? browser->delegate() : nullptr;
    SEL name("allowDragForSelectedCellForBrowser:");
    // Dragging is allowed unless a delegate refuses it, so a matrix outside a browser gets true
    // here and is stopped later in dragFromCell.
    if (!delegate || !delegate->respondsToSelector(name))
        return true;
    return delegate->performSelector(name, Ref<NSObject>(browser)).boolValue();
}

int wholePoints(float distance)
{
    // The cast drops the fraction toward zero, so a move of 4.9 counts as 4 and starts no drag,
    // while -5.2 counts as 5 and does.
    return std::abs(static_cast<int>(distance));
}

} // namespace

QLDraggingMatrix::QLDraggingMatrix(NSRect frame, NSMatrixMode mode, Ref<NSCell> prototype, int rows, int columns)
    : NSMatrix(frame, mode, std::move(prototype), rows, columns)
{
}

QLDraggingMatrix::~QLDraggingMatrix() = default;

void QLDraggingMatrix::setUpClass(Class& record)
{
    // Entered in the method table so that the mask can be asked for by selector.
    record.addMethod("draggingSourceOperationMaskForLocal:", &QLDraggingMatrix::draggingSourceOperationMaskForLocal);
}

unsigned QLDraggingMatrix::draggingSourceOperationMaskForLocal(bool) const
{
    return NSDragOperationGeneric;
}

NSPoint QLDraggingMatrix::currentMouse()
{
    return g_currentMouse;
}

NSBrowser* QLDraggingMatrix::browser() const
{
    NSView* clip = superview();
    NSView* scroll = clip ? clip->superview() : nullptr;
    // The chain is matrix, clip view, scroll view, browser; a missing link or another class at the
    // end gives nullptr.
    return scroll ? dynamic_cast<NSBrowser*>(scroll->superview()) : nullptr;
}

void QLDraggingMatrix::mouseDown(NSEvent& event)
{
    NSPoint press = convertPointFromView(event.locationInWindow(), nullptr);
    int row = -1, column = -1;
    // Double clicks and presses outside the cells keep the ordinary matrix behaviour.
    if (event.clickCount() >= 2 || !getRowColumnForPoint(row, column, press)) {
        NSMatrix::mouseDown(event);
        return;
    }
    // Actions and delegate calls made while tracking may drop the last outside reference to the
    // matrix.
    Ref<QLDraggingMatrix> keepAlive(this);
    NSBrowser* owner = browser();
    selectCellAtRowColumn(row, column);
    // The pressed column becomes the browser's last. The column count is read again on each pass,
    // as setLastColumn can change it.
    if (owner) {
        for (int index = 0; index < owner->numberOfColumns(); ++index) {
            if (owner->matrixInColumn(index) == this)
                owner->setLastColumn(index);
        }
    }
    NSRect cellFrame = cellFrameAtRowColumn(row, column);
    // Where in the cell the mouse took hold. With the cell at y 40 and the press at 47, a mouse at
    // 60 puts the row at 53.
    NSSize offset = NSMakeSize(press.x - cellFrame.origin.x, press.y - cellFrame.origin.y);
    g_currentMouse = cellFrame.origin;
    for (;;) {
        Ref<NSEvent> next = NSApp->nextEventMatchingMask(NSLeftMouseDraggedMask | NSLeftMouseUpMask, NSDistantFuture,
                                                         NSEventTrackingRunLoopMode, true);
        if (!next)
            break;
        if (next->type() == NSLeftMouseUp) {
            // The action is sent on a release alone; a drag leaves the loop without it.
            sendActionTo(action(), target());
            break;
        }
        NSPoint mouse = convertPointFromView(next->locationInWindow(), nullptr);
        g_currentMouse.x = mouse.x;
        // Keeps the row inside the matrix: with bounds 200 high and cells of 20, y stays between 0
        // and 180. The inner maximum keeps the range valid when the matrix is shorter than a cell.
        g_currentMouse.y = std::clamp(mouse.y - offset.height, 0.0f, std::max(0.0f, bounds().size.height - cellSize().height));
        // The pressed row stays selected while the mouse passes over others.
        selectCellAtRowColumn(row, column);
        // The delegate is asked again on each move. While it refuses, tracking goes on and a
        // release still counts as a click.
        if (dragAllowed(owner)
            && (wholePoints(mouse.x - press.x) > dragThreshold || wholePoints(mouse.y - press.y) > dragThreshold)) {
            dragFromCell(cellFrame, *next, NSMakeSize(mouse.x - press.x, mouse.y - press.y));
            break;
        }
    }
    setNeedsDisplay(true);
}

void QLDraggingMatrix::dragFromCell(NSRect cellFrame, NSEvent& event, NSSize offset)
{
    NSBrowser* owner = browser();
    if (!owner)
        return;
    // The image string is settled before the data string, which falls back to it.
    Ref<NSString> imageString = ref_cast<NSString>(delegateAnswer(*owner, "dragImageStringForBrowser:"));
    if (!imageString)
        imageString = ql::keyPath(*owner);
    Ref<NSFont> font = ref_cast<NSFont>(delegateAnswer(*owner, "dragImageFontForBrowser:"));
    if (!font)
        font = NSFont::userFontOfSize(12);
    Ref<NSString> dataString = ref_cast<NSString>(delegateAnswer(*owner, "dragDataStringForBrowser:"));
    if (!dataString)
        dataString = imageString;
    Ref<NSString> type = ref_cast<NSString>(delegateAnswer(*owner, "dragPasteboardTypeForBrowser:"));
    std::string typeName = type ? type->UTF8String() : QLDraggingBrowserDragStringPasteboard;

    // The size leaves a little room around the text: a font box 14.2 high gives 15 + 4 = 19.
    NSSize size = NSMakeSize(font->widthOfString(*imageString) + 5, std::ceil(font->boundingRectForFont().size.height) + 4);
    Ref<NSImage> image = make<NSImage>(size);
    image->addRepresentation(make<DragStringImageRep>(imageString, font, size));
    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
    // The type must be declared before its string is set, and declaring it replaces what the
    // pasteboard held.
    pasteboard->declareTypes({typeName});
    pasteboard->setStringForType(*dataString, typeName);
    // The matrix is flipped: the cell's bottom-left corner is its origin plus its height.
    NSPoint corner = NSMakePoint(cellFrame.origin.x, cellFrame.origin.y + cellFrame.size.height);
    // The last argument lets the image slide back when no destination takes the drop.
    dragImage(*image, corner, offset, &event, *pasteboard, this, true);
}
