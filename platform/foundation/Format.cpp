/*
 * Turns a format string and a list of typed arguments into text, and turns text back into numbers.
 * The formatter walks the format once, gathers each conversion's flags, width and precision into a
 * Specification, and hands it with the next argument to an integer, floating or text writer. Those
 * writers build the bare text first and leave the width to one shared padding step. Parsing has
 * two stages: a scanner measures how much of the text is a number, then a converter handles the
 * sign, the digits and the range. The two halves meet where a text argument is given to a numeric
 * conversion, which reads it by the prefix parsers.
 */
#include "platform/foundation/Format.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <system_error>

// Casting a double that does not fit to an integer is undefined in C++, so the Double case settles
// NaN, infinities and large values before it casts. The bound 9.2e18 lies just below 2^63 (about
// 9.223e18), which leaves the final cast in range. Text is read by its leading number: "12abc"
// gives 12.
long long ql::FormatArgument::signedValue() const
{
    switch (_kind) {
    case Kind::Signed: return _signed;
    case Kind::Unsigned: return static_cast<long long>(_unsigned);
    case Kind::Double:
        if (!std::isfinite(_double))
            return 0;
        if (_double >= 9.2e18)
            return LLONG_MAX;
        if (_double <= -9.2e18)
            return LLONG_MIN;
        return static_cast<long long>(_double);
    case Kind::Pointer: return static_cast<long long>(reinterpret_cast<std::uintptr_t>(_pointer));
    case Kind::Object: return static_cast<long long>(reinterpret_cast<std::uintptr_t>(_object));
    case Kind::Text: return ql::longLongValueOfPrefix(_text);
    }
    return 0;
}

// Doubles from 9.2e18 up are handled here because signedValue would cut them to LLONG_MAX; from
// 1.8e19, just below 2^64, the result is ULLONG_MAX. Everything else goes through signedValue and
// wraps, so a signed -1 becomes ULLONG_MAX. NaN fails both comparisons and ends as 0.
unsigned long long ql::FormatArgument::unsignedValue() const
{
    if (_kind == Kind::Unsigned)
        return _unsigned;
    if (_kind == Kind::Double && _double >= 9.2e18)
        return _double >= 1.8e19 ? ULLONG_MAX : static_cast<unsigned long long>(_double);
    return static_cast<unsigned long long>(signedValue());
}

// Objects and pointers have no numeric reading here and give 0, so "%f" with an object prints
// "0.000000".
double ql::FormatArgument::doubleValue() const
{
    switch (_kind) {
    case Kind::Signed: return static_cast<double>(_signed);
    case Kind::Unsigned: return static_cast<double>(_unsigned);
    case Kind::Double: return _double;
    case Kind::Text: return ql::doubleValueOfPrefix(_text);
    default: return 0;
    }
}

// Numbers and pointers go back through formatText, each with a conversion that reads signedValue,
// unsignedValue or doubleValue. Using "%s" or "%@" here for those kinds would call this method
// again without end.
std::string ql::FormatArgument::textValue() const
{
    switch (_kind) {
    case Kind::Text: return std::string(_text);
    case Kind::Object: {
        if (!_object)
            return "(null)";
        // The Ref holds the description until the returned string has been built from it.
        Ref<NSString> description = _object->description();
        return description ? description->UTF8String() : "(null)";
    }
    case Kind::Signed: return formatText("%lld", _signed);
    case Kind::Unsigned: return formatText("%llu", _unsigned);
    case Kind::Double: return formatText("%g", _double);
    case Kind::Pointer: return formatText("%p", _pointer);
    }
    return {};
}

namespace {

// One parsed conversion. A precision of -1 means that none was written, which differs from 0:
// "%.0f" prints no decimals, "%f" prints six.
struct Specification {
    bool leftJustify = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;
    char conversion = 0;
};

// Pads the converted text to the width; zero padding goes after the sign and any "0x".
void appendPadded(std::string& out, std::string text, const Specification& spec, bool numeric)
{
    // Width is a minimum, counted in bytes: longer text is never cut here.
    if (static_cast<int>(text.size()) >= spec.width) {
        out += text;
        return;
    }
    std::size_t padding = static_cast<std::size_t>(spec.width) - text.size();
    // Tested before zero padding, so '-' wins over '0', and the fill on the right is blanks.
    if (spec.leftJustify) {
        out += text;
        out.append(padding, ' ');
        return;
    }
    if (!(spec.zeroPad && numeric)) {
        out.append(padding, ' ');
        out += text;
        return;
    }
    // With "%08d" and -42 the prefix is "-" and the padding 5, giving "-0000042"; with "%#010x"
    // and 255 the prefix is "0x", giving "0x000000ff".
    std::size_t prefix = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' '))
        prefix = 1;
    if (text.size() >= prefix + 2 && text[prefix] == '0' && (text[prefix + 1] == 'x' || text[prefix + 1] == 'X'))
        prefix += 2;
    out.append(text, 0, prefix);
    out.append(padding, '0');
    out.append(text, prefix, std::string::npos);
}

