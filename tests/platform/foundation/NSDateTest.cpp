/*
 * Checks how NSDate parses ISO 8601 text, describes itself in UTC, compares, does arithmetic and
 * reads the clock. Intervals count seconds from 2001-01-01 00:00:00 UTC, and kReportTime is the
 * reference instant that the parsing and description tables share. Parsing consults the local zone
 * when the text has no time of day, so the parsing tests set a zone before they parse.
 */
#include "platform/foundation/NSDate.h"

#include "platform/foundation/NSArray.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestText.h"

#include <optional>

namespace {

// Seconds from 2001-01-01 to 2026-12-17 10:30:00 UTC.
constexpr NSTimeInterval kReportTime = 819196200;

} // namespace

TEST(NSDateTest, ParsesISO8601)
{
    // The rows "2001-01-01" and "2000-02-29" have no time and are read as local midnight; only
    // under UTC do they give 0 and -26524800 (307 days before 2001).
    ScopedTimeZone utc("UTC");
    struct Row {
        const char* text;
        std::optional<NSTimeInterval> seconds;
    };
    // Zone offsets are subtracted to reach UTC: 16:00 at +05:30 is 10:30Z. Second 60 rolls over,
    // so 10:29:60 equals 10:30:00. Rows with nullopt must be refused outright rather than
    // normalised: February 29 in a common year, hour 24, a fraction without digits, a one-digit
    // offset or trailing text.
    const Row rows[] = {
        {"2001-01-01", 0},
        {"2001-01-01T00:00:00Z", 0},
        {"2026-12-17T10:30:00Z", kReportTime},
        {"2026-12-17T10:30:00", kReportTime},
        {"2026-12-17 10:30", kReportTime},
        {"2026-12-17t10:30:00z", kReportTime},
        {"2026-12-17T11:30:00+01:00", kReportTime},
        {"2026-12-17T05:30:00-0500", kReportTime},
        {"2026-12-17T16:00:00+05:30", kReportTime},
        {"2026-12-17T10:30:00.25Z", kReportTime + 0.25},
        {"2026-12-17T10:30:00,5Z", kReportTime + 0.5},
        {"2026-12-17T10:29:60Z", kReportTime}, // a leap second
        {" 2026-12-17T10:30:00Z\n", kReportTime},
        {"2000-02-29", -26524800},
        {"1969-07-20T20:17:40Z", -992490140},
        {"2001-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-04-31", std::nullopt},
        {"2026-12-17T24:00:00Z", std::nullopt},
        {"2026-12-17T10:60Z", std::nullopt},
        {"2026-12-17T10:30:00.Z", std::nullopt},
        {"2026-12-17T10:30:00+2", std::nullopt},
        {"2026-12-17T10:30:00Zjunk", std::nullopt},
        {"2026-12-17T", std::nullopt},
        {"26-12-17", std::nullopt},
        {"2026/12/17", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Ref<NSDate> date = NSDate::dateWithISO8601String(row.text);
        // Presence is compared first, so a row that parses when it should not fails here, and the
        // value is read only when there is a date.
        ASSERT_EQ(row.seconds.has_value(), date != nullptr);
        if (date) {
            EXPECT_DOUBLE_EQ(*row.seconds, date->timeIntervalSinceReferenceDate());
        }
    }
}

// A date without a time is the local midnight, so that it reads as that day in every zone; a time
// without a zone stays UTC.
TEST(NSDateTest, DateAloneIsLocalMidnight)
{
    struct Row {
        const char* zone;
        const char* text;
        NSTimeInterval seconds;
    };
    // Going back 10.5 hours from 10:30 gives midnight UTC on December 17. Midnight in New York
    // comes 5 hours later in winter, and in Tokyo 9 hours earlier. July 1 is 169 days before
    // December 17, with an offset of 4 hours in summer time.
    constexpr NSTimeInterval dayStart = kReportTime - 10.5 * 3600;
    const Row rows[] = {
        {"America/New_York", "2026-12-17", dayStart + 5 * 3600},
        {"Asia/Tokyo", "2026-12-17", dayStart - 9 * 3600},
        {"America/New_York", "2026-07-01", dayStart - 169 * 86400 + 4 * 3600}, // summer time
        {"America/New_York", "2026-12-17T10:30:00", kReportTime},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.text);
        // The zone is set anew for each row and must precede the parse, which depends on it.
        ScopedTimeZone zone(row.zone);
        Ref<NSDate> date = NSDate::dateWithISO8601String(row.text);
        ASSERT_NE(nullptr, date);
        EXPECT_DOUBLE_EQ(row.seconds, date->timeIntervalSinceReferenceDate());
    }
}

