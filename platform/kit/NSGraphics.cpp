/*
 * Builds the look of controls from filled rectangles and places text inside them. Frames and
 * bezels come down to NSRectFill in the current colour, so the order of grey changes and fills
 * decides which edge owns a shared pixel. The bezel functions save and restore the graphics state
 * around their work, while NSEraseRect and NSDrawString leave their colour, font or point set.
 * Text in a rectangle is split into lines, positioned from the font's metrics and handed to
 * NSDrawString.
 */
#include "platform/kit/NSGraphics.h"

#include "platform/dps/DPSContext.h"
#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSFont.h"

#include <string_view>
#include <vector>

void NSRectFill(NSRect rect)
{
    // Operation 2 is source-over, the same number as NSCompositeSourceOver.
    PScompositerect(NSMinX(rect), NSMinY(rect), NSWidth(rect), NSHeight(rect), 2);
}

void NSFrameRect(NSRect rect)
{
    NSFrameRectWithWidth(rect, 1);
}

void NSFrameRectWithWidth(NSRect rect, float width)
{
    // The strips lie inside the rectangle and run its full length, so the four corners are painted
    // twice.
    NSRectFill(NSMakeRect(NSMinX(rect), NSMinY(rect), NSWidth(rect), width));
    NSRectFill(NSMakeRect(NSMinX(rect), NSMaxY(rect) - width, NSWidth(rect), width));
    NSRectFill(NSMakeRect(NSMinX(rect), NSMinY(rect), width, NSHeight(rect)));
    NSRectFill(NSMakeRect(NSMaxX(rect) - width, NSMinY(rect), width, NSHeight(rect)));
}

void NSEraseRect(NSRect rect)
{
    // White stays the current colour afterwards; a caller that goes on drawing must set its own.
    PSsetgray(NSWhite);
    NSRectFill(rect);
}

