#include "platform/foundation/NSString.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSPropertyList.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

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

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isSpaceOrLineBreak(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0x0085
        || c == 0x2028 || c == 0x2029;
}

// Compares two digit runs by value: leading zeros do not count.
int compareDigitRuns(std::u16string_view a, std::u16string_view b)
{
    while (a.size() > 1 && a.front() == u'0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == u'0')
        b.remove_prefix(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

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
            i = aEnd;
            j = bEnd;
            continue;
        }
        char16_t ca = fold ? foldedCharacter(a[i]) : a[i];
        char16_t cb = fold ? foldedCharacter(b[j]) : b[j];
        if (ca != cb)
            return ca < cb ? NSOrderedAscending : NSOrderedDescending;
        ++i;
        ++j;
    }
    if (i < a.size())
        return NSOrderedDescending;
    if (j < b.size())
        return NSOrderedAscending;
    return NSOrderedSame;
}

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

// The position of the target in the text under the search options, or NSNotFound.
std::size_t findCharacters(std::u16string_view text, std::u16string_view target, unsigned options)
{
    if (target.empty() || target.size() > text.size())
        return NSNotFound;
    bool fold = options & NSCaseInsensitiveSearch;
    std::size_t last = text.size() - target.size();
    if (options & NSAnchoredSearch) {
        std::size_t position = (options & NSBackwardsSearch) ? last : 0;
        return matchesAt(text, position, target, fold) ? position : NSNotFound;
    }
    if (options & NSBackwardsSearch) {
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
    if (range.location > length || range.length > length - range.location)
        NSException::raiseFormat(NSRangeException, "*** -[NSString %s]: range {%lu, %lu} out of bounds; string length %lu",
                                 method, range.location, range.length, length);
}

void checkIndex(NSUInteger index, NSUInteger limit, const char* method)
{
    if (index > limit)
        NSException::raiseFormat(NSRangeException, "*** -[NSString %s]: index %lu out of bounds; string length %lu",
                                 method, index, limit);
}

std::string homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string homeDirectoryOfUser(const std::string& user)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Joins path text and cleans the joint: runs of '/' become one, and a trailing '/' goes unless
// the whole path is "/".
std::u16string withSingleSlashes(std::u16string_view path)
{
    std::u16string out;
    out.reserve(path.size());
    for (char16_t c : path) {
        if (c == u'/' && !out.empty() && out.back() == u'/')
            continue;
        out += c;
    }
    if (out.size() > 1 && out.back() == u'/')
        out.pop_back();
    return out;
}

// The path without trailing slashes ("/" stays "/").
std::u16string_view withoutTrailingSlashes(std::u16string_view path)
{
    while (path.size() > 1 && path.back() == u'/')
        path.remove_suffix(1);
    return path;
}

// The position of the extension's '.' in the last component, or npos. A leading dot names a
// hidden file, not an extension.
std::size_t extensionDot(std::u16string_view path)
{
    std::size_t slash = path.rfind(u'/');
    std::size_t componentStart = slash == std::u16string_view::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string_view::npos || dot <= componentStart)
        return std::u16string_view::npos;
    return dot;
}

