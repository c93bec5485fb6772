// Locale-free case mapping of UTF-16 units, for NSString's case conversion and case-insensitive
// comparison.
#include "platform/foundation/NSStringPrivate.h"

#include <optional>

namespace {

// Locale-free case mapping for Latin-1, Latin Extended-A, Greek and Cyrillic; other characters
// map to themselves.

// Stretches where upper- and lower-case letters alternate, the upper-case letter at an even
// or at an odd code.
struct AlternatingCase {
    char16_t first;
    char16_t last;
    bool upperIsEven;
};

constexpr AlternatingCase kAlternatingCases[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x03D8, 0x03EF, true},  {0x0460, 0x0481, true},  {0x048A, 0x04BF, true},
    {0x04C1, 0x04CE, false}, {0x04D0, 0x04FF, true},
};

// Whether the character is the upper-case member of an alternating pair; nothing outside them.
std::optional<bool> isUpperOfAlternatingPair(char16_t c)
{
    for (const AlternatingCase& stretch : kAlternatingCases)
        if (c >= stretch.first && c <= stretch.last)
            return (c % 2 == 0) == stretch.upperIsEven;
    return std::nullopt;
}

} // namespace

namespace ql {

char16_t lowercaseCharacter(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if ((c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) || (c >= 0x0391 && c <= 0x03AB && c != 0x03A2)
        || (c >= 0x0410 && c <= 0x042F))
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (std::optional<bool> upper = isUpperOfAlternatingPair(c))
        return *upper ? c + 1 : c;
    switch (c) {
    case 0x0130: return 0x0069;
    case 0x0178: return 0x00FF;
    case 0x0386: return 0x03AC;
    case 0x0388:
    case 0x0389:
    case 0x038A: return c + 0x25;
    case 0x038C: return 0x03CC;
    case 0x038E:
    case 0x038F: return c + 0x3F;
    case 0x04C0: return 0x04CF;
    default: return c;
    }
}

char16_t uppercaseCharacter(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    if ((c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) || (c >= 0x03B1 && c <= 0x03CB && c != 0x03C2)
        || (c >= 0x0430 && c <= 0x044F))
        return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F)
        return c - 0x50;
    if (std::optional<bool> upper = isUpperOfAlternatingPair(c))
        return *upper ? c : c - 1;
    switch (c) {
    case 0x00B5: return 0x039C;
    case 0x00FF: return 0x0178;
    case 0x0131: return 0x0049;
    case 0x017F: return 0x0053;
    case 0x03AC: return 0x0386;
    case 0x03AD:
    case 0x03AE:
    case 0x03AF: return c - 0x25;
    case 0x03C2: return 0x03A3;
    case 0x03CC: return 0x038C;
    case 0x03CD:
    case 0x03CE: return c - 0x3F;
    case 0x03D0: return 0x0392;
    case 0x03D1: return 0x0398;
    case 0x03D5: return 0x03A6;
    case 0x03D6: return 0x03A0;
    case 0x03F0: return 0x039A;
    case 0x03F1: return 0x03A1;
    case 0x03F5: return 0x0395;
    case 0x04CF: return 0x04C0;
    default: return c;
    }
}

// Simple case folding: variant forms (final sigma, micro sign, long s, the Greek symbol
// letters) fold with their letter. Dotted capital I and dotless i fold to themselves, as
// locale-free folding must.
char16_t foldedCharacter(char16_t c)
{
    if (c == 0x0130 || c == 0x0131)
        return c;
    return lowercaseCharacter(uppercaseCharacter(c));
}

} // namespace ql
