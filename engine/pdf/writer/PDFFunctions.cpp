#include "engine/pdf/writer/PDFFunctions.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// A float-to-int conversion outside the int range is undefined, and PDF integers stop there.
int truncatedCoordinate(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

namespace {

// The clamping rule, inlined where every number of a content stream passes.
inline double clampedNumber(double value)
{
    if (std::isnan(value))
        return 0;
    if (value > -0.0001 && value < 0.0001)
        return 0;
    if (value > 100000)
        return 100000;
    if (value < -100000)
        return -100000;
    return value;
}

} // namespace

double PDFClampNumber(double value)
{
    return clampedNumber(value);
}

namespace {

constexpr double powersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// The magnitudes at which "%g" with six digits writes one digit more before the point.
constexpr double exponentSteps[] = {1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4, 1e5};

// "00", "01", ... "99": the digits of a number two at a time.
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs {};
    for (int value = 0; value < 100; ++value) {
        pairs[2 * value] = static_cast<char>('0' + value / 10);
        pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
    }
    return pairs;
}();

// "%g" of a magnitude in [0.0001, 100000] by integer arithmetic: the value scaled to six
// significant digits and rounded. Falls back to the exact conversion when the scaled value lies
// too near a rounding tie for the multiplication's error to be ruled out. The hottest text of
// content streams, hence no formatter and no allocation; kept out of line, as few numbers need
// it, so that the common paths save no registers for it.
[[gnu::noinline]] char* writeSixDigits(char* start, char* end, double magnitude)
{
    int exponent = -4;
    for (double step : exponentSteps) {
        if (magnitude < step)
            break;
        ++exponent;
    }
    int decimals = 5 - exponent;
    double scaled = magnitude * powersOfTen[decimals];
    double rounded = std::nearbyint(scaled);
    if (std::fabs(scaled - rounded) > 0.4999)
        return std::to_chars(start, end, magnitude, std::chars_format::general, 6).ptr;
    auto digits = static_cast<unsigned long>(rounded);
    // The digits right-aligned, two at a time, with zeros up to the one before the point; the
    // fraction's trailing zeros are then dropped, and the point with them when nothing is left.
    // Each part is at most nine characters and is copied as a block of sixteen, which the
    // buffers leave room for, rather than through a call per part.
    char text[48];
    char* digitsEnd = text + 24;
    char* first = digitsEnd;
    while (digits >= 100) {
        first -= 2;
        std::memcpy(first, &digitPairs[2 * (digits % 100)], 2);
        digits /= 100;
    }
    if (digits >= 10) {
        first -= 2;
        std::memcpy(first, &digitPairs[2 * digits], 2);
    } else {
        *--first = static_cast<char>('0' + digits);
    }
    while (digitsEnd - first <= decimals)
        *--first = '0';
    char* point = digitsEnd - decimals;
    char* last = digitsEnd;
    while (last > point && last[-1] == '0')
        --last;
    std::memcpy(start, first, 16);
    char* out = start + (point - first);
    if (last == point)
        return out;
    *out++ = '.';
    std::memcpy(out, point, 16);
    return out + (last - point);
}

// The digits of a whole number below 1000000, the most a clamped number has before its point.
char* writeWhole(char* out, unsigned value)
{
    unsigned length = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : value < 10000 ? 4 : value < 100000 ? 5 : 6;
    char* end = out + length;
    char* first = end;
    while (value >= 100) {
        first -= 2;
        std::memcpy(first, &digitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (value >= 10)
        std::memcpy(first - 2, &digitPairs[2 * value], 2);
    else
        first[-1] = static_cast<char>('0' + value);
    return end;
}

// "%g" of a magnitude that lies within a float's error of whole hundredths, as most positions of
// a page's text and two-decimal amounts do; nullptr for any other. Six significant digits keep
// from seven decimals in [0.01, 0.1) down to two in [1000, 10000): a value nearer its hundredths
// than 0.4 of the last kept decimal rounds to exactly them, whatever "%g" does with the digits
// beyond, so only the hundredths are written.
char* writeNearHundredths(char* start, double magnitude)
{
    if (!(magnitude >= 0.01 && magnitude < 10000))
        return nullptr;
    double tolerance = magnitude >= 1000 ? 0.4
                       : magnitude >= 100 ? 0.04
                       : magnitude >= 10  ? 0.004
                       : magnitude >= 1   ? 0.0004
                       : magnitude >= 0.1 ? 0.00004
                                          : 0.000004;
    double hundredths = magnitude * 100;
    // Rounded half up, not to even, without a library call: a value that near a tie is refused
    // below whichever way it rounds.
    auto value = static_cast<unsigned>(hundredths + 0.5);
    if (!(std::fabs(hundredths - static_cast<double>(value)) < tolerance))
        return nullptr;
    unsigned cents = value % 100;
    char* out = writeWhole(start, value / 100);
    if (cents == 0)
        return out;
    *out++ = '.';
    *out++ = digitPairs[2 * cents];
    if (cents % 10 != 0)
        *out++ = digitPairs[2 * cents + 1];
    return out;
}

// "%g" of the clamped value from the position, which has room for PDFNumberLength bytes: the
// clamping keeps it finite and out of exponent form. Answers the end of the text.
char* writeNumber(char* start, double value)
{
    char* end = start + ql::pdf::PDFNumberLength;
    // The clamping rule on the magnitude; NaN fails every comparison.
    double magnitude = std::fabs(value);
    if (!(magnitude >= 0.0001)) {
        *start = '0';
        return start + 1;
    }
    if (std::signbit(value))
        *start++ = '-';
    if (magnitude > 100000)
        magnitude = 100000;
    // Whole numbers (matrix entries, most coordinates) have six digits at most after clamping,
    // so the conversion to an integer is exact for them.
    auto whole = static_cast<unsigned>(magnitude);
    if (static_cast<double>(whole) == magnitude)
        return writeWhole(start, whole);
    if (char* out = writeNearHundredths(start, magnitude))
        return out;
    return writeSixDigits(start, end, magnitude);
}

} // namespace

std::string PDFNumberDescription(double value)
{
    char buffer[ql::pdf::PDFNumberLength];
    return std::string(buffer, writeNumber(buffer, value));
}

void ql::pdf::appendPDFNumber(NSMutableData& data, double value)
{
    char buffer[PDFNumberLength];
    data.appendBytes(buffer, static_cast<NSUInteger>(writeNumber(buffer, value) - buffer));
}

char* ql::pdf::writePDFNumber(char* out, double value)
{
    return writeNumber(out, value);
}

void ql::pdf::appendPDFNumber(std::string& text, double value)
{
    char buffer[PDFNumberLength];
    text.append(buffer, writeNumber(buffer, value));
}

Ref<NSString> PDFRectArrayDescription(const NSRect& rect)
{
    return NSString::stringWithFormat("[%d %d %d %d]", truncatedCoordinate(NSMinX(rect)),
                                      truncatedCoordinate(NSMinY(rect)), truncatedCoordinate(NSMaxX(rect)),
                                      truncatedCoordinate(NSMaxY(rect)));
}

Ref<NSArray> PDFRectArray(const NSRect& rect)
{
    return NSArray::arrayWithObjects({NSNumber::numberWithInt(truncatedCoordinate(NSMinX(rect))),
                                      NSNumber::numberWithInt(truncatedCoordinate(NSMinY(rect))),
                                      NSNumber::numberWithInt(truncatedCoordinate(NSMaxX(rect))),
                                      NSNumber::numberWithInt(truncatedCoordinate(NSMaxY(rect)))});
}

Ref<NSString> PDFRectDescription(const NSRect& rect)
{
    return NSString::stringWithFormat("%g %g %g %g", PDFClampNumber(rect.origin.x), PDFClampNumber(rect.origin.y),
                                      PDFClampNumber(rect.size.width), PDFClampNumber(rect.size.height));
}

std::string PDFNameDescription(std::string_view bytes)
{
    static constexpr std::string_view s_escaped = "()<>[]{}/%#";
    std::string text = "/";
    for (char character : bytes) {
        auto byte = static_cast<unsigned char>(character);
        if (byte < '!' || byte > '~' || s_escaped.find(character) != std::string_view::npos)
            text += formatText("#%02X", byte);
        else
            text.push_back(character);
    }
    return text;
}

Ref<NSString> PDFNameDescription(const NSString& name)
{
    std::string bytes;
    std::u16string_view characters = name.characters();
    for (std::size_t index = 0; index < characters.size(); ++index) {
        if (characters[index] < 256) {
            bytes.push_back(static_cast<char>(characters[index]));
            continue;
        }
        std::size_t count = 1;
        if (characters[index] >= 0xD800 && characters[index] < 0xDC00 && index + 1 < characters.size())
            count = 2;
        bytes += ql::utf8FromUTF16(characters.substr(index, count));
        index += count - 1;
    }
    return NSString::stringWithUTF8String(PDFNameDescription(bytes));
}

std::string PDFFixedNumberDescription(double value)
{
    if (!std::isfinite(value))
        return "0";
    std::string text = formatText("%.10f", value);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}