// A minus comes first, then '+' wins over the blank when both flags are set.
std::string signPrefix(bool negative, const Specification& spec)
{
    if (negative)
        return "-";
    if (spec.plusSign)
        return "+";
    if (spec.spaceSign)
        return " ";
    return {};
}

// Precision is the minimum number of digits, filled with zeros on the left: 5 with precision 3
// gives "005". Zero with precision 0 gives no digits at all. The buffer holds 64 bits in any base,
// even binary.
std::string integerDigits(unsigned long long magnitude, int base, bool upper, int precision)
{
    char buffer[72];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
    std::string digits(buffer, result.ptr);
    if (upper)
        for (char& c : digits)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (precision == 0 && magnitude == 0)
        digits.clear();
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    return digits;
}

void appendInteger(std::string& out, const ql::FormatArgument& argument, const Specification& spec)
{
    bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    std::string text;
    if (isSigned) {
        long long value = argument.signedValue();
        // Negating in unsigned arithmetic also works for LLONG_MIN, whose magnitude 2^63 does not
        // fit a long long.
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        text = signPrefix(value < 0, spec) + integerDigits(magnitude, 10, false, spec.precision);
    } else {
        unsigned long long value = argument.unsignedValue();
        int base = spec.conversion == 'o' ? 8 : (spec.conversion == 'u' ? 10 : 16);
        text = integerDigits(value, base, spec.conversion == 'X', spec.precision);
        if (spec.alternate && value != 0 && base == 16)
            text.insert(0, spec.conversion == 'X' ? "0X" : "0x");
        // The octal mark is a leading zero, added only if the digits lack one. The empty test
        // covers "%#.0o" with 0, which prints "0".
        if (spec.alternate && base == 8 && (text.empty() || text[0] != '0'))
            text.insert(0, "0");
    }
    // A given precision switches the '0' flag off: "%08.3d" with 5 is padded with blanks to "
    // 005".
    Specification padding = spec;
    padding.zeroPad = spec.zeroPad && spec.precision < 0;
    appendPadded(out, text, padding, true);
}

// Gets the magnitude only; the caller adds the sign.
std::string nonFiniteText(double value, bool upper)
{
    std::string text = std::isnan(value) ? "nan" : "inf";
    if (upper)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "%#g" keeps trailing zeros, which to_chars always drops; this is the C standard's own rule:
// scientific with P - 1 digits gives the exponent X, and P > X >= -4 selects fixed notation.
std::string alternateGeneral(double magnitude, int precision)
{
    // The exponent is read from the rounded text, so a carry is counted. With precision 6, 1.5
    // becomes "1.50000e+00", exponent 0, and then fixed with 5 decimals, "1.50000"; 1e6 has
    // exponent 6, which is not below the precision, and stays "1.00000e+06".
    char buffer[400];
    auto scientific = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                    precision - 1);
    std::string text(buffer, scientific.ptr);
    int exponent = static_cast<int>(ql::longLongValueOfPrefix(text.substr(text.find('e') + 1)));
    if (precision > exponent && exponent >= -4) {
        auto fixed = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed,
                                   precision - 1 - exponent);
        text.assign(buffer, fixed.ptr);
    }
    std::size_t mantissaEnd = text.find('e');
    // Fixed notation with no decimals left has no point: 100000 with precision 6 becomes
    // "100000.".
    if (text.substr(0, mantissaEnd).find('.') == std::string::npos)
        text.insert(mantissaEnd == std::string::npos ? text.size() : mantissaEnd, ".");
    return text;
}

