#include "engine/text/QLAttributedData.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/graphics/QLColor.h"
#include "engine/text/NSMutableData+QLReplaceBytes.h"
#include "engine/text/NSString+QLControlEncoding.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSStringEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool isAttachmentCharacter(char16_t character)
{
    return character == 0xFFFC || character == 0xFFFD;
}

bool isHighSurrogate(char16_t character)
{
    return character >= 0xD800 && character <= 0xDBFF;
}

// The run in the font's encoding with "?" for every character the encoding lacks (a surrogate
// pair is one character); newline and tab stay as they are. The missing characters are added to
// the list once each.
Ref<NSData> encodedWithReplacements(std::u16string_view run, NSStringEncoding encoding, std::u16string& missing)
{
    std::string bytes;
    bytes.reserve(run.size());
    for (std::size_t index = 0; index < run.size(); ++index) {
        char16_t character = run[index];
        if (character == u'\n' || character == u'\t') {
            bytes += static_cast<char>(character);
            continue;
        }
        std::optional<unsigned char> code = ql::codeForCharacter(character, encoding);
        if (code) {
            bytes += static_cast<char>(*code);
            continue;
        }
        std::size_t width = isHighSurrogate(character) && index + 1 < run.size() ? 2 : 1;
        std::u16string_view replaced = run.substr(index, width);
        if (missing.find(replaced) == std::u16string::npos)
            missing += replaced;
        index += width - 1;
        bytes += '?';
    }
    return make<NSData>(std::move(bytes));
}

// The run's "NSUnderline" value; only its low byte counts.
int underlineStyle(const NSDictionary& attributes)
{
    Ref<NSObject> value = attributes.objectForKey("NSUnderline");
    if (!value)
        return 0;
    if (auto* number = dynamic_cast<NSNumber*>(value.get()))
        return number->intValue() & 0xff;
    if (const NSString* text = NSString::stringOrNull(value.get()))
        return text->intValue() & 0xff;
    return 0;
}

// Once per text: a long report repeats the same text on many pages and in many layouts.
void logReplacedCharacters(const NSString& text, const QLFont& font, const std::u16string& missing)
{
    static std::deque<std::u16string> logged;
    std::u16string key = std::u16string(text.characters()) + u'\0' + missing;
    if (std::find(logged.begin(), logged.end(), key) != logged.end())
        return;
    if (logged.size() >= 64)
        logged.pop_front();
    logged.push_back(std::move(key));
    constexpr NSUInteger shownLength = 40;
    Ref<NSString> shown = text.length() > shownLength ? text.substringToIndex(shownLength) : Ref<NSString>(const_cast<NSString*>(&text));
    NSLog("Text \"%@\": %@ has no \"%@\"; \"?\" is shown instead", shown, font.fontName(),
          NSString::stringWithCharacters(missing));
}

// The byte of each ASCII character in an eight-bit encoding, -1 where it has none: nearly every
// character of a report is ASCII, and the encodings' own lookup searches a table per character.
using AsciiCodes = std::array<short, 0x80>;

using EncodingCodes = std::pair<NSStringEncoding, AsciiCodes>;

// The table answered last, asked first: nearly every text of a report has the one encoding. Set
// again whenever a table is added, which may move the others.
const EncodingCodes* lastAsciiCodes = nullptr;

const AsciiCodes& findAsciiCodes(NSStringEncoding encoding)
{
    static std::vector<EncodingCodes> tables;
    for (const EncodingCodes& known : tables) {
        if (known.first == encoding) {
            lastAsciiCodes = &known;
            return known.second;
        }
    }
    AsciiCodes codes;
    for (char16_t character = 0; character < 0x80; ++character) {
        std::optional<unsigned char> code = ql::codeForCharacter(character, encoding);
        codes[character] = code ? *code : -1;
    }
    tables.emplace_back(encoding, codes);
    lastAsciiCodes = &tables.back();
    return lastAsciiCodes->second;
}

