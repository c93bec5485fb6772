#include "engine/foundation/NSPiggyBackString.h"

#include "tests/support/TestSupport.h"

TEST(NSPiggyBackStringTest, ToIndexNoCopyIncludesTheIndex)
{
    Ref<NSString> text = "abcdef"_ns;
    EXPECT_EQ("abc", text->newSubstringToIndexNoCopy(2)->UTF8String());
    EXPECT_EQ("ab", text->newSubstringToIndex(2)->UTF8String());
    EXPECT_EQ("cdef", text->newSubstringFromIndexNoCopy(2)->UTF8String());
    EXPECT_EQ("bcd", text->newSubstringWithRangeNoCopy(NSMakeRange(1, 3))->UTF8String());
}

TEST(NSPiggyBackStringTest, ShortenedBaseNeverReadsOutside)
{
    auto base = NSMutableString::stringWithUTF8String("abcdef");
    auto tail = make<NSPiggyBackString>(base, NSMakeRange(4, 2));
    auto middle = make<NSPiggyBackString>(base, NSMakeRange(1, 4));
    base->setString(*"ab"_ns);
    EXPECT_EQ(0u, tail->length());
    EXPECT_EQ("b", middle->UTF8String());
}

TEST(NSPiggyBackStringTest, CopyOwnsItsCharacters)
{
    auto base = NSMutableString::stringWithUTF8String("abcdef");
    Ref<NSString> piece = base->newSubstringWithRangeNoCopy(NSMakeRange(0, 3));
    Ref<NSString> copy = copyObject(piece);
    base->setString(*"xyz123"_ns);
    EXPECT_EQ("xyz", piece->UTF8String());
    EXPECT_EQ("abc", copy->UTF8String());
}
