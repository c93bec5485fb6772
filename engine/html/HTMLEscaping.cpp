/*
 * Turns UTF-16 text into ASCII HTML, one character at a time. Surrogate pairs are joined first;
 * then each code point is checked, replaced if not allowed, and written as an entity, a plain byte
 * or a numeric reference.
 */
#include "engine/html/HTMLEscaping.h"

namespace ql::html {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// Characters a document may not hold, even as a reference: controls other than the white space,
// lone surrogates and the noncharacters.
bool isAllowed(char32_t code)
{
    if (code < 0x20)
        return code == '\t' || code == '\n' || code == '\r';
    if (code >= 0x7F && code < 0xA0)
        return false;
    if (isSurrogate(code) || code > 0x10FFFF)
        return false;
    // The mask finds the last two code points of each plane, such as U+FFFE and U+1FFFF.
    return !((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE);
}

void appendCharacter(std::string& html, char32_t code)
{
    if (!isAllowed(code))
        code = replacementCharacter;
    switch (code) {
    case '&': html += "&amp;"; return;
    case '<': html += "&lt;"; return;
    case '>': html += "&gt;"; return;
    case '"': html += "&quot;"; return;
    case '\r': html += '\n'; return;
    default: break;
    }
    if (code < 0x80) {
        // An apostrophe passes unchanged, so an attribute value must stand in double quotes.
        html += static_cast<char>(code);
        return;
    }
    html += "&#";
    html += std::to_string(static_cast<unsigned long>(code));
    html += ';';
}

} // namespace

void appendEscapedHTML(std::string& html, std::u16string_view text)
{
    for (std::size_t index = 0; index < text.size(); ++index) {
        char32_t code = text[index];
        bool pairs = code >= 0xD800 && code <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00
            && text[index + 1] <= 0xDFFF;
        if (pairs) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as reference number
            // 128512.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[index + 1] - 0xDC00);
            // Without this the low half would be read again as a lone surrogate and add a U+FFFD.
            ++index;
        }
        appendCharacter(html, code);
    }
}

std::string escapedHTML(std::u16string_view text)
{
    std::string html;
    html.reserve(text.size());
    appendEscapedHTML(html, text);
    return html;
}

} // namespace ql::html
