#include "postscript/JPEGImageRepPSBundle.h"

#include "engine/images/QLImageReader.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSGraphics.h"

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
        Ref<NSData> bytes = reader->bitmapData();
        Ref<NSString> space = NSString::stringWithUTF8String(reader->isColor() ? NSCalibratedRGBColorSpace
                                                                               : NSCalibratedWhiteColorSpace);
        initWithBitmapDataPlanes(bytes, reader->pixelsWide(), reader->pixelsHigh(), reader->bitsPerSample(),
                                 reader->samplesPerPixel(), false, false, *space,
                                 static_cast<NSInteger>(reader->bytesPerRow()), reader->bitsPerPixel());
        return true;
    } catch (const NSException& exception) {
        NSLog("An error occurred while reading image data : %s\n", exception.reason());
        return false;
    }
}
