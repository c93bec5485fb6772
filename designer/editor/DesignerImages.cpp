#include "designer/editor/DesignerImages.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSGraphics.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace ql {

namespace {

Ref<NSBitmapImageRep> makeRGBA(int size, const std::string& pixels)
{
    return NSBitmapImageRep::imageRepWithBitmapDataPlane(NSData::dataWithBytes(pixels), size, size, 8, 4, true, false,
                                                         *NSString::stringWithUTF8String(NSCalibratedRGBColorSpace), 0, 0);
}

void put(std::string& pixels, int size, int x, int y, unsigned char grey, unsigned char red, unsigned char alpha)
{
    std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
    pixels[at] = static_cast<char>(red);
    pixels[at + 1] = static_cast<char>(grey);
    pixels[at + 2] = static_cast<char>(grey);
    pixels[at + 3] = static_cast<char>(alpha);
}

} // namespace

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
