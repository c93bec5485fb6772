/*
 * Turns encoded picture bytes into a bitmap representation through a reader class looked up by
 * name at run time. Class messages registered by setUpRepClass reach a maker function, which
 * creates an empty representation and has initWithDataReaderClassName fill it. That method either
 * keeps a JPEG's compressed bytes or hands pixels to NSBitmapImageRep; an NSException or a failed
 * allocation becomes a log line and a false result. _JPEGData records which way was taken: when
 * set, draw sends the compressed bytes to the current DPS context, otherwise it uses the inherited
 * drawing.
 */
#include "postscript/JPEGImageRepPSBundle.h"

#include "engine/images/ImageSizeLimits.h"
#include "engine/images/QLImageReader.h"
#include "engine/images/ImagePixels.h"
#include "engine/images/QLJPEGReader.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/dps/DPSContext.h"
#include "platform/kit/NSGraphics.h"

#include <algorithm>
#include <new>
#include <optional>

namespace {

// The space of the reader's samples, told by their number: grey, RGB or CMYK.
const char* colorSpaceOfReader(QLImageReader& reader)
{
    if (!reader.isColor())
        return NSCalibratedWhiteColorSpace;
    // Pictures with transparency have already left by an earlier branch of
    // initWithDataReaderClassName, so a fourth sample is taken as ink, not alpha.
    return reader.samplesPerPixel() == 4 ? NSDeviceCMYKColorSpace : NSCalibratedRGBColorSpace;
}

// Palette indexes looked up into 8-bit RGB: image and colorimage take no colour map.
Ref<NSData> paletteLookedUp(QLImageReader& reader)
{
    int bits = reader.bitsPerSample();
    // These widths divide a byte evenly, so an index never straddles two bytes and the shift below
    // cannot go negative.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        NSException::raiseFormat(NSGenericException, "palette images of %d bits are not drawn", bits);
    std::size_t wide = static_cast<std::size_t>(reader.pixelsWide());
    std::size_t high = static_cast<std::size_t>(reader.pixelsHigh());
    std::size_t rowBytes = reader.bytesPerRow();
    Ref<NSData> indexes = reader.bitmapData();
    Ref<NSData> map = reader.colorMap();
    // The zero test must come first because rowBytes is the divisor; dividing also avoids overflow
    // in rowBytes * high. The map needs three bytes for each possible index, 48 for 4 bits and 768
    // for 8, so a masked index cannot run past it.
    if (rowBytes == 0 || !indexes || indexes->length() / rowBytes < high || !map || map->length() < std::size_t(3) << bits)
        NSException::raise(NSGenericException, "the palette image's data is cut short");
    Ref<NSMutableData> pixels = NSMutableData::dataWithLength(ql::checkedBitmapByteCount(wide, high, 24));
    const unsigned char* colors = map->bytes();
    unsigned char* target = pixels->mutableBytes();
    unsigned mask = (1u << bits) - 1;
    // Source rows start at multiples of rowBytes and may carry padding, while the target is packed
    // at three bytes a pixel and simply runs on from row to row.
    for (std::size_t row = 0; row < high; ++row) {
        const unsigned char* source = indexes->bytes() + row * rowBytes;
        for (std::size_t pixel = 0; pixel < wide; ++pixel, target += 3) {
            std::size_t bit = pixel * static_cast<std::size_t>(bits);
            // The leftmost pixel sits in the highest bits. With 2 bits, pixel 5 starts at bit 10:
            // byte 1, shifted right by 8 - 2 - 2 = 4. A byte of 0x20 there gives index 2, whose
            // colour starts at map byte 6.
            unsigned index = (source[bit / 8] >> (8 - bits - bit % 8)) & mask;
            std::copy_n(colors + 3 * index, 3, target);
        }
    }
    return pixels;
}

// Serves the error messages, so it must cope with a null reader, as when the data is nil or the
// reader class is missing.
Ref<NSString> pictureName(const Ref<QLImageReader>& reader, const Ref<NSString>& name)
{
    if (name)
        return name;
    return reader ? reader->imageName() : NSString::stringWithUTF8String("(data)");
}

} // namespace

