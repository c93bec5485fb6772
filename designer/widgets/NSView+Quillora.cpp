/*
 * Turns the size wanted for one view into a window frame size, and moves or resizes windows about
 * a chosen corner. windowMaxSizeForSize climbs from the view to the window's content view,
 * converting the wanted size at each step; its result becomes either the window's new size or its
 * maximum size. The corner functions work in screen coordinates with y growing upward and the
 * frame's origin at the bottom left. No state is kept between calls.
 */
#include "designer/widgets/NSView+Quillora.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSClipView.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>

namespace ql {

namespace {

// The superview's wanted extent along one axis for the view's wanted extent.
float wantedSuperExtent(float superExtent, float extent, float wanted, float nearMargin, float farMargin,
                        bool nearFlexible, bool farFlexible)
{
    // A view of zero extent has no ratio to scale by and would divide by zero below, so the change
    // passes to the superview one for one.
    if (extent == 0)
        return superExtent + wanted - extent;
    // The view gets extent / flexible of what its superview gains, so the wanted gain is scaled by
    // the inverse. A view 100 wide in a superview 200 wide, with a flexible margin of 80, needs
    // 200 + 50 * 180 / 100 = 290 to become 150 wide.
    float flexible = extent + (nearFlexible ? nearMargin : 0) + (farFlexible ? farMargin : 0);
    return superExtent + (wanted - extent) * flexible / extent;
}

} // namespace

NSSize windowMaxSizeForSize(const NSView& view, NSSize wanted)
{
    NSWindow* window = view.window();
    // The climb ends at the content view, where the title bar and borders given by the style mask
    // are added.
    if (window && window->contentView().get() == &view)
        return NSWindow::frameRectForContentRect({NSZeroPoint, wanted}, window->styleMask()).size;
    NSView* superview = view.superview();
    if (!superview)
        return wanted;
    // A clip view takes the document's wanted size unchanged: the frame of a scrolled document
    // says nothing about its share of the clip view.
    if (dynamic_cast<NSClipView*>(superview))
        return windowMaxSizeForSize(*superview, wanted);
    NSRect frame = view.frame();
    // The view's frame is in its superview's coordinates, so the margins are measured against the
    // superview's bounds, not its frame.
    NSSize superSize = superview->bounds().size;
    unsigned mask = view.autoresizingMask();
    NSSize superWanted;
    superWanted.width = wantedSuperExtent(superSize.width, frame.size.width, wanted.width, NSMinX(frame),
                                          superSize.width - NSMaxX(frame), mask & NSViewMinXMargin,
                                          mask & NSViewMaxXMargin);
    superWanted.height = wantedSuperExtent(superSize.height, frame.size.height, wanted.height, NSMinY(frame),
                                           superSize.height - NSMaxY(frame), mask & NSViewMinYMargin,
                                           mask & NSViewMaxYMargin);
    return windowMaxSizeForSize(*superview, superWanted);
}

void setFrameSizeByWindowCorner(NSView& view, NSSize size, int corner)
{
    // The window goes first because its resize can autoresize the view. The size set afterwards
    // then holds even where the window's limits stopped it short.
    if (NSWindow* window = view.window())
        setFrameSizeByCorner(*window, windowMaxSizeForSize(view, size), corner);
    view.setFrameSize(size);
}

void setWindowMaxSizeFromViewMaxSize(NSView& view, NSSize size)
{
    if (NSWindow* window = view.window())
        window->setMaxSize(windowMaxSizeForSize(view, size));
}

void scrollTopLeftToVisible(NSView& view)
{
    // A strip one unit high at the maximum y, which is the top edge in unflipped coordinates.
    NSRect bounds = view.bounds();
    view.scrollRectToVisible(NSMakeRect(NSMinX(bounds), NSMaxY(bounds) - 1, bounds.size.width, 1));
}

float frameX(const NSView& view)
{
    return view.frame().origin.x;
}

float frameY(const NSView& view)
{
    return view.frame().origin.y;
}

float frameWidth(const NSView& view)
{
    return view.frame().size.width;
}

float frameHeight(const NSView& view)
{
    return view.frame().size.height;
}

float boundsWidth(const NSView& view)
{
    return view.bounds().size.width;
}

float boundsHeight(const NSView& view)
{
    return view.bounds().size.height;
}

NSPoint locationOfCorner(const NSWindow& window, int corner)
{
    NSRect frame = window.frame();
    switch (corner) {
    case TopLeftCorner:
        return NSMakePoint(NSMinX(frame), NSMaxY(frame));
    case TopRightCorner:
        return NSMakePoint(NSMaxX(frame), NSMaxY(frame));
    case BottomRightCorner:
        return NSMakePoint(NSMaxX(frame), NSMinY(frame));
    // Bottom-left, and also any code outside the enum.
    default:
        return frame.origin;
    }
}

void setLocationOfCorner(NSWindow& window, NSPoint location, int corner)
{
    NSSize size = window.frame().size;
    switch (corner) {
    case TopLeftCorner:
        // The window is placed by its bottom-left origin: a top edge wanted at 500 with a height
        // of 200 gives an origin y of 300.
        window.setFrameOrigin(NSMakePoint(location.x, location.y - size.height));
        return;
    case TopRightCorner:
        window.setFrameOrigin(NSMakePoint(location.x - size.width, location.y - size.height));
        return;
    case BottomRightCorner:
        window.setFrameOrigin(NSMakePoint(location.x - size.width, location.y));
        return;
    default:
        window.setFrameOrigin(location);
        return;
    }
}

void setFrameSizeByCorner(NSWindow& window, NSSize size, int corner)
{
    // No larger than the screen, less room for the title bar and menu.
    NSRect screen = WindowServer::sharedServer().screenFrame();
    size.width = std::min(size.width, screen.size.width);
    size.height = std::min(size.height, screen.size.height - 64);
    // std::clamp needs its upper bound to be no less than its lower, so a maximum below the
    // minimum is raised to it. As this follows the screen limit, the window's minimum wins over
    // the screen.
    size.width = std::clamp(size.width, window.minSize().width, std::max(window.minSize().width, window.maxSize().width));
    size.height =
        std::clamp(size.height, window.minSize().height, std::max(window.minSize().height, window.maxSize().height));
    NSRect frame = window.frame();
    // Keeping the old origin already serves the top-right corner, whose opposite is the bottom
    // left.
    NSRect resized = {frame.origin, size};
    // The corner opposite the one dragged stays where it is.
    switch (corner) {
    case TopLeftCorner:
        // The right edge stays: a frame from x 100 to 400 narrowed to 250 starts at 150.
        resized.origin.x = NSMaxX(frame) - size.width;
        break;
    case BottomLeftCorner:
        resized.origin = NSMakePoint(NSMaxX(frame) - size.width, NSMaxY(frame) - size.height);
        break;
    case BottomRightCorner:
        resized.origin.y = NSMaxY(frame) - size.height;
        break;
    default:
        break;
    }
    // A window grown past the bottom of the screen moves up onto it.
    resized.origin.y = std::max(resized.origin.y, NSMinY(screen));
    window.setFrameDisplay(resized, true);
}

void cascade(NSWindow& window)
{
    NSWindow* main = NSApp ? NSApp->mainWindow() : nullptr;
    // With no main window, or when this window is the main one, there is nothing to cascade from
    // and it stays put.
    if (!main || main == &window)
        return;
    NSPoint topLeft = locationOfCorner(*main, TopLeftCorner);
    // The platform's cascade step: right and down from the main window's corner.
    setLocationOfCorner(window, NSMakePoint(topLeft.x + 22, topLeft.y - 22), TopLeftCorner);
}

NSRect win32Frame(const NSWindow& window)
{
    // A negative inset grows the rectangle, and the added height extends it upward: 100 by 100 at
    // (50, 50) becomes 110 by 148 at (45, 45).
    NSRect frame = NSInsetRect(window.frame(), -5, -5);
    frame.size.height += 38;
    return frame;
}

NSRect contentRectForWin32Frame(NSRect frame)
{
    frame.size.height -= 38;
    return NSInsetRect(frame, 5, 5);
}

} // namespace ql
