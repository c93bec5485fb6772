// TWCell(Draw): the wheel's face (a bezel and a flat fill, or a shaded cylinder cached as a
// named image that equal wheels share), its ridges as user paths, and the wash of a disabled
// wheel.
#include "designer/widgets/TWCell.h"

#include "designer/widgets/NSColor+Scale.h"

#include "platform/dps/DPSContext.h"
#include "platform/dps/PSOperators.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

using RGB = std::array<int, 3>;

// The colour's calibrated red, green and blue, each times 255, integer parts.
RGB bytesOfColor(const NSColor& color)
{
    // The components can be read only in an RGB space; a colour that cannot be converted comes out
    // as black.
    Ref<NSColor> rgb = color.colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSCalibratedRGBColorSpace));
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    if (rgb)
        rgb->getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    return {static_cast<int>(red * 255), static_cast<int>(green * 255), static_cast<int>(blue * 255)};
}

// Pixel i of n lit as a cylinder seen from the front: full at the middle, dark at the ends.
RGB gradationPixel(const RGB& color, int index, int count)
{
    double centre = (count - 1) / 2.0;
    // The height of a half circle over the strip, as a fraction of its radius. For 5 pixels the
    // centre is 2 and the factors are 0, 0.87, 1, 0.87 and 0, so a sample of 200 becomes 0, 173,
    // 200, 173 and 0. A single pixel has a radius of 0 and is fully lit, which avoids dividing by
    // zero.
    double brightness = centre > 0 ? std::sqrt(std::max(0.0, centre * centre - (centre - index) * (centre - index))) / centre : 1;
    return {static_cast<int>(brightness * color[0]), static_cast<int>(brightness * color[1]),
            static_cast<int>(brightness * color[2])};
}

// An RGB plane, rows top to bottom, written pixel by pixel.
class Plane {
public:
    Plane(int width, int height) : _width(width), _height(height), _bytes(static_cast<std::size_t>(width) * height * 3) {}

    void set(int x, int y, const RGB& color)
    {
        // Pixels outside the plane are ignored and samples are held to 0 to 255, so callers need
        // not clip.
        if (x < 0 || y < 0 || x >= _width || y >= _height)
            return;
        std::size_t at = (static_cast<std::size_t>(y) * _width + x) * 3;
        for (std::size_t sample = 0; sample < 3; ++sample)
            _bytes[at + sample] = static_cast<unsigned char>(std::clamp(color[sample], 0, 255));
    }

    void gray(int x, int y, float white)
    {
        // Rounds to the nearest level, unlike bytesOfColor: 0.5 gives 128 here and 127 there.
        int level = static_cast<int>(white * 255 + 0.5f);
        set(x, y, {level, level, level});
    }

    Ref<NSBitmapImageRep> bitmap() const
    {
        return NSBitmapImageRep::imageRepWithBitmapDataPlane(NSData::dataWithBytes(_bytes.data(), _bytes.size()), _width,
                                                            _height, 8, 3, false, false,
                                                            *NSString::stringWithUTF8String(NSDeviceRGBColorSpace), 0, 0);
    }

private:
    int _width;
    int _height;
    std::vector<unsigned char> _bytes;
};

// The sunken grey bezel of the kit's NSDrawGrayBezel, as pixels: dark top and left edges,
// white bottom and right edges, a light grey face.
void drawGrayBezel(Plane& plane, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            plane.gray(x, y, NSLightGray);
    // The order of the edges settles the corners: the dark top row is drawn after the white right
    // column and takes the top right corner, while the dark left column stops one pixel short and
    // leaves the bottom left corner white.
    for (int x = 0; x < width; ++x)
        plane.gray(x, height - 1, NSWhite);
    for (int y = 0; y < height; ++y)
        plane.gray(width - 1, y, NSWhite);
    for (int x = 0; x < width; ++x)
        plane.gray(x, 0, NSDarkGray);
    for (int y = 0; y < height - 1; ++y)
        plane.gray(0, y, NSDarkGray);
}

