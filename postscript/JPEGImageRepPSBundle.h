// JPEGImageRepPSBundle: the bundle's bitmap representation of JPEG pictures, decoded by the
// engine's reader, which it finds by name ("QLJPEGReader"). It is chosen by file type only and
// offers no pasteboard types. GIFImageRepPSBundle and TIFFImageRepPSBundle do the same for GIF
// and TIFF pictures. The reader's samples are taken as grey, RGB or CMYK by their number;
// palette indexes are looked up into RGB. A GIF's transparent index and a TIFF's alpha become
// the bitmap's alpha, so the picture is drawn with its transparency.
#pragma once

#include "platform/kit/NSBitmapImageRep.h"

class QLImageReader;

class JPEGImageRepPSBundle : public NSBitmapImageRep {
    QL_OBJECT(JPEGImageRepPSBundle, NSBitmapImageRep)
public:
    ~JPEGImageRepPSBundle() override;
    // "imageUnfilteredFileTypes" (the reader's), "imageUnfilteredPasteboardTypes" (none),
    // "canInitWithData:" (NO) and "imageRepWithData:".
    static void setUpClass(Class& record);

    // nil, logged with the picture's name ("(data)" without one), when the bytes do not decode
    // or the reader is missing. A JPEG file that needs no conversion is kept as it is and drawn
    // through the DCTDecode filter.
    static Ref<JPEGImageRepPSBundle> imageRepWithData(const Ref<NSData>& data, const Ref<NSString>& name = nullptr);
    // The decoded pixels: the bitmap's one plane; nil for a JPEG file kept as it is.
    const Ref<NSData>& imageBytes() const { return bitmapPlane(); }
    // The JPEG file drawn as it is; nil when the picture was decoded.
    const Ref<NSData>& JPEGData() const { return _JPEGData; }
    Ref<NSObject> copyWithZone() const override;
    bool draw() override;

protected:
    JPEGImageRepPSBundle();
    JPEGImageRepPSBundle(const JPEGImageRepPSBundle& other);

    // Reads the bytes with the reader class of that name, which names the picture so in its
    // messages; NO when that fails (logged).
    bool initWithDataReaderClassName(const Ref<NSData>& data, const char* readerClassName, const Ref<NSString>& name);
    // The class methods of a representation class decoding with the named reader, whose
    // representations the function makes: "imageRepWithData:" and
    // "imageRepWithData:pageNumber:name:" (the page is ignored).
    using RepMaker = Ref<NSObject> (*)(const Ref<NSData>& data, const Ref<NSString>& name);
    static void setUpRepClass(Class& record, const char* readerClassName, RepMaker makeRep);

private:
    bool initWithJPEGFile(QLImageReader& reader);

    Ref<NSData> _JPEGData;
    bool _invertedCMYK = false;
    DPSColor::Space _JPEGSpace = DPSColor::Space::Gray;
};
