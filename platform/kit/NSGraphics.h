// The window system's colour-space names, shared by colours and image representations, and the
// small drawing functions of controls: filled and framed rectangles, the raised and sunken
// bezels of buttons and fields, and text at a point. They draw into the current context.
#pragma once

#include "platform/foundation/NSGeometry.h"

#include <string_view>

class NSColor;
class NSFont;
class NSString;

inline constexpr const char* NSCalibratedWhiteColorSpace = "NSCalibratedWhiteColorSpace";
inline constexpr const char* NSDeviceWhiteColorSpace = "NSDeviceWhiteColorSpace";
inline constexpr const char* NSCalibratedRGBColorSpace = "NSCalibratedRGBColorSpace";
inline constexpr const char* NSDeviceRGBColorSpace = "NSDeviceRGBColorSpace";
inline constexpr const char* NSDeviceCMYKColorSpace = "NSDeviceCMYKColorSpace";

// The greys of the interface.
inline constexpr float NSBlack = 0;
inline constexpr float NSDarkGray = 1.0f / 3;
inline constexpr float NSLightGray = 2.0f / 3;
inline constexpr float NSWhite = 1;
// The grey a window shows where nothing has drawn (the window server fills new windows with it):
// views that redraw over themselves erase to it first.
inline constexpr float NSWindowBackgroundGray = 192.0f / 255;

// Fills the rectangle in the current colour.
void NSRectFill(NSRect rect);
// A frame one unit wide inside the rectangle.
void NSFrameRect(NSRect rect);
void NSFrameRectWithWidth(NSRect rect, float width);
// Fills the rectangle in white.
void NSEraseRect(NSRect rect);
// A raised bezel: light top-left edges, dark bottom-right, light grey face (buttons). Each
// bezel draws only inside the clip rectangle.
void NSDrawButton(NSRect rect, NSRect clipRect);
// A sunken bezel with a white face (text fields) or a grey one.
void NSDrawWhiteBezel(NSRect rect, NSRect clipRect);
void NSDrawGrayBezel(NSRect rect, NSRect clipRect);

// Draws the text in the font with its baseline's left end at the point, in the current colour.
void NSDrawString(const NSString& text, const NSFont& font, NSPoint baseline);
// Draws the text in the font centred (alignment 2), left (0) or right (1) in the rectangle,
// vertically centred; flipped says whether the current coordinates grow downwards.
void NSDrawStringInRect(const NSString& text, const NSFont& font, NSRect rect, int alignment, bool flipped);
