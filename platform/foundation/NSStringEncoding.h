// The platform's string encodings and the 8-bit codecs behind them. The NEXTSTEP encoding (the
// platform's C-string encoding, used for archives and for text in PDF and HTML) and the Symbol
// font encoding are our own 256-entry tables; unassigned bytes decode to nothing.
#pragma once

#include "platform/foundation/Export.h"

#include <optional>
#include <string>
#include <string_view>

using NSStringEncoding = unsigned;

inline constexpr NSStringEncoding NSASCIIStringEncoding = 1;
inline constexpr NSStringEncoding NSNEXTSTEPStringEncoding = 2;
inline constexpr NSStringEncoding NSUTF8StringEncoding = 4;
inline constexpr NSStringEncoding NSISOLatin1StringEncoding = 5;
inline constexpr NSStringEncoding NSSymbolStringEncoding = 6;
inline constexpr NSStringEncoding NSUnicodeStringEncoding = 10;

namespace ql {

// The Unicode character of an 8-bit code, or 0 when the code is unassigned (code 0 is NUL).
QL_EXPORT char16_t characterForCode(unsigned char code, NSStringEncoding encoding);
// The 8-bit code of a character, or nothing when the encoding lacks it.
QL_EXPORT std::optional<unsigned char> codeForCharacter(char16_t character, NSStringEncoding encoding);

// Bytes to UTF-16; nothing when a byte is unassigned (or the UTF-8 is malformed).
QL_EXPORT std::optional<std::u16string> decodeBytes(std::string_view bytes, NSStringEncoding encoding);
enum class MalformedUTF8 { Refuse, Replace };
// UTF-8 to UTF-16: a malformed sequence fails, or each of its bytes becomes U+FFFD.
QL_EXPORT std::optional<std::u16string> decodeUTF8(std::string_view bytes, MalformedUTF8 malformed);

// UTF-16 to bytes; a character the encoding lacks fails, or becomes '?' when loss is allowed.
QL_EXPORT std::optional<std::string> encodeCharacters(std::u16string_view characters, NSStringEncoding encoding,
                                                      bool allowLossyConversion);

// The UTF-8 bytes of one code point (at most U+10FFFF, no surrogate), appended.
QL_EXPORT void appendUTF8(std::string& out, char32_t codePoint);

// UTF-16 <-> UTF-8 at the C boundaries. Malformed input becomes U+FFFD.
QL_EXPORT std::u16string utf16FromUTF8(std::string_view text);
QL_EXPORT std::string utf8FromUTF16(std::u16string_view text);

} // namespace ql
