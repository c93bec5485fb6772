/*
 * Plugs the engine's TIFF reader into the bitmap decoding inherited from QLJPEGImageRep.
 * setUpClass registers the class methods that name the reader and build a representation from
 * data.
 */
#include "designer/editor/QLTIFFImageRep.h"

#include "engine/images/QLTIFFReader.h"

#include "platform/foundation/NSArray.h"

QLTIFFImageRep::QLTIFFImageRep() = default;

QLTIFFImageRep::QLTIFFImageRep(const QLTIFFImageRep& other) = default;

QLTIFFImageRep::~QLTIFFImageRep() = default;

void QLTIFFImageRep::setUpClass(Class& record)
{
    addBitmapClassMethods(record, &QLTIFFImageRep::readerClass, &QLTIFFImageRep::imageUnfilteredPasteboardTypes,
                          &QLTIFFImageRep::imageRepWithData);
}

Class* QLTIFFImageRep::readerClass()
{
    return QLTIFFReader::staticClass();
}

Ref<NSArray> QLTIFFImageRep::imageUnfilteredPasteboardTypes()
{
    return NSArray::array();
}

Ref<NSBitmapImageRep> QLTIFFImageRep::imageRepWithData(const Ref<NSData>& data)
{
    Ref<QLTIFFImageRep> rep = make<QLTIFFImageRep>();
    // Bytes the initialiser rejects give null, not a half-built representation.
    return rep->initWithDataReaderClass(data, *readerClass()) ? rep : nullptr;
}

Ref<NSObject> QLTIFFImageRep::copyWithZone() const
{
    // Going through this class's copy constructor keeps the copy a QLTIFFImageRep.
    return make<QLTIFFImageRep>(*this);
}
