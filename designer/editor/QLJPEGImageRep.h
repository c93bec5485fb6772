// QLJPEGImageRep: a bitmap image representation of JPEG bytes decoded by the engine's own
// reader, so the screen shows what the engine's output shows. It is chosen by file type only
// ("jpg", "JPG", "jpeg": the reader's types), never by sniffing the bytes. The decoded pixels
// are the bitmap's only plane and live as long as the representation and its copies.
#pragma once

#include "platform/kit/NSBitmapImageRep.h"

class NSArray;
class NSData;

class QLJPEGImageRep : public NSBitmapImageRep {
    QL_OBJECT(QLJPEGImageRep, NSBitmapImageRep)
public:
    ~QLJPEGImageRep() override;
    // The class methods "readerClass", "imageUnfilteredFileTypes",
    // "imageUnfilteredPasteboardTypes", "canInitWithData:" (NO), "imageRepWithData:" and
    // "imageRepsWithData:".
    static void setUpClass(Class& record);

    static Class* readerClass();
    // One type, "JPEG Image Data".
    static Ref<NSArray> imageUnfilteredPasteboardTypes();
    // nil when the reader cannot decode the bytes ("An error occurred while reading image data"
    // is logged).
    static Ref<NSBitmapImageRep> imageRepWithData(const Ref<NSData>& data);

    const Ref<NSData>& imageBytes() const { return bitmapPlane(); }
    Ref<NSObject> copyWithZone() const override;

protected:
    QLJPEGImageRep();
    QLJPEGImageRep(const QLJPEGImageRep& other);

    // Decodes with a reader of the class into this representation; NO when that failed.
    bool initWithDataReaderClass(const Ref<NSData>& data, const Class& readerClass);

    // The class methods of a representation class decoding through that reader class.
    static void addBitmapClassMethods(Class& record, Class* (*readerClass)(), Ref<NSArray> (*pasteboardTypes)(),
                                      Ref<NSBitmapImageRep> (*imageRepWithData)(const Ref<NSData>&));
};
