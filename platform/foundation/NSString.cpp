/*
 * Implements string values on UTF-16 text: lengths, indexes and ranges count 16-bit units, not
 * whole characters. Methods read their text through characters(), and those that produce new text
 * build a separate string, mostly through makeString. Searches for text end in findCharacters and
 * ordering in compareCharacters, while checkRange and checkIndex raise before an out-of-range
 * slice is taken. Encodings, case mapping and number parsing are left to helpers in the ql
 * namespace.
 */
#include "platform/foundation/NSString.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/foundation/NSStringPrivate.h"

#include <algorithm>
#include <functional>
#include <vector>

using ql::foldedCharacter;
using ql::lowercaseCharacter;
using ql::uppercaseCharacter;

namespace {

// Only ASCII digits count, so digits of other scripts are compared as ordinary characters.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Covers the ASCII blanks plus the Unicode next-line, line-separator and paragraph-separator
// characters. The no-break space is not included.
bool isSpaceOrLineBreak(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0x0085
        || c == 0x2028 || c == 0x2029;
}

// Compares two digit runs by value: leading zeros do not count.
int compareDigitRuns(std::u16string_view a, std::u16string_view b)
{
    // One digit always stays, so "000" becomes "0" rather than nothing.
    while (a.size() > 1 && a.front() == u'0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == u'0')
        b.remove_prefix(1);
    // Without leading zeros the longer run is the larger number. Nothing is converted to an
    // integer, so runs of any length compare without overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Walks both texts with separate positions and stops at the first difference. Under the numeric
// option "file9" sorts before "file10", because the runs 9 and 10 compare as numbers; otherwise
// "1" would sort before "9".
NSComparisonResult compareCharacters(std::u16string_view a, std::u16string_view b, unsigned options)
{
    bool fold = options & NSCaseInsensitiveSearch;
    bool numeric = options & NSNumericSearch;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (numeric && isDigit(a[i]) && isDigit(b[j])) {
            std::size_t aEnd = i;
            while (aEnd < a.size() && isDigit(a[aEnd]))
                ++aEnd;
            std::size_t bEnd = j;
            while (bEnd < b.size() && isDigit(b[bEnd]))
                ++bEnd;
            int result = compareDigitRuns(a.substr(i, aEnd - i), b.substr(j, bEnd - j));
            if (result != 0)
                return result < 0 ? NSOrderedAscending : NSOrderedDescending;
            // Equal runs can differ in length, as "01" and "1" do, so each side skips its own run.
            // "a01" and "a1" therefore compare as the same under the numeric option.
            i = aEnd;
            j = bEnd;
            continue;
        }
        char16_t ca = fold ? foldedCharacter(a[i]) : a[i];
        char16_t cb = fold ? foldedCharacter(b[j]) : b[j];
        // The order is that of the unit values, not of a language's alphabet.
        if (ca != cb)
            return ca < cb ? NSOrderedAscending : NSOrderedDescending;
        ++i;
        ++j;
    }
    // Everything up to here matched, so the text with units left over sorts after its own prefix.
    if (i < a.size())
        return NSOrderedDescending;
    if (j < b.size())
        return NSOrderedAscending;
    return NSOrderedSame;
}

// Does no bounds check: the caller must make sure that the target fits into the text at this
// position.
bool matchesAt(std::u16string_view text, std::size_t position, std::u16string_view target, bool fold)
{
    for (std::size_t k = 0; k < target.size(); ++k) {
        char16_t a = text[position + k];
        char16_t b = target[k];
        if (a != b && !(fold && foldedCharacter(a) == foldedCharacter(b)))
            return false;
    }
    return true;
}

} // namespace

namespace ql {

// Returns the position of the match within the text given, or NSNotFound. An empty target is never
// found.
std::size_t findCharacters(std::u16string_view text, std::u16string_view target, unsigned options)
{
    if (target.empty() || target.size() > text.size())
        return NSNotFound;
    bool fold = options & NSCaseInsensitiveSearch;
    // The last position where the target still fits; the size test above keeps this subtraction
    // from wrapping.
    std::size_t last = text.size() - target.size();
    if (options & NSAnchoredSearch) {
        // An anchored search tries one position only: the end of the text when going backwards,
        // otherwise the start.
        std::size_t position = (options & NSBackwardsSearch) ? last : 0;
        return matchesAt(text, position, target, fold) ? position : NSNotFound;
    }
    if (options & NSBackwardsSearch) {
        // The position is tested before it is decremented, so the body runs from last down to 0
        // and the unsigned counter does not wrap inside it.
        for (std::size_t position = last + 1; position-- > 0;)
            if (matchesAt(text, position, target, fold))
                return position;
        return NSNotFound;
    }
    for (std::size_t position = 0; position <= last; ++position)
        if (matchesAt(text, position, target, fold))
            return position;
    return NSNotFound;
}

void checkRange(NSRange range, NSUInteger length, const char* method)
{
    // Subtracts instead of adding location and length, a sum that could overflow. With length 10,
    // {8, 3} fails because 3 exceeds 2, while {10, 0} passes as an empty range at the end.
    if (range.location > length || range.length > length - range.location)
        NSException::raiseFormat(NSRangeException, "*** -[NSString %s]: range {%lu, %lu} out of bounds; string length %lu",
                                 method, range.location, range.length, length);
}

// An index equal to the limit passes, since it marks the end of the text, a valid place to cut.
void checkIndex(NSUInteger index, NSUInteger limit, const char* method)
{
    if (index > limit)
        NSException::raiseFormat(NSRangeException, "*** -[NSString %s]: index %lu out of bounds; string length %lu",
                                 method, index, limit);
}

Ref<NSString> makeString(std::u16string characters)
{
    return make<NSString>(std::move(characters));
}

} // namespace ql

using ql::checkIndex;
using ql::checkRange;
using ql::findCharacters;
using ql::makeString;

// ---------------------------------------------------------------------------------------------
// NSString

NSString::NSString(std::u16string characters)
    : _characters(std::move(characters))
{
}

NSString::NSString(const NSString& other)
    : NSObject(other)
    , _characters(other.characters())
{
}

NSString::~NSString() = default;

// Adds the two comparison methods to the class record, so that they can be invoked by selector.
// Both share one body and differ only in the options passed to compare.
void NSString::setUpClass(Class& record)
{
    auto addComparison = [&record](const char* name, unsigned options) {
        SEL selector(name);
        Method method {selector, "i", {"@"}, {}};
        // Captures by value, because the stored function outlives this call.
        method.invoke = [selector, options](NSObject& receiver, std::span<const Value> arguments) {
            if (arguments.size() != 1)
                NSException::raiseFormat(NSInvalidArgumentException, "*** -[NSString %s]: takes one argument, %lu given",
                                         selector.name(), arguments.size());
            // The argument arrives untyped, so its class is checked here; null fails the cast and
            // raises as well.
            auto* other = dynamic_cast<const NSString*>(arguments[0].objectValue().get());
            if (!other)
                NSException::raiseFormat(NSInvalidArgumentException, "*** -[NSString %s]: the argument is not a string",
                                         selector.name());
            return Value::ofInt(static_cast<NSString&>(receiver).compare(*other, options));
        };
        record.addMethod(selector, std::move(method));
    };
    addComparison("compare:", 0);
    addComparison("caseInsensitiveCompare:", NSCaseInsensitiveSearch);
}

Ref<NSString> NSString::string()
{
    return make<NSString>();
}

Ref<NSString> NSString::stringWithCharacters(std::u16string_view characters)
{
    return makeString(std::u16string(characters));
}

Ref<NSString> NSString::stringWithUTF8String(std::string_view text)
{
    return makeString(ql::utf16FromUTF8(text));
}

Ref<NSString> NSString::stringWithString(const NSString& string)
{
    return stringWithCharacters(string.characters());
}

// Returns nil when the bytes cannot be decoded in the given encoding.
Ref<NSString> NSString::stringWithBytes(std::string_view bytes, NSStringEncoding encoding)
{
    std::optional<std::u16string> characters = ql::decodeBytes(bytes, encoding);
    if (!characters)
        return nullptr;
    return makeString(std::move(*characters));
}

Ref<NSString> NSString::stringWithData(const NSData& data, NSStringEncoding encoding)
{
    return stringWithBytes(data.view(), encoding);
}

Ref<NSString> NSString::stringWithCString(std::string_view bytes)
{
    // C strings come from everywhere; an unassigned byte must not lose the whole text.
    std::u16string characters;
    characters.reserve(bytes.size());
    for (char byte : bytes) {
        auto code = static_cast<unsigned char>(byte);
        char16_t character = ql::characterForCode(code, NSNEXTSTEPStringEncoding);
        // A zero result for a non-zero byte means the byte is unassigned and becomes the
        // replacement character. A real zero byte is kept as it is.
        characters += (character == 0 && code != 0) ? char16_t(0xFFFD) : character;
    }
    return makeString(std::move(characters));
}

// The view borrows the string's storage, so it must not be used after the string is gone.
std::u16string_view NSString::characters() const
{
    return _characters;
}

unichar NSString::characterAtIndex(NSUInteger index) const
{
    std::u16string_view text = characters();
    // Unlike in checkIndex, the length itself is refused, because no unit is stored there.
    if (index >= text.size())
        NSException::raiseFormat(NSRangeException, "*** -[NSString characterAtIndex:]: index %lu out of bounds; string length %lu",
                                 index, text.size());
    return text[index];
}

// The buffer must have room for range.length units; no terminator is written.
void NSString::getCharacters(unichar* buffer, NSRange range) const
{
    std::u16string_view text = characters();
    checkRange(range, text.size(), "getCharacters:range:");
    std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(range.location), range.length, buffer);
}

