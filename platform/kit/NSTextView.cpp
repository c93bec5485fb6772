/*
 * Edits a text storage through a layout manager and paints the lines that manager produces. Mouse
 * and key events become character indexes, which move the selection or reach
 * replaceCharactersInRange; that changes the storage, places the caret and calls didChangeText to
 * lay out again and tell listeners. Layout coordinates run down from the top of the container
 * while the view's run up, so each y value is flipped around textContainerOrigin. The selection is
 * a start and a length, with _anchor kept apart as the fixed end of a drag.
 */
#include "platform/kit/NSTextView.h"

#include "platform/dps/DPSContext.h"
#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>

const char* const NSTextDidChangeNotification = "NSTextDidChangeNotification";

NSTextView::NSTextView(NSRect frame) : NSView(frame), _layoutManager(make<NSLayoutManager>()), _font(NSFont::userFontOfSize(12))
{
    // The storage goes in first: textStorage() dereferences it, and nearly every method here
    // relies on it being there.
    _layoutManager->replaceTextStorage(make<NSTextStorage>());
    _layoutManager->setTextView(this);
    updateLineWidth();
}

NSTextView::~NSTextView()
{
    // The manager is reference counted and can outlive the view, so its pointer back has to be
    // cleared.
    _layoutManager->setTextView(nullptr);
}

void NSTextView::setUpClass(Class& record)
{
    record.addMethod("selectAll:", &NSTextView::selectAll);
}

void NSTextView::setString(const NSString& string)
{
    // The attributes are read before the old text goes, so new text takes the style at the caret;
    // the view's font serves when the storage is empty.
    Ref<NSAttributedString> text = NSAttributedString::attributedStringWithString(string, typingAttributes());
    textStorage().setContents(text.get());
    // Comes after the contents are replaced, because the range is clamped to the length the
    // storage has at that moment.
    setSelectedRange(NSMakeRange(string.length(), 0));
}

void NSTextView::setFont(Ref<NSFont> font)
{
    if (!font)
        return;
    _font = std::move(font);
    NSTextStorage& storage = textStorage();
    // Empty text has no characters to carry the font; typingAttributes will take it from _font.
    if (storage.length() == 0)
        return;
    storage.addAttribute(*NSString::stringWithUTF8String("NSFont"), _font, NSMakeRange(0, storage.length()));
    storage.edited();
}

void NSTextView::setTextContainerInset(NSSize inset)
{
    _textContainerInset = inset;
    updateLineWidth();
}

void NSTextView::setFrameSize(NSSize size)
{
    // The base class goes first so that updateLineWidth measures the new bounds.
    NSView::setFrameSize(size);
    updateLineWidth();
}

void NSTextView::updateLineWidth()
{
    // Inset and padding count on both sides: bounds 400 wide with an inset of 10 leave 400 - 20 -
    // 10 = 370. An inset of -5 gives back the full 400.
    _layoutManager->setLineWidth(NSWidth(bounds()) - 2 * _textContainerInset.width - 2 * lineFragmentPadding);
}

void NSTextView::setSelectedRange(NSRange range)
{
    NSUInteger length = textStorage().length();
    NSUInteger location = std::min(range.location, length);
    // Measured against what is left after the location, so a huge length cannot overflow a sum. In
    // a text of 10, (8, 5) becomes (8, 2) and (20, 3) becomes (10, 0).
    _selectedRange = NSMakeRange(location, std::min(range.length, length - location));
    _anchor = location;
    setNeedsDisplay(true);
}

Ref<NSDictionary> NSTextView::typingAttributes() const
{
    const NSTextStorage& storage = textStorage();
    if (storage.length() > 0) {
        // The character before the caret sets the style, so typing continues it: a caret at 3
        // reads index 2, and a caret at 0 reads the first character. The clamp covers a storage
        // that was shortened while the selection stayed put.
        NSUInteger index = _selectedRange.location > 0 ? std::min(_selectedRange.location, storage.length()) - 1 : 0;
        return storage.attributesAtIndex(index);
    }
    return NSDictionary::dictionaryWithKeysAndObjects({{NSString::stringWithUTF8String("NSFont"), _font}});
}

