/*
 * Turns encoded picture bytes into a bitmap representation by way of an engine reader, and
 * registers the class methods that the window system calls by selector. The registered methods
 * lead to imageRepWithData, which makes an empty representation and has initWithDataReaderClass
 * fill it. Indexed pictures are first expanded to RGB; others hand over the reader's bitmap as it
 * is. The reader class is a parameter throughout, so a subclass for another format can reuse the
 * decoding and registration. Decoding errors raised as NSException end in initWithDataReaderClass,
 * and callers see null.
 */
#include "designer/editor/QLJPEGImageRep.h"

#include "engine/images/QLImageReader.h"
#include "engine/images/QLJPEGReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSGraphics.h"

#include <algorithm>
#include <string>

namespace {

// Indexed pixels of 1, 2, 4 or 8 bits (rows packed from the high bits, each row starting on a
// byte) as 8-bit RGB through the reader's colour map.
Ref<NSData> rgbOfIndexes(QLImageReader& reader)
{
    int bits = reader.bitsPerSample();
    // These widths divide 8, so an index never straddles two bytes and the loop below can read a
    // single byte for each pixel.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        NSException::raise(NSGenericException, "Indexed pixels of " + std::to_string(bits) + " bits are not supported");
    Ref<NSData> map = reader.colorMap();
    // The map must cover every value the bits can hold, 6 bytes for 1 bit and 768 for 8, so no
    // index can point past its end.
    std::size_t entries = std::size_t {1} << bits;
    Ref<NSData> plane = reader.bitmapData();
    // A negative size becomes 0 here; cast directly it would wrap to a huge unsigned number.
    std::size_t width = static_cast<std::size_t>(std::max(reader.pixelsWide(), 0));
    std::size_t height = static_cast<std::size_t>(std::max(reader.pixelsHigh(), 0));
    std::size_t rowBytes = reader.bytesPerRow();
    if (!map || map->length() < 3 * entries || !plane || plane->length() < rowBytes * height)
        NSException::raise(NSGenericException, "The colour map or the indexes of the picture are incomplete");
    // The views borrow the bytes of map and plane, which must stay alive until the loop ends.
    std::string_view colours = map->view();
    std::string_view indexes = plane->view();
    std::string rgb;
    rgb.reserve(width * height * 3);
    for (std::size_t row = 0; row < height; ++row) {
        for (std::size_t column = 0; column < width; ++column) {
            std::size_t bit = column * static_cast<std::size_t>(bits);
            auto byte = static_cast<unsigned char>(indexes[row * rowBytes + bit / 8]);
            // Shifts the wanted bits to the bottom and masks off the rest. With 4 bits, column 3
            // starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half. Column 2 starts at bit
            // 8 and shifts by 4, the high half.
            std::size_t index = (byte >> (8 - bits - bit % 8)) & (entries - 1);
            // The map holds one red, green and blue triple per index.
            rgb.append(colours.substr(index * 3, 3));
        }
    }
    return NSData::dataWithBytes(rgb);
}

} // namespace

QLJPEGImageRep::QLJPEGImageRep() = default;

QLJPEGImageRep::QLJPEGImageRep(const QLJPEGImageRep& other) = default;

QLJPEGImageRep::~QLJPEGImageRep() = default;

void QLJPEGImageRep::setUpClass(Class& record)
{
    // Passed as function pointers because static methods are not virtual; a subclass calls the
    // same helper with its own.
    addBitmapClassMethods(record, &QLJPEGImageRep::readerClass, &QLJPEGImageRep::imageUnfilteredPasteboardTypes,
                          &QLJPEGImageRep::imageRepWithData);
}

