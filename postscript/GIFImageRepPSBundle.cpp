#include "postscript/GIFImageRepPSBundle.h"

GIFImageRepPSBundle::GIFImageRepPSBundle() = default;

GIFImageRepPSBundle::GIFImageRepPSBundle(const GIFImageRepPSBundle& other) = default;

GIFImageRepPSBundle::~GIFImageRepPSBundle() = default;

void GIFImageRepPSBundle::setUpClass(Class& record)
{
    setUpRepClass(record, "QLGIFReader", [](const Ref<NSData>& data) -> Ref<NSObject> { return imageRepWithData(data); });
}

Ref<GIFImageRepPSBundle> GIFImageRepPSBundle::imageRepWithData(const Ref<NSData>& data)
{
    Ref<GIFImageRepPSBundle> rep = make<GIFImageRepPSBundle>();
    return rep->initWithDataReaderClassName(data, "QLGIFReader") ? rep : nullptr;
}

Ref<NSObject> GIFImageRepPSBundle::copyWithZone() const
{
    return make<GIFImageRepPSBundle>(*this);
}