// Does not look at _editable; insertText and deleteBackward check it first. Replacing (1, 3) of
// "hello" with "a" gives "hao" and a caret at 2.
void NSTextView::replaceCharactersInRange(NSRange range, const NSString& string)
{
    NSTextStorage& storage = textStorage();
    NSUInteger location = std::min(range.location, storage.length());
    range = NSMakeRange(location, std::min(range.length, storage.length() - location));
    // Moved before typingAttributes is called, which reads the style at the selection: the text
    // must match what precedes the replaced range, not wherever the caret was.
    _selectedRange = NSMakeRange(location, 0);
    Ref<NSAttributedString> inserted = NSAttributedString::attributedStringWithString(string, typingAttributes());
    storage.replaceCharactersInRange(range, *inserted);
    // Set before didChangeText, so the delegate already sees the new caret when it is told.
    setSelectedRange(NSMakeRange(location + string.length(), 0));
    didChangeText();
}

void NSTextView::insertText(const NSString& string)
{
    if (_editable)
        replaceCharactersInRange(_selectedRange, string);
}

void NSTextView::deleteBackward()
{
    if (!_editable)
        return;
    NSRange range = _selectedRange;
    // A bare caret at 3 becomes the range (2, 1); at the start of the text there is nothing to
    // take back.
    if (range.length == 0) {
        if (range.location == 0)
            return;
        range = NSMakeRange(range.location - 1, 1);
    }
    replaceCharactersInRange(range, *NSString::string());
}

void NSTextView::selectAll(NSObject*)
{
    setSelectedRange(NSMakeRange(0, textStorage().length()));
}

bool NSTextView::shouldChangeTextInRange(NSRange range, const NSString* replacement)
{
    if (!_editable)
        return false;
    static const SEL shouldChange("textView:shouldChangeTextInRange:replacementString:");
    if (!_delegate || !_delegate->respondsToSelector(shouldChange))
        return true;
    // A null replacement reaches the delegate as nil, distinct from an empty string.
    Ref<NSObject> string = replacement ? NSString::stringWithString(*replacement) : nullptr;
    return _delegate->performSelector(shouldChange, {Value::ofObject(Ref<NSObject>(this)), Value::ofRange(range), Value::ofObject(string)})
        .boolValue();
}

NSRect NSTextView::lineRectForCharacterIndex(NSUInteger index)
{
    NSLayoutManager::Caret caret = _layoutManager->caretForCharacterIndex(std::min(index, textStorage().length()), _font.get());
    NSPoint origin = textContainerOrigin();
    // The descender is negative. With the origin at y 100, baseline 12, ascender 10 and descender
    // -3, the top is 98 and the rectangle reaches down 13 to 85.
    float top = origin.y - caret.baseline + caret.ascender;
    return NSMakeRect(NSMinX(bounds()), top - (caret.ascender - caret.descender), NSWidth(bounds()), caret.ascender - caret.descender);
}

void NSTextView::scrollRangeToVisible(NSRange range)
{
    // Only the line where the range starts is brought into view; the length is not used.
    scrollRectToVisible(lineRectForCharacterIndex(range.location));
}

void NSTextView::didChangeText()
{
    // Layout managers hear first, so a delegate that asks for positions gets them for the new
    // text.
    textStorage().edited();
    Ref<NSNotification> notification =
        NSNotification::notificationWithName(NSString::stringWithUTF8String(NSTextDidChangeNotification), Ref<NSObject>(this));
    static const SEL didChange("textDidChange:");
    if (_delegate && _delegate->respondsToSelector(didChange))
        _delegate->performSelector(didChange, {Value::ofObject(notification)});
    NSNotificationCenter::defaultCenter()->postNotification(notification);
}

NSPoint NSTextView::textContainerOrigin() const
{
    // The container's top left corner in an unflipped view: y is measured down from the upper edge
    // of the bounds.
    return NSMakePoint(NSMinX(bounds()) + _textContainerInset.width + lineFragmentPadding, NSMaxY(bounds()) - _textContainerInset.height);
}

NSPoint NSTextView::convertPointToContainer(NSPoint point) const
{
    NSPoint origin = textContainerOrigin();
    // With the origin at (5, 300), the view point (25, 280) becomes (20, 20).
    return NSMakePoint(point.x - origin.x, origin.y - point.y);
}

