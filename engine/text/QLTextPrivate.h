// Helpers shared by the font and text files of engine/text: bounded file reading, file-name
// checks, hexadecimal decoding and the engine form of text attributes. Font files are outside input.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/PlainPath.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using ql::isPlainPathComponent;

// Font metrics values beyond this are garbage, not font units.
inline constexpr double kLargestMetric = 1e6;

namespace ql {

// The whole file, or nothing when it cannot be read or is larger than the limit.
std::optional<std::string> readFileWithLimit(const std::string& path, std::size_t limit);
// The first length bytes of the file (the whole of a shorter one), or nothing when it cannot be
// read or is larger than the limit.
std::optional<std::string> readFileHeadWithLimit(const std::string& path, std::size_t length,
                                                           std::size_t limit);

// The items of the text between blanks (spaces, tabs, line ends).
std::vector<std::string_view> splitAtBlanks(std::string_view text);

// The NEXTSTEP code of a PostScript glyph name in the framework's glyph-name table; -1 when the
// table has none.
int nextStepCodeForGlyph(std::string_view name);

// Hexadecimal text to bytes: blanks, line ends and angle brackets are skipped anywhere, digits
// pair up high nibble first and a final unpaired digit is dropped. Decoding stops at the first
// other character; when that is not the last character it raises "Error parsing hexadecimal data".
std::string decodeHexadecimalText(std::string_view text);

} // namespace ql

// The engine object that a text attribute stands for: the value itself when it is one, else
// what its "nonAppKitVersion" answers (the window system's fonts, colours and paragraph styles
// in the designer and the PostScript bundle); nil otherwise.
template <class T>
Ref<T> engineVersionOfAttribute(NSObject* value)
{
    if (!value)
        return nullptr;
    if (auto* engineObject = dynamic_cast<T*>(value))
        return Ref<T>(engineObject);
    SEL selector("nonAppKitVersion");
    if (!value->respondsToSelector(selector))
        return nullptr;
    return ref_cast<T>(value->performSelector(selector).objectValue());
}
