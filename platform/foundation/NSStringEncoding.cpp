#include "platform/foundation/NSStringEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using CodeTable = std::array<char16_t, 128>;

// Codes 0x80-0xFF of the NEXTSTEP encoding; 0x00-0x7F are ASCII. 0xFE and 0xFF are unassigned.
constexpr CodeTable kNextstepUpperHalf = {
    0x00A0, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00B5, 0x00D7, 0x00F7,
    0x00A9, 0x00A1, 0x00A2, 0x00A3, 0x2044, 0x00A5, 0x0192, 0x00A7, 0x00A4, 0x2019, 0x201C, 0x00AB, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x00AE, 0x2013, 0x2020, 0x2021, 0x00B7, 0x00A6, 0x00B6, 0x2022, 0x201A, 0x201E, 0x201D, 0x00BB, 0x2026, 0x2030, 0x00AC, 0x00BF,
    0x00B9, 0x02CB, 0x00B4, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x00A8, 0x00B2, 0x02DA, 0x00B8, 0x00B3, 0x02DD, 0x02DB, 0x02C7,
    0x2014, 0x00B1, 0x00BC, 0x00BD, 0x00BE, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00C6, 0x00ED, 0x00AA, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x0141, 0x00D8, 0x0152, 0x00BA, 0x00F2, 0x00F3, 0x00F4, 0x00F5,
    0x00F6, 0x00E6, 0x00F9, 0x00FA, 0x00FB, 0x0131, 0x00FC, 0x00FD, 0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x00FF, 0x0000, 0x0000,
};

// Codes 0x20-0xFF of the Symbol font encoding, by the glyph names of the standard Symbol font
// and their Adobe Glyph List values. Glyphs that exist only in this font (extenders, bracket and
// brace pieces, the sans and serif marks) have Adobe's private-use values. 0x80 is the font's
// "apple" glyph; 0x7F, 0x81-0x9F and 0xF0 are unassigned.
constexpr std::array<char16_t, 224> kSymbolFromSpace = {
    // 0x20: space exclam universal numbersign existential percent ampersand suchthat
    //       parenleft parenright asteriskmath plus comma minus period slash
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    // 0x30: zero .. nine colon semicolon less equal greater question
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40: congruent Alpha Beta Chi Delta Epsilon Phi Gamma Eta Iota theta1 Kappa Lambda Mu Nu Omicron
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    // 0x50: Pi Theta Rho Sigma Tau Upsilon sigma1 Omega Xi Psi Zeta bracketleft therefore bracketright
    //       perpendicular underscore
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60: radicalex alpha beta chi delta epsilon phi gamma eta iota phi1 kappa lambda mu nu omicron
    0xF8E5, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    // 0x70: pi theta rho sigma tau upsilon omega1 omega xi psi zeta braceleft bar braceright similar
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,
    // 0x80: apple
    0xF8FF, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    // 0xA0: Euro Upsilon1 minute lessequal fraction infinity florin club diamond heart spade
    //       arrowboth arrowleft arrowup arrowright arrowdown
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    // 0xB0: degree plusminus second greaterequal multiply proportional partialdiff bullet divide
    //       notequal equivalence approxequal ellipsis arrowvertex arrowhorizex carriagereturn
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0xF8E6, 0xF8E7, 0x21B5,
    // 0xC0: aleph Ifraktur Rfraktur weierstrass circlemultiply circleplus emptyset intersection union
    //       propersuperset reflexsuperset notsubset propersubset reflexsubset element notelement
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    // 0xD0: angle gradient registerserif copyrightserif trademarkserif product radical dotmath
    //       logicalnot logicaland logicalor arrowdblboth arrowdblleft arrowdblup arrowdblright arrowdbldown
    0x2220, 0x2207, 0xF6DA, 0xF6D9, 0xF6DB, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0: lozenge angleleft registersans copyrightsans trademarksans summation parenlefttp parenleftex
    //       parenleftbt bracketlefttp bracketleftex bracketleftbt bracelefttp braceleftmid braceleftbt braceex
    0x25CA, 0x2329, 0xF8E8, 0xF8E9, 0xF8EA, 0x2211, 0xF8EB, 0xF8EC, 0xF8ED, 0xF8EE, 0xF8EF, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3, 0xF8F4,
    // 0xF0: (none) angleright integral integraltp integralex integralbt parenrighttp parenrightex
    //       parenrightbt bracketrighttp bracketrightex bracketrightbt bracerighttp bracerightmid bracerightbt
    0x0000, 0x232A, 0x222B, 0x2320, 0xF8F5, 0x2321, 0xF8F6, 0xF8F7, 0xF8F8, 0xF8F9, 0xF8FA, 0xF8FB, 0xF8FC, 0xF8FD, 0xF8FE, 0x0000,
};

