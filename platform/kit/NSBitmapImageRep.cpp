/*
 * Wraps one plane of interleaved pixels as an image representation that can be drawn. The factory
 * calls the initializer, which checks the layout by filling a DPSBitmap and validating it, and
 * stores the values only then. Drawing builds the same description again from the stored fields
 * and hands it to the current context. The pixels stay in the NSData throughout; the descriptions
 * merely point into it.
 */
#include "platform/kit/NSBitmapImageRep.h"

#include "platform/dps/DPSContext.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSGraphics.h"

namespace {

// Calibrated and device names give the same space, so that difference does not affect drawing. The
// function has no final return because raising does not come back.
DPSColor::Space spaceForName(const NSString& name)
{
    if (name.isEqualToString(NSCalibratedWhiteColorSpace) || name.isEqualToString(NSDeviceWhiteColorSpace))
        return DPSColor::Space::Gray;
    if (name.isEqualToString(NSCalibratedRGBColorSpace) || name.isEqualToString(NSDeviceRGBColorSpace))
        return DPSColor::Space::RGB;
    if (name.isEqualToString(NSDeviceCMYKColorSpace))
        return DPSColor::Space::CMYK;
    NSException::raiseFormat(NSInvalidArgumentException, "NSBitmapImageRep: unsupported colour space %@", name);
}

} // namespace

NSBitmapImageRep::NSBitmapImageRep() = default;

NSBitmapImageRep::NSBitmapImageRep(const NSBitmapImageRep& other) = default;

NSBitmapImageRep::~NSBitmapImageRep() = default;

Ref<NSBitmapImageRep> NSBitmapImageRep::imageRepWithBitmapDataPlane(Ref<NSData> plane, int pixelsWide,
                                                                    int pixelsHigh, int bitsPerSample,
                                                                    int samplesPerPixel, bool hasAlpha, bool isPlanar,
                                                                    const NSString& colorSpaceName,
                                                                    NSInteger bytesPerRow, int bitsPerPixel)
{
    Ref<NSBitmapImageRep> rep = make<NSBitmapImageRep>();
    // Turns an NSException from the checks into a null result and drops the half-made object.
    // Other exceptions pass through to the caller.
    try {
        rep->initWithBitmapDataPlanes(std::move(plane), pixelsWide, pixelsHigh, bitsPerSample, samplesPerPixel,
                                      hasAlpha, isPlanar, colorSpaceName, bytesPerRow, bitsPerPixel);
    } catch (const NSException&) {
        return nullptr;
    }
    return rep;
}

void NSBitmapImageRep::initWithBitmapDataPlanes(Ref<NSData> plane, int pixelsWide, int pixelsHigh,
                                                int bitsPerSample, int samplesPerPixel, bool hasAlpha, bool isPlanar,
                                                const NSString& colorSpaceName, NSInteger bytesPerRow,
                                                int bitsPerPixel)
{
    if (isPlanar)
        NSException::raise(NSInvalidArgumentException, "NSBitmapImageRep: planar bitmaps are not supported");
    if (!plane)
        NSException::raise(NSInvalidArgumentException, "NSBitmapImageRep: no bitmap data");
    // Zero means the caller leaves the value open. Otherwise it must match exactly: 4 samples of 8
    // bits need 32, and 3 samples of 8 bits padded to 32 are refused.
    if (bitsPerPixel != 0 && (samplesPerPixel < 1 || samplesPerPixel > 5 || bitsPerPixel != samplesPerPixel * bitsPerSample))
        NSException::raise(NSInvalidArgumentException, "NSBitmapImageRep: bits per pixel do not match the samples");
    DPSBitmap description;
    description.pixelsWide = pixelsWide;
    description.pixelsHigh = pixelsHigh;
    description.bitsPerSample = bitsPerSample;
    description.samplesPerPixel = samplesPerPixel;
    description.hasAlpha = hasAlpha;
    description.colorSpace = spaceForName(colorSpaceName);
    // Zero or a negative row length asks for the minimum. If none can be computed, 0 goes on to
    // validate().
    description.bytesPerRow = bytesPerRow > 0
        ? static_cast<std::size_t>(bytesPerRow)
        : DPSBitmap::minimumBytesPerRow(pixelsWide, samplesPerPixel, bitsPerSample).value_or(0);
    description.data = {plane->bytes(), plane->length()};
    description.validate();

    // No field is written before this point, so a failed check leaves the object as it was.
    _plane = std::move(plane);
    _bytesPerRow = static_cast<NSInteger>(description.bytesPerRow);
    _samplesPerPixel = samplesPerPixel;
    _bitsPerPixel = samplesPerPixel * bitsPerSample;
    _space = description.colorSpace;
    setPixelsWide(pixelsWide);
    setPixelsHigh(pixelsHigh);
    setBitsPerSample(bitsPerSample);
    setAlpha(hasAlpha);
    setColorSpaceName(copyObject(colorSpaceName));
    // One pixel counts as one unit at first: 640 by 480 pixels give a size of 640 by 480.
    setSize(NSMakeSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)));
}

DPSBitmap NSBitmapImageRep::bitmap() const
{
    DPSBitmap description;
    description.pixelsWide = pixelsWide();
    description.pixelsHigh = pixelsHigh();
    description.bitsPerSample = bitsPerSample();
    description.samplesPerPixel = _samplesPerPixel;
    description.hasAlpha = hasAlpha();
    description.colorSpace = _space;
    description.bytesPerRow = static_cast<std::size_t>(_bytesPerRow);
    // Needs a plane, which draw() checks first. The result borrows the bytes and must not outlive
    // that data.
    description.data = {_plane->bytes(), _plane->length()};
    return description;
}

bool NSBitmapImageRep::draw()
{
    DPSContext* context = DPSGetCurrentContext();
    if (!_plane || !context)
        return false;
    // The pixels fill the rectangle given by size(), so changing the size scales the picture
    // without touching the data.
    context->drawBitmap({NSZeroPoint, size()}, bitmap());
    return true;
}

Ref<NSObject> NSBitmapImageRep::copyWithZone() const
{
    // The copy constructor copies the reference to the plane, so both objects share the same
    // pixels.
    return make<NSBitmapImageRep>(*this);
}
