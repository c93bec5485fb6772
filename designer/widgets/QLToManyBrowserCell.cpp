/*
 * Draws browser rows whose arrow depends on whether the row is a to-many relationship. Before
 * drawing, each cell puts its own pair of arrows into two variables shared by all these cells, and
 * drawBranchArrowInRect then picks the plain or the highlighted one from that pair. The doubled
 * arrows are made on first use by compositing the platform's arrow twice into a pixel buffer.
 */
#include "designer/widgets/QLToManyBrowserCell.h"

#include "platform/foundation/NSData.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImage.h"

#include <string>

namespace {

// The arrows in use by every to-many cell (single-threaded by design).
Ref<NSImage> g_branchImage;
Ref<NSImage> g_highlightedBranchImage;

// Non-premultiplied RGBA, 8 bits a sample.
class Pixels {
public:
    // The zero bytes make the whole picture transparent to begin with.
    Pixels(int width, int height) : _width(width), _height(height), _bytes(static_cast<std::size_t>(width) * height * 4, '\0') {}

    // The picture's first representation when it is an 8-bit RGBA bitmap.
    static const NSBitmapImageRep* rgbaOf(const NSImage& image)
    {
        if (image.representations().empty())
            return nullptr;
        // Only this layout can be read four bytes at a time by compositeAt; for anything else
        // doubledArrow returns the arrow as it came.
        auto* bitmap = dynamic_cast<const NSBitmapImageRep*>(image.representations().front().get());
        if (!bitmap || bitmap->samplesPerPixel() != 4 || bitmap->bitsPerSample() != 8 || !bitmap->hasAlpha())
            return nullptr;
        return bitmap;
    }

    // Source over, with the source's top-left at x.
    void compositeAt(const NSBitmapImageRep& source, int x)
    {
        const unsigned char* from = source.bitmapPlane()->bytes();
        // Rows beyond the shorter of the two pictures and columns outside this one are skipped, so
        // at() gets positions inside the buffer only.
        for (int row = 0; row < std::min(_height, source.pixelsHigh()); ++row) {
            for (int column = 0; column < source.pixelsWide(); ++column) {
                if (x + column < 0 || x + column >= _width)
                    continue;
                // The source's rows may be padded, so its own row length is used; the rows of this
                // buffer are packed.
                const unsigned char* in = from + row * source.bytesPerRow() + column * 4;
                unsigned char* out = at(x + column, row);
                float inAlpha = in[3] / 255.0f;
                float outAlpha = out[3] / 255.0f;
                // Colours are stored without their alpha, so each is weighted by it and the sum
                // divided by the joint alpha. With both alphas at 51 (0.2), a sample of 100 over
                // one of 200 gives alpha 0.36 and (20 + 32) / 0.36, stored as 144, with 92 as the
                // new alpha byte. A joint alpha of zero skips the division.
                float alpha = inAlpha + outAlpha * (1 - inAlpha);
                for (int sample = 0; sample < 3 && alpha > 0; ++sample)
                    out[sample] = static_cast<unsigned char>((in[sample] * inAlpha + out[sample] * outAlpha * (1 - inAlpha)) / alpha + 0.5f);
                out[3] = static_cast<unsigned char>(alpha * 255 + 0.5f);
            }
        }
    }

    // White at alpha 0.2, source atop: only where the picture is, its alpha unchanged.
    void lighten()
    {
        for (int row = 0; row < _height; ++row) {
            for (int column = 0; column < _width; ++column) {
                unsigned char* pixel = at(column, row);
                // A sample of 0 becomes 51, 100 becomes 131 and 255 stays 255. Fully transparent
                // pixels are left alone.
                for (int sample = 0; sample < 3 && pixel[3] > 0; ++sample)
                    pixel[sample] = static_cast<unsigned char>(pixel[sample] * 0.8f + 255 * 0.2f + 0.5f);
            }
        }
    }