NSUInteger NSTextView::characterIndexForPoint(NSPoint point)
{
    float fraction = 0;
    NSUInteger index = _layoutManager->glyphIndexForPoint(convertPointToContainer(point), &fraction);
    NSUInteger length = textStorage().length();
    // Past the middle of a character the caret goes after it: 0.7 across index 2 gives 3. A
    // newline is never stepped over, or a click beyond the end of a line would put the caret on
    // the next one.
    if (index < length && fraction > 0.5f && textStorage().characters()[index] != u'\n')
        ++index;
    return std::min(index, length);
}

Ref<NSArray> NSTextView::acceptableDragTypes() const
{
    return NSArray::arrayWithObject(NSString::stringWithUTF8String("NSStringPboardType"));
}

bool NSTextView::becomeFirstResponder()
{
    // isShowingCaret depends on who has the keyboard, so gaining it needs a redraw.
    setNeedsDisplay(true);
    return true;
}

bool NSTextView::resignFirstResponder()
{
    Ref<NSTextView> keepAlive(this);
    static const SEL shouldEnd("textShouldEndEditing:");
    if (_delegate && _delegate->respondsToSelector(shouldEnd)
        && !_delegate->performSelector(shouldEnd, {Value::ofObject(Ref<NSObject>(this))}).boolValue())
        return false;
    setNeedsDisplay(true);
    return true;
}

bool NSTextView::acceptsFirstMouse(NSEvent*) const
{
    return true;
}

void NSTextView::mouseDown(NSEvent& event)
{
    if (window() && window()->firstResponder() != this)
        window()->makeFirstResponder(this);
    NSUInteger index = characterIndexForPoint(convertPointFromView(event.locationInWindow(), nullptr));
    if (event.modifierFlags() & NSShiftKeyMask) {
        NSUInteger anchor = _selectedRange.location;
        // Written directly because setSelectedRange would move _anchor to the start of the range.
        // From 4, a click at 1 selects (1, 3) while the anchor stays at 4 for a drag that follows.
        _selectedRange = NSMakeRange(std::min(anchor, index), std::max(anchor, index) - std::min(anchor, index));
        _anchor = anchor;
        setNeedsDisplay(true);
        return;
    }
    setSelectedRange(NSMakeRange(index, 0));
}

void NSTextView::mouseDragged(NSEvent& event)
{
    NSUInteger index = characterIndexForPoint(convertPointFromView(event.locationInWindow(), nullptr));
    NSUInteger anchor = _anchor;
    // The fixed end may be either end of the range: with the anchor at 6, dragging to 2 selects
    // (2, 4) and on to 9 selects (6, 3).
    _selectedRange = NSMakeRange(std::min(anchor, index), std::max(anchor, index) - std::min(anchor, index));
    setNeedsDisplay(true);
}

void NSTextView::keyDown(NSEvent& event)
{
    const Ref<NSString>& characters = event.characters();
    if (!characters || (event.modifierFlags() & (NSCommandKeyMask | NSControlKeyMask))) {
        NSView::keyDown(event);
        return;
    }
    // Each edit calls the delegate, which may release the view before the loop is done.
    Ref<NSTextView> keepAlive(this);
    NSCursor::setHiddenUntilMouseMoves(true);
    bool extend = (event.modifierFlags() & NSShiftKeyMask) != 0;
    for (char16_t character : characters->characters()) {
        if (character == 0x7F || character == 0x08) {
            deleteBackward();
        } else if (character == NSDeleteFunctionKey) {
            if (_selectedRange.length == 0 && _selectedRange.location < textStorage().length())
                _selectedRange.length = 1;
            deleteBackward();
        } else if (character >= NSUpArrowFunctionKey && character <= NSRightArrowFunctionKey) {
            moveCaret(character, extend);
        } else if (character == u'\r' || character == u'\n') {
            insertText(*NSString::stringWithUTF8String("\n"));
        } else if (character == u'\t' || (character >= 0x20 && (character < 0xF700 || character > 0xF8FF))) {
            // Tab is named because it lies below 0x20 with the control characters; 0xF700 to
            // 0xF8FF holds function keys, which type nothing.
            insertText(*NSString::stringWithCharacters(std::u16string(1, character)));
        }
    }
}

void NSTextView::resetCursorRects()
{
    addCursorRect(visibleRect(), *NSCursor::IBeamCursor());
}

