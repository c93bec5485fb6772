/*
 * Finds images by name and draws them through their representations. A lookup tries the
 * process-wide table first and then the built-in pictures, which are computed pixel by pixel and
 * entered in the table through setName, so later lookups share one object. Drawing offers the
 * image's rectangle to the representations in the order they were added until one succeeds.
 */
#include "platform/kit/NSImage.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSPasteboard.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

// The registered images by name: process-wide, kept for the life of the process.
std::map<std::u16string, Ref<NSImage>, std::less<>>& g_namedImages()
{
    // The transparent comparator lets find take a string view without building a string for each
    // lookup.
    static std::map<std::u16string, Ref<NSImage>, std::less<>> images;
    return images;
}

// An RGBA picture of one grey whose opaque pixels the rule picks (x right, y down from the top).
Ref<NSImage> drawnImage(int width, int height, unsigned char grey, const std::function<bool(int x, int y)>& opaque)
{
    // Zero bytes leave the pixels that the rule rejects fully transparent.
    std::string pixels(static_cast<std::size_t>(width) * height * 4, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!opaque(x, y))
                continue;
            // Four bytes a pixel, rows from the top: in a picture 7 wide, x 2 and y 1 start at
            // byte (7 + 2) * 4 = 36.
            std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            pixels[at] = pixels[at + 1] = pixels[at + 2] = static_cast<char>(grey);
            pixels[at + 3] = static_cast<char>(255);
        }
    }
    Ref<NSImage> image = make<NSImage>(NSMakeSize(width, height));
    image->addRepresentation(NSBitmapImageRep::imageRepWithBitmapDataPlane(
        NSData::dataWithBytes(pixels), width, height, 8, 4, true, false, *NSString::stringWithUTF8String(NSCalibratedRGBColorSpace),
        0, 0));
    return image;
}

// A triangle pointing right, 7 by 9: the arrow of menu items and browser rows with a submenu.
bool menuArrowPixel(int x, int y)
{
    // Row 4 is the widest with 7 pixels; going outwards the rows have 5, 4, 2 and 1, the same
    // above and below.
    return x < 7 - static_cast<int>(std::ceil(std::abs(y - 4) * 1.5));
}

// Two triangles, up over down, 7 by 10: the mark of a pop-up list.
bool popUpArrowsPixel(int x, int y)
{
    // Rows 0 to 3 widen by two pixels from 1 to 7, rows 6 to 9 narrow from 7 to 1, and rows 4 and
    // 5 stay empty as the gap.
    int row = y < 4 ? y : 9 - y;
    return y != 4 && y != 5 && std::abs(x - 3) <= row;
}

// The pictures the window system provides under its own names, made on first use.
Ref<NSImage> systemImageNamed(std::u16string_view name)
{
    // Grey 85 of 255 is one third, the same as NSDarkGray; the H variant has the same shape in
    // black.
    if (name == u"NSMenuArrow")
        return drawnImage(7, 9, 85, menuArrowPixel);
    if (name == u"NSMenuArrowH")
        return drawnImage(7, 9, 0, menuArrowPixel);
    if (name == u"NSWin95PopUpArrows")
        return drawnImage(7, 10, 0, popUpArrowsPixel);
    return nullptr;
}

} // namespace

NSImage::NSImage(NSSize size) : _size(size)
{
}

NSImage::NSImage(const NSImage& other) = default;

NSImage::~NSImage() = default;

Ref<NSImage> NSImage::imageNamed(const NSString& name)
{
    auto found = g_namedImages().find(name.characters());
    if (found != g_namedImages().end())
        return found->second;
    // An image registered earlier under one of these names is found above and takes the place of
    // the built-in picture.
    Ref<NSImage> system = systemImageNamed(name.characters());
    if (system)
        system->setName(name);
    return system;
}

bool NSImage::setName(const NSString& name)
{
    auto& images = g_namedImages();
    auto found = images.find(name.characters());
    // Tested before the old entry is erased, so a refused name leaves the image registered as it
    // was. Setting the name it already holds answers YES.
    if (found != images.end())
        return found->second.get() == this;
    // A renamed image leaves its old entry, so it is in the table under one name at most.
    if (_name)
        images.erase(std::u16string(_name->characters()));
    _name = NSString::stringWithString(name);
    images.emplace(std::u16string(name.characters()), Ref<NSImage>(this));
    return true;
}

void NSImage::addRepresentation(Ref<NSImageRep> representation)
{
    if (representation)
        _representations.push_back(std::move(representation));
}

bool NSImage::compositeToPoint(NSPoint point, int)
{
    NSRect rect = NSMakeRect(point.x, point.y, _size.width, _size.height);
    // The order of addRepresentation is the order of preference; a representation that answers NO
    // passes the turn to the next. With none added the answer is NO.
    for (const Ref<NSImageRep>& representation : _representations) {
        if (representation->drawInRect(rect))
            return true;
    }
    return false;
}

bool NSImage::compositeToPoint(NSPoint point, int operation, bool flipped)
{
    if (!flipped)
        return compositeToPoint(point, operation);
    PSgsave();
    // Moving to the point and negating y makes the image extend towards smaller y, which is up in
    // a flipped view: at (10, 50) with height 20 it covers y 30 to 50.
    PStranslate(point.x, point.y);
    PSscale(1, -1);
    bool drawn = compositeToPoint(NSZeroPoint, operation);
    PSgrestore();
    return drawn;
}

std::vector<std::string> NSImage::imagePasteboardTypes()
{
    std::vector<std::string> types {NSTIFFPboardType};
    for (Class* repClass : NSImageRep::registeredImageRepClasses()) {
        Ref<NSArray> classTypes = NSImageRep::imageUnfilteredPasteboardTypesOfClass(*repClass);
        for (const Ref<NSObject>& type : classTypes ? *classTypes : *NSArray::array()) {
            // Elements are cast without a check, so a representation class must answer strings
            // here.
            std::string name = static_cast<NSString&>(*type).UTF8String();
            // Several classes may name the same type; the first mention keeps its place and TIFF
            // stays at the front.
            if (std::find(types.begin(), types.end(), name) == types.end())
                types.push_back(name);
        }
    }
    return types;
}