    Ref<NSImage> image() const
    {
        Ref<NSImage> picture = make<NSImage>(NSMakeSize(_width, _height));
        picture->addRepresentation(NSBitmapImageRep::imageRepWithBitmapDataPlane(
            NSData::dataWithBytes(_bytes), _width, _height, 8, 4, true, false,
            *NSString::stringWithUTF8String(NSCalibratedRGBColorSpace), 0, 0));
        return picture;
    }

private:
    // Expects x and y inside the picture.
    unsigned char* at(int x, int y) { return reinterpret_cast<unsigned char*>(_bytes.data()) + (static_cast<std::size_t>(y) * _width + x) * 4; }

    int _width;
    int _height;
    std::string _bytes;
};

Ref<NSImage> doubledArrow(Ref<NSImage> arrow, bool lightened)
{
    const NSBitmapImageRep* bitmap = Pixels::rgbaOf(*arrow);
    if (!bitmap)
        return arrow;
    int width = bitmap->pixelsWide();
    // An arrow 9 wide gives a picture 15 wide: the second copy starts at 6 and overlaps the first
    // in columns 6 to 8. Compositing lets the first show through where the second is transparent.
    Pixels pixels(2 * width - 3, bitmap->pixelsHigh());
    pixels.compositeAt(*bitmap, 0);
    pixels.compositeAt(*bitmap, width - 3);
    if (lightened)
        pixels.lighten();
    return pixels.image();
}

} // namespace

QLToManyBrowserCell::QLToManyBrowserCell() = default;

QLToManyBrowserCell::~QLToManyBrowserCell() = default;

Ref<NSObject> QLToManyBrowserCell::copyWithZone() const
{
    // The copy constructor takes the to-many mark along, so a copied cell draws the same arrow.
    return make<QLToManyBrowserCell>(*this);
}

Ref<NSImage> QLToManyBrowserCell::branchImage()
{
    return g_branchImage ? g_branchImage : NSBrowserCell::branchImage();
}

void QLToManyBrowserCell::setBranchImage(Ref<NSImage> image)
{
    g_branchImage = std::move(image);
}

Ref<NSImage> QLToManyBrowserCell::highlightedBranchImage()
{
    return g_highlightedBranchImage ? g_highlightedBranchImage : NSBrowserCell::highlightedBranchImage();
}

void QLToManyBrowserCell::setHighlightedBranchImage(Ref<NSImage> image)
{
    g_highlightedBranchImage = std::move(image);
}

Ref<NSImage> QLToManyBrowserCell::toManyBranchImage()
{
    // Made at the first call and kept, so a platform arrow that changes later is not picked up. If
    // its bitmap cannot be read, this is the single arrow, not lightened.
    static const Ref<NSImage> image = doubledArrow(NSBrowserCell::branchImage(), true);
    return image;
}

Ref<NSImage> QLToManyBrowserCell::toManyHighlightedBranchImage()
{
    static const Ref<NSImage> image = doubledArrow(NSBrowserCell::highlightedBranchImage(), false);
    return image;
}

void QLToManyBrowserCell::drawInteriorWithFrameInView(NSRect frame, NSView& view)
{
    // Both arrows are set for plain rows too, because the cell drawn before may have left the
    // double pair. The platform's arrows are asked for by class name: this class's own
    // branchImage() would return that leftover.
    setBranchImage(_isToMany ? toManyBranchImage() : NSBrowserCell::branchImage());
    setHighlightedBranchImage(_isToMany ? toManyHighlightedBranchImage() : NSBrowserCell::highlightedBranchImage());
    NSBrowserCell::drawInteriorWithFrameInView(frame, view);
}

void QLToManyBrowserCell::drawBranchArrowInRect(NSRect rect, bool highlighted, NSView& view)
{
    // Reads the shared pair, so it relies on drawInteriorWithFrameInView having set it for this
    // same cell.
    drawBranchImageInRect(*(highlighted ? highlightedBranchImage() : branchImage()), rect, view);
}
