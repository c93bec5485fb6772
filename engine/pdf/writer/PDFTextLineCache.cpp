/*
 * Remembers the operators of short one-line texts so that a repeated text can be written without a
 * new layout. A Key is filled from the text, lineForKey looks for it, and after a miss the caller
 * hands the newly written line to remember. Both tables are found by the key's hash, and a full
 * comparison follows before an entry is used, so a collision costs a miss and not a wrong line.
 */
#include "engine/pdf/writer/PDFTextLineCache.h"

#include "engine/model/QLText.h"
#include "platform/foundation/NSDictionary.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ql::pdf {

namespace {

// Longer texts and operators are written anew every time: report cells are short.
constexpr std::size_t maximumCharacters = 32;
constexpr std::size_t maximumLeft = 24;
constexpr std::size_t maximumTail = 160;

// The multiplication carries low bits upwards and the shift brings high bits down again, because
// the tables pick a place by the low bits.
std::uint64_t mix(std::uint64_t value)
{
    value *= 0xBF58476D1CE4E5B9ULL;
    return value ^ (value >> 31);
}

// Works on the bits, so 0.0 and -0.0 hash differently though they compare equal; that costs only a
// miss.
std::uint64_t floatBits(float first, float second)
{
    return std::uint64_t {std::bit_cast<std::uint32_t>(first)} << 32 | std::bit_cast<std::uint32_t>(second);
}

std::uint64_t hashOf(std::u16string_view characters, const NSDictionary* attributes, NSRect frame, int alignment)
{
    std::uint64_t hash = mix(reinterpret_cast<std::uintptr_t>(attributes) ^ characters.size());
    hash = mix(hash ^ floatBits(frame.size.width, frame.size.height));
    // The top edge is left out, as a line is kept relative to it: equal cells in different rows
    // share an entry.
    hash = mix(hash ^ floatBits(frame.origin.x, 0) ^ static_cast<std::uint32_t>(alignment));
    std::size_t index = 0;
    // Four UTF-16 units are taken at a time, copied because the text need not be aligned for a
    // 64-bit read. Six characters give one word here and two units in the tail.
    for (; index + 4 <= characters.size(); index += 4) {
        std::uint64_t word;
        std::memcpy(&word, characters.data() + index, 8);
        hash = mix(hash ^ word);
    }
    std::uint64_t tail = 0;
    for (; index < characters.size(); ++index)
        tail = tail << 16 | characters[index];
    return mix(hash ^ tail);
}

} // namespace

struct PDFTextLineCache::Entry {
    // Held, so that no other dictionary can take its address while the line is kept; null in an
    // empty entry.
    Ref<NSDictionary> attributes;
    std::uint64_t hash = 0;
    float left = 0;
    NSSize size;
    int verticalAlignment = 0;
    std::uint8_t characterCount = 0;
    std::array<char16_t, maximumCharacters> characters {};
    Ref<QLFont> font;
    Ref<QLColor> colour;
    float belowTop = 0;
    std::uint8_t leftLength = 0;
    std::array<char, maximumLeft> leftText {};
    std::uint8_t tailLength = 0;
    std::array<char, maximumTail> tailText {};

    // The cheap comparisons come first, and the characters are read only when all of them hold.
    // Attributes are compared by identity, so equal dictionaries at different addresses do not
    // match.
    bool matches(const Key& key) const
    {
        return attributes.get() == key._attributes && hash == key._hash && left == key._frame.origin.x
            && size == key._frame.size && verticalAlignment == key._verticalAlignment
            && sameCharacters(key._string->characters());
    }

    bool sameCharacters(std::u16string_view text) const
    {
        return text.size() == characterCount && std::memcmp(text.data(), characters.data(), 2 * text.size()) == 0;
    }
};

bool PDFTextLineCache::Key::setText(const QLText& text)
{
    // Set before the tests, so that string() also answers for a text that gets no key.
    _string = text.attributedString();
    if (!_string || _string->runs().size() != 1 || _string->length() > maximumCharacters || text.startingLayoutIndex() != 0)
        return false;
    _attributes = _string->runs().front().attributes.get();
    _frame = text.textLayoutRect();
    _verticalAlignment = text.verticalAlignment();
    _hash = hashOf(_string->characters(), _attributes, _frame, _verticalAlignment);
    return true;
}

PDFTextLineCache::PDFTextLineCache() = default;

PDFTextLineCache::~PDFTextLineCache() = default;

// Needs a key whose setText answered YES, as does remember: only then is the string present and
// short enough for the entry's array.
bool PDFTextLineCache::lineForKey(const Key& key, Line& line) const
{
    if (!_entries)
        return false;
    const Entry& entry = (*_entries)[key._hash % entryCount];
    if (!entry.matches(key))
        return false;
    line.font = entry.font;
    line.colour = entry.colour;
    line.belowTop = entry.belowTop;
    line.left = std::string_view(entry.leftText.data(), entry.leftLength);
    line.tail = std::string_view(entry.tailText.data(), entry.tailLength);
    return true;
}

void PDFTextLineCache::remember(const Key& key, const Line& line)
{
    // These limits also keep the copies below inside their arrays and the lengths within 8 bits.
    if (line.left.size() > maximumLeft || line.tail.size() > maximumTail)
        return;
    if (!_sightings)
        _sightings = std::make_unique<std::array<std::uint64_t, sightingCount>>();
    std::uint64_t& sighting = (*_sightings)[key._hash % sightingCount];
    // Hashes 5 and 16389 share place 5; written in turn, they replace each other and neither line
    // is kept.
    if (sighting != key._hash) {
        sighting = key._hash;
        return;
    }
    if (!_entries)
        _entries = std::make_unique<std::array<Entry, entryCount>>();
    Entry& entry = (*_entries)[key._hash % entryCount];
    std::u16string_view characters = key._string->characters();
    // Ref takes a non-const pointer; the dictionary is only held here, not changed.
    entry.attributes = Ref<NSDictionary>(const_cast<NSDictionary*>(key._attributes));
    entry.hash = key._hash;
    entry.left = key._frame.origin.x;
    entry.size = key._frame.size;
    entry.verticalAlignment = key._verticalAlignment;
    entry.characterCount = static_cast<std::uint8_t>(characters.size());
    std::copy(characters.begin(), characters.end(), entry.characters.begin());
    entry.font = line.font;
    entry.colour = line.colour;
    entry.belowTop = line.belowTop;
    entry.leftLength = static_cast<std::uint8_t>(line.left.size());
    std::copy(line.left.begin(), line.left.end(), entry.leftText.begin());
    entry.tailLength = static_cast<std::uint8_t>(line.tail.size());
    std::copy(line.tail.begin(), line.tail.end(), entry.tailText.begin());
}

} // namespace ql::pdf
