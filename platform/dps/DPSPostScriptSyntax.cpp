/*
 * Builds the pieces of text a PostScript document is made of (numbers, strings, names, ASCII85
 * data, header text) and prepares binary data for it by LZW compression and by turning a font
 * program into ASCII. The append functions add to the caller's string and leave what it already
 * holds alone. No state outlives a call; two small writer classes carry the line length or the
 * unfinished bits through one. LZWEncoded answers raw bytes, which need an ASCII form such as
 * appendASCII85 before they can stand in plain text. Only the font conversion raises on malformed
 * input.
 */
#include "platform/dps/DPSPostScriptSyntax.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Keeps a value's millionths within 1e15, which fits a long long and lies in the range where a
// double still holds each whole number.
constexpr double kLargestNumber = 1e9;
// Room for the longest number: a sign, ten digits, a point and six decimals.
constexpr std::size_t kNumberRoom = 32;
// A soft limit: an escape is written whole, so a line can run a few characters over.
constexpr std::size_t kStringLineLength = 200;
constexpr std::size_t kASCII85LineLength = 72;
constexpr std::size_t kDSCTextLength = 200;
constexpr std::size_t kHexLineBytes = 32;

bool isDelimiter(char character)
{
    return std::string_view("()<>[]{}/%").find(character) != std::string_view::npos;
}

// The same through the exact conversion.
char* writeExactFixedNumber(char* out, double value)
{
    // With six decimals there is always a point to stop the stripping, so zeros of the whole part
    // survive: 100 goes from "100.000000" to "100." to "100".
    char* end = std::to_chars(out, out + kNumberRoom, value, std::chars_format::fixed, 6).ptr;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    if (std::string_view(out, static_cast<std::size_t>(end - out)) != "-0")
        return end;
    *out = '0';
    return out + 1;
}

// "%.6f" of a clamped value without its trailing zeros, and "0" for what rounds to zero, written
// at the position; answers the end. Most numbers of a page are rounded from their millionths
// directly: below the clamp the product is an exact float's millionths or within an ulp of them,
// so it rounds as the exact value does, except next to a tie, which the exact conversion decides.
char* writeFixedNumber(char* out, double value)
{
    double scaled = value * 1e6;
    double rounded = std::nearbyint(scaled);
    // The tolerance grows with the number, as the product's rounding error does. 0.0000005 scales
    // to about 0.5, a tie, and goes to the exact conversion.
    if (std::fabs(std::fabs(scaled - rounded) - 0.5) <= std::fabs(scaled) * 1e-15)
        return writeExactFixedNumber(out, value);
    auto millionths = static_cast<long long>(rounded);
    // Tested before the sign is written, so -0.0000002 gives "0" and not "-0".
    if (millionths == 0) {
        *out = '0';
        return out + 1;
    }
    if (millionths < 0) {
        *out++ = '-';
        millionths = -millionths;
    }
    out = std::to_chars(out, out + kNumberRoom - 1, millionths / 1000000).ptr;
    auto fraction = static_cast<int>(millionths % 1000000);
    if (fraction == 0)
        return out;
    *out++ = '.';
    // Filling from the right keeps the zeros just after the point: 1.05 leaves the fraction 50000,
    // cut to 5 with two digits left, which is written as "05".
    int digits = 6;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    for (int index = digits - 1; index >= 0; --index, fraction /= 10)
        out[index] = static_cast<char>('0' + fraction % 10);
    return out + digits;
}

// Writes base-85 digits and breaks lines between them. The line length runs on from group to
// group, so one writer must serve a whole run of data.
class ASCII85Writer {
public:
    explicit ASCII85Writer(std::string& output) : _output(output) {}

    void appendCharacter(char character)
    {
        // A line must not begin with "%": a DSC reader would take it for a comment.
        if (_lineLength >= kASCII85LineLength && character != '%') {
            _output += '\n';
            _lineLength = 0;
        }
        _output += character;
        ++_lineLength;
    }

    void appendGroup(std::uint32_t value, std::size_t byteCount)
    {
        // Only a full group may shrink to "z"; a short group of zeros is spelled out, since its
        // digit count tells the reader how many bytes it holds.
        if (value == 0 && byteCount == 4) {
            appendCharacter('z');
            return;
        }
        char digits[5];
        for (int index = 4; index >= 0; --index) {
            digits[index] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
        // A short group of n bytes takes n + 1 digits. The single byte 0x41, padded to 0x41000000,
        // has the leading digits 20 and 75 and becomes "5l".
        for (std::size_t index = 0; index < byteCount + 1; ++index)
            appendCharacter(digits[index]);
    }

private:
    std::string& _output;
    std::size_t _lineLength = 0;
};

// The caller must pass at least four bytes. The unsigned cast keeps a byte above 0x7f from
// spreading its sign over the higher ones.
std::uint32_t readLittleEndian32(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = value << 8 | static_cast<unsigned char>(bytes[index]);
    return value;
}

} // namespace

