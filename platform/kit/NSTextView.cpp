#include "platform/kit/NSTextView.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSGraphics.h"

#include <algorithm>
#include <cmath>

const char* const NSTextDidChangeNotification = "NSTextDidChangeNotification";

NSTextView::NSTextView(NSRect frame)
    : NSView(frame), _textStorage(make<NSMutableAttributedString>(*NSString::string())), _font(NSFont::userFontOfSize(12))
{
}

NSTextView::~NSTextView() = default;

void NSTextView::setString(const NSString& string)
{
    _textStorage->replaceCharactersInRange(NSMakeRange(0, _textStorage->length()), string);
    _selectedRange = NSMakeRange(_textStorage->length(), 0);
    setNeedsDisplay(true);
}

void NSTextView::replaceCharactersInRange(NSRange range, const NSString& string)
{
    NSUInteger length = _textStorage->length();
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    _textStorage->replaceCharactersInRange(range, string);
    setSelectedRange(NSMakeRange(range.location + string.length(), 0));
}

void NSTextView::setSelectedRange(NSRange range)
{
    NSUInteger length = _textStorage->length();
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    _selectedRange = range;
    setNeedsDisplay(true);
}

void NSTextView::setFont(Ref<NSFont> font)
{
    if (!font)
        return;
    _font = std::move(font);
    setNeedsDisplay(true);
}

bool NSTextView::shouldChangeTextInRange(NSRange range, const NSString* replacement)
{
    if (!_editable)
        return false;
    static const SEL shouldChange("textView:shouldChangeTextInRange:replacementString:");
    if (!_delegate || !_delegate->respondsToSelector(shouldChange))
        return true;
    Ref<NSObject> string = replacement ? NSString::stringWithString(*replacement) : nullptr;
    return _delegate->performSelector(shouldChange, {Value::ofObject(Ref<NSObject>(this)), Value::ofRange(range), Value::ofObject(string)})
        .boolValue();
}

void NSTextView::didChangeText()
{
    setNeedsDisplay(true);
    NSNotificationCenter::defaultCenter()->postNotificationName(NSString::stringWithUTF8String(NSTextDidChangeNotification), Ref<NSObject>(this));
}

float NSTextView::lineHeight() const
{
    return std::ceil(_font->ascender() - _font->descender()) + 2;
}

NSRect NSTextView::lineRectForCharacterIndex(NSUInteger index) const
{
    Ref<NSString> text = _textStorage->string();
    std::u16string_view characters = text->characters();
    index = std::min<NSUInteger>(index, characters.size());
    auto line = static_cast<float>(std::count(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(index), u'\n'));
    return NSMakeRect(0, line * lineHeight(), NSWidth(bounds()), lineHeight());
}

void NSTextView::scrollRangeToVisible(NSRange range)
{
    scrollRectToVisible(lineRectForCharacterIndex(range.location));
}

// A line per paragraph, the selection behind it in light grey.
void NSTextView::drawRect(NSRect)
{
    PSsetgray(NSWhite);
    NSRectFill(bounds());
    Ref<NSString> text = _textStorage->string();
    std::u16string_view characters = text->characters();
    NSUInteger start = 0;
    for (float y = 0; start <= characters.size(); y += lineHeight()) {
        NSUInteger end = std::min<NSUInteger>(characters.find(u'\n', start), characters.size());
        NSRange selected = NSIntersectionRange(_selectedRange, NSMakeRange(start, end - start));
        if (_selectedRange.length > 0 && selected.length > 0) {
            float from = _font->widthOfString(*text->substringWithRange(NSMakeRange(start, selected.location - start)));
            float width = _font->widthOfString(*text->substringWithRange(selected));
            PSsetgray(NSLightGray);
            NSRectFill(NSMakeRect(2 + from, y, width, lineHeight()));
        }
        PSsetgray(NSBlack);
        NSDrawStringInRect(*text->substringWithRange(NSMakeRange(start, end - start)), *_font,
                           NSMakeRect(2, y, NSWidth(bounds()) - 4, lineHeight()), 0, true);
        start = end + 1;
    }
}