std::string NSString::UTF8String() const
{
    return ql::utf8FromUTF16(characters());
}

std::string NSString::cString() const
{
    // Lossy conversion is asked for, and the dereference depends on it giving a result for any
    // text.
    return *ql::encodeCharacters(characters(), NSNEXTSTEPStringEncoding, true);
}

// Returns nil when some character does not fit the encoding and loss is not allowed.
Ref<NSData> NSString::dataUsingEncoding(NSStringEncoding encoding, bool allowLossyConversion) const
{
    std::optional<std::string> bytes = ql::encodeCharacters(characters(), encoding, allowLossyConversion);
    if (!bytes)
        return nullptr;
    return make<NSData>(std::move(*bytes));
}

// Runs the full strict conversion and discards the bytes, so it costs as much as converting.
bool NSString::canBeConvertedToEncoding(NSStringEncoding encoding) const
{
    return ql::encodeCharacters(characters(), encoding, false).has_value();
}

// Compares unit by unit, so a precomposed letter and the same letter with a combining accent are
// different. Null is never equal.
bool NSString::isEqualToString(const NSString* other) const
{
    return other && characters() == other->characters();
}

bool NSString::isEqualToString(std::string_view utf8) const
{
    std::u16string_view own = characters();
    // ASCII text, the usual case, compares unit by unit without converting it.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return own.size() == utf8.size() && std::equal(utf8.begin(), utf8.end(), own.begin());
    return own == ql::utf16FromUTF8(utf8);
}

