/*
 * Turns qualifier formats into trees and checks the result through the tree's text form, the kinds
 * of its values and the exact messages for malformed input. Most tests go through one small parse
 * helper, which lets exceptions pass to the caller; the last test takes the route by class name
 * and selector instead. Positions in messages count from 1, and an error at the end of the text is
 * reported one past its last character. Limits are tested too: long formats are quoted by their
 * start, and nesting stops at a fixed depth with an exception.
 */
#include "platform/eof/EOQualifier.h"

#include "platform/eof/EOKeyValueQualifier.h"
#include "platform/foundation/NSNumber.h"
#include "tests/platform/eof/EOFTestSupport.h"

namespace {

// Takes a std::string so that tests can assemble long formats by concatenation.
Ref<EOQualifier> parse(const std::string& format)
{
    return EOQualifier::qualifierWithQualifierFormat(*NSString::stringWithUTF8String(format));
}

} // namespace

TEST(EOQualifierTest, FormatsBecomeTrees)
{
    // Each tree is the qualifier's text form: every comparison, "and" and "or" in parentheses.
    const struct {
        // The rows fix the precedence: "not" binds tighter than "and", which binds tighter than
        // "or", and a run of the same connective becomes one node with several children, not
        // nested pairs. Keywords are read in any case, and ==, != and NULL are only other
        // spellings of =, <> and nil. Whole numbers too large for 64 bits become doubles, hence
        // 1e+34.
        const char* format;
        // Must itself be a valid format, because the loop parses it again. Redundant parentheses
        // are gone, and quotes inside values are escaped anew.
        const char* tree;
    } rows[] = {
        {"name = 'Smith'", "(name = 'Smith')"},
        {"name == \"Smith\"", "(name = 'Smith')"},
        {"amount > 100", "(amount > 100)"},
        {"amount>=-2.5", "(amount >= -2.5)"},
        {"amount < 1e3", "(amount < 1000)"},
        {"amount <= 12345678901234", "(amount <= 12345678901234)"},
        {"amount = -0.0 or amount = -1e-999", "((amount = 0) or (amount = 0))"}, // found by the fuzzer
        {"amount = 1e34 or amount = 0.1", "((amount = 1e+34) or (amount = 0.1))"},   // found by the fuzzer
        {"amount = 10000000000000000000000000000000000", "(amount = 1e+34)"},
        {"amount <> 0", "(amount <> 0)"},
        {"amount != 0", "(amount <> 0)"},
        {"name = nil", "(name = nil)"},
        {"name <> NULL", "(name <> nil)"},
        {"name like 'Sm*th?'", "(name like 'Sm*th?')"},
        {"name LIKE 'a\\\\*'", "(name like 'a\\\\*')"},
        {"name caseInsensitiveLike 'sm*'", "(name caseInsensitiveLike 'sm*')"},
        {"name CASEINSENSITIVELIKE 'sm*'", "(name caseInsensitiveLike 'sm*')"},
        {"customer.address.city = 'Oslo'", "(customer.address.city = 'Oslo')"},
        {"total > limit", "(total > limit)"},
        {"name = 'O\\'Brien'", "(name = 'O\\'Brien')"},
        {"name = \"say \\\"hi\\\"\"", "(name = 'say \"hi\"')"},
        {"a = 1 and b = 2 and c = 3", "((a = 1) and (b = 2) and (c = 3))"},
        {"a = 1 or b = 2 and c = 3", "((a = 1) or ((b = 2) and (c = 3)))"},
        {"(a = 1 or b = 2) and c = 3", "(((a = 1) or (b = 2)) and (c = 3))"},
        {"not a = 1 and b = 2", "(not (a = 1) and (b = 2))"},
        {"NOT (a = 1 OR b = 2)", "not ((a = 1) or (b = 2))"},
        {"not not a = 1", "not not (a = 1)"},
        {"  ((( $key_2 = 'x' )))  ", "($key_2 = 'x')"},
        {"größe > 3", "(größe > 3)"},
        {"name = '\\'; DROP TABLE x; --'", "(name = '\\'; DROP TABLE x; --')"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        Ref<EOQualifier> qualifier = parse(row.format);
        // Compares only text, so it cannot tell an integer from an equal double; the next test
        // looks at the kinds.
        EXPECT_EQ(row.tree, qualifier->description()->UTF8String());
        // The text form reads back as the same tree.
        EXPECT_EQ(row.tree, parse(row.tree)->description()->UTF8String());
    }
}

TEST(EOQualifierTest, ValuesKeepTheirKinds)
{
    // A lone comparison is the key-value qualifier itself, with no wrapper around it.
    auto integer = ref_cast<EOKeyValueQualifier>(parse("a = 42"));
    ASSERT_TRUE(integer);
    // "q" is the type code of a 64-bit integer and "d" that of a double. The static_cast is
    // unchecked and relies on the literal having become a number.
    EXPECT_STREQ("q", static_cast<NSNumber&>(*integer->value()).objCType());
    auto real = ref_cast<EOKeyValueQualifier>(parse("a = 4.5"));
    EXPECT_STREQ("d", static_cast<NSNumber&>(*real->value()).objCType());
    // Quotes decide the kind: '42' stays a string although it reads as a number.
    auto text = ref_cast<EOKeyValueQualifier>(parse("a = '42'"));
    EXPECT_TRUE(ref_cast<NSString>(text->value()));
    auto none = ref_cast<EOKeyValueQualifier>(parse("a = nil"));
    // The literal nil is stored as a null reference, not as an NSNull object.
    EXPECT_FALSE(none->value());
    EXPECT_EQ(EOQualifierOperator::CaseInsensitiveLike, ref_cast<EOKeyValueQualifier>(parse("a caseinsensitivelike 'x'"))->qualifierOperator());
}

TEST(EOQualifierTest, MalformedFormatsRaiseNamingThePosition)
{
    const struct {
        const char* format;
        // For "name =", six characters long, the missing value is at 7 and the operator it belongs
        // to at 6. In "a = 12abc" the position is that of the word, 7, not of the number, 5. A
        // number too large, 1e999, is an error, whereas one too small to represent is read as 0.
        const char* problem; // after: Malformed qualifier format "<format>" at position
    } rows[] = {
        {"", "1: expected a key, found the end of the text"},
        {"   ", "4: expected a key, found the end of the text"},
        {"name =", "7: expected a value or a key after \"=\" at position 6"},
        {"name 'Smith'", "6: expected an operator after the key name"},
        {"= 3", "1: expected a key"},
        {"name = 'Smith", "8: the quoted text does not end"},
        {"(a = 1", "7: expected \")\" to close the \"(\" at position 1"},
        {"a = 1)", "6: unexpected text after the qualifier"},
        {"a = 1 b = 2", "7: unexpected text after the qualifier"},
        {"a = 1 and", "10: expected a key, found the end of the text"},
        {"a. = 1", "3: expected a key after \".\""},
        {"a = %@", "5: the format takes no arguments (\"%\")"},
        {"a = 12abc", "7: a number must not run into a word"},
        {"a = 1e999", "5: the number is out of range"},
        {"a # 1", "3: unexpected character"},
        {"a = (1)", "5: expected a value or a key after \"=\" at position 3"},
        {"not", "4: expected a key, found the end of the text"},
        {"a like", "7: expected a value or a key after \"like\" at position 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_RAISES(parse(row.format), NSInvalidArgumentException,
                      std::string("Malformed qualifier format \"") + row.format + "\" at position " + row.problem);
    }
}

// A long rejected format is quoted by its start, never whole (a 200 KB message helps no one),
// and never cut inside a character.
TEST(EOQualifierTest, LongMalformedFormatsAreQuotedByTheirStart)
{
    // Each term is 14 characters, so the loop stops at 200004. With "name =" added the format has
    // 200010 characters, the last "=" is at 200010 and the missing value at 200011.
    std::string terms;
    while (terms.size() < 200000)
        terms += "name = 'x' or ";
    EXPECT_RAISES(parse(terms + "name ="), NSInvalidArgumentException,
                  "Malformed qualifier format \"" + terms.substr(0, 80) + "...\" (" + std::to_string(terms.size() + 6)
                      + " characters) at position " + std::to_string(terms.size() + 7)
                      + ": expected a value or a key after \"=\" at position " + std::to_string(terms.size() + 6));
    // Lengths and positions count UTF-16 units: 79 letters, 2 for the emoji and 6 for the rest
    // make 87, and the ")" is the last of them. A cut after 80 units would halve the emoji, so the
    // quotation ends after 79.
    std::string emoji = std::string(79, 'a') + "\xF0\x9F\x98\x80" + " = 1 )";
    EXPECT_RAISES(parse(emoji), NSInvalidArgumentException,
                  "Malformed qualifier format \"" + std::string(79, 'a') + "...\" (87 characters) at position 87: "
                  "unexpected text after the qualifier");
}

TEST(EOQualifierTest, DeepNestingRaisesInsteadOfExhaustingTheStack)
{
    // The 101st parenthesis is the first beyond the limit, and parsing stops there, however many
    // follow.
    std::string parentheses(100000, '(');
    EXPECT_RAISES(parse(parentheses + "a = 1"), NSInvalidArgumentException,
                  "Malformed qualifier format \"" + std::string(80, '(')
                      + "...\" (100005 characters) at position 101: nested deeper than 100 levels");
    // Every "not" opens a level as well, so a chain of them must hit the same limit without a
    // single parenthesis.
    std::string nots;
    for (int i = 0; i < 5000; ++i)
        nots += "not ";
    EXPECT_RAISES(parse(nots + "a = 1"), NSInvalidArgumentException);
    // Just inside the limit, so the guard must not reject it.
    EXPECT_TRUE(parse(std::string(99, '(') + "a = 1" + std::string(99, ')')));
}

TEST(EOQualifierTest, TheClassAnswersByName)
{
    Class* record = NSClassFromString("EOQualifier");
    ASSERT_NE(nullptr, record);
    Value answer = record->performClassSelector(SEL("qualifierWithQualifierFormat:"), std::vector<Value> {Value::ofObject("a = 1"_ns)});
    auto qualifier = ref_cast<EOQualifier>(answer.objectValue());
    ASSERT_TRUE(qualifier);
    EXPECT_EQ("(a = 1)", qualifier->description()->UTF8String());
    // An exception raised by the parser comes through the call by name with its class unchanged.
    EXPECT_RAISES(record->performClassSelector(SEL("qualifierWithQualifierFormat:"), std::vector<Value> {Value::ofObject("a ="_ns)}),
                  NSInvalidArgumentException);
}