void QLJPEGImageRep::addBitmapClassMethods(Class& record, Class* (*readerClass)(), Ref<NSArray> (*pasteboardTypes)(),
                                           Ref<NSBitmapImageRep> (*imageRepWithData)(const Ref<NSData>&))
{
    // The blocks copy the pointers, since they are called long after this method has returned. The
    // reader class is answered by its name, not as a class.
    record.addClassMethod(SEL("readerClass"), [readerClass](std::span<const Value>) {
        return Value::ofObject(readerClass()->className());
    });
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [readerClass](std::span<const Value>) {
        return Value::ofObject(QLImageReader::imageUnfilteredFileTypesOfClass(*readerClass()));
    });
    record.addClassMethod(SEL("imageUnfilteredPasteboardTypes"),
                          [pasteboardTypes](std::span<const Value>) { return Value::ofObject(pasteboardTypes()); });
    // Answers no whatever the bytes are, so the class is not picked by content but by its file or
    // pasteboard types.
    record.addClassMethod(SEL("canInitWithData:"), [](std::span<const Value>) { return Value::ofBool(false); });
    record.addClassMethod(SEL("imageRepWithData:"), [imageRepWithData](std::span<const Value> arguments) {
        // A missing argument or one that is not data gives a nil answer instead of an error.
        Ref<NSData> data = arguments.empty() ? nullptr : ref_cast<NSData>(arguments[0].objectValue());
        return Value::ofObject(data ? imageRepWithData(data) : nullptr);
    });
    record.addClassMethod(SEL("imageRepsWithData:"), [imageRepWithData](std::span<const Value> arguments) {
        Ref<NSData> data = arguments.empty() ? nullptr : ref_cast<NSData>(arguments[0].objectValue());
        Ref<NSBitmapImageRep> rep = data ? imageRepWithData(data) : nullptr;
        // Failure is answered with nil, not with an empty array.
        return Value::ofObject(rep ? NSArray::arrayWithObject(rep) : nullptr);
    });
}

Class* QLJPEGImageRep::readerClass()
{
    return QLJPEGReader::staticClass();
}

Ref<NSArray> QLJPEGImageRep::imageUnfilteredPasteboardTypes()
{
    return NSArray::arrayWithObject(NSString::stringWithUTF8String("JPEG Image Data"));
}

Ref<NSBitmapImageRep> QLJPEGImageRep::imageRepWithData(const Ref<NSData>& data)
{
    Ref<QLJPEGImageRep> rep = make<QLJPEGImageRep>();
    // The object is made first and filled afterwards, so it must not be handed out when filling
    // fails.
    return rep->initWithDataReaderClass(data, *readerClass()) ? rep : nullptr;
}

bool QLJPEGImageRep::initWithDataReaderClass(const Ref<NSData>& data, const Class& readerClass)
{
    try {
        Ref<QLImageReader> reader = ref_cast<QLImageReader>(readerClass.createInstance());
        // createInstance can give any class of object, so the cast checks it; the raise is caught
        // below like a decoding error.
        if (!reader)
            NSException::raise(NSInvalidArgumentException, readerClass.name() + " is no image reader");
        reader->initWithData(data);
        if (reader->usesIndexedColor()) {
            // The expanded rows have no padding, so 0 for bytes per row and bits per pixel lets
            // the bitmap work them out: 10 pixels take 30 bytes.
            initWithBitmapDataPlanes(rgbOfIndexes(*reader), reader->pixelsWide(), reader->pixelsHigh(), 8, 3, false, false,
                                     *NSString::stringWithUTF8String(NSCalibratedRGBColorSpace), 0, 0);
            return true;
        }
        // Four colour samples without alpha are cyan, magenta, yellow and black.
        const char* space = !reader->isColor() ? NSCalibratedWhiteColorSpace
            : reader->samplesPerPixel() == 4    ? NSDeviceCMYKColorSpace
                                                : NSCalibratedRGBColorSpace;
        // Unlike the expanded case, the reader's own row length is passed on, because its rows may
        // be padded. Samples are declared as interleaved and without alpha.
        initWithBitmapDataPlanes(reader->bitmapData(), reader->pixelsWide(), reader->pixelsHigh(), reader->bitsPerSample(),
                                 reader->samplesPerPixel(), false, false, *NSString::stringWithUTF8String(space),
                                 static_cast<NSInteger>(reader->bytesPerRow()), reader->bitsPerPixel());
        return true;
    } catch (const NSException& exception) {
        // The reason goes to the log alone; the caller learns just that it failed.
        NSLog("An error occurred while reading image data : %s\n", exception.reason());
        return false;
    }
}

Ref<NSObject> QLJPEGImageRep::copyWithZone() const
{
    // Names this class outright, so a subclass has to override it or its copies would lose their
    // type.
    return make<QLJPEGImageRep>(*this);
}