inline const AsciiCodes& asciiCodes(NSStringEncoding encoding)
{
    if (lastAsciiCodes && lastAsciiCodes->first == encoding)
        return lastAsciiCodes->second;
    return findAsciiCodes(encoding);
}

// What ql::encodeCharacters answers without lossy conversion, by the ASCII table first.
std::optional<std::string> encodedCharacters(std::u16string_view run, NSStringEncoding encoding)
{
    if (encoding == NSUTF8StringEncoding || encoding == NSUnicodeStringEncoding)
        return ql::encodeCharacters(run, encoding, false);
    const AsciiCodes& codes = asciiCodes(encoding);
    std::string bytes(run.size(), '\0');
    for (std::size_t index = 0; index < run.size(); ++index) {
        char16_t character = run[index];
        short code = character < 0x80 ? codes[character] : -1;
        if (code < 0)
            return ql::encodeCharacters(run, encoding, false);
        bytes[index] = static_cast<char>(code);
    }
    return bytes;
}

// The run styles of the attributes met last: the cells of a table repeat a few attribute sets
// thousands of times, each in a dictionary of its own. A set is recognised by its keys and values
// being the very objects seen before, which the cache holds so that no other takes their address;
// only sets whose style values are engine objects themselves are kept, as their style cannot
// change. In the engine state, so that clearing it lets go of them; single-threaded by design.
class KnownStyles final : public QLEngineCache {
public:
    // Looks first at the set that came after the last one found the time before: a table's
    // texts repeat their sets in the same order row after row. Then from the set after it.
    const QLAttributedData::RunStyle* find(const NSDictionary& attributes)
    {
        std::size_t expected = _follower[_lastFound];
        if (sameEntries(_known[expected].entries, attributes.entries())) {
            _lastFound = expected;
            return &_known[expected].style;
        }
        for (std::size_t step = 1; step <= _known.size(); ++step) {
            std::size_t index = (_lastFound + step) % _known.size();
            if (sameEntries(_known[index].entries, attributes.entries())) {
                _follower[_lastFound] = index;
                _lastFound = index;
                return &_known[index].style;
            }
        }
        return nullptr;
    }

    void note(const NSDictionary& attributes, const QLAttributedData::RunStyle& style)
    {
        if (!isEngineValue<QLFont>(attributes, "NSFont") || !isEngineValue<QLParagraphStyle>(attributes, "NSParagraphStyle")
            || !isEngineValue<QLColor>(attributes, "NSColor") || !isEngineValue<NSNumber>(attributes, "NSUnderline"))
            return;
        _known[_next] = {attributes.entries(), style};
        _next = (_next + 1) % _known.size();
    }

    void clear() override
    {
        _known.fill(Known {});
        _follower = initialFollowers();
        _next = 0;
        _lastFound = 0;
    }

private:
    using Entries = std::vector<NSDictionary::Entry>;

    static bool sameEntries(const Entries& known, const Entries& entries)
    {
        if (known.empty() || known.size() != entries.size())
            return false;
        for (std::size_t index = 0; index < known.size(); ++index) {
            if (known[index].first != entries[index].first || known[index].second != entries[index].second)
                return false;
        }
        return true;
    }

    template <class T>
    static bool isEngineValue(const NSDictionary& attributes, std::string_view key)
    {
        Ref<NSObject> value = attributes.objectForKey(key);
        return !value || dynamic_cast<T*>(value.get());
    }

    struct Known {
        Entries entries;
        QLAttributedData::RunStyle style;
    };
    // Room for every set of a page of a table report: its page header, footer, columns and
    // group rows, which come round again on every page.
    std::array<Known, 32> _known;
    // For each set, the set found right after it last time.
    using Followers = std::array<std::uint8_t, 32>;
    static Followers initialFollowers()
    {
        Followers followers;
        for (std::size_t index = 0; index < followers.size(); ++index)
            followers[index] = static_cast<std::uint8_t>((index + 1) % followers.size());
        return followers;
    }
    Followers _follower = initialFollowers();
    std::size_t _next = 0;
    std::size_t _lastFound = 0;
};

