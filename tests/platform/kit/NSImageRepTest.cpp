/*
 * Checks how image representations are chosen, validated and drawn. Raw bytes go through the
 * registry or a class's own factory, and what comes back is either a usable representation or
 * null. Two tables walk EPS bounding boxes and bitmap descriptions through their accepted and
 * refused forms. The last test draws a bitmap and an EPS into a PostScript page, has Ghostscript
 * render it and reads pixels back, so it covers the whole path from bytes to paper.
 */
#include "platform/kit/NSImageRep.h"

#include "tests/platform/kit/KitTestSupport.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TestSupport.h"

#include "platform/dps/DPSPostScriptContext.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSEPSImageRep.h"
#include "platform/kit/NSGraphics.h"

namespace {

// A blue square that fills its bounding box exactly, so scaling and placement show in rendered
// pixels. It is 106 bytes long. The DOS wrapper below stores that length in a single byte, so the
// text must stay under 256 bytes.
const std::string kSquareEPS = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n"
                               "0 0 1 setrgbcolor 0 0 10 10 rectfill\n%%EOF\n";

Ref<NSData> bytes(const std::string& text)
{
    return NSData::dataWithBytes(text);
}

// One 100 x 100 page with the drawing.
template <class Drawing>
std::string page(Drawing&& drawing)
{
    // The drawing callback receives no context. It reaches this one because the scope below makes
    // it current while the callback runs, and the scope closes before the document is ended.
    Ref<DPSPostScriptContext> context = make<DPSPostScriptContext>();
    context->beginPage({NSMakeSize(100, 100), DPSPageOrientation::Portrait, ""});
    {
        DPSContext::CurrentScope focus(*context);
        drawing();
    }
    return std::string(context->endDocument()->view());
}

} // namespace

TEST(NSImageRepTest, RegistryFindsClassesByTypeAndData)
{
    EXPECT_EQ(NSEPSImageRep::staticClass(), NSImageRep::imageRepClassForFileType(*"eps"_ns));
    // A type no class has registered gives null, not an exception.
    EXPECT_EQ(nullptr, NSImageRep::imageRepClassForFileType(*"jpg"_ns));
    EXPECT_EQ(NSEPSImageRep::staticClass(), NSImageRep::imageRepClassForData(*bytes(kSquareEPS)));
    // The PostScript signature alone is not enough: without the EPSF mark on the first line no
    // class claims the data.
    EXPECT_EQ(nullptr, NSImageRep::imageRepClassForData(*bytes("%!PS-Adobe-3.0\nnot encapsulated\n")));
    Ref<NSImageRep> rep = NSImageRep::imageRepOfClassWithData(*NSEPSImageRep::staticClass(), bytes(kSquareEPS));
    ASSERT_TRUE(rep);
    // The size comes out equal to the extent of the bounding box, 0 0 10 10.
    EXPECT_EQ(NSMakeSize(10, 10), rep->size());
}

