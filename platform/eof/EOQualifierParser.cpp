/*
 * Turns qualifier text into a tree by recursive descent with one token of lookahead. The Parser's
 * constructor loads the first token; after that, _token is the first one not yet consumed, and a
 * parse method that returns leaves it just past its own part. The methods call one another from
 * the loosest binding to the tightest: "or", then "and", then "not" and parentheses, then single
 * comparisons, which form the leaves. advance chooses a reader by the next character. Problems end
 * in fail, which raises, so a partial tree is never returned.
 */
#include "platform/eof/EOQualifierParser.h"

#include "platform/eof/EOAndQualifier.h"
#include "platform/eof/EOKeyComparisonQualifier.h"
#include "platform/eof/EOKeyValueQualifier.h"
#include "platform/eof/EONotQualifier.h"
#include "platform/eof/EOOrQualifier.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

// Parentheses and "not" recurse; outside text must not exhaust the stack.
constexpr int maximumNestingDepth = 100;

// Which fields count depends on the kind: text for words, value for quoted text and numbers,
// qualifierOperator for operators. The others keep their defaults.
struct Token {
    enum class Kind { End, Key, String, Number, Nil, And, Or, Not, Operator, OpenParenthesis, CloseParenthesis };
    Kind kind = Kind::End;
    std::size_t position = 0; // 0-based, in UTF-16 units
    std::u16string text;
    Ref<NSObject> value;
    EOQualifierOperator qualifierOperator = EOQualifierOperator::Equal;
};

bool isKeyStart(char16_t c)
{
    // Units from 0x80 up count as letters, so both halves of a surrogate pair pass and keys may
    // use characters beyond the 16-bit range.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80;
}

