#include "engine/text/QLAttributedData.h"

#include "engine/text/QLFont.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/NSException.h"

namespace {

bool isAttachmentCharacter(char16_t character)
{
    return character == 0xFFFC || character == 0xFFFD;
}

} // namespace

QLAttributedData::QLAttributedData(const NSAttributedString& string)
    : _characters(NSMutableData::data()), _attrs(NSMutableArray::array())
{
    Ref<NSAttributedString> text = attributedStringByDeletingAttachments(string);
    NSUInteger length = text->length();
    Ref<NSString> characters = text->string();
    NSUInteger index = 0;
    while (index < length) {
        NSRange range;
        Ref<NSDictionary> attributes = text->attributesAtIndexLongestEffectiveRange(index, &range, NSMakeRange(0, length));
        Ref<QLFont> font = engineVersionOfAttribute<QLFont>(attributes->objectForKey("NSFont").get());
        if (!font)
            NSException::raise(NSGenericException, "No font information in string");
        Ref<NSString> run = characters->substringWithRange(range);
        Ref<NSData> bytes = run->dataUsingEncoding(font->stringEncoding());
        if (!bytes)
            bytes = run->dataUsingEncodingWithControlChars(font->stringEncoding());
        if (!bytes)
            NSException::raiseFormat(NSGenericException, "text can't be converted to %@'s string encoding",
                                     font->fontName());
        _characters->appendData(*bytes);
        _lengths.push_back(bytes->length());
        Ref<NSMutableDictionary> runAttributes = NSMutableDictionary::dictionaryWithDictionary(*attributes);
        runAttributes->setObjectForKey(font, "NSFont");
        _attrs->addObject(runAttributes);
        index = NSMaxRange(range);
    }
}

QLAttributedData::~QLAttributedData() = default;

Ref<NSDictionary> QLAttributedData::attributesAtAttributeIndex(NSUInteger index) const
{
    return static_ref_cast<NSDictionary>(_attrs->objectAtIndex(index));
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
    while (run < _lengths.size() && index >= start + _lengths[run]) {
        start += _lengths[run];
        ++run;
    }
    if (run == _lengths.size())
        NSException::raiseFormat(NSInternalInconsistencyException, "index %d not found", index);
    _lastCharIndex = index;
    _lastAttrIndex = run;
    _lastStartingPosition = start;
    if (range)
        *range = NSMakeRange(start, _lengths[run]);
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
    _lengths[run] = _lengths[run] - range.length + length;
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