TEST(NSImageRepTest, EPSBoundingBoxes)
{
    // A row without a box is data the factory must refuse by returning null.
    struct BoxCase {
        const char* name;
        std::string data;
        std::optional<NSRect> box;
    };
    std::string body = "%%EndComments\n0 setgray\n";
    // The binary header is 30 bytes: 4 of signature, 4 for the offset of the PostScript, 4 for its
    // length and 18 zeros. The offset 0x1e is 30, just where the EPS text begins. Explicit lengths
    // are passed to std::string because the literals contain zero bytes, which would otherwise end
    // them early.
    std::string dos = std::string("\xc5\xd0\xd3\xc6", 4) + std::string("\x1e\0\0\0", 4) + std::string(1, char(kSquareEPS.size()))
        + std::string(3, '\0') + std::string(18, '\0') + kSquareEPS;
    // The EPS comment gives two corners, while NSRect holds an origin and a size: 1.5 2 11.5 7
    // becomes origin (1.5, 2) and size 10 x 5. A box marked (atend) is taken from the trailer, and
    // the HiRes box wins over the rounded one. The wrapper that points past the end gives offset
    // 0x7fffffff in data of 12 bytes, so the offset has to be checked before it is used.
    const BoxCase cases[] = {
        {"plain", kSquareEPS, NSMakeRect(0, 0, 10, 10)},
        {"real numbers, carriage returns", "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 1.5 2 11.5 7\r", NSMakeRect(1.5f, 2, 10, 5)},
        {"at the end", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n" + body + "%%Trailer\n%%BoundingBox: 5 5 25 15\n",
         NSMakeRect(5, 5, 20, 10)},
        {"exact box beside the whole points",
         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 596 842\n%%HiResBoundingBox: 0 0 595.28 841.89\n",
         NSMakeRect(0, 0, 595.28f, 841.89f)},
        {"DOS wrapper", dos, NSMakeRect(0, 0, 10, 10)},
        {"DOS wrapper pointing past the end", std::string("\xc5\xd0\xd3\xc6\xff\xff\xff\x7f\x10\0\0\0", 12), std::nullopt},
        {"empty box", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 10\n", std::nullopt},
        {"words for numbers", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: a b c d\n", std::nullopt},
        {"no box", "%!PS-Adobe-3.0 EPSF-3.0\n" + body, std::nullopt},
    };
    for (const BoxCase& row : cases) {
        SCOPED_TRACE(row.name);
        Ref<NSEPSImageRep> rep = NSEPSImageRep::imageRepWithData(bytes(row.data));
        // This stops the test on a mismatch, since the box can only be compared when both sides
        // have one.
        ASSERT_EQ(row.box.has_value(), static_cast<bool>(rep));
        if (rep) {
            EXPECT_EQ(*row.box, rep->boundingBox());
        }
    }
    // The representation hands back the bare EPS text, without the 30 header bytes, so it can be
    // placed in a PostScript document.
    Ref<NSEPSImageRep> unwrapped = NSEPSImageRep::imageRepWithData(bytes(dos));
    EXPECT_EQ(kSquareEPS, std::string(unwrapped->EPSRepresentation()->view()));
}

TEST(NSImageRepTest, BitmapDescriptionsMustFitTheirBytes)
{
    // A zero in rowBytes or pixelBits leaves the value to be worked out from the other fields. A
    // null reason marks a description that must be accepted.
    struct BitmapCase {
        const char* name;
        std::size_t bytes;
        int wide, high, bits, samples;
        bool alpha, planar;
        const char* space;
        NSInteger rowBytes;
        int pixelBits;
        const char* reason;
    };
    // The base case is 2 x 2 pixels with three 8-bit samples: 6 bytes a row, 12 in all. Most rows
    // change one thing from it. Padded rows take 8 bytes each, hence 16. With alpha set, RGB needs
    // four samples, so three are refused. The huge row also has too few bytes, yet the range of
    // width and height must be what is reported, before 2^20 times 2^20 enters any size
    // calculation.
    const BitmapCase cases[] = {
        {"fits", 12, 2, 2, 8, 3, false, false, NSDeviceRGBColorSpace, 0, 0, nullptr},
        {"padded rows", 16, 2, 2, 8, 3, false, false, NSDeviceRGBColorSpace, 8, 24, nullptr},
        {"too few bytes", 11, 2, 2, 8, 3, false, false, NSDeviceRGBColorSpace, 0, 0, "Bad bitmap: fewer bytes than its rows"},
        {"rows too short", 12, 2, 2, 8, 3, false, false, NSDeviceRGBColorSpace, 5, 0, "Bad bitmap: rows shorter than their pixels"},
        {"planar", 12, 2, 2, 8, 3, false, true, NSDeviceRGBColorSpace, 0, 0, "NSBitmapImageRep: planar bitmaps are not supported"},
        {"samples for the space", 12, 2, 2, 8, 3, true, false, NSDeviceRGBColorSpace, 0, 0,
         "Bad bitmap: samples per pixel do not match the colour space"},
        {"odd bits", 12, 2, 2, 7, 3, false, false, NSDeviceRGBColorSpace, 0, 0, "Bad bitmap: unsupported bits per sample"},
        {"huge", 12, 1 << 20, 1 << 20, 8, 3, false, false, NSDeviceRGBColorSpace, 0, 0, "Bad bitmap: width or height out of range"},
        {"pixel bits", 12, 2, 2, 8, 3, false, false, NSDeviceRGBColorSpace, 0, 32,
         "NSBitmapImageRep: bits per pixel do not match the samples"},
        {"unknown space", 12, 2, 2, 8, 3, false, false, "NSPatternColorSpace", 0, 0,
         "NSBitmapImageRep: unsupported colour space NSPatternColorSpace"},
    };
    for (const BitmapCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The filler is the same throughout; the rows differ only in how many bytes they supply.
        Ref<NSData> plane = NSData::dataWithBytes(std::string(row.bytes, '\x80'));
        Ref<NSString> space = NSString::stringWithUTF8String(row.space);
        // The factory reports a bad description by returning null. An exception escaping from here
        // would fail the test.
        auto create = [&] {
            return NSBitmapImageRep::imageRepWithBitmapDataPlane(plane, row.wide, row.high, row.bits, row.samples,
                                                                 row.alpha, row.planar, *space, row.rowBytes,
                                                                 row.pixelBits);
        };
        if (!row.reason) {
            EXPECT_TRUE(create());
            continue;
        }
        EXPECT_FALSE(create());
        // The reason, through the set-up that subclasses call.
        Ref<NSBitmapImageRep> valid = NSBitmapImageRep::imageRepWithBitmapDataPlane(
            plane, 1, 1, 8, 1, false, false, *NSString::stringWithUTF8String(NSDeviceWhiteColorSpace), 0, 0);
        // One grey 8-bit pixel needs a single byte, so this description fits the plane of every
        // refused row. The object exists only so that the initialiser can be called on it
        // directly, where the exception and its text are visible.
        ASSERT_TRUE(valid);
        EXPECT_RAISES(valid->initWithBitmapDataPlanes(plane, row.wide, row.high, row.bits, row.samples, row.alpha,
                                                     row.planar, *space, row.rowBytes, row.pixelBits),
                      NSInvalidArgumentException, row.reason);
    }
}

TEST(NSImageRepTest, RepresentationsDrawIntoTheirRectangle)
{
    // 2 x 1 grey: black, white.
    Ref<NSData> plane = NSData::dataWithBytes(std::string("\x00\xff", 2));
    Ref<NSBitmapImageRep> bitmap = NSBitmapImageRep::imageRepWithBitmapDataPlane(
        plane, 2, 1, 8, 1, false, false, *NSString::stringWithUTF8String(NSCalibratedWhiteColorSpace), 0, 0);
    ASSERT_TRUE(bitmap);
    auto copy = ref_cast<NSBitmapImageRep>(bitmap->copy());
    // Dropping the original before drawing shows that the copy keeps the pixels alive by itself.
    bitmap = nullptr;
    Ref<NSEPSImageRep> eps = NSEPSImageRep::imageRepWithData(bytes(kSquareEPS));
    // The bitmap fills the lower half of the page, each of its two pixels stretched to 50 x 50.
    // The EPS is scaled five times into the upper left quarter. A rectangle of zero width is
    // refused and leaves the upper right quarter as bare paper.
    std::string postScript = page([&] {
        EXPECT_TRUE(copy->drawInRect(NSMakeRect(0, 0, 100, 50)));
        EXPECT_TRUE(eps->drawInRect(NSMakeRect(0, 50, 50, 50)));
        EXPECT_FALSE(eps->drawInRect(NSMakeRect(50, 50, 0, 50)));
    });
    ASSERT_EQ("", ghostscriptErrors(postScript));
    RenderedPage rendered = renderPage(postScript, 1);
    // Pixels are addressed in page points from the lower left corner, so y = 75 lies in the upper
    // half. Each sample is taken at the middle of a quarter, away from edges where colours may
    // blend.
    EXPECT_EQ((std::array<int, 3> {0, 0, 0}), rendered.pixel(25, 25));
    EXPECT_EQ((std::array<int, 3> {255, 255, 255}), rendered.pixel(75, 25));
    EXPECT_EQ((std::array<int, 3> {0, 0, 255}), rendered.pixel(25, 75));
    EXPECT_EQ((std::array<int, 3> {255, 255, 255}), rendered.pixel(75, 75));
}
