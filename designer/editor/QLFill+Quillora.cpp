/*
 * Paints a path with a fill in up to three layers: bevel copies, the plain colour, then a tiled
 * image. The bevel works by shifting the current matrix between fills, so its steps have to add up
 * to no movement before the colour is painted. The order matters because later layers cover
 * earlier ones, leaving just the edges of the bevel in view. The image comes last, under a clip
 * made from the same path.
 */
#include "designer/editor/QLFill+Quillora.h"

#include "designer/editor/GraphicsStateScope.h"
#include "designer/editor/QLColor+AppKitInterface.h"
#include "designer/editor/QLImageData+AppKit.h"
#include "designer/editor/QLPath+Mapping.h"

#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLPath.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSImageRep.h"

#include <span>

namespace ql {

namespace {

enum class Bevel { White, Black, Dark };

struct BevelStep {
    Bevel colour;
    float dx;
    float dy;
};

// The copies each style paints before the fill itself, as translations that accumulate; every
// style ends with a translation by (-1, +1), which brings the matrix back to where it started.
std::span<const BevelStep> bevelSteps(int style)
{
    // Added up, the copies lie at (-1, 1), (2, -2) and (1, -1); the closing (-1, 1) then gives (0,
    // 0). New steps must also sum to (1, -1).
    static constexpr BevelStep raised[] = {{Bevel::White, -1, 1}, {Bevel::Black, 3, -3}, {Bevel::Dark, -1, 1}};
    static constexpr BevelStep sunken[] = {{Bevel::Black, -2, 2}, {Bevel::Dark, 1, -1}, {Bevel::White, 2, -2}};
    // Here the copies lie at (-2, 2), (-1, 1), (2, -2) and (1, -1).
    static constexpr BevelStep grooved[] = {
        {Bevel::Dark, -2, 2}, {Bevel::White, 1, -1}, {Bevel::White, 3, -3}, {Bevel::Dark, -1, 1}};
    switch (style) {
    case 1:
        return raised;
    case 2:
        return sunken;
    case 3:
        return grooved;
    default:
        // The empty span also makes the caller skip the closing translation, which would otherwise
        // shift the fill by (-1, 1).
        return {};
    }
}

void setBevelColour(Bevel bevel, const NSColor& dark)
{
    switch (bevel) {
    case Bevel::White:
        PSsetgray(1);
        break;
    case Bevel::Black:
        PSsetgray(0);
        break;
    case Bevel::Dark:
        dark.set();
        break;
    }
}

// The fill colour blended half way to black.
Ref<NSColor> darkened(const NSColor& colour)
{
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    colour.getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    return NSColor::colorWithCalibratedRedGreenBlueAlpha(red / 2, green / 2, blue / 2, alpha);
}

void tileImage(NSImageRep& rep, NSRect rect)
{
    NSSize size = rep.size();
    // The loops advance by the image's size, so a zero width or height would never end.
    if (size.width <= 0 || size.height <= 0)
        return;
    // Tiles start at the top left and run past the right and bottom edges, where the caller's clip
    // trims them. For a rectangle from 0 to 100 both ways and a 40 by 40 image, x takes 0, 40, 80
    // and 120, and y takes 60, 20 and -20.
    for (float x = NSMinX(rect); x < NSMaxX(rect) + size.width; x += size.width) {
        for (float y = NSMaxY(rect) - size.height; y > NSMinY(rect) - size.height; y -= size.height)
            rep.drawAtPoint(NSMakePoint(x, y));
    }
}

} // namespace

void fillPathInRect(const QLFill& fill, const QLPath& path, NSRect rect)
{
    Ref<NSColor> colour = fill.color() ? appKitVersion(*fill.color()) : NSColor::blackColor();
    // Holds back just the fills: the translations, the colour changes and the image below still
    // happen for a path of one point.
    bool paints = path.pointCount() > 1;
    std::span<const BevelStep> steps = bevelSteps(fill.style());
    if (!steps.empty()) {
        Ref<NSColor> dark = darkened(*colour);
        for (const BevelStep& step : steps) {
            PStranslate(step.dx, step.dy);
            setBevelColour(step.colour, *dark);
            if (paints)
                doPathInRect(path, rect, MappedPathAction::Fill);
        }
        PStranslate(-1, 1);
    }
    // The bevel copies left another colour current, so the fill's own is set after them.
    colour->set();
    if (paints)
        doPathInRect(path, rect, MappedPathAction::Fill);
    if (!fill.imageData())
        return;
    Ref<NSImageRep> rep = imageRep(*fill.imageData());
    if (!rep)
        return;
    GraphicsStateScope saved;
    // Clears whatever path is current, since the clip is taken from the whole path built up by the
    // append.
    PSnewpath();
    doPathInRect(path, rect, MappedPathAction::Append);
    if (path.windingRule() == QLEvenOddWindingRule)
        PSeoclip();
    else
        PSclip();
    // Clipping leaves the path in place in PostScript, so it is dropped before the tiles are
    // drawn.
    PSnewpath();
    tileImage(*rep, rect);
}

} // namespace ql