namespace {

// Keeps drawing inside the clip rectangle while it lives: a bezel drawn for part of a view
// must not paint over the rest, which is not drawn again.
class ClipScope {
public:
    // The saved state includes the colour as well as the clip, so a bezel's greys do not leak to
    // the caller. Copying is barred because a second grestore would pop a state that this object
    // did not save.
    explicit ClipScope(NSRect clipRect)
    {
        PSgsave();
        PSrectclip(NSMinX(clipRect), NSMinY(clipRect), NSWidth(clipRect), NSHeight(clipRect));
    }
    ~ClipScope() { PSgrestore(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
};

// Two edges in each of two greys: the "upper" pair along the minimum x and maximum y.
void drawBezel(NSRect rect, float upper, float lower, float face)
{
    if (NSIsEmptyRect(rect))
        return;
    // The lower grey goes first and the upper one paints over part of it. For a 10 by 10 rectangle
    // at the origin, the top strip takes the pixel at (9, 9) from the right edge, while the left
    // strip starts at y 1 and leaves (0, 0) to the bottom edge. The face fills the inner 8 by 8.
    PSsetgray(lower);
    NSRectFill(NSMakeRect(NSMinX(rect), NSMinY(rect), NSWidth(rect), 1));
    NSRectFill(NSMakeRect(NSMaxX(rect) - 1, NSMinY(rect), 1, NSHeight(rect)));
    PSsetgray(upper);
    NSRectFill(NSMakeRect(NSMinX(rect), NSMaxY(rect) - 1, NSWidth(rect), 1));
    NSRectFill(NSMakeRect(NSMinX(rect), NSMinY(rect) + 1, 1, NSHeight(rect) - 1));
    PSsetgray(face);
    NSRectFill(NSInsetRect(rect, 1, 1));
}

} // namespace

void NSDrawButton(NSRect rect, NSRect clipRect)
{
    ClipScope clip(clipRect);
    drawBezel(rect, NSWhite, NSBlack, NSLightGray);
    // A second, softer shadow just inside the black edges. It must follow drawBezel, whose face
    // would cover it.
    PSsetgray(NSDarkGray);
    NSRectFill(NSMakeRect(NSMinX(rect) + 1, NSMinY(rect) + 1, NSWidth(rect) - 2, 1));
    NSRectFill(NSMakeRect(NSMaxX(rect) - 2, NSMinY(rect) + 1, 1, NSHeight(rect) - 2));
}

void NSDrawWhiteBezel(NSRect rect, NSRect clipRect)
{
    ClipScope clip(clipRect);
    drawBezel(rect, NSDarkGray, NSWhite, NSWhite);
    PSsetgray(NSBlack);
    NSRectFill(NSMakeRect(NSMinX(rect) + 1, NSMaxY(rect) - 2, NSWidth(rect) - 2, 1));
    NSRectFill(NSMakeRect(NSMinX(rect) + 1, NSMinY(rect) + 1, 1, NSHeight(rect) - 2));
}

void NSDrawGrayBezel(NSRect rect, NSRect clipRect)
{
    ClipScope clip(clipRect);
    drawBezel(rect, NSDarkGray, NSWhite, NSLightGray);
}

void NSDrawString(const NSString& text, const NSFont& font, NSPoint baseline)
{
    std::string bytes = font.bytesOfString(text);
    if (bytes.empty())
        return;
    // Set only once there is something to show: an empty string leaves the current font and point
    // alone.
    font.set();
    PSmoveto(baseline.x, baseline.y);
    PSshow(bytes.c_str());
}

void NSDrawStringInRect(const NSString& text, const NSFont& font, NSRect rect, int alignment, bool flipped)
{
    std::u16string_view characters = text.characters();
    // Each piece holds no newline, so the call below recurses one level only. A trailing newline
    // yields an empty last line that still takes up height.
    if (std::size_t newline = characters.find(u'\n'); newline != std::u16string_view::npos) {
        // Lines stack in a block centred as one line is.
        std::vector<std::u16string_view> lines;
        for (std::size_t start = 0;;) {
            std::size_t end = characters.find(u'\n', start);
            lines.push_back(characters.substr(start, end == std::u16string_view::npos ? end : end - start));
            if (end == std::u16string_view::npos)
                break;
            start = end + 1;
        }
        float lineHeight = font.ascender() - font.descender();
        float top = NSMidY(rect) + lineHeight * static_cast<float>(lines.size()) / 2;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            float offset = lineHeight * static_cast<float>(flipped ? lines.size() - 1 - index : index);
            NSRect lineRect = NSMakeRect(NSMinX(rect), top - lineHeight - offset, NSWidth(rect), lineHeight);
            NSDrawStringInRect(*NSString::stringWithCharacters(lines[index]), font, lineRect, alignment, flipped);
        }
        return;
    }
    float width = font.widthOfString(text);
    // Left and right keep a margin of 2. In a rectangle from x 10 to 110, text 40 wide starts at
    // 12 (left), 40 (centred) or 68 (right).
    float x = NSMinX(rect) + 2;
    if (alignment == 2)
        x = NSMidX(rect) - width / 2;
    else if (alignment == 1)
        x = NSMaxX(rect) - 2 - width;
    float textHeight = font.ascender() - font.descender();
    float middle = NSMidY(rect);
    if (!flipped) {
        // The descender is negative, so subtracting it raises the baseline. With ascender 9,
        // descender -3 and middle 50, the baseline is 47 and the text spans 44 to 56.
        NSDrawString(text, font, NSMakePoint(x, middle - textHeight / 2 - font.descender()));
        return;
    }
    // Text is drawn y up: flip the glyphs back around their baseline.
    float baseline = middle + textHeight / 2 + font.descender();
    DPSContext* context = DPSGetCurrentContext();
    context->gsave();
    // The origin moves to the baseline before y is negated; the other way round, the text would
    // land at minus the baseline. With the ascender 9, descender -3 and middle 50, the baseline is
    // 53 and the text again spans 44 to 56.
    context->translate(x, baseline);
    context->scale(1, -1);
    NSDrawString(text, font, NSZeroPoint);
    context->grestore();
}
