#include "platform/foundation/NSNumberFormatter.h"

#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::u16string_view redDirective = u"[Red]";

// One part of a format, taken apart.
struct NumberPattern {
    std::u16string prefix;
    std::u16string suffix;
    bool hasDigits = false;
    bool groups = false;
    int minimumIntegerDigits = 0;
    int minimumFractionDigits = 0;
    int maximumFractionDigits = 0;
    bool red = false;
};

bool isPlaceholder(char16_t character)
{
    return character == u'#' || character == u'0';
}

bool placeholderFollows(std::u16string_view text, std::size_t index)
{
    return index + 1 < text.size() && isPlaceholder(text[index + 1]);
}

NumberPattern parsePattern(std::u16string_view format)
{
    NumberPattern pattern;
    std::u16string text(format);
    for (std::size_t at = text.find(redDirective); at != std::u16string::npos; at = text.find(redDirective, at)) {
        text.erase(at, redDirective.size());
        pattern.red = true;
    }
    std::size_t start = 0;
    while (start < text.size() && !isPlaceholder(text[start]) && !(text[start] == u'.' && placeholderFollows(text, start)))
        ++start;
    if (start == text.size()) {
        pattern.prefix = std::move(text);
        return pattern;
    }
    pattern.hasDigits = true;
    bool inFraction = false;
    std::size_t end = start;
    for (; end < text.size(); ++end) {
        char16_t character = text[end];
        if (character == u'.') {
            if (inFraction || !placeholderFollows(text, end))
                break;
            inFraction = true;
            continue;
        }
        if (character == u',') {
            if (!placeholderFollows(text, end))
                break;
            pattern.groups = pattern.groups || !inFraction;
            continue;
        }
        if (!isPlaceholder(character))
            break;
        if (inFraction) {
            ++pattern.maximumFractionDigits;
            if (character == u'0')
                ++pattern.minimumFractionDigits;
        } else if (character == u'0') {
            ++pattern.minimumIntegerDigits;
        }
    }
    pattern.prefix = text.substr(0, start);
    pattern.suffix = text.substr(end);
    return pattern;
}

// A magnitude as decimal digits: value = 0.digits x 10^point. Held in place: a double's shortest
// text has at most 17 digits, an integer at most 20, and rounding adds at most one.
struct Decimal {
    char digits[24] = {};
    int count = 0;
    int point = 0;

    bool isZero() const { return std::all_of(digits, digits + count, [](char digit) { return digit == '0'; }); }
    void setZero()
    {
        digits[0] = '0';
        count = 1;
        point = 1;
    }
    // The digit at a place counted from the first digit; zero outside the digits.
    char digitAt(long place) const { return place >= 0 && place < count ? digits[place] : '0'; }
};

// The shortest text that reads back as the value, so rounding works on the digits people see.
template <class Floating>
Decimal decimalOfFloating(Floating magnitude)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    std::string_view text(buffer, result.ptr - buffer);
    std::size_t exponentAt = text.find('e');
    Decimal decimal;
    for (char character : text.substr(0, exponentAt))
        if (character != '.')
            decimal.digits[decimal.count++] = character;
    std::string_view exponentText = text.substr(exponentAt + 1);
    bool negativeExponent = !exponentText.empty() && exponentText.front() == '-';
    if (!exponentText.empty() && (exponentText.front() == '-' || exponentText.front() == '+'))
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    decimal.point = (negativeExponent ? -exponent : exponent) + 1;
    return decimal;
}

Decimal decimalOfInteger(unsigned long long magnitude)
{
    Decimal decimal;
    auto result = std::to_chars(decimal.digits, decimal.digits + sizeof decimal.digits, magnitude);
    decimal.count = static_cast<int>(result.ptr - decimal.digits);
    decimal.point = decimal.count;
    return decimal;
}

// The digits of a double's shortest text, found without writing it out when the value is a
// decimal of at most 15 digits with at most one decimal past those shown. Two such decimals
// are never the same double, so the one that reads back as the value is the shortest text,
// give or take trailing zeros, which rounding and showing treat as the absent digits they are.
Decimal decimalOfDouble(double magnitude, int fractionDigits)
{
    constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int scale = fractionDigits + 1;
    if (scale < 16 && magnitude > 0) {
        double scaled = std::round(magnitude * powersOfTen[scale]);
        if (scaled >= 1 && scaled < 1e15 && scaled / powersOfTen[scale] == magnitude) {
            Decimal decimal = decimalOfInteger(static_cast<unsigned long long>(scaled));
            decimal.point -= scale;
            return decimal;
        }
    }
    return decimalOfFloating(magnitude);
}

