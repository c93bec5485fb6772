/*
 * Ties GIF pictures to the shared decoding in JPEGImageRepPSBundle by passing the same reader name
 * both when the class messages are registered and when an instance reads its data.
 */
#include "postscript/GIFImageRepPSBundle.h"

GIFImageRepPSBundle::GIFImageRepPSBundle() = default;

GIFImageRepPSBundle::GIFImageRepPSBundle(const GIFImageRepPSBundle& other) = default;

GIFImageRepPSBundle::~GIFImageRepPSBundle() = default;

void GIFImageRepPSBundle::setUpClass(Class& record)
{
    setUpRepClass(record, "QLGIFReader", [](const Ref<NSData>& data, const Ref<NSString>& name) -> Ref<NSObject> {
        return imageRepWithData(data, name);
    });
}

Ref<GIFImageRepPSBundle> GIFImageRepPSBundle::imageRepWithData(const Ref<NSData>& data, const Ref<NSString>& name)
{
    Ref<GIFImageRepPSBundle> rep = make<GIFImageRepPSBundle>();
    return rep->initWithDataReaderClassName(data, "QLGIFReader", name) ? rep : nullptr;
}

// Without this override, copying would yield a plain JPEGImageRepPSBundle.
Ref<NSObject> GIFImageRepPSBundle::copyWithZone() const
{
    return make<GIFImageRepPSBundle>(*this);
}
