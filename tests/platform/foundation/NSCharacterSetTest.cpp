/*
 * Checks membership in the standard character sets against one table of UTF-16 code units, then in
 * a set built from a string. The alphanumeric and inverted sets have no columns, as their answers
 * follow from the letter and digit ones.
 */
#include "platform/foundation/NSCharacterSet.h"

#include "tests/support/TestSupport.h"

TEST(NSCharacterSetTest, StandardSets)
{
    struct Row {
        char16_t character;
        bool whitespace;
        bool whitespaceAndNewline;
        bool digit;
        bool letter;
    };
    // Line ends, U+2028 among them, belong only to the wider whitespace set. U+00D7, the
    // multiplication sign, lies among the accented Latin letters but is not one.
    const Row rows[] = {
        {u' ', true, true, false, false},     {u'\t', true, true, false, false},    {u'\n', false, true, false, false},
        {u'\r', false, true, false, false},   {0x2028, false, true, false, false},  {u'7', false, false, true, false},
        {u'a', false, false, false, true},    {u'Z', false, false, false, true},    {u'_', false, false, false, false},
        {0x00E9, false, false, false, true},  {0x00D7, false, false, false, false}, {0x03A9, false, false, false, true},
        {0x0416, false, false, false, true},  {0x4E2D, false, false, false, true},  {0x20AC, false, false, false, false},
        {0x0000, false, false, false, false},
    };
    Ref<NSCharacterSet> whitespace = NSCharacterSet::whitespaceCharacterSet();
    Ref<NSCharacterSet> whitespaceAndNewline = NSCharacterSet::whitespaceAndNewlineCharacterSet();
    Ref<NSCharacterSet> digits = NSCharacterSet::decimalDigitCharacterSet();
    Ref<NSCharacterSet> letters = NSCharacterSet::letterCharacterSet();
    Ref<NSCharacterSet> alphanumerics = NSCharacterSet::alphanumericCharacterSet();
    for (const Row& row : rows) {
        // The cast makes a failure show the code as a number, even for characters that do not
        // print.
        SCOPED_TRACE(static_cast<int>(row.character));
        EXPECT_EQ(row.whitespace, whitespace->characterIsMember(row.character));
        EXPECT_EQ(row.whitespaceAndNewline, whitespaceAndNewline->characterIsMember(row.character));
        EXPECT_EQ(row.digit, digits->characterIsMember(row.character));
        EXPECT_EQ(row.letter, letters->characterIsMember(row.character));
        EXPECT_EQ(row.letter || row.digit, alphanumerics->characterIsMember(row.character));
        EXPECT_EQ(!row.letter, letters->invertedSet()->characterIsMember(row.character));
    }
    // Made once and kept.
    EXPECT_EQ(whitespace.get(), NSCharacterSet::whitespaceCharacterSet().get());
}

TEST(NSCharacterSetTest, SetFromTheCharactersOfAString)
{
    // The last two bytes are the UTF-8 form of U+00E9 and must become one member. The dot and
    // bracket stand for themselves, not for a pattern.
    Ref<NSCharacterSet> set = NSCharacterSet::characterSetWithCharactersInString(".[\xC3\xA9");
    for (char16_t member : {u'.', u'[', char16_t(0x00E9)})
        EXPECT_TRUE(set->characterIsMember(member)) << static_cast<int>(member);
    // The plain "e" is no member, so the accented letter is not split into base and accent.
    for (char16_t other : {u']', u'e', u'\0'})
        EXPECT_FALSE(set->characterIsMember(other)) << static_cast<int>(other);
    // No characters give a set without members, not a null one.
    EXPECT_FALSE(NSCharacterSet::characterSetWithCharactersInString(std::u16string_view())->characterIsMember(u'a'));
}