NSComparisonResult NSString::compare(const NSString& other) const
{
    return compareCharacters(characters(), other.characters(), 0);
}

NSComparisonResult NSString::compare(const NSString& other, unsigned options) const
{
    return compareCharacters(characters(), other.characters(), options);
}

// The range limits the receiver only; the other string is compared whole.
NSComparisonResult NSString::compare(const NSString& other, unsigned options, NSRange range) const
{
    std::u16string_view text = characters();
    checkRange(range, text.size(), "compare:options:range:");
    return compareCharacters(text.substr(range.location, range.length), other.characters(), options);
}

NSComparisonResult NSString::caseInsensitiveCompare(const NSString& other) const
{
    return compare(other, NSCaseInsensitiveSearch);
}

bool NSString::hasPrefix(const NSString& prefix) const
{
    std::u16string_view target = prefix.characters();
    // An empty prefix gives false here, although starts_with alone would accept it. The other
    // prefix and suffix tests keep the same rule.
    return !target.empty() && characters().starts_with(target);
}

bool NSString::hasPrefix(std::string_view prefix) const
{
    std::u16string target = ql::utf16FromUTF8(prefix);
    return !target.empty() && characters().starts_with(target);
}

bool NSString::hasSuffix(const NSString& suffix) const
{
    std::u16string_view target = suffix.characters();
    return !target.empty() && characters().ends_with(target);
}

bool NSString::hasSuffix(std::string_view suffix) const
{
    std::u16string target = ql::utf16FromUTF8(suffix);
    return !target.empty() && characters().ends_with(target);
}

NSRange NSString::rangeOfString(const NSString& target) const
{
    return rangeOfString(target, 0, NSMakeRange(0, length()));
}

NSRange NSString::rangeOfString(const NSString& target, unsigned options) const
{
    return rangeOfString(target, options, NSMakeRange(0, length()));
}

NSRange NSString::rangeOfString(const NSString& target, unsigned options, NSRange range) const
{
    std::u16string_view text = characters();
    checkRange(range, text.size(), "rangeOfString:options:range:");
    std::u16string_view needle = target.characters();
    std::size_t position = findCharacters(text.substr(range.location, range.length), needle, options);
    if (position == NSNotFound)
        return NSMakeRange(NSNotFound, 0);
    // The search ran on a slice, so the range's start is added back: finding "b" in "abcabc"
    // within {3, 3} gives 1 in the slice and {4, 1} in the string.
    return NSMakeRange(range.location + position, needle.size());
}