JPEGImageRepPSBundle::JPEGImageRepPSBundle() = default;

JPEGImageRepPSBundle::JPEGImageRepPSBundle(const JPEGImageRepPSBundle& other) = default;

JPEGImageRepPSBundle::~JPEGImageRepPSBundle() = default;

// The closures keep the readerClassName pointer, not a copy of the text, so it must outlive the
// class record; the callers pass string literals.
void JPEGImageRepPSBundle::setUpRepClass(Class& record, const char* readerClassName, RepMaker makeRep)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [readerClassName](std::span<const Value>) {
        // Looked up at each call, so a missing reader class gives an empty list instead of an
        // error.
        Class* readerClass = NSClassFromString(readerClassName);
        return Value::ofObject(readerClass ? QLImageReader::imageUnfilteredFileTypesOfClass(*readerClass)
                                           : NSArray::array());
    });
    record.addClassMethod(SEL("imageUnfilteredPasteboardTypes"),
                          [](std::span<const Value>) { return Value::ofObject(NSArray::array()); });
    record.addClassMethod(SEL("canInitWithData:"), [](std::span<const Value>) { return Value::ofBool(false); });
    record.addClassMethod(SEL("imageRepWithData:"), [makeRep](std::span<const Value> arguments) {
        return Value::ofObject(makeRep(ref_cast<NSData>(arguments[0].objectValue()), nullptr));
    });
    record.addClassMethod(SEL("imageRepWithData:pageNumber:name:"), [makeRep](std::span<const Value> arguments) {
        // Argument 1, the page number, is skipped; a call with fewer than three arguments gets a
        // null name.
        Ref<NSString> name = arguments.size() > 2 ? ref_cast<NSString>(arguments[2].objectValue()) : nullptr;
        return Value::ofObject(makeRep(ref_cast<NSData>(arguments[0].objectValue()), name));
    });
}

void JPEGImageRepPSBundle::setUpClass(Class& record)
{
    setUpRepClass(record, "QLJPEGReader", [](const Ref<NSData>& data, const Ref<NSString>& name) -> Ref<NSObject> {
        return imageRepWithData(data, name);
    });
}

Ref<JPEGImageRepPSBundle> JPEGImageRepPSBundle::imageRepWithData(const Ref<NSData>& data, const Ref<NSString>& name)
{
    Ref<JPEGImageRepPSBundle> rep = make<JPEGImageRepPSBundle>();
    return rep->initWithDataReaderClassName(data, "QLJPEGReader", name) ? rep : nullptr;
}

Ref<NSObject> JPEGImageRepPSBundle::copyWithZone() const
{
    // The copy shares the decoded bytes, which live as long as either holds them.
    return make<JPEGImageRepPSBundle>(*this);
}