// Strokes, in one user path, those ridges whose position along the wheel passes the given test, so
// the caller can colour parts of the wheel differently.
void strokeRidges(const ThumbWheelDashes& dashes, const std::function<bool(float)>& along, bool horizontal,
                  const NSColor& color)
{
    std::vector<float> coordinates;
    std::vector<unsigned char> operators;
    for (std::size_t ridge = 0; ridge < dashes.ridgeCount(); ++ridge) {
        // A ridge is four numbers, the x and y of its two ends. Both ends share the coordinate
        // along the wheel: x when horizontal, y when vertical.
        float position = dashes.coordinates[ridge * 4 + (horizontal ? 0 : 1)];
        if (!along(position))
            continue;
        coordinates.insert(coordinates.end(), dashes.coordinates.begin() + static_cast<std::ptrdiff_t>(ridge * 4),
                           dashes.coordinates.begin() + static_cast<std::ptrdiff_t>(ridge * 4 + 4));
        operators.insert(operators.end(), {1, 3});
    }
    DPSContext* context = DPSGetCurrentContext();
    // With no ridge chosen or no context to draw in, even the current colour stays untouched.
    if (operators.empty() || !context)
        return;
    color.set();
    context->doUserPath({coordinates, operators}, DPSUserPathAction::UStroke);
}

} // namespace

// Works out the ridges for the wheel's present value. They are spaced evenly on a linear wheel; on
// a radial one they are spaced evenly by angle and projected onto the flat face, so they crowd
// towards both ends. Long and short ridges alternate, counted from the main ridge, which is always
// a long one.
ThumbWheelDashes TWCell::thumbWheelDashesForRect(NSRect rect) const
{
    ThumbWheelDashes dashes;
    bool horizontal = isHorizontal();
    double length = horizontal ? NSWidth(rect) : NSHeight(rect) - 1;
    if (length <= 0)
        return dashes;
    // A radial wheel is a circle whose diameter is the length, and the interval along its rim is
    // turned into degrees: with length 100 and interval 10, 3600 / 314.16 is 11.46, cut to 11.
    double exactStep = isLinear() ? _dashInterval : 360.0 * _dashInterval / (std::numbers::pi * length);
    // A step under one point (or degree) would never leave the loops: the ridges crowd instead.
    int step = static_cast<int>(std::clamp(exactStep, 1.0, 360.0));
    // Where the main ridge stands: points from the start of a linear wheel, degrees round a radial
    // one. It may lie outside the visible part.
    int shifted = shift(rect);
    int crossOrigin = static_cast<int>(horizontal ? NSMinY(rect) : NSMinX(rect));
    int crossLength = static_cast<int>(horizontal ? NSHeight(rect) : NSWidth(rect));
    // How far ridges reach across the wheel: for an origin of 2 and a breadth of 16, short ones
    // end at 6, long ones at 10 and the far edge is 18.
    float quarter = static_cast<float>(crossOrigin + static_cast<int>(crossLength * 0.25));
    float half = static_cast<float>(crossOrigin + static_cast<int>(crossLength * 0.5));
    float end = static_cast<float>(crossOrigin + crossLength);
    double mainOrigin = horizontal ? NSMinX(rect) : NSMinY(rect);
    double centre = mainOrigin + length / 2;
    // Tells whether the first ridge drawn is long, by the parity of its distance in steps from the
    // main ridge. With step 5 and a shift of 12 the ridges fall at 2, 7 and 12; the one at 2 is
    // two steps away, hence long.
    bool longRidge = shifted >= 0 ? (shifted / step) % 2 == 0 : (shifted / step) % 2 != 0;
    // C++ remainders take the sign of the dividend, so negative shifts are treated apart: -7 with
    // step 5 gives 5 - 2 = 3, two steps on from -7 and long again.
    int phase = shifted >= 0 ? shifted % step : step - (-shifted) % step;
    auto add = [&](double along, float from, float to) {
        float position = static_cast<float>(along);
        if (horizontal)
            dashes.coordinates.insert(dashes.coordinates.end(), {position, from, position, to});
        else
            dashes.coordinates.insert(dashes.coordinates.end(), {from, position, to, position});
        dashes.operators.insert(dashes.operators.end(), {1, 3});
    };
    if (isRadial()) {
        // Projects an angle onto the face: 0 degrees is the start, 90 the middle and 180 the end.
        auto positionAt = [&](double degrees) { return centre - length / 2 * std::cos(degrees * std::numbers::pi / 180); };
        double mainPosition = positionAt(shifted);
        // Past these angles the main ridge is on the far side of the wheel.
        bool mainShown = _showMainDash && shifted >= 0 && shifted <= 180;
        for (int angle = phase; angle < 180; angle += step, longRidge = !longRidge) {
            double position = positionAt(angle);
            float to = longRidge ? half : quarter;
            // The angles differ from the shift by whole steps, so the main ridge is met exactly;
            // the tolerance only absorbs rounding. It stops one point before the edge, as radial
            // ridges also start one point in.
            if (longRidge && mainShown && std::fabs(position - mainPosition) < 1e-05)
                to = end - 1;
            add(position, static_cast<float>(crossOrigin + 1), to);
        }
        return dashes;
    }
    double mainPosition = mainOrigin + shifted;
    for (double position = mainOrigin + phase; position < mainOrigin + length; position += step, longRidge = !longRidge) {
        float to = longRidge ? half : quarter;
        // Here the main ridge runs across the whole breadth.
        if (_showMainDash && std::fabs(position - mainPosition) < 1e-05)
            to = end;
        add(position, static_cast<float>(crossOrigin), to);
    }
    return dashes;
}

