#include "postscript/JPEGImageRepPSBundle.h"

#include "engine/images/ImageSizeLimits.h"
#include "engine/images/QLImageReader.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSGraphics.h"

#include <algorithm>
#include <new>

namespace {

// The space of the reader's samples, told by their number: grey, RGB or CMYK.
const char* colorSpaceOfReader(QLImageReader& reader)
{
    if (!reader.isColor())
        return NSCalibratedWhiteColorSpace;
    return reader.samplesPerPixel() == 4 ? NSDeviceCMYKColorSpace : NSCalibratedRGBColorSpace;
}

// Palette indexes looked up into 8-bit RGB: image and colorimage take no colour map.
Ref<NSData> paletteLookedUp(QLImageReader& reader)
{
    int bits = reader.bitsPerSample();
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        NSException::raiseFormat(NSGenericException, "palette images of %d bits are not drawn", bits);
    std::size_t wide = static_cast<std::size_t>(reader.pixelsWide());
    std::size_t high = static_cast<std::size_t>(reader.pixelsHigh());
    std::size_t rowBytes = reader.bytesPerRow();
    Ref<NSData> indexes = reader.bitmapData();
    Ref<NSData> map = reader.colorMap();
    if (rowBytes == 0 || !indexes || indexes->length() / rowBytes < high || !map || map->length() < std::size_t(3) << bits)
        NSException::raise(NSGenericException, "the palette image's data is cut short");
    Ref<NSMutableData> pixels = NSMutableData::dataWithLength(ql::checkedBitmapByteCount(wide, high, 24));
    const unsigned char* colors = map->bytes();
    unsigned char* target = pixels->mutableBytes();
    unsigned mask = (1u << bits) - 1;
    for (std::size_t row = 0; row < high; ++row) {
        const unsigned char* source = indexes->bytes() + row * rowBytes;
        for (std::size_t pixel = 0; pixel < wide; ++pixel, target += 3) {
            std::size_t bit = pixel * static_cast<std::size_t>(bits);
            unsigned index = (source[bit / 8] >> (8 - bits - bit % 8)) & mask;
            std::copy_n(colors + 3 * index, 3, target);
        }
    }
    return pixels;
}

} // namespace

JPEGImageRepPSBundle::JPEGImageRepPSBundle() = default;

JPEGImageRepPSBundle::JPEGImageRepPSBundle(const JPEGImageRepPSBundle& other) = default;

JPEGImageRepPSBundle::~JPEGImageRepPSBundle() = default;

void JPEGImageRepPSBundle::setUpRepClass(Class& record, const char* readerClassName, RepMaker makeRep)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [readerClassName](std::span<const Value>) {
        Class* readerClass = NSClassFromString(readerClassName);
        return Value::ofObject(readerClass ? QLImageReader::imageUnfilteredFileTypesOfClass(*readerClass)
                                           : NSArray::array());
    });
    record.addClassMethod(SEL("imageUnfilteredPasteboardTypes"),
                          [](std::span<const Value>) { return Value::ofObject(NSArray::array()); });
    record.addClassMethod(SEL("canInitWithData:"), [](std::span<const Value>) { return Value::ofBool(false); });
    record.addClassMethod(SEL("imageRepWithData:"), [makeRep](std::span<const Value> arguments) {
        return Value::ofObject(makeRep(ref_cast<NSData>(arguments[0].objectValue())));
    });
}

void JPEGImageRepPSBundle::setUpClass(Class& record)
{
    setUpRepClass(record, "QLJPEGReader", [](const Ref<NSData>& data) -> Ref<NSObject> { return imageRepWithData(data); });
}

Ref<JPEGImageRepPSBundle> JPEGImageRepPSBundle::imageRepWithData(const Ref<NSData>& data)
{
    Ref<JPEGImageRepPSBundle> rep = make<JPEGImageRepPSBundle>();
    return rep->initWithDataReaderClassName(data, "QLJPEGReader") ? rep : nullptr;
}

Ref<NSObject> JPEGImageRepPSBundle::copyWithZone() const
{
    // The copy shares the decoded bytes, which live as long as either holds them.
    return make<JPEGImageRepPSBundle>(*this);
}

bool JPEGImageRepPSBundle::initWithDataReaderClassName(const Ref<NSData>& data, const char* readerClassName)
{
    try {
        if (!data)
            NSException::raise(NSInvalidArgumentException, "no image data");
        Class* readerClass = NSClassFromString(readerClassName);
        Ref<QLImageReader> reader = readerClass ? ref_cast<QLImageReader>(readerClass->createInstance()) : nullptr;
        if (!reader)
            NSException::raiseFormat(NSGenericException, "the image reader %s is missing", readerClassName);
        reader->initWithData(data);
        if (reader->usesIndexedColor()) {
            initWithBitmapDataPlanes(paletteLookedUp(*reader), reader->pixelsWide(), reader->pixelsHigh(), 8, 3,
                                     false, false, *NSString::stringWithUTF8String(NSCalibratedRGBColorSpace), 0, 24);
            return true;
        }
        initWithBitmapDataPlanes(reader->bitmapData(), reader->pixelsWide(), reader->pixelsHigh(),
                                 reader->bitsPerSample(), reader->samplesPerPixel(), false, false,
                                 *NSString::stringWithUTF8String(colorSpaceOfReader(*reader)),
                                 static_cast<NSInteger>(reader->bytesPerRow()), reader->bitsPerPixel());
        return true;
    } catch (const NSException& exception) {
        NSLog("An error occurred while reading image data : %s\n", exception.reason());
    } catch (const std::bad_alloc&) {
        NSLog("An error occurred while reading image data : %s\n", "out of memory");
    }
    return false;
}
