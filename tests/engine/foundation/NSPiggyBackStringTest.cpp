/*
 * Substrings made without copying read their characters from a base string, so later changes to
 * the base show through them. The tests fix which indexes they cover, what is left when the base
 * shrinks, and that a copy is cut loose from the base.
 */
#include "engine/foundation/NSPiggyBackString.h"

#include "engine/foundation/NSString+Quillora.h"
#include "tests/support/TestSupport.h"

TEST(NSPiggyBackStringTest, ToIndexNoCopyIncludesTheIndex)
{
    Ref<NSString> text = "abcdef"_ns;
    // The NoCopy form includes index 2 and gives three characters; the plain form below stops
    // before it.
    EXPECT_EQ("abc", ql::newSubstringToIndexNoCopy(*text, 2)->UTF8String());
    EXPECT_EQ("ab", ql::newSubstringToIndex(*text, 2)->UTF8String());
    EXPECT_EQ("cdef", ql::newSubstringFromIndexNoCopy(*text, 2)->UTF8String());
    EXPECT_EQ("bcd", ql::newSubstringWithRangeNoCopy(*text, NSMakeRange(1, 3))->UTF8String());
}

TEST(NSPiggyBackStringTest, ShortenedBaseNeverReadsOutside)
{
    auto base = NSMutableString::stringWithUTF8String("abcdef");
    auto tail = make<NSPiggyBackString>(base, NSMakeRange(4, 2));
    auto middle = make<NSPiggyBackString>(base, NSMakeRange(1, 4));
    // Only indexes 0 and 1 remain. The tail began at 4 and becomes empty, while the middle, which
    // covered 1 to 4, is cut down to "b".
    base->setString(*"ab"_ns);
    EXPECT_EQ(0u, tail->length());
    EXPECT_EQ("b", middle->UTF8String());
}

TEST(NSPiggyBackStringTest, CopyOwnsItsCharacters)
{
    auto base = NSMutableString::stringWithUTF8String("abcdef");
    Ref<NSString> piece = ql::newSubstringWithRangeNoCopy(*base, NSMakeRange(0, 3));
    Ref<NSString> copy = copyObject(piece);
    base->setString(*"xyz123"_ns);
    EXPECT_EQ("xyz", piece->UTF8String());
    EXPECT_EQ("abc", copy->UTF8String());
}
