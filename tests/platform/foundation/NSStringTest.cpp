/*
 * Exercises NSString and NSMutableString through their public calls: UTF-8 and UTF-16 conversion,
 * comparison, searching, number parsing, paths, case mapping, encodings and in-place editing. Many
 * of the tests walk a table, build strings from a row's C strings and compare the results with the
 * expected columns, with a trace naming the row that failed. Two kinds of failure are kept apart:
 * a search that finds nothing returns a range at NSNotFound, while an index or range outside the
 * string raises NSRangeException. The tests are independent and can run in any order.
 */
#include "platform/foundation/NSString.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestText.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// A failed search must report length 0 as well as NSNotFound, so tests compare against the whole
// range.
constexpr NSRange kNotFound {NSNotFound, 0};

// Turns an array of strings into UTF-8 text, so one vector comparison checks count, order and
// contents together. The elements must be strings, because the cast result goes to text() without
// a check.
std::vector<std::string> texts(const Ref<NSArray>& array)
{
    std::vector<std::string> out;
    for (const Ref<NSObject>& object : *array)
        out.push_back(text(ref_cast<NSString>(object)));
    return out;
}

} // namespace

TEST(NSStringTest, UTF8ConversionReplacesEachBadByte)
{
    // E2 82 starts a three-byte sequence that "b" cuts short, so each of the two bytes becomes its
    // own U+FFFD and "b" survives. The literal is split because "\x82b" would be read as a single
    // hex escape.
    EXPECT_EQ(u"a\uFFFD\uFFFDb", ql::utf16FromUTF8("a\xE2\x82" "b"));
    // C0 80 is an overlong form of U+0000. It must yield two replacements, not a zero code unit.
    EXPECT_EQ(u"\uFFFD\uFFFD", ql::utf16FromUTF8("\xC0\x80"));
    // A character above U+FFFF needs a surrogate pair in UTF-16, here D83D DE00, and the pair must
    // become four bytes again on the way back.
    EXPECT_EQ(u"\U0001F600", ql::utf16FromUTF8("\xF0\x9F\x98\x80"));
    EXPECT_EQ("\xF0\x9F\x98\x80", ql::utf8FromUTF16(u"\U0001F600"));
    // A low surrogate without its partner has no UTF-8 form, so it is written as U+FFFD, the bytes
    // EF BF BD.
    EXPECT_EQ("a\xEF\xBF\xBD", ql::utf8FromUTF16(u"a\xDC00"));
    // Length counts UTF-16 units, not bytes: the literal has six bytes, but the two for é make one
    // unit.
    EXPECT_EQ(5u, "h\xC3\xA9llo"_ns->length());
}

// Dictionary lookups and placeholders tell strings from other values by their class records.
TEST(NSStringTest, StringOrNullAnswersStringsOfEveryKindOnly)
{
    Ref<NSString> plain = NSString::stringWithUTF8String("key");
    Ref<NSMutableString> mutableText = NSMutableString::stringWithString(*plain);
    Ref<NSDictionary> dictionary = NSDictionary::dictionary();
    // Holds the same three bytes as the string, so only the kind of object can explain a different
    // answer.
    Ref<NSData> data = NSData::dataWithBytes("key", 3);
    struct Row {
        const NSObject* object;
        bool isString;
    };
    const Row rows[] = {{plain.get(), true}, {mutableText.get(), true}, {dictionary.get(), false},
                        {data.get(), false}, {nullptr, false}};
    for (const Row& row : rows) {
        const NSString* string = NSString::stringOrNull(row.object);
        // The result is the very object passed in, not a converted copy, and null input gives
        // null.
        EXPECT_EQ(row.isString ? row.object : nullptr, string);
    }
    // Equality follows: a mutable string equals the same characters, other values never do.
    EXPECT_TRUE(plain->isEqual(mutableText.get()));
    EXPECT_FALSE(plain->isEqual(data.get()));
    EXPECT_FALSE(plain->isEqual(nullptr));
}

