/*
 * Cuts the text into runs that are wholly newline and tab or wholly other characters, encodes each
 * run by itself and joins the bytes in their original order.
 */
#include "engine/text/NSString+QLControlEncoding.h"

#include <optional>
#include <string>

namespace {

bool isControlCharacter(char16_t character)
{
    return character == u'\n' || character == u'\t';
}

} // namespace

Ref<NSData> ql::dataUsingEncodingWithControlChars(const NSString& string, NSStringEncoding encoding)
{
    std::u16string_view text = string.characters();
    std::string bytes;
    std::size_t start = 0;
    while (start < text.size()) {
        bool control = isControlCharacter(text[start]);
        std::size_t end = start;
        while (end < text.size() && isControlCharacter(text[end]) == control)
            ++end;
        // "a\tb" makes three runs: "a" and "b" in the given encoding, the tab in ASCII.
        std::optional<std::string> run
            = ql::encodeCharacters(text.substr(start, end - start), control ? NSASCIIStringEncoding : encoding, false);
        if (!run)
            return nullptr;
        bytes += *run;
        start = end;
    }
    return make<NSData>(std::move(bytes));
}
