/*
 * Implements the editable string, whose edits act directly on the UTF-16 storage inherited from
 * NSString. Positions and lengths therefore count UTF-16 units, not whole characters, and UTF-8
 * input is converted before it is stored. Edits at a position first pass it with the current size
 * to checkIndex or checkRange.
 */
#include "platform/foundation/NSString.h"

#include "platform/foundation/NSStringPrivate.h"

#include <algorithm>

using ql::checkIndex;
using ql::checkRange;
using ql::findCharacters;
using ql::makeString;

NSMutableString::NSMutableString(std::u16string characters)
    : NSString(std::move(characters))
{
}

NSMutableString::NSMutableString(const NSMutableString& other) = default;

NSMutableString::~NSMutableString() = default;

Ref<NSMutableString> NSMutableString::string()
{
    return make<NSMutableString>();
}

Ref<NSMutableString> NSMutableString::stringWithString(const NSString& string)
{
    return make<NSMutableString>(std::u16string(string.characters()));
}

Ref<NSMutableString> NSMutableString::stringWithUTF8String(std::string_view text)
{
    return make<NSMutableString>(ql::utf16FromUTF8(text));
}

// The argument may be the receiver itself (or a substring of it): its characters are copied
// before the storage changes.
void NSMutableString::appendString(const NSString& other)
{
    appendCharacters(other.characters());
}

void NSMutableString::appendString(std::string_view utf8)
{
    _characters += ql::utf16FromUTF8(utf8);
}

void NSMutableString::appendCharacters(std::u16string_view characters)
{
    _characters += std::u16string(characters);
}

void NSMutableString::insertString(const NSString& other, NSUInteger index)
{
    checkIndex(index, _characters.size(), "insertString:atIndex:");
    // The temporary copy lets a string be inserted into itself.
    _characters.insert(index, std::u16string(other.characters()));
}

void NSMutableString::deleteCharactersInRange(NSRange range)
{
    // The check matters because erase on its own would silently shorten a length that runs past
    // the end.
    checkRange(range, _characters.size(), "deleteCharactersInRange:");
    _characters.erase(range.location, range.length);
}

void NSMutableString::replaceCharactersInRange(NSRange range, const NSString& replacement)
{
    checkRange(range, _characters.size(), "replaceCharactersInRange:withString:");
    _characters.replace(range.location, range.length, std::u16string(replacement.characters()));
}

NSUInteger NSMutableString::replaceOccurrencesOfString(const NSString& target, const NSString& replacement,
                                                       unsigned options, NSRange range)
{
    checkRange(range, _characters.size(), "replaceOccurrencesOfString:withString:options:range:");
    // Both strings are copied because either may be the receiver, whose storage changes in the
    // replacement loop.
    std::u16string needle(target.characters());
    std::u16string substitute(replacement.characters());
    // An empty needle would never shorten the remaining range going forward, so the search could
    // not end.
    if (needle.empty())
        return 0;
    // Find every match first (in the direction the options ask for), then replace from the end
    // so that earlier positions stay valid.
    std::vector<NSUInteger> matches;
    NSRange remaining = range;
    while (remaining.length >= needle.size()) {
        // The view starts at the remaining range, so a found index is relative to it: location 2
        // and found 1 mean position 3.
        std::u16string_view window = std::u16string_view(_characters).substr(remaining.location, remaining.length);
        std::size_t found = findCharacters(window, needle, options);
        if (found == NSNotFound)
            break;
        NSUInteger position = remaining.location + found;
        matches.push_back(position);
        // An anchored search can match only at one end of the range, so one match is enough.
        if (options & NSAnchoredSearch)
            break;
        // Either way the next search excludes the units already matched, so matches never overlap.
        // For "aa" in "aaaaa", going forward gives 0 and 2, and going backwards gives 3 and 1.
        if (options & NSBackwardsSearch)
            remaining.length = position - remaining.location;
        else
            remaining = NSMakeRange(position + needle.size(), NSMaxRange(remaining) - position - needle.size());
    }
    // A backwards search collects positions in descending order; the loop below relies on
    // ascending ones.
    std::sort(matches.begin(), matches.end());
    for (auto position = matches.rbegin(); position != matches.rend(); ++position)
        _characters.replace(*position, needle.size(), substitute);
    return matches.size();
}

void NSMutableString::setString(const NSString& other)
{
    _characters = std::u16string(other.characters());
}

Ref<NSObject> NSMutableString::copyWithZone() const
{
    // The characters are duplicated, so later edits to the receiver do not reach the copy.
    return makeString(std::u16string(characters()));
}