TEST(NSStringTest, CompareWithOptions)
{
    struct Row {
        const char* a;
        const char* b;
        unsigned options;
        NSComparisonResult expected;
    };
    // Without options, code unit values decide: "B" (0x42) comes before "a" (0x61), and in "file9"
    // against "file10" the "9" beats the "1". Folded to lower case, "b" follows "a", while "_"
    // (0x5F) still precedes "a"; folding to upper case would reverse that last result. With
    // NSNumericSearch 9 is less than 10, and "x010" ties with "x10", so NSOrderedSame does not
    // prove identical text. The two long digit runs exceed 64 bits, so runs cannot be compared by
    // parsing them into an integer.
    const Row rows[] = {
        {"abc", "abd", 0, NSOrderedAscending},
        {"abc", "ab", 0, NSOrderedDescending},
        {"abc", "abc", NSLiteralSearch, NSOrderedSame},
        {"B", "a", 0, NSOrderedAscending},
        {"B", "a", NSCaseInsensitiveSearch, NSOrderedDescending},
        {"_", "a", NSCaseInsensitiveSearch, NSOrderedAscending}, // folding goes to lower case
        // Latin-1, Latin Extended-A, Greek and Cyrillic fold without a locale.
        {"\xC3\x89mile", "\xC3\xA9MILE", NSCaseInsensitiveSearch, NSOrderedSame},
        {"\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\x9E", "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC\xC3\xBE",
         NSCaseInsensitiveSearch, NSOrderedSame},
        {"\xC3\x80", "\xC3\xA0", 0, NSOrderedAscending},
        {"\xC5\xB8", "\xC3\xBF", NSCaseInsensitiveSearch, NSOrderedSame},                 // Ÿ ÿ
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xC5\x82\xC3\x93\x44\xC5\xB9", NSCaseInsensitiveSearch, NSOrderedSame}, // Łódź
        {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "\xCF\x89\xCE\x9C\xCE\x88\xCE\x93\xCE\x91", NSCaseInsensitiveSearch,
         NSOrderedSame},                                                                   // Ωμέγα
        {"\xCF\x82", "\xCE\xA3", NSCaseInsensitiveSearch, NSOrderedSame},                 // final sigma
        {"\xC2\xB5", "\xCE\xBC", NSCaseInsensitiveSearch, NSOrderedSame},                 // micro sign and mu
        {"\xD0\x81\xD0\xB6", "\xD1\x91\xD0\x96", NSCaseInsensitiveSearch, NSOrderedSame}, // Ёж
        {"\xC4\xB0", "i", NSCaseInsensitiveSearch, NSOrderedDescending},                  // dotted I stays itself
        // Digit runs by value.
        {"file9", "file10", 0, NSOrderedDescending},
        {"file9", "file10", NSNumericSearch, NSOrderedAscending},
        {"x010", "x10", NSNumericSearch, NSOrderedSame},
        {"a2b10", "a2b9", NSNumericSearch, NSOrderedDescending},
        {"File10", "file9", NSNumericSearch | NSCaseInsensitiveSearch, NSOrderedDescending},
        {"99999999999999999999998", "99999999999999999999999", NSNumericSearch, NSOrderedAscending},
        {"", "", 0, NSOrderedSame},
        {"", "a", NSCaseInsensitiveSearch, NSOrderedAscending},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " | " + row.b);
        EXPECT_EQ(row.expected, NSString::stringWithUTF8String(row.a)->compare(*NSString::stringWithUTF8String(row.b), row.options));
    }
}

TEST(NSStringTest, CompareWithinRange)
{
    // The range selects "ABC" from the receiver only; the argument is compared whole.
    EXPECT_EQ(NSOrderedSame, "xxABCxx"_ns->compare(*"abc"_ns, NSCaseInsensitiveSearch, NSMakeRange(2, 3)));
    // The range starts inside the string but ends at 4, past length 3, so it raises instead of
    // being clipped.
    EXPECT_RAISES("abc"_ns->compare(*"abc"_ns, 0, NSMakeRange(2, 2)), NSRangeException);
}

TEST(NSStringTest, PrefixAndSuffix)
{
    Ref<NSString> name = "scratch.tiff"_ns;
    EXPECT_TRUE(name->hasPrefix("scr"));
    // A string counts as its own prefix, whereas a longer candidate, as two lines below, answers
    // false without raising.
    EXPECT_TRUE(name->hasPrefix(*"scratch.tiff"_ns));
    EXPECT_FALSE(name->hasPrefix("Scr"));
    EXPECT_FALSE(name->hasPrefix("scratch.tiff2"));
    EXPECT_TRUE(name->hasSuffix(".tiff"));
    EXPECT_FALSE(name->hasSuffix(".TIFF"));
    // An empty prefix or suffix is never found, as an empty search target.
    EXPECT_FALSE(name->hasPrefix(""));
    EXPECT_FALSE(name->hasSuffix(*NSString::string()));
}

