// QLGIFImageRep: the JPEG representation's twin for GIF bytes ("gif", "GIF"), decoded by the
// engine's GIF reader.
#pragma once

#include "designer/editor/QLJPEGImageRep.h"

// The pasteboard type of GIF image data: "GIF Image Data".
extern const char* const NSGIFPasteboardType;

class QLGIFImageRep : public QLJPEGImageRep {
    QL_OBJECT(QLGIFImageRep, QLJPEGImageRep)
public:
    ~QLGIFImageRep() override;
    static void setUpClass(Class& record);

    static Class* readerClass();
    // One type, NSGIFPasteboardType.
    static Ref<NSArray> imageUnfilteredPasteboardTypes();
    static Ref<NSBitmapImageRep> imageRepWithData(const Ref<NSData>& data);

    Ref<NSObject> copyWithZone() const override;

protected:
    QLGIFImageRep();
    QLGIFImageRep(const QLGIFImageRep& other);
};
