/*
 * Checks that NSDateFormatter turns dates into text from strftime-like format strings in the local
 * time zone. Most cases go through formatted(), which parses an ISO 8601 string, builds a
 * formatter and returns its text as a std::string. A ScopedTimeZone has to be in place before the
 * formatting, because the expected hours, days and zone names depend on it. The remaining cases
 * cover input that gives nil and a process locale that must not leak into the output.
 */
#include "platform/foundation/NSDateFormatter.h"

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// US Eastern time as a rule, so the test needs no zone database.
constexpr const char* eastern = "EST5EDT,M3.2.0,M11.1.0";

// A null result becomes the text "nil", so a failed format shows up as a mismatch instead of a
// null dereference.
std::string formatted(const char* format, const char* isoDate)
{
    Ref<NSDate> date = NSDate::dateWithISO8601String(isoDate);
    Ref<NSString> text = make<NSDateFormatter>(*NSString::stringWithUTF8String(format), true)->stringForObjectValue(date.get());
    return text ? text->UTF8String() : "nil";
}

} // namespace

TEST(NSDateFormatterTest, CalendarSpecifiers)
{
    ScopedTimeZone zone(eastern);
    struct Row {
        const char* format;
        const char* date;
        const char* expected;
    };
    // The zone shifts days as well as hours: 02:07:09Z on March 6 is 21:07:09 on March 5 in EST,
    // which is day 31 + 28 + 5 = 064. %e and %Y are not padded, and an unknown specifier or a lone
    // final % is copied through.
    const Row rows[] = {
        {"%b %e, %Y", "2026-12-17T15:04:05Z", "Dec 17, 2026"},
        {"%b %e, %Y", "2026-03-06T02:07:09Z", "Mar 5, 2026"},
        {"%a %A %b %B", "2026-12-17T15:04:05Z", "Thu Thursday Dec December"},
        {"%d/%m/%y %j", "2026-03-06T02:07:09Z", "05/03/26 064"},
        {"%H:%M:%S %I %p", "2026-03-06T02:07:09Z", "21:07:09 09 PM"},
        {"%H %I %p %Z %z", "2026-07-04T04:30:00Z", "00 12 AM EDT -0400"},
        {"%Z %z %w", "2026-12-17T15:04:05Z", "EST -0500 4"},
        {"%c", "2026-07-04T04:30:00Z", "Sat Jul 4 00:30:00 2026"},
        {"%x %X", "2026-12-17T15:04:05Z", "12/17/26 10:04:05"},
        {"100%% at %Q and %", "2026-12-17T15:04:05Z", "100% at %Q and %"},
        {"Year %Y", "0900-06-01T12:00:00Z", "Year 900"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(row.expected, formatted(row.format, row.date));
    }
}

TEST(NSDateFormatterTest, MillisecondsAndZoneWithoutName)
{
    // POSIX zone strings count offsets westwards, so -5:30 lies east of UTC and 1.25 s after the
    // epoch reads 05:30:01.250.
    ScopedTimeZone zone("<+0530>-5:30");
    Ref<NSDate> date = NSDate::dateWithTimeIntervalSince1970(1.25);
    Ref<NSString> text = NSDateFormatter::stringFromDateWithCalendarFormat(*date, *"%H:%M:%S.%F %Z"_ns);
    ASSERT_TRUE(text);
    EXPECT_EQ("05:30:01.250 +0530", text->UTF8String());
}

TEST(NSDateFormatterTest, OnlyDatesAreFormatted)
{
    auto formatter = make<NSDateFormatter>(*"%Y"_ns, false);
    EXPECT_EQ(nullptr, formatter->stringForObjectValue(nullptr));
    EXPECT_EQ(nullptr, formatter->stringForObjectValue(NSNumber::numberWithInt(3).get()));
    EXPECT_FALSE(formatter->allowsNaturalLanguage());
    EXPECT_EQ("%Y", formatter->dateFormat()->UTF8String());
}

TEST(NSDateFormatterTest, DatesBeyondTheCalendarGiveNil)
{
    Ref<NSDate> far = NSDate::dateWithTimeIntervalSinceReferenceDate(1e300);
    EXPECT_EQ(nullptr, NSDateFormatter::stringFromDateWithCalendarFormat(*far, *"%Y"_ns));
}

TEST(NSDateFormatterTest, OutputIgnoresTheProcessLocale)
{
    ScopedTimeZone zone(eastern);
    std::string before = formatted("%A %B %e %H:%M", "2026-12-17T15:04:05Z");
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The string is copied because a later setlocale call may overwrite the buffer that previous
    // points to.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no German or French locale installed";
    std::string after = formatted("%A %B %e %H:%M", "2026-12-17T15:04:05Z");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(before, after);
    EXPECT_EQ("Thursday December 17 10:04", after);
}