// Rounds half away from zero to the number of decimals.
void roundDecimal(Decimal& decimal, int fractionDigits)
{
    long keep = static_cast<long>(decimal.point) + fractionDigits;
    if (keep >= decimal.count)
        return;
    if (keep < 0) {
        decimal.setZero();
        return;
    }
    bool up = decimal.digits[keep] >= '5';
    decimal.count = static_cast<int>(keep);
    if (!up) {
        if (decimal.count == 0)
            decimal.setZero();
        return;
    }
    long index = keep - 1;
    while (index >= 0 && decimal.digits[index] == '9')
        decimal.digits[index--] = '0';
    if (index >= 0) {
        ++decimal.digits[index];
        return;
    }
    std::memmove(decimal.digits + 1, decimal.digits, static_cast<std::size_t>(decimal.count));
    decimal.digits[0] = '1';
    ++decimal.count;
    ++decimal.point;
}

// Writes the number into the text, digit by digit, in room made for all of it at once: a report
// column formats thousands of numbers, and checking the room per character cost more than the
// digits.
void appendPattern(std::u16string& text, const NumberPattern& pattern, const Decimal& decimal,
                   std::u16string_view thousandSeparator, std::u16string_view decimalSeparator, bool grouping)
{
    if (!pattern.hasDigits) {
        text += pattern.prefix;
        return;
    }
    // The integer digits are places 0..point-1, leading zeros dropped, then padded.
    long first = 0;
    while (first < decimal.point && decimal.digitAt(first) == '0')
        ++first;
    long significant = std::max(0L, static_cast<long>(decimal.point) - first);
    long padding = std::max(0L, static_cast<long>(pattern.minimumIntegerDigits) - significant);
    long fraction = pattern.maximumFractionDigits;
    while (fraction > pattern.minimumFractionDigits && decimal.digitAt(decimal.point + fraction - 1) == '0')
        --fraction;
    long integer = padding + significant;
    bool zero = integer == 0 && fraction == 0;
    // A mark before every three digits from the right but the first.
    long marks = grouping && integer > 3 ? (integer - 1) / 3 : 0;
    std::size_t length = pattern.prefix.size() + static_cast<std::size_t>(zero ? 1 : integer)
        + static_cast<std::size_t>(marks) * thousandSeparator.size()
        + (fraction > 0 ? decimalSeparator.size() + static_cast<std::size_t>(fraction) : 0) + pattern.suffix.size();
    std::size_t start = text.size();
    text.resize(start + length);
    char16_t* out = std::copy(pattern.prefix.begin(), pattern.prefix.end(), text.data() + start);
    if (zero)
        *out++ = u'0';
    long untilMark = marks > 0 ? (integer - 1) % 3 + 1 : integer;
    for (long index = 0; index < integer; ++index) {
        if (untilMark-- == 0) {
            out = std::copy(thousandSeparator.begin(), thousandSeparator.end(), out);
            untilMark = 2;
        }
        *out++ = index < padding ? u'0' : static_cast<char16_t>(decimal.digitAt(first + index - padding));
    }
    if (fraction > 0) {
        out = std::copy(decimalSeparator.begin(), decimalSeparator.end(), out);
        for (long index = 0; index < fraction; ++index)
            *out++ = static_cast<char16_t>(decimal.digitAt(decimal.point + index));
    }
    std::copy(pattern.suffix.begin(), pattern.suffix.end(), out);
}

std::vector<std::u16string_view> formatParts(std::u16string_view format)
{
    std::vector<std::u16string_view> parts;
    for (;;) {
        std::size_t semicolon = format.find(u';');
        parts.push_back(format.substr(0, semicolon));
        if (semicolon == std::u16string_view::npos)
            return parts;
        format.remove_prefix(semicolon + 1);
    }
}

} // namespace

NSNumberFormatter::NSNumberFormatter()
    : _positiveFormat(NSString::stringWithUTF8String("#,##0.##"))
    , _negativeFormat(NSString::stringWithUTF8String("-#,##0.##"))
    , _thousandSeparator(NSString::stringWithUTF8String(","))
    , _decimalSeparator(NSString::stringWithUTF8String("."))
{
}

NSNumberFormatter::~NSNumberFormatter() = default;

Ref<NSString> NSNumberFormatter::format() const
{
    return NSString::stringWithFormat("%@;%@", _positiveFormat, _negativeFormat);
}

void NSNumberFormatter::setFormat(const NSString& format)
{
    std::vector<std::u16string_view> parts = formatParts(format.characters());
    std::u16string positive(parts[0]);
    std::u16string negative;
    if (parts.size() >= 3)
        negative = parts[2];
    else if (parts.size() == 2)
        negative = parts[1];
    else
        negative = u"-" + positive;
    _positiveFormat = NSString::stringWithCharacters(positive);
    _negativeFormat = NSString::stringWithCharacters(negative);
    _hasThousandSeparators = parsePattern(positive).groups;
}