namespace ql {

void appendPostScriptNumber(std::string& output, double value)
{
    // std::clamp would let a NaN through, so it becomes 0 here; infinities become the limit with
    // their sign.
    if (!std::isfinite(value))
        value = std::isnan(value) ? 0 : std::copysign(kLargestNumber, value);
    value = std::clamp(value, -kLargestNumber, kLargestNumber);
    char buffer[kNumberRoom];
    output.append(buffer, writeFixedNumber(buffer, value));
}

void appendPostScriptString(std::string& output, std::string_view bytes)
{
    output += '(';
    std::size_t lineLength = 0;
    for (char byte : bytes) {
        if (lineLength >= kStringLineLength) {
            // A backslash before a line end makes PostScript ignore both, so the string's value is
            // unchanged.
            output += "\\\n";
            lineLength = 0;
        }
        auto code = static_cast<unsigned char>(byte);
        if (byte == '\\' || byte == '(' || byte == ')') {
            output += '\\';
            output += byte;
            lineLength += 2;
        } else if (code < 0x20 || code > 0x7e) {
            // Always three octal digits, so that a digit following in the text is not read as part
            // of the escape: 0xE9 becomes \351.
            const char octal[] = {'\\', static_cast<char>('0' + (code >> 6)), static_cast<char>('0' + (code >> 3 & 7)),
                                  static_cast<char>('0' + (code & 7))};
            output.append(octal, sizeof octal);
            lineLength += 4;
        } else {
            output += byte;
            ++lineLength;
        }
    }
    output += ')';
}

bool isPlainPostScriptName(std::string_view name)
{
    if (name.empty() || name.size() > 127)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c > 0x20 && c < 0x7f && !isDelimiter(c); });
}

void appendPostScriptName(std::string& output, std::string_view name)
{
    if (isPlainPostScriptName(name)) {
        output += '/';
        output += name;
        return;
    }
    // A name that cannot follow a slash, such as an empty one or one with a space, is written as a
    // string that cvn turns into a name at run time.
    appendPostScriptString(output, name);
    output += " cvn";
}

namespace {

// Packs codes highest bit first. Fewer than 8 bits wait between writes, so a 12-bit code needs at
// most 19 bits of the buffer. A code must fit its width, and flush comes last, padding the final
// byte with zeros.
class LZWCodeWriter {
public:
    explicit LZWCodeWriter(std::vector<unsigned char>& output) : _output(output) {}
    void write(unsigned code, int width)
    {
        _buffer = _buffer << width | code;
        _bits += width;
        while (_bits >= 8) {
            _bits -= 8;
            _output.push_back(static_cast<unsigned char>(_buffer >> _bits));
        }
        _buffer &= (1u << _bits) - 1;
    }
    void flush()
    {
        if (_bits > 0)
            _output.push_back(static_cast<unsigned char>(_buffer << (8 - _bits)));
        _bits = 0;
    }

private:
    std::vector<unsigned char>& _output;
    std::uint32_t _buffer = 0;
    int _bits = 0;
};

} // namespace

