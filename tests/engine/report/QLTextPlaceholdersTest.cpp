/*
 * Looks for "@" pairs in attributed strings and checks their positions, kinds, keys and
 * formatters, without running a report. pairsOf() turns the pairs found into plain values that
 * compare as a whole, and stringOf() makes the strings to scan. The last test checks when pairs
 * found earlier may still be used for a string that can change.
 */
#include "engine/report/QLTextPlaceholders.h"

#include "engine/foundation/NSNumberFormatterDeluxe.h"
#include "platform/foundation/NSDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = QLTextPlaceholders::Kind;

struct Pair {
    // Both positions are those of the "@" characters themselves, so the end is inclusive: "@name@"
    // runs from 0 to 5 and its key has end - start - 1 = 4 characters.
    NSUInteger start;
    NSUInteger end;
    Kind kind;
    std::string key;

    bool operator==(const Pair&) const = default;
};

std::vector<Pair> pairsOf(const QLTextPlaceholders& placeholders)
{
    std::vector<Pair> pairs;
    // Pairs without a key have a null one, which is written as an empty string to keep the
    // expected rows short.
    for (const QLTextPlaceholders::Placeholder& placeholder : placeholders.placeholders())
        pairs.push_back({placeholder.start, placeholder.end, placeholder.kind,
                         placeholder.key ? placeholder.key->UTF8String() : ""});
    return pairs;
}

Ref<NSAttributedString> stringOf(const char* text, Ref<NSDictionary> attributes = nullptr)
{
    return NSAttributedString::attributedStringWithString(*NSString::stringWithUTF8String(text), std::move(attributes));
}

} // namespace

TEST(QLTextPlaceholdersTest, PairsAreFoundAsFillingMeetsThem)
{
    struct Row {
        const char* text;
        std::vector<Pair> expected;
    };
    // In "@a@b@c@" the pair 0 to 2 uses up both its signs, so "b" is plain text and the next pair
    // runs from 4 to 6. An "@" without a partner gives no pair.
    const Row rows[] = {
        {"plain", {}},
        {"one @ only", {}},
        {"@name@", {{0, 5, Kind::Key, "name"}}},
        {"a @@ b @x.y@", {{2, 3, Kind::At, ""}, {7, 11, Kind::Key, "x.y"}}},
        // The next pair opens at the first "@" after the closing one.
        {"@a@b@c@", {{0, 2, Kind::Key, "a"}, {4, 6, Kind::Key, "c"}}},
        {"Page @Page@ of @PageMax@", {{5, 10, Kind::Page, ""}, {15, 23, Kind::PageMax, ""}}},
        {"@open@ and @unclosed", {{0, 5, Kind::Key, "open"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.expected, pairsOf(QLTextPlaceholders(*stringOf(row.text))));
    }
}

TEST(QLTextPlaceholdersTest, AKeyTakesTheFormatterOfItsFirstCharacter)
{
    Ref<NSNumberFormatterDeluxe> money = make<NSNumberFormatterDeluxe>();
    Ref<NSMutableAttributedString> text = make<NSMutableAttributedString>();
    text->appendAttributedString(*stringOf("@plain@ "));
    text->appendAttributedString(*stringOf("@money@", NSDictionary::dictionaryWithKeysAndObjects({{"Formatter"_ns, money}})));
    // The attribute is there but holds a string, not a formatter, so it must be ignored rather
    // than handed on as one.
    text->appendAttributedString(*stringOf(" @other@", NSDictionary::dictionaryWithKeysAndObjects({{"Formatter"_ns, "not one"_ns}})));
    QLTextPlaceholders placeholders(*text);
    ASSERT_EQ(3u, placeholders.placeholders().size());
    EXPECT_EQ(nullptr, placeholders.placeholders()[0].formatter);
    EXPECT_EQ(money.get(), placeholders.placeholders()[1].formatter.get());
    EXPECT_EQ(nullptr, placeholders.placeholders()[2].formatter);
}

TEST(QLTextPlaceholdersTest, PairsOfAMutableStringLapseWhenItChanges)
{
    Ref<NSAttributedString> fixed = stringOf("@a@");
    EXPECT_TRUE(QLTextPlaceholders(*fixed).isCurrentFor(*fixed));

    Ref<NSMutableAttributedString> text = make<NSMutableAttributedString>(*fixed);
    QLTextPlaceholders placeholders(*text);
    EXPECT_TRUE(placeholders.isCurrentFor(*text));
    text->replaceCharactersInRange(NSMakeRange(1, 1), *"b"_ns);
    EXPECT_FALSE(placeholders.isCurrentFor(*text));
    // Putting the old letter back makes the pairs valid again, so it is the content that counts
    // and not whether an edit took place.
    text->replaceCharactersInRange(NSMakeRange(1, 1), *"a"_ns);
    EXPECT_TRUE(placeholders.isCurrentFor(*text));
    // The characters stay the same here. Attributes count as well, because a key takes its
    // formatter from them.
    text->addAttribute(*"Formatter"_ns, "x"_ns, NSMakeRange(1, 1));
    EXPECT_FALSE(placeholders.isCurrentFor(*text));
}
