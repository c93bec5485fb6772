// TIFFImageRepPSBundle: the bundle's bitmap representation of TIFF pictures, decoded by the
// engine's reader "QLTIFFReader"; otherwise as JPEGImageRepPSBundle.
#pragma once

#include "postscript/JPEGImageRepPSBundle.h"

class TIFFImageRepPSBundle : public JPEGImageRepPSBundle {
    QL_OBJECT(TIFFImageRepPSBundle, JPEGImageRepPSBundle)
public:
    ~TIFFImageRepPSBundle() override;
    static void setUpClass(Class& record);

    static Ref<TIFFImageRepPSBundle> imageRepWithData(const Ref<NSData>& data, const Ref<NSString>& name = nullptr);
    Ref<NSObject> copyWithZone() const override;

protected:
    TIFFImageRepPSBundle();
    TIFFImageRepPSBundle(const TIFFImageRepPSBundle& other);
};