NSRange NSString::rangeOfCharacterFromSet(const NSCharacterSet& set) const
{
    return rangeOfCharacterFromSet(set, 0, NSMakeRange(0, length()));
}

NSRange NSString::rangeOfCharacterFromSet(const NSCharacterSet& set, unsigned options, NSRange range) const
{
    std::u16string_view text = characters();
    checkRange(range, text.size(), "rangeOfCharacterFromSet:options:range:");
    // Must come before the backwards start is worked out, where an empty range at 0 would wrap
    // below zero.
    if (range.length == 0)
        return NSMakeRange(NSNotFound, 0);
    bool backwards = options & NSBackwardsSearch;
    NSUInteger first = backwards ? NSMaxRange(range) - 1 : range.location;
    // An anchored search looks at one unit only: the first of the range, or the last when going
    // backwards.
    NSUInteger count = (options & NSAnchoredSearch) ? 1 : range.length;
    for (NSUInteger step = 0; step < count; ++step) {
        NSUInteger index = backwards ? first - step : first + step;
        if (set.characterIsMember(text[index]))
            return NSMakeRange(index, 1);
    }
    return NSMakeRange(NSNotFound, 0);
}

// An index equal to the length gives an empty string; a larger one raises.
Ref<NSString> NSString::substringFromIndex(NSUInteger index) const
{
    std::u16string_view text = characters();
    checkIndex(index, text.size(), "substringFromIndex:");
    return stringWithCharacters(text.substr(index));
}

Ref<NSString> NSString::substringToIndex(NSUInteger index) const
{
    std::u16string_view text = characters();
    checkIndex(index, text.size(), "substringToIndex:");
    return stringWithCharacters(text.substr(0, index));
}

Ref<NSString> NSString::substringWithRange(NSRange range) const
{
    std::u16string_view text = characters();
    checkRange(range, text.size(), "substringWithRange:");
    return stringWithCharacters(text.substr(range.location, range.length));
}

Ref<NSString> NSString::stringByAppendingString(const NSString& other) const
{
    std::u16string joined(characters());
    joined += other.characters();
    return makeString(std::move(joined));
}

Ref<NSString> NSString::stringByAppendingString(std::string_view utf8) const
{
    std::u16string joined(characters());
    joined += ql::utf16FromUTF8(utf8);
    return makeString(std::move(joined));
}

// Replaces from left to right without overlap and does not search inserted text again: "aaa" with
// "aa" replaced by "b" gives "ba".
Ref<NSString> NSString::stringByReplacingOccurrencesOfString(const NSString& target, const NSString& replacement) const
{
    std::u16string_view text = characters();
    std::u16string_view needle = target.characters();
    // An empty target would match at the same place for ever, so the loop below must not see one.
    if (needle.empty())
        return stringWithCharacters(text);
    std::u16string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(needle); found != std::u16string_view::npos; found = text.find(needle, start)) {
        out += text.substr(start, found - start);
        out += replacement.characters();
        start = found + needle.size();
    }
    out += text.substr(start);
    return makeString(std::move(out));
}

