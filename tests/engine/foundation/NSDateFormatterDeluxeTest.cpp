/*
 * A null object must give the configured string, or null while none is set, and a copy must carry
 * over that string, the format and the natural language flag.
 */
#include "engine/foundation/NSDateFormatterDeluxe.h"

#include "platform/foundation/NSDate.h"
#include "tests/support/TestSupport.h"

TEST(NSDateFormatterDeluxeTest, NilGivesTheNilString)
{
    auto formatter = make<NSDateFormatterDeluxe>(*"%Y"_ns, true);
    EXPECT_EQ(nullptr, formatter->stringForObjectValue(nullptr));
    formatter->setStringForNilObject("no date"_ns);
    EXPECT_EQ("no date", formatter->stringForObjectValue(nullptr)->UTF8String());
    // Noon UTC in the middle of June falls in 2026 in every time zone, so the local zone cannot
    // change the result.
    Ref<NSDate> date = NSDate::dateWithISO8601String("2026-06-15T12:00:00Z");
    EXPECT_EQ("2026", formatter->stringForObjectValue(date.get())->UTF8String());
}

TEST(NSDateFormatterDeluxeTest, CopiesShareTheNilString)
{
    auto formatter = make<NSDateFormatterDeluxe>(*"%e"_ns, false);
    formatter->setStringForNilObject("none"_ns);
    auto copy = copyObject(formatter);
    EXPECT_TRUE(copy->isMemberOfClass(NSDateFormatterDeluxe::staticClass()));
    // This compares pointers: an equal but separate string would fail.
    EXPECT_EQ(formatter->stringForNilObject().get(), copy->stringForNilObject().get());
    EXPECT_EQ("%e", copy->dateFormat()->UTF8String());
    EXPECT_FALSE(copy->allowsNaturalLanguage());
}