// Characters that the Symbol font shows under another Unicode value as well: encoding accepts
// both (the table above decodes to the first).
constexpr std::pair<char16_t, unsigned char> kSymbolAliases[] = {
    {0x00A0, 0x20}, // no-break space: space
    {0x00B5, 0x6D}, // micro sign: mu
    {0x2126, 0x57}, // ohm sign: Omega
    {0x2206, 0x44}, // increment: Delta
    {0x2215, 0xA4}, // division slash: fraction
    {0x2219, 0xD7}, // bullet operator: dotmath
};

char16_t nextstepCharacter(unsigned char code)
{
    return code < 0x80 ? code : kNextstepUpperHalf[code - 0x80];
}

// Control codes pass through as in every 8-bit encoding, so line breaks survive.
char16_t symbolCharacter(unsigned char code)
{
    return code < 0x20 ? code : kSymbolFromSpace[code - 0x20];
}

// The reverse of a 256-entry table, sorted by character for binary search.
class ReverseTable {
public:
    template <class Lookup>
    explicit ReverseTable(Lookup lookup)
    {
        for (unsigned code = 1; code < 256; ++code) {
            char16_t character = lookup(static_cast<unsigned char>(code));
            if (character != 0)
                _entries.push_back({character, static_cast<unsigned char>(code)});
        }
        std::sort(_entries.begin(), _entries.end());
        fillDirectCodes();
    }

    void addAlias(char16_t character, unsigned char code)
    {
        _entries.insert(std::lower_bound(_entries.begin(), _entries.end(), std::make_pair(character, code)),
                        {character, code});
        fillDirectCodes();
    }

    std::optional<unsigned char> find(char16_t character) const
    {
        if (character < _directCodes.size()) {
            short code = _directCodes[character];
            if (code < 0)
                return std::nullopt;
            return static_cast<unsigned char>(code);
        }
        return search(character);
    }

private:
    std::optional<unsigned char> search(char16_t character) const
    {
        if (character == 0)
            return 0;
        auto found = std::lower_bound(_entries.begin(), _entries.end(), std::make_pair(character, static_cast<unsigned char>(0)));
        if (found == _entries.end() || found->first != character)
            return std::nullopt;
        return found->second;
    }

    // Text is mostly Latin: the first 256 characters are answered from a table (-1 for none).
    void fillDirectCodes()
    {
        for (std::size_t character = 0; character < _directCodes.size(); ++character) {
            std::optional<unsigned char> code = search(static_cast<char16_t>(character));
            _directCodes[character] = code ? *code : -1;
        }
    }

    std::vector<std::pair<char16_t, unsigned char>> _entries;
    std::array<short, 256> _directCodes {};
};

// Built on first use; single-threaded by design.
const ReverseTable& nextstepReverse()
{
    static const ReverseTable table(nextstepCharacter);
    return table;
}

const ReverseTable& symbolReverse()
{
    static const ReverseTable table = [] {
        ReverseTable reverse(symbolCharacter);
        for (const auto& [character, code] : kSymbolAliases)
            reverse.addAlias(character, code);
        return reverse;
    }();
    return table;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::optional<std::string> encodeUTF8(std::u16string_view characters, bool allowLossyConversion)
{
    std::string out;
    out.reserve(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        char16_t unit = characters[i];
        if (isHighSurrogate(unit) && i + 1 < characters.size() && isLowSurrogate(characters[i + 1])) {
            ql::appendUTF8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (characters[i + 1] - 0xDC00));
            ++i;
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            if (!allowLossyConversion)
                return std::nullopt;
            ql::appendUTF8(out, 0xFFFD);
            continue;
        }
        ql::appendUTF8(out, unit);
    }
    return out;
}

// UTF-16 with a byte-order mark; text without one is big-endian.
std::optional<std::u16string> decodeUTF16(std::string_view bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    bool bigEndian = true;
    std::size_t start = 0;
    if (bytes.size() >= 2) {
        auto first = static_cast<unsigned char>(bytes[0]);
        auto second = static_cast<unsigned char>(bytes[1]);
        if (first == 0xFE && second == 0xFF) {
            start = 2;
        } else if (first == 0xFF && second == 0xFE) {
            bigEndian = false;
            start = 2;
        }
    }
    std::u16string out;
    out.reserve((bytes.size() - start) / 2);
    for (std::size_t i = start; i < bytes.size(); i += 2) {
        auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        out += static_cast<char16_t>((high << 8) | low);
    }
    return out;
}