Ref<NSString> makeString(std::u16string characters)
{
    return make<NSString>(std::move(characters));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// UTF-8 and UTF-16 at the C boundaries

std::u16string utf16FromUTF8(std::string_view text)
{
    return *decodeUTF8(text, MalformedUTF8::Replace);
}

std::string utf8FromUTF16(std::u16string_view text)
{
    return *encodeCharacters(text, NSUTF8StringEncoding, true);
}

Ref<NSString> operator""_ns(const char* text, std::size_t length)
{
    return NSString::stringWithUTF8String(std::string_view(text, length));
}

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

void NSString::setUpClass(Class& record)
{
    auto addComparison = [&record](const char* name, unsigned options) {
        SEL selector(name);
        Method method {selector, "i", {"@"}, {}};
        method.invoke = [selector, options](NSObject& receiver, std::span<const Value> arguments) {
            if (arguments.size() != 1)
                NSException::raiseFormat(NSInvalidArgumentException, "*** -[NSString %s]: takes one argument, %lu given",
                                         selector.name(), arguments.size());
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
    return makeString(utf16FromUTF8(text));
}

Ref<NSString> NSString::stringWithString(const NSString& string)
{
    return stringWithCharacters(string.characters());
}

Ref<NSString> NSString::stringWithBytes(std::string_view bytes, NSStringEncoding encoding)
{
    std::optional<std::u16string> characters = decodeBytes(bytes, encoding);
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
        char16_t character = characterForCode(code, NSNEXTSTEPStringEncoding);
        characters += (character == 0 && code != 0) ? char16_t(0xFFFD) : character;
    }
    return makeString(std::move(characters));
}

std::u16string_view NSString::characters() const
{
    return _characters;
}

unichar NSString::characterAtIndex(NSUInteger index) const
{
    std::u16string_view text = characters();
    if (index >= text.size())
        NSException::raiseFormat(NSRangeException, "*** -[NSString characterAtIndex:]: index %lu out of bounds; string length %lu",
                                 index, text.size());
    return text[index];
}

void NSString::getCharacters(unichar* buffer, NSRange range) const
{
    std::u16string_view text = characters();
    checkRange(range, text.size(), "getCharacters:range:");
    std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(range.location), range.length, buffer);
}

std::string NSString::UTF8String() const
{
    return utf8FromUTF16(characters());
}

std::string NSString::cString() const
{
    return *encodeCharacters(characters(), NSNEXTSTEPStringEncoding, true);
}

Ref<NSData> NSString::dataUsingEncoding(NSStringEncoding encoding, bool allowLossyConversion) const
{
    std::optional<std::string> bytes = encodeCharacters(characters(), encoding, allowLossyConversion);
    if (!bytes)
        return nullptr;
    return make<NSData>(std::move(*bytes));
}

bool NSString::canBeConvertedToEncoding(NSStringEncoding encoding) const
{
    return encodeCharacters(characters(), encoding, false).has_value();
}

bool NSString::isEqualToString(const NSString* other) const
{
    return other && characters() == other->characters();
}

bool NSString::isEqualToString(std::string_view utf8) const
{
    return characters() == utf16FromUTF8(utf8);
}

NSComparisonResult NSString::compare(const NSString& other) const
{
    return compareCharacters(characters(), other.characters(), 0);
}

NSComparisonResult NSString::compare(const NSString& other, unsigned options) const
{
    return compareCharacters(characters(), other.characters(), options);
}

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
    return !target.empty() && characters().starts_with(target);
}

bool NSString::hasPrefix(std::string_view prefix) const
{
    std::u16string target = utf16FromUTF8(prefix);
    return !target.empty() && characters().starts_with(target);
}

bool NSString::hasSuffix(const NSString& suffix) const
{
    std::u16string_view target = suffix.characters();
    return !target.empty() && characters().ends_with(target);
}

bool NSString::hasSuffix(std::string_view suffix) const
{
    std::u16string target = utf16FromUTF8(suffix);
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
    if (range.length == 0)
        return NSMakeRange(NSNotFound, 0);
    bool backwards = options & NSBackwardsSearch;
    NSUInteger first = backwards ? NSMaxRange(range) - 1 : range.location;
    NSUInteger count = (options & NSAnchoredSearch) ? 1 : range.length;
    for (NSUInteger step = 0; step < count; ++step) {
        NSUInteger index = backwards ? first - step : first + step;
        if (set.characterIsMember(text[index]))
            return NSMakeRange(index, 1);
    }
    return NSMakeRange(NSNotFound, 0);
}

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
    joined += utf16FromUTF8(utf8);
    return makeString(std::move(joined));
}

