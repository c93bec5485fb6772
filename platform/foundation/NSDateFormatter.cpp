#include "platform/foundation/NSDateFormatter.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSDate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

namespace {

constexpr const char* weekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

// The moment in the local time zone, and its milliseconds.
struct LocalTime {
    std::tm parts {};
    int milliseconds = 0;
};

// Beyond this the year no longer fits the calendar functions' int.
constexpr double maximumSecondsFrom1970 = 6.7e16;

std::optional<LocalTime> localTimeOfDate(const NSDate& date)
{
    double seconds = date.timeIntervalSince1970();
    if (!std::isfinite(seconds) || std::fabs(seconds) > maximumSecondsFrom1970)
        return std::nullopt;
    double whole = std::floor(seconds);
    std::time_t time = static_cast<std::time_t>(whole);
    // Reads TZ again, so a change of the process's zone takes effect.
    tzset();
    LocalTime local;
    if (!localtime_r(&time, &local.parts))
        return std::nullopt;
    local.milliseconds = std::min(999, static_cast<int>((seconds - whole) * 1000));
    return local;
}

void appendASCII(std::u16string& text, std::string_view ascii)
{
    text.append(ascii.begin(), ascii.end());
}

std::string offsetText(long secondsEastOfUTC)
{
    long minutes = std::labs(secondsEastOfUTC) / 60;
    return formatText("%c%02ld%02ld", secondsEastOfUTC < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

std::u16string formatLocalTime(std::u16string_view format, const LocalTime& local);

// The text of one specifier; nullopt for a character that is none.
std::optional<std::u16string> fieldText(char16_t specifier, const LocalTime& local)
{
    const std::tm& parts = local.parts;
    std::string text;
    switch (specifier) {
    case u'a': text = std::string(weekdayNames[parts.tm_wday], 3); break;
    case u'A': text = weekdayNames[parts.tm_wday]; break;
    case u'b': text = std::string(monthNames[parts.tm_mon], 3); break;
    case u'B': text = monthNames[parts.tm_mon]; break;
    case u'c': return formatLocalTime(u"%a %b %e %H:%M:%S %Y", local);
    case u'd': text = formatText("%02d", parts.tm_mday); break;
    case u'e': text = formatText("%d", parts.tm_mday); break;
    case u'F': text = formatText("%03d", local.milliseconds); break;
    case u'H': text = formatText("%02d", parts.tm_hour); break;
    case u'I': text = formatText("%02d", parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12); break;
    case u'j': text = formatText("%03d", parts.tm_yday + 1); break;
    case u'm': text = formatText("%02d", parts.tm_mon + 1); break;
    case u'M': text = formatText("%02d", parts.tm_min); break;
    case u'p': text = parts.tm_hour < 12 ? "AM" : "PM"; break;
    case u'S': text = formatText("%02d", parts.tm_sec); break;
    case u'w': text = formatText("%d", parts.tm_wday); break;
    case u'x': return formatLocalTime(u"%m/%d/%y", local);
    case u'X': return formatLocalTime(u"%H:%M:%S", local);
    case u'y': text = formatText("%02d", ((1900 + parts.tm_year) % 100 + 100) % 100); break;
    case u'Y': text = formatText("%lld", 1900LL + parts.tm_year); break;
    case u'Z': text = parts.tm_zone && *parts.tm_zone ? parts.tm_zone : offsetText(parts.tm_gmtoff); break;
    case u'z': text = offsetText(parts.tm_gmtoff); break;
    case u'%': text = "%"; break;
    default: return std::nullopt;
    }
    std::u16string field;
    appendASCII(field, text);
    return field;
}

std::u16string formatLocalTime(std::u16string_view format, const LocalTime& local)
{
    std::u16string text;
    for (std::size_t index = 0; index < format.size(); ++index) {
        if (format[index] != u'%' || index + 1 == format.size()) {
            text.push_back(format[index]);
            continue;
        }
        std::optional<std::u16string> field = fieldText(format[index + 1], local);
        if (!field) {
            text.push_back(format[index]);
            continue;
        }
        text += *field;
        ++index;
    }
    return text;
}

} // namespace

NSDateFormatter::NSDateFormatter()
    : _dateFormat(NSString::string())
{
}

NSDateFormatter::NSDateFormatter(const NSString& format, bool allowNaturalLanguage)
    : _dateFormat(NSString::stringWithString(format))
    , _allowsNaturalLanguage(allowNaturalLanguage)
{
}

NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::setDateFormat(const NSString& format)
{
    _dateFormat = NSString::stringWithString(format);
}

Ref<NSString> NSDateFormatter::stringForObjectValue(const NSObject* object) const
{
    auto* date = dynamic_cast<const NSDate*>(object);
    if (!date)
        return nullptr;
    return stringFromDateWithCalendarFormat(*date, *_dateFormat);
}

Ref<NSString> NSDateFormatter::stringFromDateWithCalendarFormat(const NSDate& date, const NSString& format)
{
    std::optional<LocalTime> local = localTimeOfDate(date);
    if (!local)
        return nullptr;
    return NSString::stringWithCharacters(formatLocalTime(format.characters(), *local));
}