void NSTextView::moveCaret(char16_t key, bool extend)
{
    NSUInteger length = textStorage().length();
    NSUInteger from = _selectedRange.location + _selectedRange.length;
    // Left or right without Shift only collapses the selection: (2, 3) goes to 2 or to 5, with no
    // further step.
    if (!extend && _selectedRange.length > 0 && (key == NSLeftArrowFunctionKey || key == NSRightArrowFunctionKey)) {
        setSelectedRange(NSMakeRange(key == NSLeftArrowFunctionKey ? _selectedRange.location : from, 0));
        return;
    }
    NSUInteger to = from;
    if (key == NSLeftArrowFunctionKey)
        to = from > 0 ? from - 1 : 0;
    else if (key == NSRightArrowFunctionKey)
        to = std::min(from + 1, length);
    else {
        NSLayoutManager::Caret caret = _layoutManager->caretForCharacterIndex(from, _font.get());
        float lineHeight = caret.ascender - caret.descender;
        float y = caret.baseline + (key == NSUpArrowFunctionKey ? -lineHeight : lineHeight * 0.5f - caret.descender);
        to = y < 0 ? 0 : _layoutManager->glyphIndexForPoint(NSMakePoint(caret.x, y));
        if (key == NSDownArrowFunctionKey && y > _layoutManager->usedHeight())
            to = length;
    }
    if (!extend) {
        setSelectedRange(NSMakeRange(to, 0));
        return;
    }
    NSUInteger anchor = _selectedRange.location;
    _selectedRange = NSMakeRange(std::min(anchor, to), std::max(anchor, to) - std::min(anchor, to));
    setNeedsDisplay(true);
}

bool NSTextView::isShowingCaret() const
{
    return window() && window()->firstResponder() == this && _selectedRange.length == 0;
}

void NSTextView::drawSelection(const std::vector<NSLineFragment>& lines, NSPoint origin)
{
    NSUInteger start = _selectedRange.location;
    NSUInteger end = start + _selectedRange.length;
    PSsetgray(NSLightGray);
    for (const NSLineFragment& line : lines) {
        NSUInteger lineStart = line.characterRange.location;
        NSUInteger lineEnd = lineStart + line.characterRange.length;
        // Ranges are half open, so a selection that ends where a line starts does not touch that
        // line.
        if (end <= lineStart || start >= lineEnd)
            continue;
        float left = _layoutManager->caretForCharacterIndex(std::max(start, lineStart), _font.get()).x;
        // The index at a line's end is also the start of the next line, so its caret could lie
        // there; the last run's edge is used instead.
        float right = end >= lineEnd && !line.runs.empty() ? line.runs.back().caretX.back()
                                                            : _layoutManager->caretForCharacterIndex(end, _font.get()).x;
        NSRectFill(NSMakeRect(origin.x + left, origin.y - line.baseline + line.descender, right - left, line.ascender - line.descender));
    }
}

void NSTextView::drawRect(NSRect)
{
    if (_drawsBackground) {
        PSsetgray(NSWhite);
        NSRectFill(bounds());
    }
    NSPoint origin = textContainerOrigin();
    const std::vector<NSLineFragment>& lines = _layoutManager->lines();
    // Painted between background and text, since the grey would otherwise cover the glyphs.
    if (_selectedRange.length > 0)
        drawSelection(lines, origin);
    DPSContext& context = *DPSGetCurrentContext();
    for (const NSLineFragment& line : lines) {
        float baseline = origin.y - line.baseline;
        for (const NSGlyphRun& run : line.runs) {
            if (run.bytes.empty())
                continue;
            // Set anew for each run, or a run without a colour would inherit the one before it.
            if (run.color)
                run.color->set();
            else
                PSsetgray(NSBlack);
            run.font->set();
            PSmoveto(origin.x + run.drawX, baseline);
            context.show(run.bytes);
            if (run.underlined) {
                // Thickness and depth follow the font: at 12 points the line is 0.6 thick and 1.2
                // below the baseline.
                PSsetlinewidth(run.font->pointSize() / 20);
                PSmoveto(origin.x + run.caretX.front(), baseline - run.font->pointSize() / 10);
                PSlineto(origin.x + run.caretX.back(), baseline - run.font->pointSize() / 10);
                PSstroke();
            }
        }
    }
    if (!isShowingCaret())
        return;
    NSLayoutManager::Caret caret = _layoutManager->caretForCharacterIndex(_selectedRange.location, _font.get());
    PSsetgray(NSBlack);
    NSRectFill(NSMakeRect(origin.x + caret.x, origin.y - caret.baseline + caret.descender, 1, caret.ascender - caret.descender));
}
