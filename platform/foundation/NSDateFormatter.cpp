/*
 * Turns a date into text by expanding percent specifiers over its local time, with fixed English
 * names whatever the locale. stringForObjectValue passes its date and the stored format to
 * stringFromDateWithCalendarFormat, which breaks the moment into calendar fields once and then
 * walks the format, asking fieldText for each specifier. An object that is not a date, or a moment
 * the calendar cannot hold, gives null instead of text. The last seen TZ value is kept in function
 * statics, shared by all formatters.
 */
#include "platform/foundation/NSDateFormatter.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSDate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Indexed by tm_wday and tm_mon, which start at Sunday and January with 0, so the order matters.
// The short forms are the first three letters.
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

// Reads TZ again when it changed, so a change of the process's zone takes effect; tzset on every
// date would look the zone file up on disk once per formatted date.
void readTimeZoneWhenChanged()
{
    // The "=" prefix tells a TZ set to nothing from one that is unset. The flag forces the first
    // tzset, because an unset TZ would otherwise match the initial lastZone.
    static bool read = false;
    static std::string lastZone;
    const char* zone = std::getenv("TZ");
    std::string current = zone ? std::string("=") + zone : std::string();
    if (read && current == lastZone)
        return;
    tzset();
    read = true;
    lastZone = current;
}

std::optional<LocalTime> localTimeOfDate(const NSDate& date)
{
    double seconds = date.timeIntervalSince1970();
    if (!std::isfinite(seconds) || std::fabs(seconds) > maximumSecondsFrom1970)
        return std::nullopt;
    double whole = std::floor(seconds);
    std::time_t time = static_cast<std::time_t>(whole);
    // Has to come before localtime_r, which is not required to notice a changed TZ by itself.
    readTimeZoneWhenChanged();
    LocalTime local;
    if (!localtime_r(&time, &local.parts))
        return std::nullopt;
    // Flooring keeps the fraction positive before 1970 too: -0.25 gives whole -1 and 750
    // milliseconds. A tiny negative value such as -1e-20 rounds to a fraction of 1.0, and the cap
    // keeps that from becoming 1000.
    local.milliseconds = std::min(999, static_cast<int>((seconds - whole) * 1000));
    return local;
}

std::string offsetText(long secondsEastOfUTC)
{
    // The sign is printed separately, so the division works on a positive number: -12600 gives 210
    // minutes and "-0330".
    long minutes = std::labs(secondsEastOfUTC) / 60;
    return formatText("%c%02ld%02ld", secondsEastOfUTC < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

// Declared early because fieldText and formatLocalTime call each other.
std::u16string formatLocalTime(std::u16string_view format, const LocalTime& local);

std::u16string ascii(std::string_view text)
{
    // Widens each char to one UTF-16 unit, which is right for ASCII only.
    return std::u16string(text.begin(), text.end());
}

// The text of one specifier; nullopt for a character that is none.
std::optional<std::u16string> fieldText(char16_t specifier, const LocalTime& local)
{
    const std::tm& parts = local.parts;
    switch (specifier) {
    case u'a': return ascii(std::string_view(weekdayNames[parts.tm_wday]).substr(0, 3));
    case u'A': return ascii(weekdayNames[parts.tm_wday]);
    case u'b': return ascii(std::string_view(monthNames[parts.tm_mon]).substr(0, 3));
    case u'B': return ascii(monthNames[parts.tm_mon]);
    // The compound specifiers expand a fixed format made of simple ones, so the recursion ends
    // after one level.
    case u'c': return formatLocalTime(u"%a %b %e %H:%M:%S %Y", local);
    case u'd': return ascii(formatText("%02d", parts.tm_mday));
    case u'e': return ascii(formatText("%d", parts.tm_mday));
    // Milliseconds here, unlike strftime, where %F is a whole date.
    case u'F': return ascii(formatText("%03d", local.milliseconds));
    case u'H': return ascii(formatText("%02d", parts.tm_hour));
    // Hours 0 and 12 both show as 12, and 13 as 01.
    case u'I': return ascii(formatText("%02d", parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12));
    case u'j': return ascii(formatText("%03d", parts.tm_yday + 1));
    case u'm': return ascii(formatText("%02d", parts.tm_mon + 1));
    case u'M': return ascii(formatText("%02d", parts.tm_min));
    case u'p': return ascii(parts.tm_hour < 12 ? "AM" : "PM");
    case u'S': return ascii(formatText("%02d", parts.tm_sec));
    case u'w': return ascii(formatText("%d", parts.tm_wday));
    case u'x': return formatLocalTime(u"%m/%d/%y", local);
    case u'X': return formatLocalTime(u"%H:%M:%S", local);
    // The remainder is negative for years below zero, so 100 is added and reduced again: -5 gives
    // 95, and 2026 still gives 26.
    case u'y': return ascii(formatText("%02d", ((1900 + parts.tm_year) % 100 + 100) % 100));
    case u'Y': return ascii(formatText("%lld", 1900LL + parts.tm_year));
    case u'Z': return ascii(parts.tm_zone && *parts.tm_zone ? std::string(parts.tm_zone) : offsetText(parts.tm_gmtoff));
    case u'z': return ascii(offsetText(parts.tm_gmtoff));
    case u'%': return u"%";
    default: return std::nullopt;
    }
}

std::u16string formatLocalTime(std::u16string_view format, const LocalTime& local)
{
    std::u16string text;
    for (std::size_t index = 0; index < format.size(); ++index) {
        // A percent sign at the very end has no specifier and is copied as it is.
        if (format[index] != u'%' || index + 1 == format.size()) {
            text.push_back(format[index]);
            continue;
        }
        std::optional<std::u16string> field = fieldText(format[index + 1], local);
        if (!field) {
            // Only the percent sign is copied; the next pass copies the character after it, so an
            // unknown "%q" comes out unchanged.
            text.push_back(format[index]);
            continue;
        }
        text += *field;
        ++index;
    }
    return text;
}

} // namespace

// _dateFormat starts as a string object, not null, because stringForObjectValue dereferences it
// unchecked.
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
    // The cast gives null for a null object as well as for another class.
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