void NSNumberFormatter::setPositiveFormat(const NSString& format)
{
    _positiveFormat = NSString::stringWithString(format);
}

void NSNumberFormatter::setNegativeFormat(const NSString& format)
{
    _negativeFormat = NSString::stringWithString(format);
}

void NSNumberFormatter::setThousandSeparator(const NSString& separator)
{
    _thousandSeparator = NSString::stringWithString(separator);
}

void NSNumberFormatter::setDecimalSeparator(const NSString& separator)
{
    _decimalSeparator = NSString::stringWithString(separator);
}

struct NSNumberFormatter::Patterns {
    // The strings parsed; holding them keeps a replaced format from lending its address to the next.
    Ref<NSString> positiveFormat;
    Ref<NSString> negativeFormat;
    NumberPattern positive;
    NumberPattern negative;
};

const NSNumberFormatter::Patterns& NSNumberFormatter::patterns() const
{
    if (!_patterns || _patterns->positiveFormat != _positiveFormat || _patterns->negativeFormat != _negativeFormat) {
        _patterns = std::make_shared<const Patterns>(Patterns {_positiveFormat, _negativeFormat,
                                                               parsePattern(_positiveFormat->characters()),
                                                               parsePattern(_negativeFormat->characters())});
    }
    return *_patterns;
}

std::optional<NSNumberFormatter::Formatted> NSNumberFormatter::formatObject(const NSObject* object) const
{
    if (!object || !object->isKindOfClass(NSNumber::staticClass()))
        return std::nullopt;
    const Value& value = static_cast<const NSNumber*>(object)->value();
    const Patterns& patterns = this->patterns();
    bool negative = false;
    Decimal decimal;
    if (value.isFloatingPoint()) {
        double magnitude = value.doubleValue();
        if (std::isnan(magnitude))
            return Formatted {u"NaN", false};
        negative = magnitude < 0;
        if (std::isinf(magnitude))
            return Formatted {negative ? u"-Infinity" : u"Infinity", false};
        magnitude = std::fabs(magnitude);
        // A float shows the digits of the float, not of its widened double.
        int fractionDigits = (negative ? patterns.negative : patterns.positive).maximumFractionDigits;
        decimal = value.kind() == Value::Kind::Float ? decimalOfFloating(static_cast<float>(magnitude))
                                                     : decimalOfDouble(magnitude, fractionDigits);
    } else if (value.isSigned()) {
        long long signedValue = value.longLongValue();
        negative = signedValue < 0;
        unsigned long long magnitude = static_cast<unsigned long long>(signedValue);
        decimal = decimalOfInteger(negative ? 0ULL - magnitude : magnitude);
    } else {
        decimal = decimalOfInteger(value.unsignedLongLongValue());
    }
    const NumberPattern* pattern = negative ? &patterns.negative : &patterns.positive;
    Decimal rounded = decimal;
    roundDecimal(rounded, pattern->maximumFractionDigits);
    // A negative number that rounds to zero shows as zero.
    if (negative && rounded.isZero()) {
        pattern = &patterns.positive;
        rounded = decimal;
        roundDecimal(rounded, pattern->maximumFractionDigits);
    }
    // Written into a buffer kept between calls (single-threaded by design), then copied at its
    // length: the text lives on in the cell that shows it.
    static std::u16string buffer;
    buffer.clear();
    appendPattern(buffer, *pattern, rounded, _thousandSeparator->characters(), _decimalSeparator->characters(),
                  _hasThousandSeparators);
    return Formatted {buffer, pattern->red};
}

Ref<NSString> NSNumberFormatter::stringForObjectValue(const NSObject* object) const
{
    std::optional<Formatted> formatted = formatObject(object);
    if (!formatted)
        return nullptr;
    return make<NSString>(std::move(formatted->text));
}

Ref<NSAttributedString> NSNumberFormatter::attributedStringForObjectValue(const NSObject* object,
                                                                          const NSDictionary* defaultAttributes) const
{
    std::optional<Formatted> formatted = formatObject(object);
    if (!formatted)
        return nullptr;
    auto attributes = defaultAttributes ? NSMutableDictionary::dictionaryWithDictionary(*defaultAttributes)
                                        : NSMutableDictionary::dictionary();
    if (formatted->red) {
        if (Ref<NSObject> red = _redColor())
            attributes->setObjectForKey(std::move(red), "NSColor");
    }
    return NSAttributedString::attributedStringWithString(*NSString::stringWithCharacters(formatted->text),
                                                          std::move(attributes));
}

Ref<NSObject> NSNumberFormatter::_redColor() const
{
    return nullptr;
}