bool isKeyCharacter(char16_t c)
{
    return isKeyStart(c) || (c >= u'0' && c <= u'9');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// Only ASCII letters are folded, so the result does not depend on a locale. The keyword has to be
// ASCII.
bool equalsIgnoringCase(std::u16string_view word, std::string_view keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char16_t c = word[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        char k = keyword[i];
        if (k >= 'A' && k <= 'Z')
            k = static_cast<char>(k - 'A' + 'a');
        if (c != static_cast<char16_t>(k))
            return false;
    }
    return true;
}

// A message quotes a long format by its start: the position says where the problem is, and a
// template's qualifier may be hundreds of kilobytes long.
constexpr std::size_t longestQuotedFormat = 80;

std::string quotedFormat(std::u16string_view text)
{
    if (text.size() <= longestQuotedFormat)
        return "\"" + NSString::stringWithCharacters(text)->UTF8String() + "\"";
    std::size_t cut = longestQuotedFormat;
    // If the 80th unit is the first half of a surrogate pair, 79 units are quoted.
    if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
        --cut; // never half a character
    return "\"" + NSString::stringWithCharacters(text.substr(0, cut))->UTF8String() + "...\" ("
        + std::to_string(text.size()) + " characters)";
}

class Parser {
public:
    // The parser keeps a view of the format's characters and does not copy them, so the format
    // must outlive it.
    explicit Parser(const NSString& format)
        : _text(format.characters())
    {
        advance();
    }

    Ref<EOQualifier> parse()
    {
        Ref<EOQualifier> qualifier = parseDisjunction(0);
        // In "a = 1 b = 2" the tree is complete before b. Without this check the rest would be
        // dropped silently.
        if (_token.kind != Token::Kind::End)
            fail(_token.position, "unexpected text after the qualifier");
        return qualifier;
    }

private:
    [[noreturn]] void fail(std::size_t position, const std::string& problem) const
    {
        // Positions count from 0 inside the parser and from 1 in messages.
        NSException::raiseFormat(NSInvalidArgumentException, "Malformed qualifier format %s at position %lu: %s",
                                 quotedFormat(_text), static_cast<unsigned long>(position + 1), problem);
    }

    Ref<EOQualifier> parseDisjunction(int depth)
    {
        // Terms of one level go into one flat list, so "a = 1 or b = 2 or c = 3" gives a single
        // EOOrQualifier with three terms. A lone term is returned unwrapped.
        NSArray::Storage terms {parseConjunction(depth)};
        while (_token.kind == Token::Kind::Or) {
            advance();
            terms.push_back(parseConjunction(depth));
        }
        if (terms.size() == 1)
            return static_ref_cast<EOQualifier>(terms.front());
        return make<EOOrQualifier>(make<NSArray>(std::move(terms)));
    }

    Ref<EOQualifier> parseConjunction(int depth)
    {
        // Collecting "and" terms below the "or" level sets the precedence: in "a = 1 or b = 2 and
        // c = 3" the last two comparisons form one term of the "or".
        NSArray::Storage terms {parseNegation(depth)};
        while (_token.kind == Token::Kind::And) {
            advance();
            terms.push_back(parseNegation(depth));
        }
        if (terms.size() == 1)
            return static_ref_cast<EOQualifier>(terms.front());
        return make<EOAndQualifier>(make<NSArray>(std::move(terms)));
    }

    Ref<EOQualifier> parseNegation(int depth)
    {
        // All recursion passes through here, so one check covers it. "not" and "(" each add a
        // level, while further "and" or "or" terms add none: 99 opening parentheses are accepted
        // and the 100th fails.
        if (depth >= maximumNestingDepth)
            fail(_token.position, formatText("nested deeper than %d levels", maximumNestingDepth));
        if (_token.kind == Token::Kind::Not) {
            advance();
            // "not" covers just the next negation, so "not a = 1 and b = 2" negates only the first
            // comparison.
            return make<EONotQualifier>(parseNegation(depth + 1));
        }
        if (_token.kind == Token::Kind::OpenParenthesis) {
            // Saved for the error message, because advance replaces the token.
            std::size_t open = _token.position;
            advance();
            Ref<EOQualifier> inner = parseDisjunction(depth + 1);
            if (_token.kind != Token::Kind::CloseParenthesis)
                fail(_token.position, formatText("expected \")\" to close the \"(\" at position %lu",
                                                 static_cast<unsigned long>(open + 1)));
            advance();
            return inner;
        }
        return parseComparison();
    }

    Ref<EOQualifier> parseComparison()
    {
        // The left side has to be a key, so "5 = amount" is rejected here.
        if (_token.kind != Token::Kind::Key)
            fail(_token.position, _token.kind == Token::Kind::End ? "expected a key, found the end of the text"
                                                                  : "expected a key");
        Ref<NSString> key = NSString::stringWithCharacters(_token.text);
        advance();
        if (_token.kind != Token::Kind::Operator)
            fail(_token.position, formatText("expected an operator after the key %@", key));
        EOQualifierOperator qualifierOperator = _token.qualifierOperator;
        std::size_t operatorPosition = _token.position;
        advance();
        // A copy is needed because advance overwrites _token before the operand's value or text is
        // used.
        Token operand = _token;
        switch (operand.kind) {
        case Token::Kind::String:
        case Token::Kind::Number:
            advance();
            return make<EOKeyValueQualifier>(key, qualifierOperator, operand.value);
        case Token::Kind::Nil:
            advance();
            return make<EOKeyValueQualifier>(key, qualifierOperator, nullptr);
        // An unquoted word on the right is another key of the same object, so name = Smith
        // compares two keys and name = 'Smith' compares with text.
        case Token::Kind::Key:
            advance();
            return make<EOKeyComparisonQualifier>(key, qualifierOperator, NSString::stringWithCharacters(operand.text));
        default:
            fail(operand.position, formatText("expected a value or a key after \"%s\" at position %lu",
                                              EOQualifier::stringForOperator(qualifierOperator),
                                              static_cast<unsigned long>(operatorPosition + 1)));
        }
    }

    void advance()
    {
        while (_next < _text.size() && isSpace(_text[_next]))
            ++_next;
        // Starting from a fresh token keeps text or a value of the previous one from leaking in.
        // Its default kind is End, so reaching the end needs no further work and advance may be
        // called there again.
        _token = Token();
        _token.position = _next;
        if (_next == _text.size())
            return;
        char16_t c = _text[_next];
        if (c == u'(' || c == u')') {
            _token.kind = c == u'(' ? Token::Kind::OpenParenthesis : Token::Kind::CloseParenthesis;
            ++_next;
        } else if (c == u'\'' || c == u'"') {
            readString(c);
        } else if (isDigit(c) || (c == u'-' && _next + 1 < _text.size() && isDigit(_text[_next + 1]))) {
            readNumber();
        } else if (isKeyStart(c)) {
            readWord();
        } else if (c == u'%') {
            fail(_next, "the format takes no arguments (\"%\")");
        } else if (!readOperator()) {
            fail(_next, "unexpected character");
        }
    }

    void readString(char16_t quote)
    {
        // start stays on the opening quote, which is the position reported when the closing one is
        // missing.
        std::size_t start = _next++;
        std::u16string text;
        while (_next < _text.size() && _text[_next] != quote) {
            // The backslash is dropped and the next unit taken literally, so \' does not end the
            // text and \n gives the letter n.
            if (_text[_next] == u'\\' && _next + 1 < _text.size())
                ++_next;
            text += _text[_next++];
        }
        if (_next == _text.size())
            fail(start, "the quoted text does not end");
        ++_next;
        _token.kind = Token::Kind::String;
        _token.value = NSString::stringWithCharacters(text);
    }

    void readNumber()
    {
        std::size_t start = _next;
        bool integral = true;
        if (_text[_next] == u'-')
            ++_next;
        while (_next < _text.size() && isDigit(_text[_next]))
            ++_next;
        // The point belongs to the number only if a digit follows it.
        if (_next + 1 < _text.size() && _text[_next] == u'.' && isDigit(_text[_next + 1])) {
            integral = false;
            for (++_next; _next < _text.size() && isDigit(_text[_next]);)
                ++_next;
        }
        // The exponent is taken only if it has a digit, as in 1e3 or 1e-3. In "1e" the letter
        // stays unread and the check for a following word rejects it.
        if (_next < _text.size() && (_text[_next] == u'e' || _text[_next] == u'E')) {
            std::size_t exponent = _next + 1;
            if (exponent < _text.size() && (_text[exponent] == u'+' || _text[exponent] == u'-'))
                ++exponent;
            if (exponent < _text.size() && isDigit(_text[exponent])) {
                integral = false;
                for (_next = exponent; _next < _text.size() && isDigit(_text[_next]);)
                    ++_next;
            }
        }
        if (_next < _text.size() && isKeyCharacter(_text[_next]))
            fail(_next, "a number must not run into a word");
        std::string digits;
        for (std::size_t i = start; i < _next; ++i)
            digits += static_cast<char>(_text[i]);
        _token.kind = Token::Kind::Number;
        // A whole number that parseInteger does not accept, such as one too large for long long,
        // goes on to be read as a double.
        std::optional<long long> integer = integral ? ql::parseInteger(digits) : std::nullopt;
        if (integer) {
            _token.value = NSNumber::numberWithLongLong(*integer);
            return;
        }
        std::optional<double> number = ql::parseDouble(digits);
        // Text such as 1e999 has no finite double and is refused instead of becoming infinity.
        if (!number || !std::isfinite(*number))
            fail(start, "the number is out of range");
        // -0 would print as "-0" and read back as the integer 0: zero has one text form.
    _token.value = NSNumber::numberWithDouble(*number == 0 ? 0.0 : *number);
    }

    void readWord()
    {
        std::size_t start = _next;
        bool isPath = false;
        // Each round reads one key, and a "." must lead straight into the next, so
        // customer.orders.total becomes one token and a space around the point is an error.
        for (;;) {
            while (_next < _text.size() && isKeyCharacter(_text[_next]))
                ++_next;
            if (_next == _text.size() || _text[_next] != u'.')
                break;
            if (_next + 1 == _text.size() || !isKeyStart(_text[_next + 1]))
                fail(_next + 1, "expected a key after \".\"");
            isPath = true;
            ++_next;
        }
        _token.text = _text.substr(start, _next - start);
        // The whole word is compared, so "order" is not taken for "or". A path skips the keyword
        // test, so like.count is a key path.
        _token.kind = isPath ? Token::Kind::Key : keywordKind(_token.text);
    }

    Token::Kind keywordKind(std::u16string_view word)
    {
        if (equalsIgnoringCase(word, "and"))
            return Token::Kind::And;
        if (equalsIgnoringCase(word, "or"))
            return Token::Kind::Or;
        if (equalsIgnoringCase(word, "not"))
            return Token::Kind::Not;
        if (equalsIgnoringCase(word, "nil") || equalsIgnoringCase(word, "null"))
            return Token::Kind::Nil;
        if (equalsIgnoringCase(word, "like")) {
            // The operator is stored as a side effect, so keywordKind must run after advance has
            // reset the token.
            _token.qualifierOperator = EOQualifierOperator::Like;
            return Token::Kind::Operator;
        }
        if (equalsIgnoringCase(word, "caseInsensitiveLike")) {
            _token.qualifierOperator = EOQualifierOperator::CaseInsensitiveLike;
            return Token::Kind::Operator;
        }
        return Token::Kind::Key;
    }

    bool readOperator()
    {
        static const struct {
            std::u16string_view text;
            EOQualifierOperator qualifierOperator;
        } operators[] = {
            // Longer spellings first, so that "<=" is not read as "<".
            {u"==", EOQualifierOperator::Equal},
            {u"!=", EOQualifierOperator::NotEqual},
            {u"<>", EOQualifierOperator::NotEqual},
            {u"<=", EOQualifierOperator::LessThanOrEqualTo},
            {u">=", EOQualifierOperator::GreaterThanOrEqualTo},
            {u"=", EOQualifierOperator::Equal},
            {u"<", EOQualifierOperator::LessThan},
            {u">", EOQualifierOperator::GreaterThan},
        };
        for (const auto& entry : operators) {
            // Near the end of the text substr gives a shorter view, which cannot equal the longer
            // spelling, so no separate length check is needed.
            if (_text.substr(_next, entry.text.size()) != entry.text)
                continue;
            _token.kind = Token::Kind::Operator;
            _token.qualifierOperator = entry.qualifierOperator;
            _next += entry.text.size();
            return true;
        }
        return false;
    }

    std::u16string_view _text;
    std::size_t _next = 0;
    Token _token;
};

} // namespace

namespace ql {

Ref<EOQualifier> EOQualifierParser::parse(const NSString& format)
{
    // The temporary Parser ends with this call, so its view never outlasts the format.
    return Parser(format).parse();
}

} // namespace ql