// The sign is split off first and the magnitude converted alone, so that the sign flags work as
// they do for integers. Taking it from the sign bit keeps it on negative zero, "-0.000000"; NaN
// never gets a minus.
void appendFloating(std::string& out, double value, const Specification& spec)
{
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(spec.conversion)));
    bool upper = spec.conversion != lower;
    bool negative = std::signbit(value) && !std::isnan(value);
    double magnitude = std::fabs(value);
    std::string digits;
    if (!std::isfinite(magnitude)) {
        digits = nonFiniteText(magnitude, upper);
    } else {
        int precision = spec.precision < 0 ? 6 : spec.precision;
        std::chars_format format = lower == 'f' ? std::chars_format::fixed
            : lower == 'e'                      ? std::chars_format::scientific
                                                : std::chars_format::general;
        // The general format needs at least one significant digit, so "%.0g" means "%.1g";
        // alternateGeneral also relies on this when it subtracts 1.
        if (lower == 'g' && precision == 0)
            precision = 1;
        char buffer[400];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, precision);
        digits.assign(buffer, result.ptr);
        if (lower == 'g' && spec.alternate)
            digits = alternateGeneral(magnitude, precision);
        else if (spec.alternate && digits.find('.') == std::string::npos)
            digits.insert(digits.find_first_of("eE") == std::string::npos ? digits.size() : digits.find_first_of("eE"), ".");
        if (upper)
            for (char& c : digits)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Zeros before "inf" or "nan" would not read as a number, so these are padded with blanks.
    Specification padding = spec;
    padding.zeroPad = spec.zeroPad && std::isfinite(magnitude);
    appendPadded(out, signPrefix(negative, spec) + digits, padding, true);
}

// Precision is a maximum here, counted in bytes: "%.3s" with "abcdef" gives "abc". The '0' flag
// has no effect on text.
void appendText(std::string& out, std::string text, const Specification& spec)
{
    if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < text.size())
        text.resize(static_cast<std::size_t>(spec.precision));
    appendPadded(out, std::move(text), spec, false);
}

[[noreturn]] void raiseMissingArgument(std::string_view format)
{
    NSException::raise(NSInvalidArgumentException,
                       "format \"" + std::string(format) + "\" needs more arguments than it was given");
}

} // namespace

// Arguments are taken strictly in order, one for each known conversion; surplus ones are ignored.
// Too few raise an exception, and the text built so far is lost.
std::string ql::formatTextWithArguments(std::string_view format, std::span<const ql::FormatArgument> arguments)
{
    std::string out;
    out.reserve(format.size() + 16 * arguments.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        Specification spec;
        for (; i < format.size(); ++i) {
            char flag = format[i];
            if (flag == '-')
                spec.leftJustify = true;
            else if (flag == '+')
                spec.plusSign = true;
            else if (flag == ' ')
                spec.spaceSign = true;
            else if (flag == '#')
                spec.alternate = true;
            else if (flag == '0')
                spec.zeroPad = true;
            else
                break;
        }
        // Stopping once the value reaches 100000 keeps it at 999999 or less, so the int cannot
        // overflow; the precision below is bounded alike.
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && spec.width < 100000)
            spec.width = spec.width * 10 + (format[i++] - '0');
        if (i < format.size() && format[i] == '.') {
            ++i;
            // A point without digits means precision 0.
            spec.precision = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9' && spec.precision < 100000)
                spec.precision = spec.precision * 10 + (format[i++] - '0');
        }
        // Length modifiers carry no information here, because each argument knows its own kind.
        while (i < format.size() && std::string_view("hlqLzjt").find(format[i]) != std::string_view::npos)
            ++i;
        // A format that ends inside a conversion gives a plain '%': "50%" stays as it is, and
        // "50%5" loses the 5.
        if (i >= format.size()) {
            out += '%';
            break;
        }
        spec.conversion = format[i++];
        if (spec.conversion == '%') {
            out += '%';
            continue;
        }
        // An unknown conversion is copied without its flags and width and takes no argument, so
        // those after it still match.
        if (std::string_view("diuoxXcs@fFeEgGp").find(spec.conversion) == std::string_view::npos) {
            out += '%';
            out += spec.conversion;
            continue;
        }
        if (next >= arguments.size())
            raiseMissingArgument(format);
        const ql::FormatArgument& argument = arguments[next++];
        switch (spec.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            appendInteger(out, argument, spec);
            break;
        case 'c':
            appendText(out, std::string(1, static_cast<char>(argument.signedValue())), spec);
            break;
        case 's':
        case '@':
            appendText(out, argument.textValue(), spec);
            break;
        // Written as text, so a width is filled with blanks even under the '0' flag; a null
        // pointer gives "0x0".
        case 'p':
            appendText(out, "0x" + integerDigits(argument.unsignedValue(), 16, false, -1), spec);
            break;
        default:
            appendFloating(out, argument.doubleValue(), spec);
            break;
        }
    }
    return out;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's text, not a copy.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The length of the longest decimal number at the start: sign, digits, point, digits, exponent.