// Trims the two ends only. Text made up entirely of set members gives an empty string.
Ref<NSString> NSString::stringByTrimmingCharactersInSet(const NSCharacterSet& set) const
{
    std::u16string_view text = characters();
    while (!text.empty() && set.characterIsMember(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && set.characterIsMember(text.back()))
        text.remove_suffix(1);
    return stringWithCharacters(text);
}

// Also shortens: when newLength is not above the current length, the text is cut and the pad is
// not looked at.
Ref<NSString> NSString::stringByPaddingToLength(NSUInteger newLength, const NSString& pad, NSUInteger padIndex) const
{
    std::u16string_view text = characters();
    if (newLength <= text.size())
        return stringWithCharacters(text.substr(0, newLength));
    std::u16string_view padding = pad.characters();
    // This refuses an empty pad too, which would otherwise make the remainder below divide by
    // zero.
    if (padIndex >= padding.size())
        NSException::raiseFormat(NSRangeException, "*** -[NSString stringByPaddingToLength:withString:startingAtIndex:]: "
                                                   "starting index %lu out of bounds; pad length %lu",
                                 padIndex, padding.size());
    std::u16string out(text);
    out.reserve(newLength);
    // The pad is reused in a circle from padIndex: "ab" padded to 5 with "xyz" from index 1 gives
    // "abyzx".
    for (NSUInteger index = padIndex; out.size() < newLength; index = (index + 1) % padding.size())
        out += padding[index];
    return makeString(std::move(out));
}

// Gives one more component than there are separators, with empty strings between neighbours:
// "a,,b" split at "," gives "a", "" and "b". Empty text gives one empty string.
Ref<NSArray> NSString::componentsSeparatedByString(const NSString& separator) const
{
    std::u16string_view text = characters();
    std::u16string_view needle = separator.characters();
    auto components = make<NSMutableArray>();
    // An empty separator cannot split anything, so the whole text is the single component.
    if (needle.empty()) {
        components->addObject(stringWithCharacters(text));
        return components;
    }
    std::size_t start = 0;
    for (std::size_t found = text.find(needle); found != std::u16string_view::npos; found = text.find(needle, start)) {
        components->addObject(stringWithCharacters(text.substr(start, found - start)));
        start = found + needle.size();
    }
    components->addObject(stringWithCharacters(text.substr(start)));
    return components;
}

// Maps each unit to exactly one unit, so the length does not change.
Ref<NSString> NSString::lowercaseString() const
{
    std::u16string out(characters());
    std::transform(out.begin(), out.end(), out.begin(), lowercaseCharacter);
    return makeString(std::move(out));
}

Ref<NSString> NSString::uppercaseString() const
{
    std::u16string out(characters());
    std::transform(out.begin(), out.end(), out.begin(), uppercaseCharacter);
    return makeString(std::move(out));
}

// Only blanks and line breaks start a new word, so "foo-BAR" becomes "Foo-bar".
Ref<NSString> NSString::capitalizedString() const
{
    std::u16string out(characters());
    bool wordStart = true;
    for (char16_t& c : out) {
        if (isSpaceOrLineBreak(c)) {
            wordStart = true;
            continue;
        }
        c = wordStart ? uppercaseCharacter(c) : lowercaseCharacter(c);
        wordStart = false;
    }
    return makeString(std::move(out));
}

int NSString::intValue() const
{
    return ql::intValueOfPrefix(UTF8String());
}

long long NSString::longLongValue() const
{
    return ql::longLongValueOfPrefix(UTF8String());
}

float NSString::floatValue() const
{
    // Parses with double precision first and narrows the result afterwards.
    return static_cast<float>(doubleValue());
}

double NSString::doubleValue() const
{
    return ql::doubleValueOfPrefix(UTF8String());
}

// Skips blanks, then one sign, then zeros, and lets the next character decide: " -007" stops at 7
// and is true, while "0.5" stops at the point and is false. Text used up by then, such as "000",
// is false.
bool NSString::boolValue() const
{
    std::u16string_view text = characters();
    std::size_t i = 0;
    while (i < text.size() && isSpaceOrLineBreak(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i == text.size())
        return false;
    char16_t c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

Ref<NSObject> NSString::propertyList() const
{
    return ql::propertyListFromString(*this);
}

// Any kind of string can be equal to any other, since only the characters count, not the exact
// class.
bool NSString::isEqual(const NSObject* other) const
{
    if (other == this)
        return true;
    const NSString* string = stringOrNull(other);
    return string && characters() == string->characters();
}

const NSString* NSString::stringOrNull(const NSObject* object)
{
    // Every class record mirrors its C++ class (QL_OBJECT), so a string's record descends from
    // this one exactly when the object is a string.
    if (!object)
        return nullptr;
    const Class* record = object->classObject();
    // The identity test settles plain strings without asking about subclasses.
    if (record != staticClass() && !record->isSubclassOfClass(staticClass()))
        return nullptr;
    return static_cast<const NSString*>(object);
}

// Hashes the same units that isEqual compares, so equal strings have equal hashes, as sets
// require.
std::size_t NSString::hash() const
{
    return std::hash<std::u16string_view>()(characters());
}

Ref<NSString> NSString::description() const
{
    return static_ref_cast<NSString>(copy());
}

// A plain string does not change, so the same object serves as its copy. The const_cast is needed
// because references hold non-const objects.
Ref<NSObject> NSString::copyWithZone() const
{
    return Ref<NSObject>(const_cast<NSString*>(this));
}

Ref<NSObject> NSString::mutableCopy() const
{
    // The characters are duplicated, so edits to the mutable string leave this one alone.
    return make<NSMutableString>(std::u16string(characters()));
}