KnownStyles& knownStyles()
{
    static KnownStyles& styles = QLEngineState::the().cache<KnownStyles>();
    return styles;
}

QLAttributedData::RunStyle runStyle(const Ref<NSDictionary>& attributes)
{
    if (const QLAttributedData::RunStyle* known = knownStyles().find(*attributes))
        return *known;
    Ref<QLFont> font = engineVersionOfAttribute<QLFont>(attributes->objectForKey("NSFont").get());
    if (!font)
        NSException::raise(NSGenericException, "No font information in string");
    QLAttributedData::RunStyle style {
        font, engineVersionOfAttribute<QLParagraphStyle>(attributes->objectForKey("NSParagraphStyle").get()),
        engineVersionOfAttribute<QLColor>(attributes->objectForKey("NSColor").get()), underlineStyle(*attributes)};
    knownStyles().note(*attributes, style);
    return style;
}

// The style of a run with these attributes: one known before, or the one made into the scratch.
const QLAttributedData::RunStyle& runStyle(const Ref<NSDictionary>& attributes, QLAttributedData::RunStyle& scratch)
{
    if (const QLAttributedData::RunStyle* known = knownStyles().find(*attributes))
        return *known;
    scratch = runStyle(attributes);
    return scratch;
}

} // namespace

QLAttributedData::QLAttributedData(const NSAttributedString& string)
    : _characters(NSMutableData::data())
{
    convert(string);
}

void QLAttributedData::setAttributedString(const NSAttributedString& string)
{
    // The bytes are replaced by each conversion: the ASCII path overwrites them in place.
    _lastCharIndex = 0;
    _lastAttrIndex = 0;
    _lastStartingPosition = 0;
    if (!convertASCIIRun(string))
        convertRuns(string);
}

bool QLAttributedData::convertASCIIRun(const NSAttributedString& string)
{
    if (string.runs().size() != 1)
        return false;
    // The style first, which the general conversion asks for too: the characters are then
    // checked and encoded in one pass.
    const Ref<NSDictionary>& attributes = string.runs().front().attributes;
    RunStyle scratch;
    const RunStyle& style = runStyle(attributes, scratch);
    NSStringEncoding encoding = style.font->stringEncoding();
    if (encoding == NSUTF8StringEncoding || encoding == NSUnicodeStringEncoding)
        return false;
    const AsciiCodes& codes = asciiCodes(encoding);
    std::u16string_view characters = string.characters();
    std::string& bytes = _characters->storage();
    bytes.resize(characters.size());
    for (std::size_t index = 0; index < characters.size(); ++index) {
        // ASCII text holds no attachment character.
        char16_t character = characters[index];
        short code = character < 0x80 ? codes[character] : -1;
        if (code < 0) {
            bytes.clear();
            return false;
        }
        bytes[index] = static_cast<char>(code);
    }
    // The run of the text converted before takes this one's values.
    _runs.resize(1);
    Run& run = _runs.front();
    run.length = characters.size();
    run.style = style;
    run.attributes = attributes;
    run.engineAttributes = nullptr;
    return true;
}

void QLAttributedData::convert(const NSAttributedString& string)
{
    if (!convertASCIIRun(string))
        convertRuns(string);
}

void QLAttributedData::convertRuns(const NSAttributedString& string)
{
    _characters->storage().clear();
    _runs.clear();
    Ref<NSAttributedString> text = attributedStringByDeletingAttachments(string);
    NSUInteger length = text->length();
    std::u16string_view characters = text->characters();
    std::u16string missing;
    Ref<QLFont> missingFont;
    NSUInteger index = 0;
    while (index < length) {
        NSRange range;
        Ref<NSDictionary> attributes = text->attributesAtIndexLongestEffectiveRange(index, &range, NSMakeRange(0, length));
        RunStyle style = runStyle(attributes);
        const Ref<QLFont>& font = style.font;
        std::u16string_view run = characters.substr(range.location, range.length);
        std::optional<std::string> bytes = encodedCharacters(run, font->stringEncoding());
        if (!bytes) {
            Ref<NSData> withControls =
                ql::dataUsingEncodingWithControlChars(*NSString::stringWithCharacters(run), font->stringEncoding());
            if (withControls)
                bytes = std::string(withControls->view());
        }
        if (!bytes) {
            bytes = std::string(encodedWithReplacements(run, font->stringEncoding(), missing)->view());
            missingFont = font;
        }
        _characters->appendBytes(*bytes);
        _runs.push_back({bytes->length(), std::move(style), std::move(attributes), nullptr});
        index = NSMaxRange(range);
    }
    if (!missing.empty())
        logReplacedCharacters(*text->string(), *missingFont, missing);
}

