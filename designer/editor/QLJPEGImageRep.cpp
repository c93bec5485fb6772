#include "designer/editor/QLJPEGImageRep.h"

#include "engine/images/QLImageReader.h"
#include "engine/images/QLJPEGReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSGraphics.h"

QLJPEGImageRep::QLJPEGImageRep() = default;

QLJPEGImageRep::QLJPEGImageRep(const QLJPEGImageRep& other) = default;

QLJPEGImageRep::~QLJPEGImageRep() = default;

void QLJPEGImageRep::setUpClass(Class& record)
{
    addBitmapClassMethods(record, &QLJPEGImageRep::readerClass, &QLJPEGImageRep::imageUnfilteredPasteboardTypes,
                          &QLJPEGImageRep::imageRepWithData);
}

void QLJPEGImageRep::addBitmapClassMethods(Class& record, Class* (*readerClass)(), Ref<NSArray> (*pasteboardTypes)(),
                                           Ref<NSBitmapImageRep> (*imageRepWithData)(const Ref<NSData>&))
{
    record.addClassMethod(SEL("readerClass"), [readerClass](std::span<const Value>) {
        return Value::ofObject(readerClass()->className());
    });
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [readerClass](std::span<const Value>) {
        return Value::ofObject(QLImageReader::imageUnfilteredFileTypesOfClass(*readerClass()));
    });
    record.addClassMethod(SEL("imageUnfilteredPasteboardTypes"),
                          [pasteboardTypes](std::span<const Value>) { return Value::ofObject(pasteboardTypes()); });
    record.addClassMethod(SEL("canInitWithData:"), [](std::span<const Value>) { return Value::ofBool(false); });
    record.addClassMethod(SEL("imageRepWithData:"), [imageRepWithData](std::span<const Value> arguments) {
        Ref<NSData> data = arguments.empty() ? nullptr : ref_cast<NSData>(arguments[0].objectValue());
        return Value::ofObject(data ? imageRepWithData(data) : nullptr);
    });
    record.addClassMethod(SEL("imageRepsWithData:"), [imageRepWithData](std::span<const Value> arguments) {
        Ref<NSData> data = arguments.empty() ? nullptr : ref_cast<NSData>(arguments[0].objectValue());
        Ref<NSBitmapImageRep> rep = data ? imageRepWithData(data) : nullptr;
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
    return rep->initWithDataReaderClass(data, *readerClass()) ? rep : nullptr;
}

bool QLJPEGImageRep::initWithDataReaderClass(const Ref<NSData>& data, const Class& readerClass)
{
    try {
        Ref<QLImageReader> reader = ref_cast<QLImageReader>(readerClass.createInstance());
        if (!reader)
            NSException::raise(NSInvalidArgumentException, readerClass.name() + " is no image reader");
        reader->initWithData(data);
        bool colour = reader->isColor();
        initWithBitmapDataPlanes(reader->bitmapData(), reader->pixelsWide(), reader->pixelsHigh(), reader->bitsPerSample(),
                                 reader->samplesPerPixel(), false, false,
                                 *NSString::stringWithUTF8String(colour ? NSCalibratedRGBColorSpace : NSCalibratedWhiteColorSpace),
                                 static_cast<NSInteger>(reader->bytesPerRow()), reader->bitsPerPixel());
        return true;
    } catch (const NSException& exception) {
        NSLog("An error occurred while reading image data : %s\n", exception.reason());
        return false;
    }
}

Ref<NSObject> QLJPEGImageRep::copyWithZone() const
{
    return make<QLJPEGImageRep>(*this);
}
