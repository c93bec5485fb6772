/*
 * Reads files, whole or only their first bytes, under a size limit and turns hexadecimal text into
 * bytes. The whole-file read is the head read with the limit as its length, so both refuse the
 * same files. A file that cannot be used comes back as an empty optional, while malformed
 * hexadecimal raises.
 */
#include "engine/text/QLTextPrivate.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <fstream>
#include <iterator>

std::optional<std::string> ql::readFileHeadWithLimit(const std::string& path, std::size_t length,
                                                     std::size_t limit)
{
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream)
        return std::nullopt;
    // The stream was opened at its end, so this is the file's full size, and the limit applies to
    // that: a 200-byte file with limit 100 gives nothing even when length is 4.
    std::streamoff size = stream.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > limit)
        return std::nullopt;
    std::string bytes(std::min(static_cast<std::size_t>(size), length), '\0');
    stream.seekg(0);
    if (!stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ql::readFileWithLimit(const std::string& path, std::size_t limit)
{
    return readFileHeadWithLimit(path, limit, limit);
}

namespace {

bool isSkippedInHexadecimal(char character)
{
    return character == '\n' || character == ' ' || character == '\r' || character == '\t' || character == '<'
        || character == '>';
}

} // namespace

std::string ql::decodeHexadecimalText(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 2);
    // The pending first digit, or -1 when none waits: "4A" stores 4, then appends 4 << 4 | 10 =
    // 0x4A.
    int high = -1;
    for (std::size_t index = 0; index < text.size(); ++index) {
        char character = text[index];
        if (isSkippedInHexadecimal(character))
            continue;
        int digit = ql::hexDigitValue(static_cast<unsigned char>(character));
        if (digit < 0) {
            if (index + 1 < text.size())
                NSException::raise(NSGenericException, "Error parsing hexadecimal data");
            break;
        }
        if (high < 0) {
            high = digit;
            continue;
        }
        bytes.push_back(static_cast<char>(high << 4 | digit));
        high = -1;
    }
    return bytes;
}
