/*
 * Pictures are computed pixel by pixel into a byte string, four bytes a pixel and row after row,
 * and makeRGBA wraps that string as a bitmap. A named picture is first looked up with NSImage; on
 * a miss a per-pixel function draws it through drawnImage and the result is registered under its
 * name. The two unnamed bitmaps are filled with put instead and held in function-local statics, so
 * their callers share one object each.
 */
#include "designer/editor/DesignerImages.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImage.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace ql {

namespace {

// The string must hold exactly size * size * 4 bytes, since both width and height come from size.
// The two closing zeros leave the row and pixel strides to be worked out from the other arguments.
Ref<NSBitmapImageRep> makeRGBA(int size, const std::string& pixels)
{
    return NSBitmapImageRep::imageRepWithBitmapDataPlane(NSData::dataWithBytes(pixels), size, size, 8, 4, true, false,
                                                         *NSString::stringWithUTF8String(NSCalibratedRGBColorSpace), 0, 0);
}

// One value serves green and blue while red is separate, and grey comes before red in the
// arguments. Equal values give a neutral grey. Nothing checks x and y, so both must lie in 0 to
// size - 1.
void put(std::string& pixels, int size, int x, int y, unsigned char grey, unsigned char red, unsigned char alpha)
{
    std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
    pixels[at] = static_cast<char>(red);
    pixels[at + 1] = static_cast<char>(grey);
    pixels[at + 2] = static_cast<char>(grey);
    pixels[at + 3] = static_cast<char>(alpha);
}

// A picture of the size whose pixels the function gives as RGBA (alpha 0 leaves them clear).
using PixelFunction = std::function<void(int x, int y, unsigned char rgba[4])>;

Ref<NSImage> drawnImage(int size, const PixelFunction& pixel)
{
    std::string pixels(static_cast<std::size_t>(size) * size * 4, '\0');
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Cleared for each pixel, so a function that returns without writing leaves the pixel
            // transparent.
            unsigned char rgba[4] = {0, 0, 0, 0};
            pixel(x, y, rgba);
            std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
            for (int channel = 0; channel < 4; ++channel)
                pixels[at + channel] = static_cast<char>(rgba[channel]);
        }
    }
    Ref<NSImage> image = make<NSImage>(NSMakeSize(size, size));
    image->addRepresentation(makeRGBA(size, pixels));
    return image;
}

void grey(unsigned char rgba[4], unsigned char level)
{
    rgba[0] = rgba[1] = rgba[2] = level;
    rgba[3] = 255;
}

// Rows run from the top of the picture down.
void dimple(int x, int y, unsigned char rgba[4])
{
    // The middle of an 8 by 8 grid lies at 3.5. Pixel (1, 1) is 3.54 away with x + y = 2, so it is
    // dark; (6, 6) is as far away but light; (3, 3) is mid grey; the corner (0, 0), 4.95 away,
    // stays clear.
    float distance = std::hypot(x - 3.5f, y - 3.5f);
    if (distance > 3.6f)
        return;
    // Sunken: shadow on the upper left, light on the lower right.
    grey(rgba, distance > 2.2f ? (x + y < 7 ? 85 : 255) : 170);
}

// A page corner: the outline of a small sheet.
bool sheet(int x, int y)
{
    bool vertical = (x == 2 || x == 9) && y >= 1 && y <= 11;
    bool horizontal = (y == 1 || y == 11) && x >= 2 && x <= 9;
    return vertical || horizontal;
}

void noBreak(int x, int y, unsigned char rgba[4])
{
    if (sheet(x, y))
        grey(rgba, 120);
}

// The cut is painted after the outline and overwrites it: in row 6 the right edge at x = 9 turns
// red, while the left edge at x = 2 falls in a gap and stays black.
void pageBreak(int x, int y, unsigned char rgba[4])
{
    if (sheet(x, y))
        grey(rgba, 0);
    // A dashed cut across the sheet.
    if (y == 6 && x % 3 != 2) {
        rgba[0] = 200;
        rgba[1] = rgba[2] = 0;
        rgba[3] = 255;
    }
}

void triangle(int x, int y, unsigned char rgba[4], bool pointingUp)
{
    // Rows count from the tip, at y = 2 pointing up and y = 10 pointing down. Integer halving
    // widens the shape every second row: rows 0 and 1 are one pixel wide, row 8 covers x from 2 to
    // 10.
    int row = pointingUp ? y - 2 : 10 - y;
    if (row < 0 || row > 8)
        return;
    if (std::abs(x - 6) <= row / 2)
        grey(rgba, 40);
}

} // namespace

Ref<NSImage> designerImageNamed(const char* name)
{
    Ref<NSString> key = NSString::stringWithUTF8String(name);
    if (Ref<NSImage> known = NSImage::imageNamed(*key))
        return known;
    const std::string wanted(name);
    Ref<NSImage> image;
    if (wanted == "Dimple")
        image = drawnImage(8, &dimple);
    else if (wanted == "noBreak")
        image = drawnImage(13, &noBreak);
    else if (wanted == "break")
        image = drawnImage(13, &pageBreak);
    else if (wanted == "Ascending")
        image = drawnImage(13, [](int x, int y, unsigned char rgba[4]) { triangle(x, y, rgba, true); });
    else if (wanted == "Descending")
        image = drawnImage(13, [](int x, int y, unsigned char rgba[4]) { triangle(x, y, rgba, false); });
    // Naming the image lets the lookup above find it next time. An unknown name leaves image nil
    // and registers nothing.
    if (image)
        image->setName(*key);
    return image;
}

Ref<NSBitmapImageRep> defaultImageRep()
{
    static const Ref<NSBitmapImageRep> rep = [] {
        constexpr int size = 32;
        std::string pixels(static_cast<std::size_t>(size) * size * 4, '\0');
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                bool cross = x == y || x == size - 1 - y;
                unsigned char grey = edge || cross ? 85 : 200;
                put(pixels, size, x, y, grey, grey, 255);
            }
        }
        return makeRGBA(size, pixels);
    }();
    return rep;
}

Ref<NSBitmapImageRep> pointOfRotationImageRep()
{
    static const Ref<NSBitmapImageRep> rep = [] {
        constexpr int size = 10;
        std::string pixels(static_cast<std::size_t>(size) * size * 4, '\0');
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // The dot is the four middle pixels, 0.71 from the centre; the next nearest, at
                // 1.58, already fall outside it.
                float distance = std::hypot(x - 4.5f, y - 4.5f);
                bool ring = distance > 3.2f && distance < 4.8f;
                bool dot = distance < 1.5f;
                if (ring || dot)
                    put(pixels, size, x, y, 0, 220, 255);
            }
        }
        return makeRGBA(size, pixels);
    }();
    return rep;
}

} // namespace ql
