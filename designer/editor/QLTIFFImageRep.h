// QLTIFFImageRep: the JPEG representation's twin for TIFF bytes ("tif", "tiff", "TIFF", "TIF"),
// decoded by the engine's TIFF reader, so pictures the engine prints also show on screen.
// Palette pictures are spread to RGB; separated ones keep their CMYK samples.
#pragma once

#include "designer/editor/QLJPEGImageRep.h"

class QLTIFFImageRep : public QLJPEGImageRep {
    QL_OBJECT(QLTIFFImageRep, QLJPEGImageRep)
public:
    ~QLTIFFImageRep() override;
    static void setUpClass(Class& record);

    static Class* readerClass();
    // None: the pasteboard's TIFF stays the window system's.
    static Ref<NSArray> imageUnfilteredPasteboardTypes();
    static Ref<NSBitmapImageRep> imageRepWithData(const Ref<NSData>& data);

    Ref<NSObject> copyWithZone() const override;

protected:
    QLTIFFImageRep();
    QLTIFFImageRep(const QLTIFFImageRep& other);
};