QLAttributedData::~QLAttributedData() = default;

Ref<NSDictionary> QLAttributedData::attributesAtAttributeIndex(NSUInteger index) const
{
    if (index >= _runs.size())
        NSException::raiseFormat(NSRangeException, "index %d out of bounds", index);
    const Run& run = _runs[index];
    Ref<NSDictionary>& copy = run.engineAttributes;
    if (!copy) {
        Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionaryWithDictionary(*run.attributes);
        attributes->setObjectForKey(run.style.font, "NSFont");
        copy = attributes;
    }
    return copy;
}

NSUInteger QLAttributedData::attributeIndexForCharacterIndexRange(NSUInteger index, NSRange* range) const
{
    if (index >= length())
        NSException::raiseFormat(NSRangeException, "index %d out of bounds", index);
    if (index < _lastCharIndex) {
        _lastAttrIndex = 0;
        _lastStartingPosition = 0;
    }
    NSUInteger run = _lastAttrIndex;
    NSUInteger start = _lastStartingPosition;
    while (run < _runs.size() && index >= start + _runs[run].length) {
        start += _runs[run].length;
        ++run;
    }
    if (run == _runs.size())
        NSException::raiseFormat(NSInternalInconsistencyException, "index %d not found", index);
    _lastCharIndex = index;
    _lastAttrIndex = run;
    _lastStartingPosition = start;
    if (range)
        *range = NSMakeRange(start, _runs[run].length);
    return run;
}

Ref<NSDictionary> QLAttributedData::attributesAtCharacterIndexRange(NSUInteger index, NSRange* range) const
{
    return attributesAtAttributeIndex(attributeIndexForCharacterIndexRange(index, range));
}

Ref<NSObject> QLAttributedData::attributeAtCharacterIndexLongestRange(const NSString&, NSUInteger, NSRange*) const
{
    return nullptr;
}

void QLAttributedData::replaceCharactersInRangeWithCharactersLength(NSRange range, const unsigned char* characters,
                                                                    NSUInteger length)
{
    NSRange runRange;
    NSUInteger run = attributeIndexForCharacterIndexRange(range.location, &runRange);
    if (range.length > NSMaxRange(runRange) - range.location)
        NSException::raise(NSGenericException, "Attempt to replace characters with different attributes");
    ql::replaceBytesInRangeWithBytesLength(*_characters, range, characters, length);
    _runs[run].length = _runs[run].length - range.length + length;
    // Later runs moved: the lookup starts again from the first run.
    _lastCharIndex = 0;
    _lastAttrIndex = 0;
    _lastStartingPosition = 0;
}

Ref<NSAttributedString> QLAttributedData::attributedStringByDeletingAttachments(const NSAttributedString& string)
{
    std::u16string_view characters = string.characters();
    NSUInteger index = 0;
    while (index < characters.size() && !isAttachmentCharacter(characters[index]))
        ++index;
    if (index == characters.size())
        return Ref<NSAttributedString>(const_cast<NSAttributedString*>(&string));
    auto copy = make<NSMutableAttributedString>(string);
    while (index < copy->length()) {
        if (isAttachmentCharacter(copy->characters()[index]))
            copy->deleteCharactersInRange(NSMakeRange(index, 1));
        else
            ++index;
    }
    return copy;
}