void TWCell::drawThumbWheelGradationInRectColor(NSRect rect, const NSColor& color) const
{
    int count = static_cast<int>(isHorizontal() ? NSWidth(rect) : NSHeight(rect));
    if (count <= 0)
        return;
    RGB base = bytesOfColor(color);
    // The shading varies only along the wheel, so one row or column of pixels is enough, and
    // drawing it into the rectangle stretches it across: 100 by 20 needs only 100 by 1.
    Plane plane(isHorizontal() ? count : 1, isHorizontal() ? 1 : count);
    for (int index = 0; index < count; ++index)
        plane.set(isHorizontal() ? index : 0, isHorizontal() ? 0 : index, gradationPixel(base, index, count));
    if (Ref<NSBitmapImageRep> bitmap = plane.bitmap())
        bitmap->drawInRect(rect);
}

Ref<NSImage> TWCell::generateThumbWheelBackgroundImageForRect(NSRect rect) const
{
    int width = static_cast<int>(NSWidth(rect));
    int height = static_cast<int>(NSHeight(rect));
    RGB base = bytesOfColor(*_color);
    // The name holds all that tells one face from another: direction, whole-number size and
    // colour. A horizontal wheel of 100 by 20 in mid grey is
    // "Horizontal_100x20_Red127_Green127_Blue127".
    Ref<NSString> name = NSString::stringWithUTF8String(formatText("%s_%dx%d_Red%d_Green%d_Blue%d",
                                                                   isHorizontal() ? "Horizontal" : "Vertical", width,
                                                                   height, base[0], base[1], base[2]));
    // A face already made under this name is shared, and no pixels are computed.
    if (Ref<NSImage> shared = NSImage::imageNamed(*name))
        return shared;
    Ref<NSImage> image = make<NSImage>(rect.size);
    image->setName(*name);
    // An empty rectangle still gives a named image, but one without any picture in it.
    if (width <= 0 || height <= 0)
        return image;
    Plane plane(width, height);
    drawGrayBezel(plane, width, height);
    RGB light = bytesOfColor(*ql::rgbColorScaledByFloatValue(*_color, 1.5f));
    RGB dark = bytesOfColor(*ql::rgbColorScaledByFloatValue(*_color, 0.5f));
    // Inside the 2-point inset: a lit strip on the top (or left) edge, a shaded one on the
    // bottom (or right) edge, the colour itself between.
    int across = isHorizontal() ? height : width;
    // Two pixels at either end belong to the bezel. A wheel of 4 or less along its length gets a
    // count of zero or below, and only the bezel is drawn.
    int count = (isHorizontal() ? width : height) - 4;
    for (int cross = 2; cross < across - 2; ++cross) {
        // For a breadth of 20, rows 2 and 3 are light, 4 to 15 plain, and 16 and 17 dark. The
        // light test comes first, so on a very narrow wheel the light strip wins where the two
        // would meet.
        const RGB& band = cross < 4 ? light : cross >= across - 4 ? dark : base;
        for (int index = 0; index < count; ++index) {
            RGB pixel = gradationPixel(band, index, count);
            if (isHorizontal())
                plane.set(2 + index, cross, pixel);
            else
                plane.set(cross, 2 + index, pixel);
        }
    }
    image->addRepresentation(plane.bitmap());
    return image;
}

