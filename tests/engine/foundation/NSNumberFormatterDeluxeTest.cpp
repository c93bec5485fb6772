/*
 * Covers three things the number formatter adds or must keep: the string given for a null object,
 * the sharing of that string with copies, and the colour object used for a coloured format
 * section. Numbers themselves still go through the format, as 1234.5 becoming "1,234.50" shows.
 */
#include "engine/foundation/NSNumberFormatterDeluxe.h"

#include "engine/graphics/QLColor.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

TEST(NSNumberFormatterDeluxeTest, NilGivesTheNilString)
{
    auto formatter = make<NSNumberFormatterDeluxe>();
    formatter->setFormat(*"#,##0.00"_ns);
    EXPECT_EQ(nullptr, formatter->stringForObjectValue(nullptr));
    formatter->setStringForNilObject("-"_ns);
    EXPECT_EQ("-", formatter->stringForObjectValue(nullptr)->UTF8String());
    EXPECT_EQ("-", formatter->stringForNilObject()->UTF8String());
    EXPECT_EQ("1,234.50", formatter->stringForObjectValue(NSNumber::numberWithDouble(1234.5).get())->UTF8String());
}

TEST(NSNumberFormatterDeluxeTest, CopiesShareTheNilString)
{
    auto formatter = make<NSNumberFormatterDeluxe>();
    formatter->setStringForNilObject("none"_ns);
    auto copy = copyObject(formatter);
    EXPECT_TRUE(copy->isMemberOfClass(NSNumberFormatterDeluxe::staticClass()));
    // The pointers are compared, so the copy must hold the very same string object.
    EXPECT_EQ(formatter->stringForNilObject().get(), copy->stringForNilObject().get());
}

TEST(NSNumberFormatterDeluxeTest, RedIsTheEnginesRed)
{
    auto formatter = make<NSNumberFormatterDeluxe>();
    // The part after the semicolon applies to negative numbers and brings its own minus sign, so
    // -3 prints as "-3" and takes the bracketed colour.
    formatter->setFormat(*"0;[Red]-0"_ns);
    Ref<NSAttributedString> text = formatter->attributedStringForObjectValue(NSNumber::numberWithInt(-3).get(), nullptr);
    ASSERT_TRUE(text);
    EXPECT_EQ("-3", text->string()->UTF8String());
    // The attribute goes by the name NSColor, but its value has to be the engine's QLColor.
    auto red = ref_cast<QLColor>(text->attributeAtIndex(*"NSColor"_ns, 0));
    ASSERT_TRUE(red);
    EXPECT_EQ(1.0f, red->redComponent());
    EXPECT_EQ(0.0f, red->greenComponent());
    EXPECT_EQ(0.0f, red->blueComponent());
}