// Grows the current string while the table knows it, and otherwise writes its code and enters the
// string plus the new byte. For "aaa" the codes are 256 (clear), 97, 258 (the new entry "aa") and
// 257 (end).
std::vector<unsigned char> LZWEncoded(std::span<const unsigned char> bytes)
{
    constexpr unsigned clearCode = 256;
    constexpr unsigned endCode = 257;
    constexpr unsigned firstCode = 258;
    // The decoder lags one entry behind: it widens its codes when its next entry reaches
    // 2^width - 1, which is when ours reaches 2^width. Clearing before 4094 keeps both at 12 bits.
    constexpr unsigned lastCode = 4093;
    std::vector<unsigned char> output;
    output.reserve(bytes.size() / 2 + 16);
    LZWCodeWriter writer(output);
    // Entries as (prefix code << 8 | byte) -> code: 32-bit keys in one open-addressed table.
    constexpr std::size_t slots = 8192;
    std::vector<std::uint32_t> keys(slots);
    std::vector<std::uint16_t> codes(slots);
    unsigned next = firstCode;
    auto width = [&next] {
        int bits = 9;
        while (bits < 12 && next >= (1u << bits))
            ++bits;
        return bits;
    };
    auto reset = [&] {
        std::fill(keys.begin(), keys.end(), 0);
        next = firstCode;
    };
    writer.write(clearCode, 9);
    if (bytes.empty()) {
        writer.write(endCode, 9);
        writer.flush();
        return output;
    }
    unsigned current = bytes[0];
    for (std::size_t index = 1; index < bytes.size(); ++index) {
        unsigned byte = bytes[index];
        // Keys are stored plus one, so that zero marks an empty slot.
        std::uint32_t key = (current << 8 | byte) + 1;
        std::size_t slot = (key * 2654435761u) % slots;
        // At most 3836 entries (258 to 4093) share the 8192 slots, so the probe always meets the
        // key or an empty slot.
        while (keys[slot] != 0 && keys[slot] != key)
            slot = (slot + 1) % slots;
        if (keys[slot] == key) {
            current = codes[slot];
            continue;
        }
        writer.write(current, width());
        keys[slot] = key;
        codes[slot] = static_cast<std::uint16_t>(next++);
        current = byte;
        if (next > lastCode) {
            // Must precede the reset: the decoder still reads 12-bit codes here, while width()
            // falls back to 9 afterwards.
            writer.write(clearCode, width());
            reset();
        }
    }
    writer.write(current, width());
    // The decoder adds an entry on reading the last code, so the end code's width must count it:
    // with next at 511 the last code takes 9 bits and the end code 10.
    ++next;
    writer.write(endCode, width());
    writer.flush();
    return output;
}

void appendASCII85(std::string& output, std::span<const unsigned char> bytes)
{
    ASCII85Writer writer(output);
    std::size_t index = 0;
    for (; index + 4 <= bytes.size(); index += 4) {
        std::uint32_t value = std::uint32_t(bytes[index]) << 24 | std::uint32_t(bytes[index + 1]) << 16
            | std::uint32_t(bytes[index + 2]) << 8 | bytes[index + 3];
        writer.appendGroup(value, 4);
    }
    std::size_t remaining = bytes.size() - index;
    if (remaining > 0) {
        std::uint32_t value = 0;
        for (std::size_t offset = 0; offset < 4; ++offset)
            value = value << 8 | (offset < remaining ? bytes[index + offset] : 0);
        writer.appendGroup(value, remaining);
    }
    output += "~>";
}

std::string DSCText(std::string_view text)
{
    std::string result(text.substr(0, kDSCTextLength));
    for (char& character : result)
        if (character < 0x20 || character > 0x7e)
            character = '?';
    return result;
}

std::string PFAFromFontProgram(std::string_view program)
{
    if (program.empty() || static_cast<unsigned char>(program.front()) != 0x80) {
        std::string text(program);
        if (text.empty() || text.back() != '\n')
            text += '\n';
        return text;
    }
    // PFB: segments of 0x80, a type (1 text, 2 binary, 3 end) and a little-endian length.
    std::string result;
    while (!program.empty()) {
        if (program.size() < 2 || static_cast<unsigned char>(program[0]) != 0x80)
            NSException::raise(NSInvalidArgumentException, "Malformed PFB font program: bad segment header");
        int type = static_cast<unsigned char>(program[1]);
        // Checked before the length is asked for, because an end marker may be just two bytes.
        // Data without one is accepted when it stops at a segment's end.
        if (type == 3)
            break;
        if (program.size() < 6 || (type != 1 && type != 2))
            NSException::raise(NSInvalidArgumentException, "Malformed PFB font program: bad segment header");
        std::uint32_t length = readLittleEndian32(program.substr(2, 4));
        program.remove_prefix(6);
        if (length > program.size())
            NSException::raise(NSInvalidArgumentException, "Malformed PFB font program: segment beyond the end");
        std::string_view segment = program.substr(0, length);
        program.remove_prefix(length);
        if (type == 1) {
            for (char character : segment)
                result += character == '\r' ? '\n' : character;
            continue;
        }
        // Hex digits start on a line of their own, even if the text segment before them lacks a
        // line end.
        if (!result.empty() && result.back() != '\n')
            result += '\n';
        for (std::size_t offset = 0; offset < segment.size(); offset += kHexLineBytes) {
            for (char byte : segment.substr(offset, kHexLineBytes))
                result += formatText("%02x", static_cast<unsigned char>(byte));
            result += '\n';
        }
    }
    if (result.empty() || result.back() != '\n')
        result += '\n';
    return result;
}

} // namespace ql
