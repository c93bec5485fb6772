#include "platform/foundation/NSNumberFormatter.h"

#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// A magnitude as decimal digits: value = 0.digits x 10^point.
struct Decimal {
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }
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
            decimal.digits.push_back(character);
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
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    Decimal decimal;
    decimal.digits.assign(buffer, result.ptr);
    decimal.point = static_cast<int>(decimal.digits.size());
    return decimal;
}

// Rounds half away from zero to the number of decimals.
void roundDecimal(Decimal& decimal, int fractionDigits)
{
    long keep = static_cast<long>(decimal.point) + fractionDigits;
    if (keep >= static_cast<long>(decimal.digits.size()))
        return;
    if (keep < 0) {
        decimal = {"0", 1};
        return;
    }
    bool up = decimal.digits[keep] >= '5';
    decimal.digits.resize(keep);
    if (!up) {
        if (decimal.digits.empty())
            decimal = {"0", 1};
        return;
    }
    long index = keep - 1;
    while (index >= 0 && decimal.digits[index] == '9')
        decimal.digits[index--] = '0';
    if (index >= 0) {
        ++decimal.digits[index];
        return;
    }
    decimal.digits.insert(decimal.digits.begin(), '1');
    ++decimal.point;
}

std::u16string groupedDigits(const std::u16string& digits, std::u16string_view separator)
{
    std::u16string grouped;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        if (index > 0 && (digits.size() - index) % 3 == 0)
            grouped += separator;
        grouped.push_back(digits[index]);
    }
    return grouped;
}

std::u16string applyPattern(const NumberPattern& pattern, const Decimal& decimal, std::u16string_view thousandSeparator,
                            std::u16string_view decimalSeparator, bool grouping)
{
    if (!pattern.hasDigits)
        return pattern.prefix;
    std::u16string integer;
    for (int index = 0; index < decimal.point; ++index)
        integer.push_back(static_cast<std::size_t>(index) < decimal.digits.size() ? decimal.digits[index] : u'0');
    integer.erase(0, std::min(integer.find_first_not_of(u'0'), integer.size()));
    if (integer.size() < static_cast<std::size_t>(pattern.minimumIntegerDigits))
        integer.insert(0, pattern.minimumIntegerDigits - integer.size(), u'0');
    std::u16string fraction;
    for (int index = 0; index < pattern.maximumFractionDigits; ++index) {
        long at = static_cast<long>(decimal.point) + index;
        bool inside = at >= 0 && at < static_cast<long>(decimal.digits.size());
        fraction.push_back(inside ? decimal.digits[at] : u'0');
    }
    while (fraction.size() > static_cast<std::size_t>(pattern.minimumFractionDigits) && fraction.back() == u'0')
        fraction.pop_back();
    if (integer.empty() && fraction.empty())
        integer = u"0";
    std::u16string text = pattern.prefix;
    text += grouping ? groupedDigits(integer, thousandSeparator) : integer;
    if (!fraction.empty()) {
        text += decimalSeparator;
        text += fraction;
    }
    text += pattern.suffix;
    return text;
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

std::optional<NSNumberFormatter::Formatted> NSNumberFormatter::formatObject(const NSObject* object) const
{
    auto* number = dynamic_cast<const NSNumber*>(object);
    if (!number)
        return std::nullopt;
    const Value& value = number->value();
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
        decimal = value.kind() == Value::Kind::Float ? decimalOfFloating(static_cast<float>(magnitude))
                                                     : decimalOfFloating(magnitude);
    } else if (value.isSigned()) {
        long long signedValue = value.longLongValue();
        negative = signedValue < 0;
        unsigned long long magnitude = static_cast<unsigned long long>(signedValue);
        decimal = decimalOfInteger(negative ? 0ULL - magnitude : magnitude);
    } else {
        decimal = decimalOfInteger(value.unsignedLongLongValue());
    }
    NumberPattern pattern = parsePattern((negative ? _negativeFormat : _positiveFormat)->characters());
    Decimal rounded = decimal;
    roundDecimal(rounded, pattern.maximumFractionDigits);
    // A negative number that rounds to zero shows as zero.
    if (negative && rounded.isZero()) {
        pattern = parsePattern(_positiveFormat->characters());
        rounded = decimal;
        roundDecimal(rounded, pattern.maximumFractionDigits);
    }
    return Formatted {applyPattern(pattern, rounded, _thousandSeparator->characters(), _decimalSeparator->characters(),
                                   _hasThousandSeparators),
                      pattern.red};
}

Ref<NSString> NSNumberFormatter::stringForObjectValue(const NSObject* object) const
{
    std::optional<Formatted> formatted = formatObject(object);
    if (!formatted)
        return nullptr;
    return NSString::stringWithCharacters(formatted->text);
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