TEST(NSDateTest, DescriptionIsUTC)
{
    struct Row {
        NSTimeInterval seconds;
        const char* description;
    };
    // Fractions are rounded down, not towards zero: -0.5 belongs to the last second of 2000, while
    // a further 0.75 s leaves 10:30:00 unchanged.
    const Row rows[] = {
        {0, "2001-01-01 00:00:00 +0000"},
        {-1, "2000-12-31 23:59:59 +0000"},
        {-0.5, "2000-12-31 23:59:59 +0000"},
        {kReportTime + 0.75, "2026-12-17 10:30:00 +0000"},
        {-NSTimeIntervalSince1970, "1970-01-01 00:00:00 +0000"},
        {-26524800, "2000-02-29 00:00:00 +0000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(row.description, text(NSDate::dateWithTimeIntervalSinceReferenceDate(row.seconds)->description()));
    }
    EXPECT_EQ("4001-01-01 00:00:00 +0000", text(NSDate::distantFuture()->description()));
    EXPECT_EQ("0001-01-01 00:00:00 +0000", text(NSDate::distantPast()->description()));
}

TEST(NSDateTest, ComparisonEqualityAndArithmetic)
{
    Ref<NSDate> early = NSDate::dateWithTimeIntervalSince1970(0);
    // addTimeInterval returns another date and leaves its receiver alone, as the next check on
    // early shows.
    Ref<NSDate> late = early->addTimeInterval(90);
    EXPECT_EQ(0, early->timeIntervalSince1970());
    EXPECT_EQ(90, late->timeIntervalSinceDate(*early));
    EXPECT_EQ(NSOrderedAscending, early->compare(*late));
    EXPECT_EQ(NSOrderedDescending, late->compare(*early));
    EXPECT_EQ(NSOrderedSame, early->compare(*NSDate::dateWithTimeIntervalSinceReferenceDate(-NSTimeIntervalSince1970)));
    // 0.0 and -0.0 compare equal but differ in their bits, so a hash taken from the raw bits would
    // break the rule that equal objects have equal hashes.
    Ref<NSDate> zero = NSDate::dateWithTimeIntervalSinceReferenceDate(0.0);
    Ref<NSDate> negativeZero = NSDate::dateWithTimeIntervalSinceReferenceDate(-0.0);
    EXPECT_TRUE(zero->isEqual(negativeZero.get()));
    EXPECT_EQ(zero->hash(), negativeZero->hash());
    EXPECT_FALSE(zero->isEqual(late.get()));
    // In time order these are 1970, 1970 plus 90 seconds, and 2001, so early comes first and zero
    // last.
    Ref<NSArray> sorted = NSArray::arrayWithObjects({late, zero, early})->sortedArrayUsingSelector(SEL("compare:"));
    EXPECT_EQ(early.get(), sorted->objectAtIndex(0).get());
    EXPECT_EQ(zero.get(), sorted->objectAtIndex(2).get());
}

// A default-constructed date holds the current time. The bounds are inclusive because two readings
// of the clock may coincide; the test relies on the clock not being set back in between.
TEST(NSDateTest, NowLiesBetweenTwoReadingsOfTheClock)
{
    NSTimeInterval before = NSDate::date()->timeIntervalSinceReferenceDate();
    Ref<NSDate> now = make<NSDate>();
    NSTimeInterval after = NSDate::date()->timeIntervalSinceReferenceDate();
    EXPECT_LE(before, now->timeIntervalSinceReferenceDate());
    EXPECT_LE(now->timeIntervalSinceReferenceDate(), after);
}
