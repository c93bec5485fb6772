/*
 * Represents a set of UTF-16 units as a function that answers whether a unit belongs, so a set can
 * be a rule, a range table or a list of characters. The factories differ only in the function they
 * pass to the constructor, and invertedSet wraps an existing one. The standard sets are made on
 * first use and then shared. Membership is decided one unit at a time, so the halves of a
 * surrogate pair are tested separately.
 */
#include "platform/foundation/NSCharacterSet.h"

#include "platform/foundation/NSString.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Letters of the scripts that templates and data carry: Latin (with its extensions and IPA),
// Greek, Cyrillic, Armenian, Hebrew, Arabic, Thai, kana, CJK ideographs, Hangul, ligatures and
// full-width Latin. Sorted, inclusive.
constexpr std::pair<char16_t, char16_t> kLetterRanges[] = {
    {u'A', u'Z'},       {u'a', u'z'},       {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA},
    {0x00C0, 0x00D6},   {0x00D8, 0x00F6},   {0x00F8, 0x02C1}, {0x02C6, 0x02D1}, {0x02E0, 0x02E4},
    {0x0370, 0x0374},   {0x0376, 0x0377},   {0x037A, 0x037D}, {0x037F, 0x037F}, {0x0386, 0x0386},
    {0x0388, 0x038A},   {0x038C, 0x038C},   {0x038E, 0x03A1}, {0x03A3, 0x03F5}, {0x03F7, 0x0481},
    {0x048A, 0x052F},   {0x0531, 0x0556},   {0x0561, 0x0587}, {0x05D0, 0x05EA}, {0x0620, 0x064A},
    {0x0E01, 0x0E30},   {0x1E00, 0x1FBC},   {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x4E00, 0x9FFF},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFB00, 0xFB06}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
};

bool isLetter(char16_t c)
{
    // Finds the first range starting after c, so only the one before it can hold c; this needs the
    // table sorted and free of overlaps. For 0x00D7 the search stops at 0x00D8, and the range
    // before ends at 0x00D6, so it is no letter.
    auto range = std::upper_bound(std::begin(kLetterRanges), std::end(kLetterRanges), c,
                                  [](char16_t value, const std::pair<char16_t, char16_t>& entry) { return value < entry.first; });
    // Anything below 'A', such as a digit, has no earlier range to step back to.
    if (range == std::begin(kLetterRanges))
        return false;
    --range;
    return c <= range->second;
}

bool isDecimalDigit(char16_t c)
{
    // Only the ASCII digits count, not those of other scripts.
    return c >= u'0' && c <= u'9';
}

bool isWhitespace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isWhitespaceOrNewline(char16_t c)
{
    return isWhitespace(c) || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0x0085 || c == 0x2028
        || c == 0x2029;
}

// The standard sets live for the whole process; single-threaded by design.
Ref<NSCharacterSet> keptSet(NSCharacterSet*& slot, bool (*membership)(char16_t))
{
    // Each caller passes its own static slot. The leaked reference is never given back, so the raw
    // pointer stays valid after callers release theirs.
    if (!slot)
        slot = make<NSCharacterSet>(membership).leakRef();
    return Ref<NSCharacterSet>(slot);
}

} // namespace

NSCharacterSet::NSCharacterSet(std::function<bool(char16_t)> membership)
    : _membership(std::move(membership))
{
}

NSCharacterSet::~NSCharacterSet() = default;

Ref<NSCharacterSet> NSCharacterSet::characterSetWithCharactersInString(std::u16string_view characters)
{
    // Copies of the function, such as the one invertedSet takes, share this one vector. It must
    // stay sorted for the binary search; duplicates do no harm.
    auto members = std::make_shared<std::vector<char16_t>>(characters.begin(), characters.end());
    std::sort(members->begin(), members->end());
    return make<NSCharacterSet>(
        [members](char16_t c) { return std::binary_search(members->begin(), members->end(), c); });
}

Ref<NSCharacterSet> NSCharacterSet::characterSetWithCharactersInString(std::string_view utf8)
{
    // The converted text lasts only for this call, which is enough because the units are copied.
    return characterSetWithCharactersInString(ql::utf16FromUTF8(utf8));
}

Ref<NSCharacterSet> NSCharacterSet::whitespaceCharacterSet()
{
    static NSCharacterSet* set = nullptr;
    return keptSet(set, isWhitespace);
}

Ref<NSCharacterSet> NSCharacterSet::whitespaceAndNewlineCharacterSet()
{
    static NSCharacterSet* set = nullptr;
    return keptSet(set, isWhitespaceOrNewline);
}

Ref<NSCharacterSet> NSCharacterSet::decimalDigitCharacterSet()
{
    static NSCharacterSet* set = nullptr;
    return keptSet(set, isDecimalDigit);
}

Ref<NSCharacterSet> NSCharacterSet::letterCharacterSet()
{
    static NSCharacterSet* set = nullptr;
    return keptSet(set, isLetter);
}

Ref<NSCharacterSet> NSCharacterSet::alphanumericCharacterSet()
{
    static NSCharacterSet* set = nullptr;
    // The lambda captures nothing, so it converts to the plain function pointer keptSet takes.
    return keptSet(set, [](char16_t c) { return isLetter(c) || isDecimalDigit(c); });
}

Ref<NSCharacterSet> NSCharacterSet::invertedSet() const
{
    // Captures a copy of the function, not this set, so the result may outlive it.
    return make<NSCharacterSet>([membership = _membership](char16_t c) { return !membership(c); });
}