// Tries the cheapest form first: compressed JPEG, then pixels with alpha, then palette lookup,
// then the reader's samples unchanged.
bool JPEGImageRepPSBundle::initWithDataReaderClassName(const Ref<NSData>& data, const char* readerClassName,
                                                       const Ref<NSString>& name)
{
    // Declared outside the try block so that the handlers can still ask the reader for the
    // picture's name.
    Ref<QLImageReader> reader;
    try {
        if (!data)
            NSException::raise(NSInvalidArgumentException, "no image data");
        Class* readerClass = NSClassFromString(readerClassName);
        reader = readerClass ? ref_cast<QLImageReader>(readerClass->createInstance()) : nullptr;
        if (!reader)
            NSException::raiseFormat(NSGenericException, "the image reader %s is missing", readerClassName);
        if (name)
            reader->setImageName(name);
        reader->initWithData(data);
        if (initWithJPEGFile(*reader))
            return true;
        // Transparency becomes the bitmap's alpha, which the drawing takes as a mask.
        if (ql::hasTransparency(*reader)) {
            ql::ImagePixels pixels = ql::eightBitPixels(*reader);
            const char* space = pixels.colorSamples == 3   ? NSCalibratedRGBColorSpace
                                : pixels.colorSamples == 4 ? NSDeviceCMYKColorSpace
                                                           : NSCalibratedWhiteColorSpace;
            // Alpha is interleaved after the colour samples: RGB makes 3 + 1 = 4 samples and 32
            // bits a pixel.
            int samples = pixels.colorSamples + 1;
            initWithBitmapDataPlanes(pixels.data, pixels.pixelsWide, pixels.pixelsHigh, 8, samples, true, false,
                                     *NSString::stringWithUTF8String(space), 0, 8 * samples);
            return true;
        }
        if (reader->usesIndexedColor()) {
            initWithBitmapDataPlanes(paletteLookedUp(*reader), reader->pixelsWide(), reader->pixelsHigh(), 8, 3,
                                     false, false, *NSString::stringWithUTF8String(NSCalibratedRGBColorSpace), 0, 24);
            return true;
        }
        // The reader's own row length is passed on, since its rows may be padded.
        initWithBitmapDataPlanes(reader->bitmapData(), reader->pixelsWide(), reader->pixelsHigh(),
                                 reader->bitsPerSample(), reader->samplesPerPixel(), false, false,
                                 *NSString::stringWithUTF8String(colorSpaceOfReader(*reader)),
                                 static_cast<NSInteger>(reader->bytesPerRow()), reader->bitsPerPixel());
        return true;
    } catch (const NSException& exception) {
        NSLog("Error reading %@ : %s\n", pictureName(reader, name), exception.reason());
    } catch (const std::bad_alloc&) {
        NSLog("Error reading %@ : %s\n", pictureName(reader, name), "out of memory");
    }
    // On false, imageRepWithData drops the unfinished representation and returns null.
    return false;
}

// A JPEG file that needs no conversion is drawn from its own bytes: nothing is kept decoded.
bool JPEGImageRepPSBundle::initWithJPEGFile(QLImageReader& reader)
{
    // Readers of other formats fail this cast and go on to be decoded. Each false return comes
    // before any field is set, so the caller can continue with the same object.
    auto* jpeg = dynamic_cast<QLJPEGReader*>(&reader);
    if (!jpeg)
        return false;
    std::optional<QLJPEGReader::CompressedLayout> layout = jpeg->compressedLayout();
    if (!layout)
        return false;
    const char* spaceName = layout->components == 1   ? NSCalibratedWhiteColorSpace
                            : layout->components == 3 ? NSCalibratedRGBColorSpace
                                                      : NSDeviceCMYKColorSpace;
    // Must agree with spaceName above: the name describes the bitmap to callers, while this value
    // is what draw hands to the context.
    _JPEGSpace = layout->components == 1   ? DPSColor::Space::Gray
                 : layout->components == 3 ? DPSColor::Space::RGB
                                           : DPSColor::Space::CMYK;
    _JPEGData = jpeg->JPEGData();
    _invertedCMYK = layout->invertedCMYK;
    setPixelsWide(static_cast<int>(layout->width));
    setPixelsHigh(static_cast<int>(layout->height));
    setBitsPerSample(8);
    setAlpha(false);
    setColorSpaceName(NSString::stringWithUTF8String(spaceName));
    // One unit per pixel: a 600 by 400 file gets a size of 600 by 400, whatever resolution it
    // states.
    setSize(NSMakeSize(static_cast<float>(layout->width), static_cast<float>(layout->height)));
    return true;
}

bool JPEGImageRepPSBundle::draw()
{
    if (!_JPEGData)
        return NSBitmapImageRep::draw();
    DPSContext* context = DPSGetCurrentContext();
    if (!context)
        return false;
    DPSBitmap description;
    description.pixelsWide = pixelsWide();
    description.pixelsHigh = pixelsHigh();
    description.bitsPerSample = 8;
    description.samplesPerPixel = DPSBitmap::colorSamplesForSpace(_JPEGSpace);
    description.colorSpace = _JPEGSpace;
    // Refers to the compressed file, not to pixels; isJPEG below tells the context so.
    description.data = {_JPEGData->bytes(), _JPEGData->length()};
    description.isJPEG = true;
    description.invertedCMYK = _invertedCMYK;
    // The target rectangle comes from size(), not the pixel counts, so changing the size scales
    // the picture without touching its data.
    context->drawBitmap({NSZeroPoint, size()}, description);
    return true;
}
