/*
 * Finds the "@" pairs of a string in one pass over its characters, sorts them by key and looks up
 * a formatter for the data keys. For a string that may change, it also records the characters, the
 * runs and, where the class offers one, an edit stamp; isCurrentFor later compares a string with
 * that record. WholeFills is a separate cache that leads from a value's address to the string made
 * for it.
 */
#include "engine/report/QLTextPlaceholders.h"

#include "platform/foundation/NSFormatter.h"

namespace {

bool isImmutable(const NSAttributedString& string)
{
    // The class must match exactly: isKindOfClass would let a mutable subclass pass as immutable.
    return string.classObject() == NSAttributedString::staticClass();
}

const NSMutableAttributedString* mutableString(const NSAttributedString& string)
{
    if (!string.isKindOfClass(NSMutableAttributedString::staticClass()))
        return nullptr;
    return static_cast<const NSMutableAttributedString*>(&string);
}

} // namespace

QLTextPlaceholders::QLTextPlaceholders(const NSAttributedString& string)
    : _mutable(!isImmutable(string))
{
    if (_mutable) {
        if (const NSMutableAttributedString* editable = mutableString(string)) {
            // Kept for its address alone; isCurrentFor reads the stamp from the string it is
            // handed.
            _string = editable;
            _editStamp = editable->editStamp();
        }
        _characters = string.characters();
        _runs.assign(string.runs().begin(), string.runs().end());
    }
    std::u16string_view characters = string.characters();
    std::size_t start = characters.find(u'@');
    while (start != std::u16string_view::npos) {
        std::size_t end = characters.find(u'@', start + 1);
        if (end == std::u16string_view::npos)
            break;
        // In "Sum: @net@" the signs stand at 5 and 9, so the key starts at 6 and is 9 - 5 - 1 = 3
        // long; "@@" gives an empty key.
        std::u16string_view key = characters.substr(start + 1, end - start - 1);
        Placeholder& placeholder = _placeholders.emplace_back();
        placeholder.start = start;
        placeholder.end = end;
        placeholder.kind = kindOfKey(key);
        if (placeholder.kind == Kind::Key) {
            placeholder.key = NSString::stringWithCharacters(key);
            placeholder.formatter = formatterAtIndex(string, start + 1);
        }
        // A closing "@" cannot open the next pair: "@a@b@c@" holds the keys a and c, with b as
        // plain text between them.
        start = characters.find(u'@', end + 1);
    }
}

QLTextPlaceholders::WholeFills::WholeFills() : _fills(std::make_unique<std::array<Fill, std::size_t(1) << fillBits>>()) {}

QLTextPlaceholders::WholeFills::~WholeFills() = default;

std::size_t QLTextPlaceholders::WholeFills::indexFor(const NSObject& value) const
{
    std::uint64_t address = reinterpret_cast<std::uintptr_t>(&value);
    // The product wraps at 64 bits, and the shift by 53 keeps its top 11 bits: 0 to 2047, the
    // array's range.
    return (address * 0x9E3779B97F4A7C15ULL) >> (64 - fillBits);
}

const Ref<NSAttributedString>* QLTextPlaceholders::WholeFills::find(const NSObject& value) const
{
    const Fill& fill = (*_fills)[indexFor(value)];
    // An empty slot holds null, which equals no value's address. The pointer leads into the slot,
    // so a later remember there changes what it shows.
    return fill.value.get() == &value ? &fill.filled : nullptr;
}

void QLTextPlaceholders::WholeFills::remember(Ref<NSObject> value, Ref<NSAttributedString> filled)
{
    Fill& fill = (*_fills)[indexFor(*value)];
    fill.value = std::move(value);
    fill.filled = std::move(filled);
}

QLTextPlaceholders::Kind QLTextPlaceholders::kindOfKey(std::u16string_view key)
{
    if (key.empty())
        return Kind::At;
    if (key == u"Page")
        return Kind::Page;
    if (key == u"PageMax")
        return Kind::PageMax;
    return Kind::Key;
}

Ref<NSObject> QLTextPlaceholders::formatterAtIndex(const NSAttributedString& string, NSUInteger index)
{
    static const Ref<NSString> formatterKey = NSString::stringWithUTF8String("Formatter");
    Ref<NSObject> value = string.attributeAtIndex(*formatterKey, index);
    return value && value->isKindOfClass(NSFormatter::staticClass()) ? value : nullptr;
}

bool QLTextPlaceholders::isCurrentFor(const NSAttributedString& string) const
{
    if (!_mutable)
        return true;
    // The string the pairs were found in is mutable, so one at its address needs no class check.
    if (&string == _string && static_cast<const NSMutableAttributedString&>(string).editStamp() == _editStamp)
        return true;
    // Reached by a string at another address or with a new stamp; it still passes when its content
    // matches the record.
    const NSAttributedString::Runs& runs = string.runs();
    if (string.characters() != _characters || runs.size() != _runs.size())
        return false;
    // Editing attributes gives a run a new dictionary; the dictionaries are not changed in place.
    for (std::size_t index = 0; index < runs.size(); ++index) {
        if (runs[index].length != _runs[index].length || runs[index].attributes != _runs[index].attributes)
            return false;
    }
    return true;
}
