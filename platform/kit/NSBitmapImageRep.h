// NSBitmapImageRep: an image of sampled pixels: one interleaved (meshed) plane of grey, RGB or
// CMYK samples with an optional alpha sample last, rows top to bottom. The plane is shared,
// not copied: the representation keeps the data alive.
#pragma once

#include "platform/dps/DPSBitmap.h"
#include "platform/kit/NSImageRep.h"

class NSBitmapImageRep : public NSImageRep {
    QL_OBJECT(NSBitmapImageRep, NSImageRep)
public:
    ~NSBitmapImageRep() override;

    // nil when the description does not fit the plane.
    static Ref<NSBitmapImageRep> imageRepWithBitmapDataPlane(Ref<NSData> plane, int pixelsWide, int pixelsHigh,
                                                              int bitsPerSample, int samplesPerPixel, bool hasAlpha,
                                                              bool isPlanar, const NSString& colorSpaceName,
                                                              NSInteger bytesPerRow, int bitsPerPixel);
    // Sets up a representation made empty (subclasses read their bytes first). A bytesPerRow
    // or bitsPerPixel of 0 is computed. Raises NSInvalidArgumentException naming the problem
    // when the description does not fit the plane, is planar or names another colour space than
    // white, RGB or CMYK.
    void initWithBitmapDataPlanes(Ref<NSData> plane, int pixelsWide, int pixelsHigh, int bitsPerSample,
                                  int samplesPerPixel, bool hasAlpha, bool isPlanar, const NSString& colorSpaceName,
                                  NSInteger bytesPerRow, int bitsPerPixel);

    const Ref<NSData>& bitmapPlane() const { return _plane; }
    NSInteger bytesPerRow() const { return _bytesPerRow; }
    int samplesPerPixel() const { return _samplesPerPixel; }
    int bitsPerPixel() const { return _bitsPerPixel; }
    bool isPlanar() const { return false; }

    bool draw() override;
    // A copy that shares the plane.
    Ref<NSObject> copyWithZone() const override;

protected:
    NSBitmapImageRep();
    NSBitmapImageRep(const NSBitmapImageRep& other);

private:
    DPSBitmap bitmap() const;

    Ref<NSData> _plane;
    NSInteger _bytesPerRow = 0;
    int _samplesPerPixel = 0;
    int _bitsPerPixel = 0;
    DPSColor::Space _space = DPSColor::Space::Gray;
};