// Draws each ridge as a groove: a lighter line first, then a darker one beside it. The dark pass
// comes second, so it stays on top wherever the two touch.
void TWCell::drawRidges(const ThumbWheelDashes& dashes, NSRect inner) const
{
    bool horizontal = isHorizontal();
    float origin = horizontal ? NSMinX(inner) : NSMinY(inner);
    float length = horizontal ? NSWidth(inner) : NSHeight(inner);
    auto all = [](float) { return true; };
    PSgsave();
    // In PostScript a width of 0 is the thinnest line the device can draw, whatever the scale.
    PSsetlinewidth(0);
    // The light pass lies one point right of (or below) the dark one.
    PSgsave();
    PStranslate(horizontal ? 1 : 0, horizontal ? 0 : -1);
    if (isLinear()) {
        strokeRidges(dashes, all, horizontal, *ql::rgbColorScaledByFloatValue(*_color, 1.5f));
    } else {
        // On a radial wheel only the middle half catches the light: for length 100, positions from
        // 25 up to but not including 75. The rest of the light pass uses the wheel's plain colour.
        // The test sees positions before the one-point shift.
        auto middle = [&](float position) {
            return position >= origin + length / 4 && position < origin + length * 3 / 4;
        };
        strokeRidges(dashes, [&](float position) { return !middle(position); }, horizontal, *_color);
        strokeRidges(dashes, middle, horizontal, *ql::rgbColorScaledByFloatValue(*_color, 1.5f));
    }
    // Takes back only the shift; the line width set before the inner save still holds for the dark
    // pass.
    PSgrestore();
    strokeRidges(dashes, all, horizontal,
                 isLinear() ? *ql::rgbColorScaledByFloatValue(*_color, 0.5f) : *NSColor::blackColor());
    PSgrestore();
}

// Paints from back to front: face, ridges, then the wash. The ridges are computed for the inset
// rectangle, which keeps them off the 2-point bezel.
void TWCell::drawInteriorWithFrameInView(NSRect frame, NSView& view)
{
    setControlView(&view);
    NSRect inner = NSInsetRect(frame, 2, 2);
    if (isLinear()) {
        NSDrawGrayBezel(frame, frame);
        _color->set();
        NSRectFill(inner);
    } else {
        // The radial face is costly to compute, so it is kept between draws and fetched anew only
        // when there is none or the frame's size differs; the tolerance ignores rounding in the
        // sizes.
        bool sizeChanged = _image && (std::fabs(_image->size().width - NSWidth(frame)) > 0.0001f ||
                                      std::fabs(_image->size().height - NSHeight(frame)) > 0.0001f);
        if (!_image || sizeChanged)
            _image = generateThumbWheelBackgroundImageForRect(frame);
        // The picture covers the whole frame and already contains the bezel, which is why only the
        // linear branch draws one.
        _image->compositeToPoint(frame.origin, NSCompositeSourceOver);
    }
    drawRidges(thumbWheelDashesForRect(inner), inner);
    if (isEnabled())
        return;
    // White at half strength moves each colour halfway to white, so a grey of 0.4 becomes 0.7,
    // ridges included, while the bezel keeps its contrast. The saved state keeps the alpha from
    // leaking into later drawing.
    PSgsave();
    PSsetgray(NSWhite);
    PSsetalpha(0.5);
    NSRectFill(inner);
    PSgrestore();
}
