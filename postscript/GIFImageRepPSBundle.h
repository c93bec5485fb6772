// GIFImageRepPSBundle: the bundle's bitmap representation of GIF pictures, decoded by the
// engine's reader "QLGIFReader"; otherwise as JPEGImageRepPSBundle.
#pragma once

#include "postscript/JPEGImageRepPSBundle.h"

class GIFImageRepPSBundle : public JPEGImageRepPSBundle {
    QL_OBJECT(GIFImageRepPSBundle, JPEGImageRepPSBundle)
public:
    ~GIFImageRepPSBundle() override;
    static void setUpClass(Class& record);

    static Ref<GIFImageRepPSBundle> imageRepWithData(const Ref<NSData>& data, const Ref<NSString>& name = nullptr);
    Ref<NSObject> copyWithZone() const override;

protected:
    GIFImageRepPSBundle();
    GIFImageRepPSBundle(const GIFImageRepPSBundle& other);
};
