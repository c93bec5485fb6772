/*
 * Appends text to a byte buffer in the single-byte form PDF output uses. Both string overloads
 * copy pure ASCII directly and send anything else, as UTF-16, through the NEXTSTEP encoder.
 */
#include "platform/foundation/NSData.h"

#include "platform/foundation/NSStringEncoding.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>

namespace {

template <class Character>
bool isASCII(std::basic_string_view<Character> text)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the unsigned cast.
    return std::all_of(text.begin(), text.end(), [](Character character) {
        return static_cast<std::make_unsigned_t<Character>>(character) < 0x80;
    });
}

void appendEncoded(std::string& bytes, std::u16string_view characters)
{
    // When the encoder returns no value, nothing is appended and the buffer stays as it was.
    if (std::optional<std::string> encoded = encodeCharacters(characters, NSNEXTSTEPStringEncoding, true))
        bytes += *encoded;
}

} // namespace

void NSMutableData::appendString(const NSString& string)
{
    std::u16string_view characters = string.characters();
    // PDF syntax is ASCII, which the NEXTSTEP encoding shares.
    if (isASCII(characters)) {
        std::transform(characters.begin(), characters.end(), std::back_inserter(_bytes),
                       [](char16_t character) { return static_cast<char>(character); });
        return;
    }
    appendEncoded(_bytes, characters);
}

void NSMutableData::appendString(std::string_view text)
{
    if (isASCII(text)) {
        _bytes.append(text);
        return;
    }
    appendEncoded(_bytes, utf16FromUTF8(text));
}

void NSMutableData::appendChar(char character)
{
    _bytes.push_back(character);
}