Ref<NSString> NSString::stringByReplacingOccurrencesOfString(const NSString& target, const NSString& replacement) const
{
    std::u16string_view text = characters();
    std::u16string_view needle = target.characters();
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

Ref<NSString> NSString::stringByTrimmingCharactersInSet(const NSCharacterSet& set) const
{
    std::u16string_view text = characters();
    while (!text.empty() && set.characterIsMember(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && set.characterIsMember(text.back()))
        text.remove_suffix(1);
    return stringWithCharacters(text);
}

Ref<NSString> NSString::stringByPaddingToLength(NSUInteger newLength, const NSString& pad, NSUInteger padIndex) const
{
    std::u16string_view text = characters();
    if (newLength <= text.size())
        return stringWithCharacters(text.substr(0, newLength));
    std::u16string_view padding = pad.characters();
    if (padIndex >= padding.size())
        NSException::raiseFormat(NSRangeException, "*** -[NSString stringByPaddingToLength:withString:startingAtIndex:]: "
                                                   "starting index %lu out of bounds; pad length %lu",
                                 padIndex, padding.size());
    std::u16string out(text);
    out.reserve(newLength);
    for (NSUInteger index = padIndex; out.size() < newLength; index = (index + 1) % padding.size())
        out += padding[index];
    return makeString(std::move(out));
}

Ref<NSArray> NSString::componentsSeparatedByString(const NSString& separator) const
{
    std::u16string_view text = characters();
    std::u16string_view needle = separator.characters();
    auto components = make<NSMutableArray>();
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
    return intValueOfPrefix(UTF8String());
}

long long NSString::longLongValue() const
{
    return longLongValueOfPrefix(UTF8String());
}

float NSString::floatValue() const
{
    return static_cast<float>(doubleValue());
}

double NSString::doubleValue() const
{
    return doubleValueOfPrefix(UTF8String());
}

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

// ---------------------------------------------------------------------------------------------
// Paths

Ref<NSString> NSString::lastPathComponent() const
{
    std::u16string_view path = withoutTrailingSlashes(characters());
    if (path == u"/")
        return stringWithCharacters(path);
    std::size_t slash = path.rfind(u'/');
    return stringWithCharacters(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

Ref<NSString> NSString::pathExtension() const
{
    std::u16string_view path = withoutTrailingSlashes(characters());
    std::size_t dot = extensionDot(path);
    if (dot == std::u16string_view::npos)
        return string();
    return stringWithCharacters(path.substr(dot + 1));
}

Ref<NSString> NSString::stringByDeletingLastPathComponent() const
{
    std::u16string_view path = withoutTrailingSlashes(characters());
    std::size_t slash = path.rfind(u'/');
    if (slash == std::u16string_view::npos)
        return string();
    if (path == u"/")
        return stringWithCharacters(path);
    std::u16string_view parent = path.substr(0, slash);
    while (!parent.empty() && parent.back() == u'/')
        parent.remove_suffix(1);
    return stringWithCharacters(parent.empty() ? std::u16string_view(u"/") : parent);
}

Ref<NSString> NSString::stringByDeletingPathExtension() const
{
    std::u16string_view path = withoutTrailingSlashes(characters());
    std::size_t dot = extensionDot(path);
    return stringWithCharacters(dot == std::u16string_view::npos ? path : path.substr(0, dot));
}

Ref<NSString> NSString::stringByAppendingPathComponent(const NSString& component) const
{
    std::u16string_view path = characters();
    std::u16string joined(path);
    if (!path.empty() && !component.characters().empty())
        joined += u'/';
    joined += component.characters();
    return makeString(withSingleSlashes(joined));
}

Ref<NSString> NSString::stringByAppendingPathComponent(std::string_view component) const
{
    return stringByAppendingPathComponent(*stringWithUTF8String(component));
}

Ref<NSString> NSString::stringByAppendingPathExtension(const NSString& extension) const
{
    std::u16string joined(withoutTrailingSlashes(characters()));
    joined += u'.';
    joined += extension.characters();
    return makeString(std::move(joined));
}

Ref<NSString> NSString::stringByAppendingPathExtension(std::string_view extension) const
{
    return stringByAppendingPathExtension(*stringWithUTF8String(extension));
}

Ref<NSString> NSString::stringByExpandingTildeInPath() const
{
    std::u16string_view path = characters();
    if (path.empty() || path.front() != u'~')
        return stringWithCharacters(path);
    std::size_t slash = path.find(u'/');
    std::u16string_view user = path.substr(1, slash == std::u16string_view::npos ? std::u16string_view::npos : slash - 1);
    std::string home = user.empty() ? homeDirectory() : homeDirectoryOfUser(utf8FromUTF16(user));
    if (home.empty())
        return stringWithCharacters(path);
    std::u16string expanded = utf16FromUTF8(home);
    if (slash != std::u16string_view::npos)
        expanded += path.substr(slash);
    return makeString(withSingleSlashes(expanded));
}

Ref<NSString> NSString::stringByStandardizingPath() const
{
    Ref<NSString> expanded = stringByExpandingTildeInPath();
    std::u16string_view path = expanded->characters();
    if (path.empty())
        return expanded;
    bool absolute = path.front() == u'/';
    std::vector<std::u16string_view> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find(u'/', start);
        std::size_t end = slash == std::u16string_view::npos ? path.size() : slash;
        std::u16string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == u".")
            continue;
        // Lexical only: ".." above the root stays at the root; relative paths keep it.
        if (component == u".." && absolute) {
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::u16string out = absolute ? u"/" : u"";
    for (std::size_t k = 0; k < components.size(); ++k) {
        if (k > 0)
            out += u'/';
        out += components[k];
    }
    if (out.empty())
        out = u".";
    return makeString(std::move(out));
}

Ref<NSArray> NSString::pathComponents() const
{
    std::u16string_view path = characters();
    auto components = make<NSMutableArray>();
    if (path.empty())
        return components;
    if (path.front() == u'/')
        components->addObject(stringWithCharacters(u"/"));
    std::size_t start = 0;
    while (start < path.size()) {
        while (start < path.size() && path[start] == u'/')
            ++start;
        if (start == path.size())
            break;
        std::size_t end = path.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        components->addObject(stringWithCharacters(path.substr(start, end - start)));
        start = end;
    }
    // The platform marks a directory path's trailing slash with a last "/" component.
    if (path.size() > 1 && path.back() == u'/')
        components->addObject(stringWithCharacters(u"/"));
    return components;
}

Ref<NSString> NSString::pathWithComponents(const NSArray& components)
{
    std::u16string joined;
    for (const Ref<NSObject>& object : components) {
        auto* component = dynamic_cast<const NSString*>(object.get());
        if (!component)
            NSException::raise(NSInvalidArgumentException, "*** +[NSString pathWithComponents:]: a component is not a string");
        if (!joined.empty())
            joined += u'/';
        joined += component->characters();
    }
    return makeString(withSingleSlashes(joined));
}

bool NSString::isAbsolutePath() const
{
    std::u16string_view path = characters();
    return !path.empty() && (path.front() == u'/' || path.front() == u'~');
}

Ref<NSObject> NSString::propertyList() const
{
    return propertyListFromString(*this);
}

bool NSString::isEqual(const NSObject* other) const
{
    if (other == this)
        return true;
    auto* string = dynamic_cast<const NSString*>(other);
    return string && characters() == string->characters();
}

std::size_t NSString::hash() const
{
    return std::hash<std::u16string_view>()(characters());
}

Ref<NSString> NSString::description() const
{
    return static_ref_cast<NSString>(copy());
}

Ref<NSObject> NSString::copyWithZone() const
{
    return Ref<NSObject>(const_cast<NSString*>(this));
}

Ref<NSObject> NSString::mutableCopy() const
{
    return make<NSMutableString>(std::u16string(characters()));
}

// ---------------------------------------------------------------------------------------------
// NSMutableString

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
    return make<NSMutableString>(utf16FromUTF8(text));
}

// The argument may be the receiver itself (or a substring of it): its characters are copied
// before the storage changes.
void NSMutableString::appendString(const NSString& other)
{
    appendCharacters(other.characters());
}

void NSMutableString::appendString(std::string_view utf8)
{
    _characters += utf16FromUTF8(utf8);
}

void NSMutableString::appendCharacters(std::u16string_view characters)
{
    _characters += std::u16string(characters);
}

void NSMutableString::insertString(const NSString& other, NSUInteger index)
{
    checkIndex(index, _characters.size(), "insertString:atIndex:");
    _characters.insert(index, std::u16string(other.characters()));
}

void NSMutableString::deleteCharactersInRange(NSRange range)
{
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
    std::u16string needle(target.characters());
    std::u16string substitute(replacement.characters());
    if (needle.empty())
        return 0;
    // Find every match first (in the direction the options ask for), then replace from the end
    // so that earlier positions stay valid.
    std::vector<NSUInteger> matches;
    NSRange remaining = range;
    while (remaining.length >= needle.size()) {
        std::u16string_view window = std::u16string_view(_characters).substr(remaining.location, remaining.length);
        std::size_t found = findCharacters(window, needle, options);
        if (found == NSNotFound)
            break;
        NSUInteger position = remaining.location + found;
        matches.push_back(position);
        if (options & NSAnchoredSearch)
            break;
        if (options & NSBackwardsSearch)
            remaining.length = position - remaining.location;
        else
            remaining = NSMakeRange(position + needle.size(), NSMaxRange(remaining) - position - needle.size());
    }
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
    return makeString(std::u16string(characters()));
}
