/*
 * Exercises the run list behind attributed strings: which attributes new characters take, when
 * neighbouring runs join, and which edits change the edit stamp. Many checks go through runs(),
 * which turns the stored list into one readable string, so a wrong boundary, a wrong font or two
 * unjoined neighbours shows up as a text difference. The strings take their font dictionaries from
 * attributes(). Later tests cover effective ranges, equality, range exceptions and a string of
 * thousands of runs.
 */
#include "platform/foundation/NSAttributedString.h"

#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <functional>

namespace {

// Called again for each range, so the joins expected below do not rest on a test passing the same
// dictionary object twice.
Ref<NSDictionary> attributes(const char* font)
{
    return NSDictionary::dictionaryWithKeysAndObjects({{"NSFont"_ns, NSString::stringWithUTF8String(font)}});
}

// "text|font" for every run, as stored.
std::string runs(const NSAttributedString& string)
{
    std::string text;
    NSUInteger start = 0;
    // Only the length is read from a run, so its start is the sum of the lengths before it: after
    // a run of 7 characters the next one begins at index 7.
    for (const NSAttributedString::Run& run : string.runs()) {
        Ref<NSObject> font = run.attributes->objectForKey("NSFont");
        text += "[" + ql::utf8FromUTF16(string.characters().substr(start, run.length)) + "|"
            + (font ? font->description()->UTF8String() : std::string("-")) + "]";
        start += run.length;
    }
    return text;
}

} // namespace

TEST(NSAttributedStringTest, ReplacingTakesTheAttributesOfTheFirstReplacedCharacter)
{
    auto text = make<NSMutableAttributedString>(*"Total: @total@"_ns, attributes("Helvetica"));
    // "Total: " has 7 characters, so the placeholder starts at index 7 and is itself 7 long.
    text->setAttributes(attributes("Times-Bold"), NSMakeRange(7, 7));
    EXPECT_EQ("[Total: |Helvetica][@total@|Times-Bold]", runs(*text));
    text->replaceCharactersInRange(NSMakeRange(7, 7), *"12.50"_ns);
    EXPECT_EQ("[Total: |Helvetica][12.50|Times-Bold]", runs(*text));
    // An empty range has no first replaced character. At index 0 the inserted text takes the
    // attributes of the character after it.
    text->replaceCharactersInRange(NSMakeRange(0, 0), *">"_ns);
    EXPECT_EQ("[>Total: |Helvetica][12.50|Times-Bold]", runs(*text));
    // At the end there is no following character, so the text takes the attributes of the one
    // before it.
    text->replaceCharactersInRange(NSMakeRange(text->length(), 0), *"!"_ns);
    EXPECT_EQ("[>Total: |Helvetica][12.50!|Times-Bold]", runs(*text));
}

TEST(NSAttributedStringTest, EqualNeighboursJoinAfterEdits)
{
    auto text = make<NSMutableAttributedString>(*"abcdef"_ns, attributes("Courier"));
    // Cuts the single run into "ab", "cd" and "ef".
    text->setAttributes(attributes("Symbol"), NSMakeRange(2, 2));
    EXPECT_EQ(3u, text->runs().size());
    // Giving "cd" its old font makes all three runs equal, and they must join into one.
    text->setAttributes(attributes("Courier"), NSMakeRange(2, 2));
    EXPECT_EQ("[abcdef|Courier]", runs(*text));
    text->deleteCharactersInRange(NSMakeRange(1, 4));
    EXPECT_EQ("[af|Courier]", runs(*text));
    // An emptied string keeps no run at all, not one of length zero.
    text->deleteCharactersInRange(NSMakeRange(0, text->length()));
    EXPECT_TRUE(text->runs().empty());
}

TEST(NSAttributedStringTest, OneRunStringsGrowAndShrinkThroughEdits)
{
    auto original = make<NSAttributedString>(*"cell"_ns, attributes("Helvetica"));
    // The source is immutable and has one run. The later check on it shows that edits to the
    // mutable copy do not reach it.
    auto edited = ref_cast<NSMutableAttributedString>(original->mutableCopy());
    edited->setAttributes(attributes("Courier"), NSMakeRange(1, 2));
    edited->insertAttributedString(*make<NSAttributedString>(*"<"_ns, attributes("Symbol")), 0);
    EXPECT_EQ("[<|Symbol][c|Helvetica][el|Courier][l|Helvetica]", runs(*edited));
    EXPECT_EQ("[cell|Helvetica]", runs(*original));
    edited->deleteCharactersInRange(NSMakeRange(0, edited->length()));
    EXPECT_TRUE(edited->runs().empty());
    // Appends to a string that has just lost its last run, so the run list has to start again from
    // nothing.
    edited->appendAttributedString(*original);
    EXPECT_EQ("[cell|Helvetica]", runs(*edited));
    edited->appendAttributedString(*make<NSAttributedString>(*"s"_ns, attributes("Courier")));
    EXPECT_EQ("[cell|Helvetica][s|Courier]", runs(*edited));
    EXPECT_EQ("s", ref_cast<NSString>(edited->attributedSubstringFromRange(NSMakeRange(4, 1))->string())->UTF8String());
}

