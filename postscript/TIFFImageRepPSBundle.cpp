/*
 * Supplies the TIFF version of the bundle's bitmap representation by handing one reader class name
 * to the set-up and initialiser inherited from JPEGImageRepPSBundle.
 */
#include "postscript/TIFFImageRepPSBundle.h"

TIFFImageRepPSBundle::TIFFImageRepPSBundle() = default;

TIFFImageRepPSBundle::TIFFImageRepPSBundle(const TIFFImageRepPSBundle& other) = default;

TIFFImageRepPSBundle::~TIFFImageRepPSBundle() = default;

void TIFFImageRepPSBundle::setUpClass(Class& record)
{
    setUpRepClass(record, "QLTIFFReader", [](const Ref<NSData>& data, const Ref<NSString>& name) -> Ref<NSObject> {
        return imageRepWithData(data, name);
    });
}

Ref<TIFFImageRepPSBundle> TIFFImageRepPSBundle::imageRepWithData(const Ref<NSData>& data, const Ref<NSString>& name)
{
    Ref<TIFFImageRepPSBundle> rep = make<TIFFImageRepPSBundle>();
    // When the initialiser fails, the new object is dropped and the caller gets null.
    return rep->initWithDataReaderClassName(data, "QLTIFFReader", name) ? rep : nullptr;
}

Ref<NSObject> TIFFImageRepPSBundle::copyWithZone() const
{
    return make<TIFFImageRepPSBundle>(*this);
}
