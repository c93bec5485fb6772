/*
 * Draws and measures one cell from the values it holds. There is a single text field behind the
 * string, title and number accessors: numbers are formatted into it and parsed back out, so what
 * is drawn is also what is read. Drawing goes in two steps, border first and interior second, and
 * in the interior an image takes the place of the text.
 */
#include "platform/kit/NSCell.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/Format.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSView.h"

#include <cmath>

NSCell::NSCell() : _stringValue(NSString::string()), _font(NSFont::systemFontOfSize(12))
{
}

NSCell::NSCell(const NSCell& other) = default;

NSCell::~NSCell() = default;

void NSCell::setUpClass(Class& record)
{
    record.addMethod("stringValue", &NSCell::stringValue);
    record.addMethod("title", &NSCell::title);
    record.addMethod("tag", &NSCell::tag);
    record.addMethod("intValue", &NSCell::intValue);
    record.addMethod("state", &NSCell::state);
}

Ref<NSCell> NSCell::cellWithTitle(const NSString& title)
{
    Ref<NSCell> cell = make<NSCell>();
    cell->setStringValue(title);
    return cell;
}

void NSCell::setStringValue(const NSString& value)
{
    _stringValue = NSString::stringWithString(value);
}

int NSCell::intValue() const
{
    return _stringValue->intValue();
}

void NSCell::setIntValue(int value)
{
    _stringValue = NSString::stringWithUTF8String(formatText("%d", value));
}

float NSCell::floatValue() const
{
    return _stringValue->floatValue();
}

void NSCell::setFloatValue(float value)
{
    // With %g six significant digits survive: 0.5 is kept as "0.5", but 1234567 as "1.23457e+06",
    // so floatValue then gives 1234570.
    _stringValue = NSString::stringWithUTF8String(formatText("%g", value));
}

void NSCell::setFont(Ref<NSFont> font)
{
    // A null font is ignored and the earlier one stays.
    if (font)
        _font = std::move(font);
}

void NSCell::performClick()
{
}

NSSize NSCell::cellSize() const
{
    float width = _font ? _font->widthOfString(*_stringValue) : 0;
    float height = _font ? _font->ascender() - _font->descender() : 12;
    return NSMakeSize(width + 8, height + 6);
}

void NSCell::drawWithFrameInView(NSRect frame, NSView& view)
{
    _controlView = &view;
    // A bezel wins when both flags are set; the plain border is then not drawn.
    if (_bezeled)
        NSDrawWhiteBezel(frame, frame);
    else if (_bordered) {
        PSsetgray(NSBlack);
        NSFrameRect(frame);
    }
    drawInteriorWithFrameInView(frame, view);
}

void NSCell::setImage(Ref<NSImageRep> image)
{
    _image = std::move(image);
}

void NSCell::drawInteriorWithFrameInView(NSRect frame, NSView& view)
{
    if (_image) {
        NSSize size = _image->size();
        // Rounding down puts the corner on whole units: with the frame's middle at x 50, a picture
        // 15 wide starts at floor(42.5) = 42.
        NSRect placed = NSMakeRect(std::floor(NSMidX(frame) - size.width / 2), std::floor(NSMidY(frame) - size.height / 2),
                                   size.width, size.height);
        PSgsave();
        // Pictures stand upright in flipped views too.
        if (view.isFlipped()) {
            // Mirrors about the picture's own middle, so it stays in the same rectangle: for y
            // from 10 to 30 the shift is 40, and the flip takes 10 to 30 and 30 to 10.
            PStranslate(0, NSMinY(placed) + NSMaxY(placed));
            PSscale(1, -1);
        }
        _image->drawInRect(placed);
        PSgrestore();
        return;
    }
    if (!_font)
        return;
    PSsetgray(_enabled ? NSBlack : NSDarkGray);
    NSDrawStringInRect(*_stringValue, *_font, NSInsetRect(frame, 2, 0), _alignment, view.isFlipped());
}

Ref<NSObject> NSCell::copyWithZone() const
{
    return make<NSCell>(*this);
}