TEST(NSAttributedStringTest, EveryEditTakesANewStamp)
{
    using Edit = std::function<void(NSMutableAttributedString&)>;
    // The ranges suit the three-character text made afresh for each row, so one edit cannot
    // disturb the next.
    const std::pair<const char*, Edit> edits[] = {
        {"replace", [](NSMutableAttributedString& text) { text.replaceCharactersInRange(NSMakeRange(0, 1), *"x"_ns); }},
        {"delete", [](NSMutableAttributedString& text) { text.deleteCharactersInRange(NSMakeRange(0, 1)); }},
        {"append", [](NSMutableAttributedString& text) { text.appendAttributedString(*make<NSAttributedString>(*"!"_ns)); }},
        {"set attributes", [](NSMutableAttributedString& text) { text.setAttributes(attributes("Symbol"), NSMakeRange(0, 2)); }},
        {"add attribute", [](NSMutableAttributedString& text) { text.addAttribute(*"NSColor"_ns, "red"_ns, NSMakeRange(1, 1)); }},
        {"remove attribute", [](NSMutableAttributedString& text) { text.removeAttribute(*"NSFont"_ns, NSMakeRange(0, 1)); }},
        {"set string", [](NSMutableAttributedString& text) { text.setAttributedString(*make<NSAttributedString>(*"ab"_ns)); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        auto text = make<NSMutableAttributedString>(*"abc"_ns, attributes("Courier"));
        std::uint64_t before = text->editStamp();
        auto copy = ref_cast<NSMutableAttributedString>(text->mutableCopy());
        // A copy has equal contents but a stamp of its own.
        EXPECT_NE(before, copy->editStamp());
        edit(*text);
        EXPECT_NE(before, text->editStamp());
        // A counter kept per object could bring two different texts to the same number; the stamps
        // must differ across objects too.
        EXPECT_NE(copy->editStamp(), text->editStamp());
    }
    auto text = make<NSMutableAttributedString>(*"abc"_ns, attributes("Courier"));
    std::uint64_t stamp = text->editStamp();
    // An empty range changes no character, so the stamp has to stay.
    text->setAttributes(attributes("Symbol"), NSMakeRange(1, 0));
    EXPECT_EQ(stamp, text->editStamp());
}

TEST(NSAttributedStringTest, LongestEffectiveRangeAndEquality)
{
    auto a = make<NSMutableAttributedString>(*"abcdef"_ns, attributes("Courier"));
    auto b = make<NSMutableAttributedString>(*"abc"_ns, attributes("Courier"));
    // Built from two pieces, yet equal to the string made in one go: how the text was put together
    // does not count.
    b->appendAttributedString(*make<NSAttributedString>(*"def"_ns, attributes("Courier")));
    EXPECT_TRUE(a->isEqual(b.get()));
    // Colours only the "e" at index 4, so the run around index 1 now ends after "abcd".
    b->addAttribute(*"NSColor"_ns, "red"_ns, NSMakeRange(4, 1));
    EXPECT_FALSE(a->isEqual(b.get()));
    NSRange range;
    b->attributesAtIndexLongestEffectiveRange(1, &range, NSMakeRange(0, b->length()));
    EXPECT_EQ(NSMakeRange(0, 4), range);
    // The same run covers 0 to 3, but the answer is cut to the limiting range, here indexes 1 and
    // 2.
    b->attributesAtIndexLongestEffectiveRange(1, &range, NSMakeRange(1, 2));
    EXPECT_EQ(NSMakeRange(1, 2), range);
    EXPECT_EQ("red", b->attributeAtIndex(*"NSColor"_ns, 4)->description()->UTF8String());
    EXPECT_EQ(nullptr, b->attributeAtIndex(*"NSColor"_ns, 5));
}

TEST(NSAttributedStringTest, SubstringsAndRangeErrors)
{
    auto text = make<NSMutableAttributedString>(*"abcdef"_ns, attributes("Courier"));
    text->setAttributes(attributes("Symbol"), NSMakeRange(3, 3));
    // The range crosses the run boundary at 3 and takes two characters from the first run and one
    // from the second.
    EXPECT_EQ("[bc|Courier][d|Symbol]", runs(*text->attributedSubstringFromRange(NSMakeRange(1, 3))));
    EXPECT_TRUE(raises([&] { text->attributesAtIndex(6); }, NSRangeException));
    // 4 + 3 = 7 runs past the length of 6.
    EXPECT_TRUE(raises([&] { text->attributedSubstringFromRange(NSMakeRange(4, 3)); }, NSRangeException));
    // A zero length does not excuse a start beyond the end.
    EXPECT_TRUE(raises([&] { text->replaceCharactersInRange(NSMakeRange(7, 0), *"x"_ns); }, NSRangeException));
}

TEST(NSAttributedStringTest, ManyRunsBuiltOneByOne)
{
    auto text = make<NSMutableAttributedString>();
    // Alternating fonts keep neighbours from joining, so each appended character adds a run.
    for (int i = 0; i < 5000; ++i)
        text->appendAttributedString(*make<NSAttributedString>(*"x"_ns, attributes(i % 2 ? "Symbol" : "Courier")));
    EXPECT_EQ(5000u, text->runs().size());
    EXPECT_TRUE(text->isEqual(text->copy().get()));
    // copy() of a mutable string answers an immutable one, not another mutable object.
    auto copy = ref_cast<NSAttributedString>(text->copy());
    EXPECT_FALSE(copy->isKindOfClass(NSMutableAttributedString::staticClass()));
}