// A byte-order mark, then the units little-endian, as the platform writes on this hardware.
std::string encodeUTF16(std::u16string_view characters)
{
    std::string out = "\xFF\xFE";
    out.reserve(2 + 2 * characters.size());
    for (char16_t unit : characters) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

bool isEightBitEncoding(NSStringEncoding encoding)
{
    return encoding == NSASCIIStringEncoding || encoding == NSNEXTSTEPStringEncoding
        || encoding == NSISOLatin1StringEncoding || encoding == NSSymbolStringEncoding;
}

} // namespace

void ql::appendUTF8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

char16_t ql::characterForCode(unsigned char code, NSStringEncoding encoding)
{
    switch (encoding) {
    case NSASCIIStringEncoding:
    case NSUTF8StringEncoding:
        return code < 0x80 ? code : 0;
    case NSISOLatin1StringEncoding:
        return code;
    case NSNEXTSTEPStringEncoding:
        return nextstepCharacter(code);
    case NSSymbolStringEncoding:
        return symbolCharacter(code);
    default:
        return 0;
    }
}

std::optional<unsigned char> ql::codeForCharacter(char16_t character, NSStringEncoding encoding)
{
    switch (encoding) {
    case NSASCIIStringEncoding:
    case NSUTF8StringEncoding:
        if (character < 0x80)
            return static_cast<unsigned char>(character);
        return std::nullopt;
    case NSISOLatin1StringEncoding:
        if (character < 0x100)
            return static_cast<unsigned char>(character);
        return std::nullopt;
    case NSNEXTSTEPStringEncoding:
        return nextstepReverse().find(character);
    case NSSymbolStringEncoding:
        return symbolReverse().find(character);
    default:
        return std::nullopt;
    }
}

std::optional<std::u16string> ql::decodeBytes(std::string_view bytes, NSStringEncoding encoding)
{
    if (encoding == NSUTF8StringEncoding)
        return ql::decodeUTF8(bytes, ql::MalformedUTF8::Refuse);
    if (encoding == NSUnicodeStringEncoding)
        return decodeUTF16(bytes);
    if (!isEightBitEncoding(encoding))
        return std::nullopt;
    std::u16string out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        auto code = static_cast<unsigned char>(byte);
        char16_t character = ql::characterForCode(code, encoding);
        if (character == 0 && code != 0)
            return std::nullopt;
        out += character;
    }
    return out;
}

std::optional<std::string> ql::encodeCharacters(std::u16string_view characters, NSStringEncoding encoding,
                                            bool allowLossyConversion)
{
    if (encoding == NSUTF8StringEncoding)
        return encodeUTF8(characters, allowLossyConversion);
    if (encoding == NSUnicodeStringEncoding)
        return encodeUTF16(characters);
    if (!isEightBitEncoding(encoding))
        return std::nullopt;
    std::string out;
    out.reserve(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        std::optional<unsigned char> code = ql::codeForCharacter(characters[i], encoding);
        if (code) {
            out += static_cast<char>(*code);
            continue;
        }
        if (!allowLossyConversion)
            return std::nullopt;
        // One '?' per character: a surrogate pair is one character.
        if (isHighSurrogate(characters[i]) && i + 1 < characters.size() && isLowSurrogate(characters[i + 1]))
            ++i;
        out += '?';
    }
    return out;
}

std::optional<std::u16string> ql::decodeUTF8(std::string_view bytes, ql::MalformedUTF8 malformed)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t count = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t codePoint = lead & (0x3F >> count);
        bool valid = count != 0 && lead <= 0xF4 && count < bytes.size() - i;
        for (std::size_t k = 1; valid && k <= count; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // No overlong forms, no encoded surrogates, nothing past U+10FFFF.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        valid = valid && codePoint >= smallest[count] && codePoint <= 0x10FFFF
            && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (!valid) {
            if (malformed == ql::MalformedUTF8::Refuse)
                return std::nullopt;
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            out += static_cast<char16_t>(codePoint);
        }
        i += count + 1;
    }
    return out;
}

std::u16string ql::utf16FromUTF8(std::string_view text)
{
    return *ql::decodeUTF8(text, ql::MalformedUTF8::Replace);
}

std::string ql::utf8FromUTF16(std::u16string_view text)
{
    return *ql::encodeCharacters(text, NSUTF8StringEncoding, true);
}
