// NSView(Quillora), NSView(Convenience), NSWindow(Quillora): sizing a window from the size a
// view wants, resizing and placing windows by a corner, cascading, one-value frame and bounds
// accessors. Functions of the designer over the kit's classes.
#pragma once

#include "platform/foundation/NSGeometry.h"

class NSView;
class NSWindow;

namespace ql {

// Corner codes: 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
enum WindowCorner : int { TopLeftCorner = 0, BottomLeftCorner = 1, TopRightCorner = 2, BottomRightCorner = 3 };

// NSView(Quillora)
// The window frame size that gives the view the wanted size, undoing the proportional
// autoresizing of every view between it and the window.
NSSize windowMaxSizeForSize(const NSView& view, NSSize wanted);
void setFrameSizeByWindowCorner(NSView& view, NSSize size, int corner);
void setWindowMaxSizeFromViewMaxSize(NSView& view, NSSize size);
void scrollTopLeftToVisible(NSView& view);

// NSView(Convenience)
float frameX(const NSView& view);
float frameY(const NSView& view);
float frameWidth(const NSView& view);
float frameHeight(const NSView& view);
float boundsWidth(const NSView& view);
float boundsHeight(const NSView& view);

// NSWindow(Quillora)
NSPoint locationOfCorner(const NSWindow& window, int corner);
void setLocationOfCorner(NSWindow& window, NSPoint location, int corner);
// Limited to the window's minimum and maximum sizes; the opposite corner stays in place.
void setFrameSizeByCorner(NSWindow& window, NSSize size, int corner);
// Puts the window's top-left at the cascade point from the main window's top-left.
void cascade(NSWindow& window);
// The frame grown by 5 on each side and 38 in height, and back.
NSRect win32Frame(const NSWindow& window);
NSRect contentRectForWin32Frame(NSRect frame);

} // namespace ql