TEST(NSStringTest, RangeOfStringWithOptions)
{
    struct Row {
        const char* text;
        const char* target;
        unsigned options;
        NSRange expected;
    };
    // NSAnchoredSearch accepts a match only at the start of the range, or only at its end when
    // combined with NSBackwardsSearch. So "hello" at 6 fails the anchored search, and "abc" at 0
    // fails the backwards anchored one in "abcabd". A backwards search reports the match nearest
    // the end: in "aaa", "aa" is found at 1, not 0. An empty target, or one longer than the text,
    // is simply not found.
    const Row rows[] = {
        {"Hello hello", "hello", 0, {6, 5}},
        {"Hello hello", "hello", NSCaseInsensitiveSearch, {0, 5}},
        {"Hello hello", "HELLO", NSCaseInsensitiveSearch | NSBackwardsSearch, {6, 5}},
        {"Hello hello", "hello", NSAnchoredSearch, kNotFound},
        {"Hello hello", "hello", NSAnchoredSearch | NSCaseInsensitiveSearch, {0, 5}},
        {"abcabc", "abc", NSAnchoredSearch | NSBackwardsSearch, {3, 3}},
        {"abcabd", "abc", NSAnchoredSearch | NSBackwardsSearch, kNotFound},
        {"aaa", "aa", NSBackwardsSearch, {1, 2}},
        {"abc", "", 0, kNotFound},
        {"ab", "abc", 0, kNotFound},
        {"", "a", 0, kNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " | " + row.target);
        EXPECT_EQ(row.expected, NSString::stringWithUTF8String(row.text)->rangeOfString(*NSString::stringWithUTF8String(row.target), row.options));
    }
}

TEST(NSStringTest, RangeOfStringWithinRange)
{
    Ref<NSString> string = "a.b.c"_ns;
    // The range covers "b.c", where the dot has offset 1, but the result counts from the start of
    // the whole string: 2 + 1 = 3.
    EXPECT_EQ(NSMakeRange(3, 1), string->rangeOfString(*"."_ns, 0, NSMakeRange(2, 3)));
    // The only "a" sits at 0, just before the range, and must not be seen.
    EXPECT_EQ(kNotFound, string->rangeOfString(*"a"_ns, 0, NSMakeRange(1, 4)));
    // The range would end at 6 in a string of length 5. The message is checked too, so its wording
    // and the order of its numbers are part of what callers can rely on.
    EXPECT_RAISES(string->rangeOfString(*"."_ns, 0, NSMakeRange(4, 2)), NSRangeException,
                  "*** -[NSString rangeOfString:options:range:]: range {4, 2} out of bounds; string length 5");
}

TEST(NSStringTest, RangeOfCharacterFromSet)
{
    Ref<NSCharacterSet> separators = NSCharacterSet::characterSetWithCharactersInString(".[");
    Ref<NSString> chain = "items[0].price"_ns;
    // The set matches any one of its characters, so the forward search stops at "[" (5) and the
    // backward search at "." (8). Each result has length 1.
    EXPECT_EQ(NSMakeRange(5, 1), chain->rangeOfCharacterFromSet(*separators));
    EXPECT_EQ(NSMakeRange(8, 1), chain->rangeOfCharacterFromSet(*separators, NSBackwardsSearch, NSMakeRange(0, 14)));
    // Anchored, only the first character can match, and "i" is not in the set.
    EXPECT_EQ(kNotFound, chain->rangeOfCharacterFromSet(*separators, NSAnchoredSearch, NSMakeRange(0, 14)));
    // Starting at 9 leaves "price", just past the dot at 8.
    EXPECT_EQ(kNotFound, chain->rangeOfCharacterFromSet(*separators, 0, NSMakeRange(9, 5)));
}

TEST(NSStringTest, IndexesBeyondTheEndRaise)
{
    Ref<NSString> string = "abc"_ns;
    // An index equal to the length is valid for a substring and gives an empty string.
    // characterAtIndex is stricter, because no character exists at that position.
    EXPECT_EQ("", text(string->substringFromIndex(3)));
    EXPECT_EQ("ab", text(string->substringToIndex(2)));
    EXPECT_EQ("bc", text(string->substringWithRange(NSMakeRange(1, 2))));
    EXPECT_RAISES(string->substringFromIndex(4), NSRangeException);
    EXPECT_RAISES(string->substringToIndex(4), NSRangeException);
    EXPECT_RAISES(string->substringWithRange(NSMakeRange(2, 2)), NSRangeException);
    // The location becomes the largest NSUInteger, and adding 2 wraps round to 1. A check that
    // only compares location + length with the string's length would let this range through.
    EXPECT_RAISES(string->substringWithRange(NSMakeRange(NSUInteger(-1), 2)), NSRangeException);
    EXPECT_RAISES(string->characterAtIndex(3), NSRangeException,
                  "*** -[NSString characterAtIndex:]: index 3 out of bounds; string length 3");
    // The buffer has room for exactly the two requested units, so getCharacters must not write a
    // terminator.
    unichar buffer[2] = {};
    string->getCharacters(buffer, NSMakeRange(1, 2));
    EXPECT_EQ(u'b', buffer[0]);
    EXPECT_EQ(u'c', buffer[1]);
}

