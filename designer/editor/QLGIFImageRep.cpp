/*
 * Supplies the GIF reader and pasteboard type to the decoding and class registration inherited
 * from the JPEG representation.
 */
#include "designer/editor/QLGIFImageRep.h"

#include "engine/images/QLGIFReader.h"

#include "platform/foundation/NSArray.h"

const char* const NSGIFPasteboardType = "GIF Image Data";

QLGIFImageRep::QLGIFImageRep() = default;

QLGIFImageRep::QLGIFImageRep(const QLGIFImageRep& other) = default;

QLGIFImageRep::~QLGIFImageRep() = default;

void QLGIFImageRep::setUpClass(Class& record)
{
    // Static methods are not virtual, so this class passes its own; the inherited setup would
    // register the JPEG ones.
    addBitmapClassMethods(record, &QLGIFImageRep::readerClass, &QLGIFImageRep::imageUnfilteredPasteboardTypes,
                          &QLGIFImageRep::imageRepWithData);
}

Class* QLGIFImageRep::readerClass()
{
    return QLGIFReader::staticClass();
}

Ref<NSArray> QLGIFImageRep::imageUnfilteredPasteboardTypes()
{
    return NSArray::arrayWithObject(NSString::stringWithUTF8String(NSGIFPasteboardType));
}

Ref<NSBitmapImageRep> QLGIFImageRep::imageRepWithData(const Ref<NSData>& data)
{
    Ref<QLGIFImageRep> rep = make<QLGIFImageRep>();
    // A failed decode gives null, and the half-made representation is released.
    return rep->initWithDataReaderClass(data, *readerClass()) ? rep : nullptr;
}

Ref<NSObject> QLGIFImageRep::copyWithZone() const
{
    return make<QLGIFImageRep>(*this);
}
