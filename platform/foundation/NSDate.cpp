/*
 * Keeps a moment as a double of seconds from the start of 2001 in UTC and converts it to and from
 * calendar text with its own integer calendar arithmetic, asking the C library only for the local
 * offset of a date without a time. Parsing moves a forward-only reader over the trimmed text,
 * checks the fields in order, turns the civil date into a day number and subtracts the zone
 * offset; printing goes the opposite way through civilFromDays. The calendar helpers count days
 * from 1970, so both paths shift by kReferenceDay. Arithmetic makes a new date, while a copy is
 * the same object.
 */
#include "platform/foundation/NSDate.h"

#include "platform/foundation/NSException.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <optional>

namespace {

// The platform's distant dates: the years 1 and 4001.
constexpr NSTimeInterval kDistantPast = -63113904000.0;
// 2000 Gregorian years are five 400-year cycles of 146097 days, so 730485 * 86400 = 63113904000
// seconds lie on either side of 2001.
constexpr NSTimeInterval kDistantFuture = 63113904000.0;
constexpr long long kSecondsPerDay = 86400;
// Days from 1970-01-01 to 2001-01-01.
constexpr long long kReferenceDay = 11323;

// Proleptic Gregorian calendar arithmetic (H. Hinnant's algorithms): days since 1970-01-01.
long long daysFromCivil(long long year, unsigned month, unsigned day)
{
    // Counting years from March puts the leap day last, so the month offsets below need no
    // leap-year case. January 2001 becomes month 10 of year 2000.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so a negative year is moved down first: year -1 gives era -1
    // and yearOfEra 399, which keeps the unsigned values below from wrapping.
    long long era = (year >= 0 ? year : year - 399) / 400;
    auto yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2001-01-01, era 5 and dayOfEra 306 give 730485 + 306 - 719468 = 11323, which is
    // kReferenceDay.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

struct CivilDate {
    long long year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(long long days)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365. On the last day of an era this is (146096 -
    // 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year too many.
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // monthIndex counts from March, so 10 and 11 are January and February of the next civil year:
    // day 11323 gives era 5, yearOfEra 0 and monthIndex 10, hence 2001-01-01.
    return {static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isLeapYear(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked; parseISO8601 tests it before
// calling.
unsigned daysInMonth(long long year, unsigned month)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads ISO 8601 text field by field.
class ISO8601Reader {
public:
    explicit ISO8601Reader(std::string_view text) : _text(text) {}

    bool atEnd() const { return _position == _text.size(); }
    bool peek(char c) const { return _position < _text.size() && _text[_position] == c; }
    bool skip(char c)
    {
        if (!peek(c))
            return false;
        ++_position;
        return true;
    }
    bool skipAny(std::string_view characters)
    {
        if (_position >= _text.size() || characters.find(_text[_position]) == std::string_view::npos)
            return false;
        ++_position;
        return true;
    }
    // Exactly that many digits.
    std::optional<unsigned> digits(std::size_t count)
    {
        if (_text.size() - _position < count)
            return std::nullopt;
        unsigned value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            char c = _text[_position + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        // Moves on only once all the digits are read, so a failed call leaves the position where
        // it was.
        _position += count;
        return value;
    }
    // The digits after a decimal point, as a fraction; at least one digit.
    std::optional<double> fraction()
    {
        double value = 0;
        double scale = 0.1;
        std::size_t start = _position;
        while (_position < _text.size() && _text[_position] >= '0' && _text[_position] <= '9') {
            // Each digit weighs a tenth of the one before it: "25" gives 0.2 + 0.05.
            value += (_text[_position] - '0') * scale;
            scale /= 10;
            ++_position;
        }
        if (_position == start)
            return std::nullopt;
        return value;
    }

private:
    std::string_view _text;
    // Never passes _text.size(), which keeps the unsigned subtraction in digits from wrapping.
    std::size_t _position = 0;
};

// Seconds east of UTC from "Z", "+hh", "+hhmm" or "+hh:mm"; no zone is UTC.
std::optional<long long> readZoneOffset(ISO8601Reader& reader)
{
    if (reader.atEnd() || reader.skipAny("Zz"))
        return 0;
    // The sign is noted before skipAny consumes it and applied to hours and minutes together at
    // the end: "-0530" gives -(5 * 3600 + 30 * 60) = -19800.
    bool negative = reader.peek('-');
    if (!reader.skipAny("+-"))
        return std::nullopt;
    std::optional<unsigned> hours = reader.digits(2);
    if (!hours || *hours > 23)
        return std::nullopt;
    unsigned minutes = 0;
    // Minutes may be left out, but anything after the hours must start with two digits, with or
    // without a colon before them. Text beyond that is left for the caller to reject.
    if (!reader.atEnd()) {
        reader.skip(':');
        std::optional<unsigned> read = reader.digits(2);
        if (!read || *read > 59)
            return std::nullopt;
        minutes = *read;
    }
    long long offset = static_cast<long long>(*hours) * 3600 + minutes * 60;
    return negative ? -offset : offset;
}

// Seconds east of UTC in the local time zone at the start of that day: a date without a time is
// the local midnight, so that it reads as that day wherever the report runs.
long long localOffsetAtMidnight(unsigned year, unsigned month, unsigned day)
{
    std::tm parts {};
    parts.tm_year = static_cast<int>(year) - 1900;
    parts.tm_mon = static_cast<int>(month) - 1;
    parts.tm_mday = static_cast<int>(day);
    // A negative value lets mktime work out whether daylight saving time applies on that day;
    // mktime also fills in tm_gmtoff.
    parts.tm_isdst = -1;
    if (std::mktime(&parts) == static_cast<std::time_t>(-1))
        return 0;
    return parts.tm_gmtoff;
}

std::string_view trimmedText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<NSTimeInterval> parseISO8601(std::string_view text)
{
    ISO8601Reader reader(trimmedText(text));
    std::optional<unsigned> year = reader.digits(4);
    if (!year || !reader.skip('-'))
        return std::nullopt;
    std::optional<unsigned> month = reader.digits(2);
    if (!month || *month < 1 || *month > 12 || !reader.skip('-'))
        return std::nullopt;
    std::optional<unsigned> day = reader.digits(2);
    // The month has to be checked by now, since daysInMonth relies on its range.
    if (!day || *day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    double secondOfDay = 0;
    long long offset = 0;
    if (reader.atEnd()) {
        offset = localOffsetAtMidnight(*year, *month, *day);
    } else {
        if (!reader.skipAny("Tt "))
            return std::nullopt;
        std::optional<unsigned> hour = reader.digits(2);
        if (!hour || *hour > 23 || !reader.skip(':'))
            return std::nullopt;
        std::optional<unsigned> minute = reader.digits(2);
        if (!minute || *minute > 59)
            return std::nullopt;
        double second = 0;
        if (reader.skip(':')) {
            // 60 is a leap second; it counts as the first second of the next minute.
            std::optional<unsigned> whole = reader.digits(2);
            if (!whole || *whole > 60)
                return std::nullopt;
            second = *whole;
            if (reader.skipAny(".,")) {
                std::optional<double> part = reader.fraction();
                if (!part)
                    return std::nullopt;
                second += *part;
            }
        }
        secondOfDay = *hour * 3600.0 + *minute * 60.0 + second;
        std::optional<long long> zone = readZoneOffset(reader);
        // Leftover text after the zone makes the whole string invalid instead of being ignored.
        if (!zone || !reader.atEnd())
            return std::nullopt;
        offset = *zone;
    }
    // The text gives the clock time in its own zone, so an offset east of UTC is subtracted:
    // "2001-01-01T01:00:00+01:00" gives 0 * 86400 - 3600 + 3600 = 0, the reference date itself.
    long long days = daysFromCivil(*year, *month, *day) - kReferenceDay;
    return static_cast<double>(days * kSecondsPerDay - offset) + secondOfDay;
}

} // namespace

NSDate::NSDate()
    : _seconds(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()
               - NSTimeIntervalSince1970)
{
}

NSDate::NSDate(NSTimeInterval sinceReferenceDate)
    : _seconds(sinceReferenceDate)
{
}

NSDate::~NSDate() = default;

void NSDate::setUpClass(Class& record)
{
    SEL selector("compare:");
    Method method {selector, "i", {"@"}, {}};
    method.invoke = [](NSObject& receiver, std::span<const Value> arguments) {
        // A wrong argument count, a null object and an object of another class all give a null
        // pointer here, so one test covers them before the reference is formed.
        auto* other = arguments.size() == 1 ? dynamic_cast<const NSDate*>(arguments[0].objectValue().get()) : nullptr;
        if (!other)
            NSException::raise(NSInvalidArgumentException, "*** -[NSDate compare:]: the argument is not a date");
        return Value::ofInt(static_cast<NSDate&>(receiver).compare(*other));
    };
    record.addMethod(selector, std::move(method));
}

Ref<NSDate> NSDate::date()
{
    return make<NSDate>();
}

Ref<NSDate> NSDate::dateWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds)
{
    return make<NSDate>(seconds);
}

Ref<NSDate> NSDate::dateWithTimeIntervalSince1970(NSTimeInterval seconds)
{
    return make<NSDate>(seconds - NSTimeIntervalSince1970);
}

Ref<NSDate> NSDate::distantPast()
{
    return make<NSDate>(kDistantPast);
}

Ref<NSDate> NSDate::distantFuture()
{
    return make<NSDate>(kDistantFuture);
}

Ref<NSDate> NSDate::dateWithISO8601String(std::string_view text)
{
    std::optional<NSTimeInterval> seconds = parseISO8601(text);
    if (!seconds)
        return nullptr;
    return make<NSDate>(*seconds);
}

Ref<NSDate> NSDate::addTimeInterval(NSTimeInterval seconds) const
{
    return make<NSDate>(_seconds + seconds);
}

NSComparisonResult NSDate::compare(const NSDate& other) const
{
    if (_seconds < other._seconds)
        return NSOrderedAscending;
    if (_seconds > other._seconds)
        return NSOrderedDescending;
    return NSOrderedSame;
}

bool NSDate::isEqual(const NSObject* other) const
{
    // Identity comes first, so a date equals itself even when its seconds are NaN, which == would
    // deny.
    if (other == this)
        return true;
    auto* date = dynamic_cast<const NSDate*>(other);
    return date && isEqualToDate(*date);
}

std::size_t NSDate::hash() const
{
    // 0.0 and -0.0 compare equal, and equal dates need equal hashes, so both zeros get the same
    // value explicitly.
    return _seconds == 0 ? 0 : std::hash<double>()(_seconds);
}

Ref<NSString> NSDate::description() const
{
    // Beyond some hundred million years the calendar arithmetic would overflow.
    if (!std::isfinite(_seconds) || std::fabs(_seconds) > 1e16)
        return NSString::stringWithFormat("%g seconds from 2001-01-01 00:00:00 +0000", _seconds);
    // Rounds down, not toward zero, so half a second before the reference date prints as
    // 2000-12-31 23:59:59.
    double whole = std::floor(_seconds);
    auto totalSeconds = static_cast<long long>(whole);
    long long days = totalSeconds / kSecondsPerDay;
    long long secondOfDay = totalSeconds % kSecondsPerDay;
    // The remainder takes the sign of the dividend: -1 gives day 0 and second -1, which becomes
    // day -1 and second 86399.
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --days;
    }
    CivilDate civil = civilFromDays(days + kReferenceDay);
    return NSString::stringWithFormat("%04lld-%02u-%02u %02lld:%02lld:%02lld +0000", civil.year, civil.month, civil.day,
                                      secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

// The class has no method that changes _seconds after construction, so a copy can share this
// object. The const_cast is there because Ref<NSObject> holds a non-const pointer.
Ref<NSObject> NSDate::copyWithZone() const
{
    return Ref<NSObject>(const_cast<NSDate*>(this));
}
