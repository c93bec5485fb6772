#include "platform/kit/NSImage.h"

#include "platform/kit/NSImageRep.h"

#include <map>
#include <string>

namespace {

// The registered images by name: process-wide, kept for the life of the process.
std::map<std::u16string, Ref<NSImage>, std::less<>>& g_namedImages()
{
    static std::map<std::u16string, Ref<NSImage>, std::less<>> images;
    return images;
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
    return found == g_namedImages().end() ? nullptr : found->second;
}

bool NSImage::setName(const NSString& name)
{
    auto& images = g_namedImages();
    auto found = images.find(name.characters());
    if (found != images.end())
        return found->second.get() == this;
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
    for (const Ref<NSImageRep>& representation : _representations) {
        if (representation->drawInRect(rect))
            return true;
    }
    return false;
}
