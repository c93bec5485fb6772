#include "engine/pdf/writer/NSString+PDFEncoding.h"

#include <array>
#include <string>

namespace {

// One byte of a literal string (PDF Reference 3.2.3): the delimiters and the escape character
// get a backslash, bytes above 127 an octal escape, so the string is plain ASCII.
template <class Text>
void appendLiteralByte(Text& text, unsigned char byte)
{
    if (byte >= 128) {
        text += '\\';
        text += static_cast<char>('0' + (byte >> 6));
        text += static_cast<char>('0' + ((byte >> 3) & 7));
        text += static_cast<char>('0' + (byte & 7));
        return;
    }
    if (byte == '(' || byte == ')' || byte == '\\')
        text += '\\';
    text += static_cast<char>(byte);
}

// The bytes a literal string holds as they are: nearly all of a report's text.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain {};
    for (int byte = 0; byte < 128; ++byte)
        plain[byte] = byte != '(' && byte != ')' && byte != '\\';
    return plain;
}();

} // namespace

namespace ql::pdf {

Ref<NSString> PDFStringDescription(const NSString& string)
{
    std::u16string text(u"(");
    std::u16string_view characters = string.characters();
    for (std::size_t index = 0; index < characters.size(); ++index) {
        char16_t character = characters[index];
        if (character < 256) {
            appendLiteralByte(text, static_cast<unsigned char>(character));
            continue;
        }
        // No single byte holds it: its UTF-8 bytes, a surrogate pair taken whole.
        std::size_t count = 1;
        if (character >= 0xD800 && character < 0xDC00 && index + 1 < characters.size()
            && characters[index + 1] >= 0xDC00 && characters[index + 1] < 0xE000)
            count = 2;
        for (unsigned char byte : ql::utf8FromUTF16(characters.substr(index, count)))
            appendLiteralByte(text, byte);
        index += count - 1;
    }
    text += u')';
    return make<NSString>(std::move(text));
}

void appendPDFStringForEncodedChars(NSMutableData& data, std::string_view chars)
{
    std::string text;
    appendPDFStringForEncodedChars(text, chars);
    data.appendBytes(text);
}

void appendPDFStringForEncodedChars(std::string& text, std::string_view chars)
{
    text += '(';
    // Bytes that need no escape go in as one piece: nearly all of them.
    std::size_t plain = 0;
    for (std::size_t index = 0; index < chars.size(); ++index) {
        auto byte = static_cast<unsigned char>(chars[index]);
        if (byte < 128 && byte != '(' && byte != ')' && byte != '\\')
            continue;
        text.append(chars.substr(plain, index - plain));
        appendLiteralByte(text, byte);
        plain = index + 1;
    }
    text.append(chars.substr(plain));
    text += ')';
}

char* writePDFStringForEncodedChars(char* out, std::string_view chars)
{
    *out++ = '(';
    for (char character : chars) {
        auto byte = static_cast<unsigned char>(character);
        if (plainBytes[byte]) {
            *out++ = character;
            continue;
        }
        if (byte >= 128) {
            *out++ = '\\';
            *out++ = static_cast<char>('0' + (byte >> 6));
            *out++ = static_cast<char>('0' + ((byte >> 3) & 7));
            *out++ = static_cast<char>('0' + (byte & 7));
            continue;
        }
        // A delimiter or the escape character.
        *out++ = '\\';
        *out++ = character;
    }
    *out++ = ')';
    return out;
}

Ref<NSString> PDFStringDescriptionForEncodedChars(std::string_view chars)
{
    std::u16string text(u"(");
    for (char byte : chars)
        appendLiteralByte(text, static_cast<unsigned char>(byte));
    text += u')';
    return make<NSString>(std::move(text));
}

} // namespace ql::pdf
