#include "platform/dps/DPSPostScriptSyntax.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kLargestNumber = 1e9;
constexpr std::size_t kStringLineLength = 200;
constexpr std::size_t kASCII85LineLength = 72;
constexpr std::size_t kDSCTextLength = 200;
constexpr std::size_t kHexLineBytes = 32;

bool isDelimiter(char character)
{
    return std::string_view("()<>[]{}/%").find(character) != std::string_view::npos;
}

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
        if (value == 0 && byteCount == 4) {
            appendCharacter('z');
            return;
        }
        char digits[5];
        for (int index = 4; index >= 0; --index) {
            digits[index] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
        for (std::size_t index = 0; index < byteCount + 1; ++index)
            appendCharacter(digits[index]);
    }

private:
    std::string& _output;
    std::size_t _lineLength = 0;
};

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
    if (!std::isfinite(value))
        value = std::isnan(value) ? 0 : std::copysign(kLargestNumber, value);
    value = std::clamp(value, -kLargestNumber, kLargestNumber);
    std::string text = formatText("%.6f", value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    if (text == "-0")
        text = "0";
    output += text;
}

void appendPostScriptString(std::string& output, std::string_view bytes)
{
    output += '(';
    std::size_t lineLength = 0;
    for (char byte : bytes) {
        if (lineLength >= kStringLineLength) {
            output += "\\\n";
            lineLength = 0;
        }
        auto code = static_cast<unsigned char>(byte);
        if (byte == '\\' || byte == '(' || byte == ')') {
            output += '\\';
            output += byte;
            lineLength += 2;
        } else if (code < 0x20 || code > 0x7e) {
            output += formatText("\\%03o", code);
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
    appendPostScriptString(output, name);
    output += " cvn";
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
