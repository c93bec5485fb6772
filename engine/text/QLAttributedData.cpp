#include "engine/text/QLAttributedData.h"

#include "engine/graphics/QLColor.h"
#include "engine/text/NSString+QLControlEncoding.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSStringEncoding.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>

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

} // namespace

QLAttributedData::QLAttributedData(const NSAttributedString& string)
    : _characters(NSMutableData::data())
{
    Ref<NSAttributedString> text = attributedStringByDeletingAttachments(string);
    NSUInteger length = text->length();
    std::u16string_view characters = text->characters();
    std::u16string missing;
    Ref<QLFont> missingFont;
    NSUInteger index = 0;
    while (index < length) {
        NSRange range;
        Ref<NSDictionary> attributes = text->attributesAtIndexLongestEffectiveRange(index, &range, NSMakeRange(0, length));
        Ref<QLFont> font = engineVersionOfAttribute<QLFont>(attributes->objectForKey("NSFont").get());
        if (!font)
            NSException::raise(NSGenericException, "No font information in string");
        std::u16string_view run = characters.substr(range.location, range.length);
        std::optional<std::string> bytes = ql::encodeCharacters(run, font->stringEncoding(), false);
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
        RunStyle style {font, engineVersionOfAttribute<QLParagraphStyle>(attributes->objectForKey("NSParagraphStyle").get()),
                        engineVersionOfAttribute<QLColor>(attributes->objectForKey("NSColor").get()),
                        underlineStyle(*attributes)};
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
    _characters->replaceBytesInRangeWithBytesLength(range, characters, length);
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
