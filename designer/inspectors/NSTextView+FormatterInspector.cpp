/*
 * Lets a formatter be read from and attached to the text of a key between two "@" signs.
 * registerFormatterInspectorMethods puts three selectors on NSResponder with refusing answers and
 * on NSTextView with working ones, which forward to the functions in ql. Those all locate the key
 * through smartFindFormatterRange, so asking, reading and setting agree on which characters are
 * meant. The formatter is stored as a text attribute, with no table kept beside the text.
 */
#include "designer/inspectors/NSTextView+FormatterInspector.h"

#include "platform/foundation/NSFormatter.h"
#include "platform/kit/NSTextView.h"

#include <algorithm>

namespace {

constexpr std::size_t npos = std::u16string_view::npos;
constexpr const char* kFormatter = "Formatter";

// The last "@" before the index; npos when none.
std::size_t lastAtBefore(std::u16string_view text, std::size_t index)
{
    // At index 0 the subtraction would wrap around to the largest value, and rfind would then
    // search the whole text.
    return index == 0 ? npos : text.rfind(u'@', index - 1);
}

bool no(NSResponder&)
{
    return false;
}

Ref<NSObject> none(NSResponder&)
{
    return nullptr;
}

void ignore(NSResponder&, NSObject*)
{
}

bool textViewAcceptsFormatter(NSTextView& view)
{
    return ql::acceptsFormatter(view);
}

Ref<NSObject> textViewFormatter(NSTextView& view)
{
    return ql::formatter(view);
}

void textViewSetFormatter(NSTextView& view, NSObject* formatter)
{
    ql::setFormatter(view, formatter);
}

} // namespace

namespace ql {

void registerFormatterInspectorMethods()
{
    // With the defaults on the base class, any responder can be sent these selectors without a
    // check of its class first.
    Class* responder = NSResponder::staticClass();
    responder->addMethod("acceptsFormatter", &no);
    responder->addMethod("formatter", &none);
    responder->addMethod("setFormatter:", &ignore);
    Class* textView = NSTextView::staticClass();
    textView->addMethod("acceptsFormatter", &textViewAcceptsFormatter);
    textView->addMethod("formatter", &textViewFormatter);
    textView->addMethod("setFormatter:", &textViewSetFormatter);
}

KeyRange smartFindFormatterRange(std::u16string_view text, NSRange selection)
{
    // Both ends are clamped to the text, so a selection that lies past the end counts as a caret
    // at the end.
    std::size_t start = std::min<std::size_t>(selection.location, text.size());
    std::size_t end = std::min<std::size_t>(start + selection.length, text.size());
    std::size_t first = npos;
    if (end > start) {
        // The first "@" is looked for inside the selection, then before it, then after it; the
        // order decides which tag wins when several are near.
        std::size_t inside = text.find(u'@', start);
        first = inside < end ? inside : npos;
    }
    if (first == npos)
        first = lastAtBefore(text, start);
    if (first == npos)
        first = text.find(u'@', end);
    if (first == npos)
        return {};
    // The partner is sought forward first and backward only when no "@" follows, so first may turn
    // out to be the closing sign.
    std::size_t second = text.find(u'@', first + 1);
    if (second == npos)
        second = lastAtBefore(text, first);
    if (second == npos)
        return {};
    std::size_t opening = std::min(first, second);
    std::size_t closing = std::max(first, second);
    // Between the end of one tag and the start of the next lies no key.
    if (std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(opening), u'@') % 2 != 0)
        return {};
    // In "a @k@ b @m@" a caret at 3 finds the signs at 2 and 4 and yields location 3, length 1. A
    // caret at 6 finds 4 and 8, but one sign stands before 4, so the count is odd and no key is
    // found. For "@@" the key is found with length 0.
    return {true, NSMakeRange(opening + 1, closing - opening - 1)};
}

bool acceptsFormatter(NSTextView& view)
{
    NSTextStorage& storage = view.textStorage();
    return smartFindFormatterRange(storage.characters(), view.selectedRange()).found
        || view.selectedRange().location < storage.length();
}

Ref<NSObject> formatter(NSTextView& view)
{
    NSTextStorage& storage = view.textStorage();
    KeyRange key = smartFindFormatterRange(storage.characters(), view.selectedRange());
    NSUInteger index = key.found ? key.range.location : 0;
    // This catches the empty text: a key's start never lies beyond its closing "@", and without a
    // key the index is 0.
    if (index >= storage.length())
        return nullptr;
    Ref<NSObject> value = storage.attributeAtIndex(*NSString::stringWithUTF8String(kFormatter), index);
    // An attribute value that is no NSFormatter comes back as null.
    return ref_cast<NSFormatter>(value);
}

void setFormatter(NSTextView& view, NSObject* formatter)
{
    NSTextStorage& storage = view.textStorage();
    KeyRange key = smartFindFormatterRange(storage.characters(), view.selectedRange());
    // The selection is moved to the key so that the attribute covers all of it, even when only a
    // caret stood inside; it has to happen before the selection is read below.
    if (key.found)
        view.setSelectedRange(key.range);
    NSRange selection = view.selectedRange();
    if (selection.length == 0 || selection.location >= storage.length())
        return;
    Ref<NSString> name = NSString::stringWithUTF8String(kFormatter);
    if (formatter) {
        storage.addAttribute(*name, Ref<NSObject>(formatter), selection);
    } else {
        // When the first selected character carries no formatter, the method returns without
        // announcing a change.
        if (!storage.attributeAtIndex(*name, selection.location))
            return;
        storage.removeAttribute(*name, selection);
    }
    // Storage and view are told only after the attribute has changed; the paths that change
    // nothing return earlier.
    storage.edited();
    view.didChangeText();
}

} // namespace ql