TEST(NSStringTest, NumbersFromThePrefix)
{
    struct Row {
        const char* text;
        int intValue;
        double doubleValue;
    };
    // Parsing skips leading whitespace, takes an optional sign and stops at the first character
    // that does not fit. That is why "-3.5e2x" is -3 as an integer but -350 as a double, and why
    // "0x10" gives just its leading 0. An exponent without digits is dropped, so "1e" is 1. A
    // space after the sign ends the number before it starts, giving 0. Integers out of range stick
    // at INT_MAX or INT_MIN instead of wrapping.
    const Row rows[] = {
        {" 12abc", 12, 12},
        {"-3.5e2x", -3, -350},
        {"abc", 0, 0},
        {"", 0, 0},
        {"99999999999", INT_MAX, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999.0},
        {"\t+7", 7, 7},
        {".5", 0, 0.5},
        {"1e", 1, 1},
        {"1,5", 1, 1}, // never a decimal comma
        {"0x10", 0, 0},
        {"- 1", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Ref<NSString> string = NSString::stringWithUTF8String(row.text);
        EXPECT_EQ(row.intValue, string->intValue());
        // Exact comparison works here because each double in the table, such as 0.5 or
        // 99999999999, is exactly representable.
        EXPECT_EQ(row.doubleValue, string->doubleValue());
        // 99999999999 has no exact float, so the expected value is narrowed from the double rather
        // than listed separately.
        EXPECT_EQ(static_cast<float>(row.doubleValue), string->floatValue());
    }
    // The same digits that hit the limit of int fit in a long long; the longer run on the next
    // line stops at LLONG_MAX.
    EXPECT_EQ(99999999999LL, "99999999999"_ns->longLongValue());
    EXPECT_EQ(LLONG_MAX, "99999999999999999999"_ns->longLongValue());
}

TEST(NSStringTest, BoolValue)
{
    // Words and numbers are both understood. In " -0009" the space, the sign and the zeros are
    // passed over and the 9 makes it true, while "0", blank text and an empty string are false.
    const std::pair<const char*, bool> rows[] = {
        {"YES", true}, {"yes", true}, {"true", true}, {"T", true}, {"1", true}, {" -0009", true},
        {"NO", false}, {"no", false}, {"0", false},   {"", false},  {"  ", false}, {"false", false},
    };
    for (const auto& [string, expected] : rows) {
        SCOPED_TRACE(string);
        EXPECT_EQ(expected, NSString::stringWithUTF8String(string)->boolValue());
    }
}

TEST(NSStringTest, PathOperations)
{
    struct Row {
        const char* path;
        const char* lastPathComponent;
        const char* pathExtension;
        const char* deletingLastPathComponent;
        const char* deletingPathExtension;
    };
    // A trailing slash is ignored, so "/tmp/" and "/tmp" give the same answers. Only the last dot
    // of the last component starts an extension: "scratch..tiff" keeps one dot, the dot in
    // "/tmp.d/file" does not count, and a leading dot as in ".tiff" belongs to the name. The root
    // is its own parent, while a lone relative name has an empty one. Removing the last component
    // of "a//b" also removes both slashes, but removing an extension leaves inner slashes as they
    // are.
    const Row rows[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp", "/tmp/scratch"},
        {"/tmp/scratch", "scratch", "", "/tmp", "/tmp/scratch"},
        {"/tmp/", "tmp", "", "/", "/tmp"},
        {"/tmp", "tmp", "", "/", "/tmp"},
        {"/tmp/lock/", "lock", "", "/tmp", "/tmp/lock"},
        {"scratch.tiff", "scratch.tiff", "tiff", "", "scratch"},
        {"scratch..tiff", "scratch..tiff", "tiff", "", "scratch."},
        {"scratch.bundle/", "scratch.bundle", "bundle", "", "scratch"},
        {".tiff", ".tiff", "", "", ".tiff"},
        {"/tmp.d/file", "file", "", "/tmp.d", "/tmp.d/file"},
        {"/", "/", "", "/", "/"},
        {"", "", "", "", ""},
        {"a//b", "b", "", "a", "a//b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Ref<NSString> path = NSString::stringWithUTF8String(row.path);
        EXPECT_EQ(row.lastPathComponent, text(path->lastPathComponent()));
        EXPECT_EQ(row.pathExtension, text(path->pathExtension()));
        EXPECT_EQ(row.deletingLastPathComponent, text(path->stringByDeletingLastPathComponent()));
        EXPECT_EQ(row.deletingPathExtension, text(path->stringByDeletingPathExtension()));
    }
}

TEST(NSStringTest, AppendingPathParts)
{
    struct Row {
        const char* path;
        const char* addition;
        const char* component;
        const char* extension;
    };
    // Appending a component puts exactly one slash between the parts and drops a trailing one, so
    // "a" with "/b/" gives "a/b". Appending an extension drops the path's trailing slash but takes
    // the addition verbatim, giving "a./b/". The empty cases differ as well: an empty component
    // leaves "/tmp" unchanged, while an empty extension still adds the dot. The root keeps its
    // slash in both.
    const Row rows[] = {
        {"/tmp", "scratch.tiff", "/tmp/scratch.tiff", "/tmp.scratch.tiff"},
        {"/tmp/", "scratch.tiff", "/tmp/scratch.tiff", "/tmp.scratch.tiff"},
        {"/", "scratch.tiff", "/scratch.tiff", "/.scratch.tiff"},
        {"", "scratch.tiff", "scratch.tiff", ".scratch.tiff"},
        {"/tmp", "", "/tmp", "/tmp."},
        {"/tmp/scratch.old", "tiff", "/tmp/scratch.old/tiff", "/tmp/scratch.old.tiff"},
        {"a", "/b/", "a/b", "a./b/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " + " + row.addition);
        Ref<NSString> path = NSString::stringWithUTF8String(row.path);
        EXPECT_EQ(row.component, text(path->stringByAppendingPathComponent(row.addition)));
        EXPECT_EQ(row.extension, text(path->stringByAppendingPathExtension(row.addition)));
    }
}

TEST(NSStringTest, PathComponentsAndBack)
{
    struct Row {
        const char* path;
        std::vector<std::string> components;
        const char* joined;
    };
    // Splitting and joining is not a lossless round trip. A leading slash becomes a "/" component
    // and runs of slashes collapse. A trailing slash also yields a final "/" component, which
    // joining drops, so "/tmp/" comes back as "/tmp". An empty path has no components at all, not
    // one empty component.
    const Row rows[] = {
        {"/tmp/scratch", {"/", "tmp", "scratch"}, "/tmp/scratch"},
        {"tmp/scratch", {"tmp", "scratch"}, "tmp/scratch"},
        {"/tmp/", {"/", "tmp", "/"}, "/tmp"},
        {"//a///b", {"/", "a", "b"}, "/a/b"},
        {"/", {"/"}, "/"},
        {"", {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Ref<NSArray> components = NSString::stringWithUTF8String(row.path)->pathComponents();
        EXPECT_EQ(row.components, texts(components));
        // Joins the array that was just split, so both directions are checked on the same
        // components.
        EXPECT_EQ(row.joined, text(NSString::pathWithComponents(*components)));
    }
}

TEST(NSStringTest, StandardizingPaths)
{
    // Two rows expand "~", so HOME is fixed here; otherwise the expected text would depend on the
    // account running the test.
    ScopedEnvironment home("HOME", "/home/tester");
    // In an absolute path each ".." removes the segment before it, and at the root there is
    // nothing left to remove: "/a/../../b" drops "a", ignores the second ".." and gives "/b". The
    // tilde is expanded first, which makes "~/Documents/../Reports/" absolute and lets its ".." be
    // resolved. "./" becomes "." rather than an empty path.
    const std::pair<const char*, const char*> rows[] = {
        {"/a/./b//c/", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/a/../../b", "/b"},
        {"/..", "/"},
        {"/", "/"},
        {"a/./b/", "a/b"},
        {"a/../b", "a/../b"}, // relative: ".." cannot be resolved lexically
        {"./", "."},
        {"", ""},
        {"~", "/home/tester"},
        {"~/Documents/../Reports/", "/home/tester/Reports"},
    };
    for (const auto& [path, expected] : rows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(expected, text(NSString::stringWithUTF8String(path)->stringByStandardizingPath()));
    }
}

TEST(NSStringTest, AbsolutePaths)
{
    EXPECT_TRUE("/tmp"_ns->isAbsolutePath());
    // A leading tilde counts as absolute even though the text does not begin with a slash.
    EXPECT_TRUE("~/x"_ns->isAbsolutePath());
    EXPECT_FALSE("tmp/x"_ns->isAbsolutePath());
    EXPECT_FALSE(NSString::string()->isAbsolutePath());
}

TEST(NSStringTest, CaseMappingIsLocaleFree)
{
    struct Row {
        const char* text;
        const char* lower;
        const char* upper;
    };
    const Row rows[] = {
        {"Hello, World", "hello, world", "HELLO, WORLD"},
        {"\xC3\x80pre stra\xC3\x9F" "e", "\xC3\xA0pre stra\xC3\x9F" "e", "\xC3\x80PRE STRA\xC3\x9F" "E"},
        {"\xC3\xBF", "\xC3\xBF", "\xC5\xB8"},                                                  // ÿ
        {"\xC4\xB0I\xC4\xB1i", "ii\xC4\xB1i", "\xC4\xB0III"},                                  // no Turkish rules
        {"\xCF\x82\xCE\xAC", "\xCF\x82\xCE\xAC", "\xCE\xA3\xCE\x86"},                          // ςά
        {"\xD0\x81\xD0\xB6\xD1\x97", "\xD1\x91\xD0\xB6\xD1\x97", "\xD0\x81\xD0\x96\xD0\x87"}, // Ёжї
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xC5\x82\xC3\xB3\x64\xC5\xBA", "\xC5\x81\xC3\x93\x44\xC5\xB9"}, // Łódź
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},                                      // no case
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Ref<NSString> string = NSString::stringWithUTF8String(row.text);
        EXPECT_EQ(row.lower, text(string->lowercaseString()));
        EXPECT_EQ(row.upper, text(string->uppercaseString()));
    }
    // The first letter of each word is raised and the rest lowered. A tab separates words just as
    // a space does, and both are kept.
    EXPECT_EQ("Hello World\tAgain", text("hello wORLD\tagain"_ns->capitalizedString()));
}

TEST(NSStringTest, SplittingJoiningAndReplacing)
{
    struct Row {
        const char* text;
        const char* separator;
        std::vector<std::string> components;
    };
    // Separators at the ends or side by side produce empty pieces, so n matches give n + 1
    // components, and empty text gives one empty component. An empty separator never matches,
    // which leaves the text whole.
    const Row rows[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {",a,", ",", {"", "a", ""}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},
        {"a::b", "::", {"a", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.components, texts(NSString::stringWithUTF8String(row.text)->componentsSeparatedByString(
                                      *NSString::stringWithUTF8String(row.separator))));
    }
    // Scanning goes left to right and resumes after each match: "aa" at 0 is replaced, and the
    // single "a" left over cannot match, giving "ba".
    EXPECT_EQ("ba", text("aaa"_ns->stringByReplacingOccurrencesOfString(*"aa"_ns, *"b"_ns)));
    // An empty target is never found, so the text comes back unchanged.
    EXPECT_EQ("abc", text("abc"_ns->stringByReplacingOccurrencesOfString(*NSString::string(), *"x"_ns)));
    EXPECT_EQ("x-y-z", text("x y z"_ns->stringByReplacingOccurrencesOfString(*" "_ns, *"-"_ns)));
    // Only the ends are trimmed; the space between "a" and "b" stays. Text made up wholly of
    // trimmed characters becomes an empty string, not null.
    EXPECT_EQ("a b", text(" \t a b\n\r"_ns->stringByTrimmingCharactersInSet(*NSCharacterSet::whitespaceAndNewlineCharacterSet())));
    EXPECT_EQ("", text(" \n"_ns->stringByTrimmingCharactersInSet(*NSCharacterSet::whitespaceAndNewlineCharacterSet())));
}

TEST(NSStringTest, Padding)
{
    EXPECT_EQ("abc...", text("abc"_ns->stringByPaddingToLength(6, *"."_ns, 0)));
    // The last argument is the position in the pad string where filling starts. From index 1 of
    // "xy" the three missing characters are "y", "x", "y".
    EXPECT_EQ("abcyxy", text("abc"_ns->stringByPaddingToLength(6, *"xy"_ns, 1)));
    // A target length below the current one cuts the string instead of leaving it alone.
    EXPECT_EQ("ab", text("abc"_ns->stringByPaddingToLength(2, *"."_ns, 0)));
    // The start index must lie inside the pad string. Index 2 is just past "xy", and an empty pad
    // string has no valid index, so even 0 raises.
    EXPECT_RAISES("abc"_ns->stringByPaddingToLength(6, *"xy"_ns, 2), NSRangeException);
    EXPECT_RAISES("abc"_ns->stringByPaddingToLength(6, *NSString::string(), 0), NSRangeException);
}

TEST(NSStringTest, EncodingsAtTheEdges)
{
    Ref<NSString> cafe = "caf\xC3\xA9"_ns;
    // C strings use the NEXTSTEP encoding, where é is the single byte DD, not the two bytes C3 A9
    // of UTF-8.
    EXPECT_EQ("caf\xDD", cafe->cString());
    EXPECT_EQ("caf\xC3\xA9", text(NSString::stringWithCString("caf\xDD")));
    // An unassigned NEXTSTEP byte in a C string does not lose the text.
    EXPECT_EQ("a\xEF\xBF\xBD", text(NSString::stringWithCString("a\xFE")));
    // Unlike stringWithCString, stringWithBytes is strict: bytes invalid in the given encoding
    // yield null, not a replacement character. The lone lead byte C3 on the next line is refused
    // for the same reason.
    EXPECT_EQ(nullptr, NSString::stringWithBytes("a\xFE", NSNEXTSTEPStringEncoding));
    EXPECT_EQ(nullptr, NSString::stringWithBytes("\xC3", NSUTF8StringEncoding));

    Ref<NSString> euro = "1 \xE2\x82\xAC"_ns;
    EXPECT_FALSE(euro->canBeConvertedToEncoding(NSNEXTSTEPStringEncoding));
    EXPECT_TRUE(euro->canBeConvertedToEncoding(NSUTF8StringEncoding));
    // NEXTSTEP has no euro sign, so an exact conversion gives null. Passing true permits loss and
    // puts "?" in its place.
    EXPECT_EQ(nullptr, euro->dataUsingEncoding(NSNEXTSTEPStringEncoding));
    Ref<NSData> lossy = euro->dataUsingEncoding(NSNEXTSTEPStringEncoding, true);
    // Stops the test here on null, because the next line dereferences the result.
    ASSERT_TRUE(lossy);
    EXPECT_EQ("1 ?", lossy->view());
    EXPECT_EQ("caf\xC3\xA9", text(NSString::stringWithData(*cafe->dataUsingEncoding(NSUTF8StringEncoding), NSUTF8StringEncoding)));
}

TEST(NSStringTest, EqualStringsHashAlike)
{
    Ref<NSString> immutable = "Total"_ns;
    Ref<NSMutableString> mutableString = NSMutableString::stringWithUTF8String("Total");
    EXPECT_TRUE(immutable->isEqual(mutableString.get()));
    EXPECT_TRUE(mutableString->isEqual(immutable.get()));
    // Equal strings must hash alike even when only one of them is mutable; otherwise a hashed
    // lookup with one could miss an entry stored under the other.
    EXPECT_EQ(immutable->hash(), mutableString->hash());
    EXPECT_TRUE(immutable->isEqualToString("Total"));
    // One character fewer and one character more are both tried, so neither string may be accepted
    // as a mere prefix of the other.
    EXPECT_FALSE(immutable->isEqualToString("Tota"));
    EXPECT_FALSE(immutable->isEqualToString("Totals"));
    EXPECT_TRUE("Zoë"_ns->isEqualToString("Zoë"));
    EXPECT_FALSE("Zoe"_ns->isEqualToString("Zoë"));
    // A null C string compares unequal and is not treated as an error.
    EXPECT_FALSE(immutable->isEqualToString(nullptr));
    EXPECT_FALSE(immutable->isEqual(nullptr));
    EXPECT_FALSE("total"_ns->isEqual(immutable.get()));
}

TEST(NSStringTest, CopiesOfImmutableAndMutableStrings)
{
    Ref<NSString> immutable = "abc"_ns;
    // An immutable string can serve as its own copy, so copy() returns the same object.
    EXPECT_EQ(immutable.get(), immutable->copy().get());
    Ref<NSMutableString> mutableString = NSMutableString::stringWithUTF8String("abc");
    Ref<NSObject> copy = mutableString->copy();
    // Copying a mutable string must give exactly NSString, not the mutable subclass, so the result
    // cannot be edited later.
    EXPECT_TRUE(copy->isMemberOfClass(NSString::staticClass()));
    Ref<NSMutableString> editable = ref_cast<NSMutableString>(immutable->mutableCopy());
    ASSERT_TRUE(editable);
    // Both edits come after the copies were made. The checks below then show that neither change
    // reaches the original or the earlier copy.
    editable->appendString("d");
    mutableString->appendString("!");
    EXPECT_EQ("abc", text(immutable));
    EXPECT_EQ("abc", text(ref_cast<NSString>(copy)));
    EXPECT_EQ("abc!", text(mutableString->description()));
    EXPECT_EQ("abcd", text(editable));
}

TEST(NSStringTest, MutableStringEditing)
{
    Ref<NSMutableString> string = NSMutableString::stringWithUTF8String("ab");
    // The argument is the string being changed, so its characters must be taken as they were
    // before the edit. The insertion at 0 below tests the same hazard while existing text also has
    // to move.
    string->appendString(*string);
    EXPECT_EQ("abab", text(string));
    // An index equal to the length is allowed and acts as an append.
    string->insertString(*"X"_ns, 4);
    string->insertString(*string, 0);
    EXPECT_EQ("ababXababX", text(string));
    string->deleteCharactersInRange(NSMakeRange(0, 5));
    // Five characters remain after the deletion, "ababX". The replacement is longer than the one
    // character it covers, so the string grows to eight.
    string->replaceCharactersInRange(NSMakeRange(4, 1), *"-end"_ns);
    EXPECT_EQ("abab-end", text(string));
    string->appendFormat("%d/%.1f", 3, 0.5);
    EXPECT_EQ("abab-end3/0.5", text(string));
    // The string now has 13 characters. Index 99 is past the end, and the range on the next line
    // starts inside but would end at 15.
    EXPECT_RAISES(string->insertString(*"x"_ns, 99), NSRangeException);
    EXPECT_RAISES(string->deleteCharactersInRange(NSMakeRange(10, 5)), NSRangeException);
    string->setString(*"done"_ns);
    EXPECT_EQ("done", text(string));
}

TEST(NSStringTest, ReplaceOccurrencesWithOptions)
{
    struct Row {
        const char* text;
        const char* target;
        const char* replacement;
        unsigned options;
        NSUInteger count;
        const char* result;
    };
    // Direction decides which overlapping match wins: in "aaa", forwards replaces positions 0 and
    // 1 for "ba", backwards replaces 1 and 2 for "ab". Anchoring allows only the match at the
    // chosen end, so one of the two cats is replaced. Inserted text is not searched again;
    // otherwise putting "abab" in place of "ab" would never finish. The count is the number of
    // replacements made, and 0 for an empty target.
    const Row rows[] = {
        {"aaa", "aa", "b", 0, 1, "ba"},
        {"aaa", "aa", "b", NSBackwardsSearch, 1, "ab"},
        {"Cat cat CAT", "cat", "dog", NSCaseInsensitiveSearch, 3, "dog dog dog"},
        {"Cat cat CAT", "cat", "dog", 0, 1, "Cat dog CAT"},
        {"cat cat", "cat", "x", NSAnchoredSearch, 1, "x cat"},
        {"cat cat", "cat", "x", NSAnchoredSearch | NSBackwardsSearch, 1, "cat x"},
        {"abc", "", "x", 0, 0, "abc"},
        {"abab", "ab", "abab", 0, 2, "abababab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " | " + row.target);
        Ref<NSMutableString> string = NSMutableString::stringWithUTF8String(row.text);
        EXPECT_EQ(row.count, string->replaceOccurrencesOfString(*NSString::stringWithUTF8String(row.target),
                                                                *NSString::stringWithUTF8String(row.replacement), row.options,
                                                                NSMakeRange(0, string->length())));
        EXPECT_EQ(row.result, text(string));
    }
    Ref<NSMutableString> string = NSMutableString::stringWithUTF8String("a-a-a");
    // The range covers "-a-", so the first and last "a" lie outside it and stay.
    EXPECT_EQ(1u, string->replaceOccurrencesOfString(*"a"_ns, *"b"_ns, 0, NSMakeRange(1, 3)));
    EXPECT_EQ("a-b-a", text(string));
}

TEST(NSStringTest, SortsBySelector)
{
    Ref<NSArray> names = NSArray::arrayWithObjects({"Banana"_ns, "apple"_ns, "Cherry"_ns});
    // Plain comparison puts capitals before small letters, so "apple" comes last; the
    // case-insensitive selector puts it first. The extra parentheses keep the commas in the braces
    // from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string> {"Banana", "Cherry", "apple"}), texts(names->sortedArrayUsingSelector(SEL("compare:"))));
    EXPECT_EQ((std::vector<std::string> {"apple", "Banana", "Cherry"}),
              texts(names->sortedArrayUsingSelector(SEL("caseInsensitiveCompare:"))));
}

TEST(NSStringTest, FormatsAndLiterals)
{
    // "%@" takes an object and prints its text, and can be mixed with the usual printf
    // conversions.
    EXPECT_EQ("Helvetica 12.000 pt.", text(NSString::stringWithFormat("%@ %.3f pt.", "Helvetica"_ns, 12.0)));
    EXPECT_EQ("page 3 of 7", text("page "_ns->stringByAppendingFormat("%d of %d", 3, 7)));
    EXPECT_EQ(0u, NSString::string()->length());
    EXPECT_EQ("ab", text("a"_ns->stringByAppendingString(*"b"_ns)));
}
