// JPEGImageRepPSBundle: the bundle's bitmap representation of JPEG pictures, decoded by the
// engine's reader, which it finds by name ("QLJPEGReader"). It is chosen by file type only and
// offers no pasteboard types. GIFImageRepPSBundle and TIFFImageRepPSBundle do the same for GIF
// and TIFF pictures. The reader's samples are taken as grey, RGB or CMYK by their number;
// palette indexes are looked up into RGB.
#pragma once

#include "platform/kit/NSBitmapImageRep.h"

class JPEGImageRepPSBundle : public NSBitmapImageRep {
    QL_OBJECT(JPEGImageRepPSBundle, NSBitmapImageRep)
public:
    ~JPEGImageRepPSBundle() override;
    // "imageUnfilteredFileTypes" (the reader's), "imageUnfilteredPasteboardTypes" (none),
    // "canInitWithData:" (NO) and "imageRepWithData:".
    static void setUpClass(Class& record);

    // nil, logged, when the bytes do not decode or the reader is missing.
    static Ref<JPEGImageRepPSBundle> imageRepWithData(const Ref<NSData>& data);
    // The decoded pixels: the bitmap's one plane.
    const Ref<NSData>& imageBytes() const { return bitmapPlane(); }
    Ref<NSObject> copyWithZone() const override;

protected:
    JPEGImageRepPSBundle();
    JPEGImageRepPSBundle(const JPEGImageRepPSBundle& other);

    // Decodes the bytes with the reader class of that name; NO when that fails (logged).
    bool initWithDataReaderClassName(const Ref<NSData>& data, const char* readerClassName);
    // The class methods of a representation class decoding with the named reader, whose
    // representations the function makes.
    using RepMaker = Ref<NSObject> (*)(const Ref<NSData>& data);
    static void setUpRepClass(Class& record, const char* readerClassName, RepMaker makeRep);
};
