/*
 * Appends text to a PDF byte buffer by one of two paths. Pure ASCII goes in byte for byte; other
 * text is first brought to UTF-16 and then encoded as NEXTSTEP.
 */
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"

#include "platform/foundation/NSStringEncoding.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>

namespace {

template <class Character>
bool isASCII(std::basic_string_view<Character> text)
{
    return std::all_of(text.begin(), text.end(), [](Character character) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass as ASCII
        // without the unsigned cast.
        return static_cast<std::make_unsigned_t<Character>>(character) < 0x80;
    });
}

void appendEncoded(NSMutableData& data, std::u16string_view characters)
{
    // When the encoder gives no result, nothing is appended and the caller is not told.
    if (std::optional<std::string> encoded = ql::encodeCharacters(characters, NSNEXTSTEPStringEncoding, true))
        data.appendBytes(*encoded);
}

} // namespace

namespace ql::pdf {

void appendString(NSMutableData& data, const NSString& string)
{
    std::u16string_view characters = string.characters();
    // PDF syntax is ASCII, which the NEXTSTEP encoding shares.
    if (isASCII(characters)) {
        std::string bytes;
        bytes.reserve(characters.size());
        std::transform(characters.begin(), characters.end(), std::back_inserter(bytes),
                       [](char16_t character) { return static_cast<char>(character); });
        data.appendBytes(bytes);
        return;
    }
    appendEncoded(data, characters);
}

void appendString(NSMutableData& data, std::string_view text)
{
    if (isASCII(text)) {
        data.appendBytes(text);
        return;
    }
    // Encoding works on characters, not bytes: the two UTF-8 bytes of an accented letter must
    // first become one UTF-16 unit.
    appendEncoded(data, ql::utf16FromUTF8(text));
}

void appendChar(NSMutableData& data, char character)
{
    // The byte goes in unencoded, so callers should pass ASCII syntax characters.
    data.appendBytes(&character, 1);
}

} // namespace ql::pdf