std::size_t numberPrefixLength(std::string_view text, bool allowFraction)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    std::size_t digits = i - digitsStart;
    // Digits on either side of the point are enough: "5." and ".5" count whole, "." alone gives 0.
    if (allowFraction && i < text.size() && text[i] == '.') {
        std::size_t fractionStart = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        digits += i - fractionStart;
        if (i - fractionStart == 0 && digits == 0)
            return 0;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only if it has digits; otherwise the number ends before the 'e', so
    // "12e+" has length 2.
    if (allowFraction && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        std::size_t exponentDigits = exponent;
        while (exponentDigits < text.size() && text[exponentDigits] >= '0' && text[exponentDigits] <= '9')
            ++exponentDigits;
        if (exponentDigits > exponent)
            i = exponentDigits;
    }
    return i;
}

// from_chars accepts no leading '+', so the sign is removed here and put back at the end. A second
// sign must be refused explicitly, as from_chars would accept a '-' and "+-5" would pass.
std::optional<double> convertDouble(std::string_view number)
{
    bool negative = false;
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
        negative = number[0] == '-';
        number.remove_prefix(1);
    }
    if (number.empty() || number[0] == '+' || number[0] == '-')
        return std::nullopt;
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ptr != number.data() + number.size())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on range errors; strtod gives infinity or zero.
        bool large = number.find_first_of("eE") != std::string_view::npos
            ? number[number.find_first_of("eE") + 1] != '-'
            : true;
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// The digits are read as an unsigned magnitude, so that the two limits can differ:
// 9223372036854775808 is too large when positive, but with a minus it is exactly LLONG_MIN. Out of
// range gives the nearest limit if saturate is set, nothing otherwise.
std::optional<long long> convertInteger(std::string_view number, bool saturate)
{
    bool negative = false;
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
        negative = number[0] == '-';
        number.remove_prefix(1);
    }
    unsigned long long magnitude = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    // For empty input from_chars stops at the end too, so the pointer comparison alone would let
    // it through.
    if (result.ptr != number.data() + number.size() || number.empty())
        return std::nullopt;
    bool tooLarge = result.ec == std::errc::result_out_of_range
        || magnitude > (negative ? 0ULL - static_cast<unsigned long long>(LLONG_MIN) : static_cast<unsigned long long>(LLONG_MAX));
    if (tooLarge) {
        if (!saturate)
            return std::nullopt;
        return negative ? LLONG_MIN : LLONG_MAX;
    }
    if (negative)
        return static_cast<long long>(0ULL - magnitude);
    return static_cast<long long>(magnitude);
}

} // namespace

// The number must fill the trimmed text: "12pt" measures 2 of 4 characters and is refused.
// Measuring first also keeps out "inf" and "nan", which from_chars would accept.
std::optional<double> ql::parseDouble(std::string_view text)
{
    text = trimmed(text);
    if (text.empty() || numberPrefixLength(text, true) != text.size())
        return std::nullopt;
    return convertDouble(text);
}

// Differs from longLongValueOfPrefix in that a fraction, trailing text or a value out of range
// gives nothing instead of a nearby number.
std::optional<long long> ql::parseInteger(std::string_view text)
{
    text = trimmed(text);
    if (text.empty() || numberPrefixLength(text, false) != text.size())
        return std::nullopt;
    return convertInteger(text, false);
}

// Only leading blanks need removing, as the measured prefix leaves out whatever follows the
// number.
double ql::doubleValueOfPrefix(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    std::size_t length = numberPrefixLength(text, true);
    if (length == 0)
        return 0;
    return convertDouble(text.substr(0, length)).value_or(0);
}

long long ql::longLongValueOfPrefix(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    std::size_t length = numberPrefixLength(text, false);
    if (length == 0)
        return 0;
    return convertInteger(text.substr(0, length), true).value_or(0);
}

// Clamps a value that is already limited to long long, so "99999999999" gives 2147483647 and does
// not wrap.
int ql::intValueOfPrefix(std::string_view text)
{
    long long value = ql::longLongValueOfPrefix(text);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int ql::hexDigitValue(char16_t character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}
