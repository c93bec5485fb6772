/*
 * Draws a scale with a tick every 9 points and a number every 72, then lays white lines over it
 * for the marked positions. showPosition and hidePosition both end in markPositions, which only
 * stores the values and asks for a redraw; drawRect later paints the scale and then the marks. The
 * orientation is derived from the frame at each use, so it governs both how positions are shifted
 * and how they are drawn.
 */
#include "designer/widgets/QLRuler.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/Format.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"

#include <cmath>

QLRuler::QLRuler(NSRect frame) : NSView(frame)
{
    setFont(NSFont::systemFontOfSize(8));
}

QLRuler::~QLRuler() = default;

void QLRuler::setFont(Ref<NSFont> font)
{
    // A null font leaves the current one in place, because the scale drawing dereferences _font.
    if (!font)
        return;
    _font = std::move(font);
    // A descender is normally negative, below the baseline; the drawing wants the distance.
    _descender = std::fabs(_font->descender());
    setNeedsDisplay(true);
}

void QLRuler::showPosition(float lo, float hi)
{
    doShowPositionAbsolute(lo, hi, false);
    _notHidden = true;
}

void QLRuler::hidePosition()
{
    // Skips the redraw when no mark is showing.
    if (_lastlp >= 0 || _lasthp >= 0)
        markPositions(-1, -1);
    _notHidden = false;
}

void QLRuler::doShowPositionAbsolute(float lo, float hi, bool absolute)
{
    if (!absolute) {
        if (isVertical()) {
            lo -= 1;
            hi -= 1;
        } else {
            // Horizontal positions count from _startX, while negative ones stay as they are and so
            // still mean no mark: with _startX 20, lo 36 becomes 56 and hi -1 stays -1.
            lo = lo < 0 ? lo : lo + _startX;
            hi = hi < 0 ? hi : hi + _startX;
        }
    }
    markPositions(lo, hi);
}

// The backing store keeps the ruler drawn: marks are redrawn with it rather than inverted.
void QLRuler::markPositions(float lo, float hi)
{
    _lastlp = lo;
    _lasthp = hi;
    setNeedsDisplay(true);
}

void QLRuler::drawRect(NSRect rect)
{
    if (isVertical())
        drawVertical(rect);
    else
        drawHorizontal(rect);
    // The marks come last, since the scale fills the background of the rectangle first.
    drawMarks();
}

void QLRuler::drawMarks()
{
    if (_lastlp < 0 && _lasthp < 0)
        return;
    // Adding a half before the floor rounds the middle to a whole point: 10 and 21 give 16.
    float middle = std::floor((_lasthp - _lastlp) / 2 + _lastlp + 0.5f);
    PSsetgray(NSWhite);
    for (float position : {_lastlp, _lasthp, middle}) {
        if (position < 0)
            continue;
        if (isVertical())
            NSRectFill(NSMakeRect(0, position, bounds().size.width, 1));
        else
            NSRectFill(NSMakeRect(position, 0, 1, bounds().size.height));
    }
}

void QLRuler::drawHorizontal(NSRect rect)
{
    NSRect area = bounds();
    PSsetgray(NSLightGray);
    NSRectFill(rect);
    PSsetgray(NSDarkGray);
    NSRectFill(NSMakeRect(NSMinX(area), NSMinY(area), area.size.width, 1));
    NSRectFill(NSMakeRect(_startX - 1, NSMinY(area), 1, area.size.height));
    PSsetgray(NSBlack);
    NSRectFill(NSMakeRect(_startX, 15, NSMaxX(area) - _startX, 1));
    // Rounds the dirty rectangle's edge down to a tick, measured from _startX: an edge at 50 with
    // _startX 20 gives 27. Only ticks near the rectangle are drawn, and none before zero.
    float first = std::floor((NSMinX(rect) - _startX) / 9) * 9;
    float last = std::floor((NSMaxX(rect) - _startX) / 9) * 9;
    for (float value = std::max(0.0f, first); value <= last; value += 9) {
        int v = static_cast<int>(value);
        float x = _startX + value;
        // The tests run from the coarsest step to the finest, because a multiple of 72 also
        // divides by 36 and 18. Each tick's start and length add up to 15, so all of them end at
        // the baseline.
        if (v % 72 == 0) {
            NSRectFill(NSMakeRect(x, 5, 1, 10));
            NSDrawString(*NSString::stringWithUTF8String(formatText("%d", v / 72)), *_font,
                         NSMakePoint(value + 3 + _startX, _descender + 3));
        } else if (v % 36 == 0) {
            NSRectFill(NSMakeRect(x, 7, 1, 8));
        } else if (v % 18 == 0) {
            NSRectFill(NSMakeRect(x, 11, 1, 4));
        } else {
            NSRectFill(NSMakeRect(x, 13, 1, 2));
        }
    }
}

void QLRuler::drawVertical(NSRect rect)
{
    NSRect area = bounds();
    float width = area.size.width;
    PSsetgray(NSLightGray);
    NSRectFill(rect);
    PSsetgray(NSDarkGray);
    NSRectFill(NSMakeRect(width - 1, NSMinY(area), 1, area.size.height));
    PSsetgray(NSBlack);
    NSRectFill(NSMakeRect(width - 17, NSMinY(area), 1, area.size.height));
    float first = std::floor(NSMinY(rect) / 9) * 9;
    float last = std::floor(NSMaxY(rect) / 9) * 9;
    for (float value = std::max(0.0f, first); value <= last; value += 9) {
        int v = static_cast<int>(value);
        // The same steps as in the horizontal scale, but ticks grow rightward from the line: at a
        // width of 23 the line is at x 6 and the longest tick covers 7 to 17.
        float length = v % 72 == 0 ? 10 : v % 36 == 0 ? 8 : v % 18 == 0 ? 4 : 2;
        NSRectFill(NSMakeRect(width - 16, value, length, 1));
        if (v % 72 == 0)
            NSDrawString(*NSString::stringWithUTF8String(formatText("%d", v / 72)), *_font,
                         NSMakePoint(width - 11, value + 2));
    }
}
