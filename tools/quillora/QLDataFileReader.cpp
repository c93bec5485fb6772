#include "tools/quillora/QLDataFileReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSStringEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Deeper data is refused rather than walked: no report needs it and the stack must hold.
constexpr int maximumDepth = 256;
// Rows repeat their keys and many of their values: strings up to this many UTF-8 bytes are made
// once per file and shared (they are immutable), which saves most of the time and memory of a
// large data file.
constexpr std::size_t longestSharedString = 64;
// Small integers (quantities, codes) repeat as often and are as immutable.
constexpr std::uint64_t sharedIntegerCount = 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The bytes a string can hold as they stand: printable ASCII but the quote and the backslash.
constexpr auto plainStringBytes = [] {
    std::array<bool, 256> plain {};
    for (int c = 0x20; c < 0x80; ++c)
        plain[c] = c != '"' && c != '\\';
    return plain;
}();

// The length of the UTF-8 sequence at the start of text, or 0 when it is malformed (overlong,
// a surrogate, beyond U+10FFFF or cut short).
std::size_t utf8SequenceLength(std::string_view text)
{
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    auto inRange = [&](std::size_t index, unsigned char low, unsigned char high) {
        return index < text.size() && byte(index) >= low && byte(index) <= high;
    };
    unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF)
        return inRange(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return inRange(1, low, high) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(1, low, high) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// A decimal without exponent of at most 15 digits ("6255.2"), as most data files hold: its
// digits as a whole number and the power of ten of its fraction are both exact doubles, so one
// division rounds it as the full parser does. Nothing for any other number.
std::optional<double> shortDecimal(std::string_view token)
{
    constexpr int mostDigits = 15;
    constexpr double powersOfTen[mostDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    bool negative = token.front() == '-';
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
    bool inFraction = false;
    for (std::size_t index = negative ? 1 : 0; index < token.size(); ++index) {
        char c = token[index];
        if (c == '.') {
            inFraction = true;
            continue;
        }
        if (++count > mostDigits)
            return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        fraction += inFraction ? 1 : 0;
    }
    double value = static_cast<double>(digits) / powersOfTen[fraction];
    return negative ? -value : value;
}

// Whether a number a double cannot hold is tiny rather than huge: its first significant digit,
// once the exponent is applied, lies after the decimal point.
bool isTinyNumber(std::string_view token)
{
    std::size_t index = token.front() == '-' ? 1 : 0;
    long long magnitude = 0;
    bool significant = false;
    for (; index < token.size() && isDigit(token[index]); ++index) {
        significant = significant || token[index] != '0';
        magnitude += significant ? 1 : 0;
    }
    if (index < token.size() && token[index] == '.') {
        for (++index; index < token.size() && isDigit(token[index]); ++index) {
            significant = significant || token[index] != '0';
            magnitude -= significant ? 0 : 1;
        }
    }
    if (index == token.size())
        return magnitude <= 0;
    ++index; // the 'e'
    bool negative = token[index] == '-';
    index += token[index] == '-' || token[index] == '+' ? 1 : 0;
    // Far beyond any double's exponent: enough to tell tiny from huge.
    constexpr long long largestExponent = 1'000'000'000;
    long long exponent = 0;
    for (; index < token.size(); ++index)
        exponent = std::min(exponent * 10 + (token[index] - '0'), largestExponent);
    return magnitude + (negative ? -exponent : exponent) <= 0;
}

// The strings of a file by their UTF-8, in an open-addressed table: the values of a column
// repeat, and a lookup costs a short hash and one comparison.
class StringTable {
public:
    StringTable() : _slots(64) {}

    // The string read before with this text, or null.
    const Ref<NSString>* find(std::string_view text, std::uint64_t hash) const
    {
        for (std::size_t index = hash & (_slots.size() - 1);; index = (index + 1) & (_slots.size() - 1)) {
            const Slot& slot = _slots[index];
            if (!slot.string)
                return nullptr;
            if (slot.hash == hash && slot.text == text)
                return &slot.string;
        }
    }

    // text must outlive the table; it is not there yet.
    void insert(std::string_view text, std::uint64_t hash, Ref<NSString> string)
    {
        if (2 * (_count + 1) > _slots.size())
            grow();
        place(Slot {text, hash, std::move(string)});
        ++_count;
    }

    // Eight bytes at a time, mixed by multiplication; the tail byte by byte.
    static std::uint64_t hashText(std::string_view text)
    {
        std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ text.size();
        std::size_t index = 0;
        for (; index + 8 <= text.size(); index += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + index, 8);
            hash = mix(hash ^ word);
        }
        std::uint64_t tail = 0;
        for (std::size_t shift = 0; index < text.size(); ++index, shift += 8)
            tail |= std::uint64_t(static_cast<unsigned char>(text[index])) << shift;
        return mix(hash ^ tail);
    }

private:
    struct Slot {
        std::string_view text;
        std::uint64_t hash = 0;
        Ref<NSString> string;
    };

    static std::uint64_t mix(std::uint64_t value)
    {
        value *= 0xBF58476D1CE4E5B9ULL;
        return value ^ (value >> 31);
    }

    void place(Slot slot)
    {
        std::size_t index = slot.hash & (_slots.size() - 1);
        while (_slots[index].string)
            index = (index + 1) & (_slots.size() - 1);
        _slots[index] = std::move(slot);
    }

    void grow()
    {
        std::vector<Slot> old = std::exchange(_slots, std::vector<Slot>(_slots.size() * 2));
        for (Slot& slot : old) {
            if (slot.string)
                place(std::move(slot));
        }
    }

    std::vector<Slot> _slots; // a power of two in size, at most half full
    std::size_t _count = 0;
};

// A piece of JSON text: a bracket, a string (its UTF-8 in the text, or in the scanner when it had
// escapes), a number, a literal, or the problem where the text stopped being JSON.
struct JSONToken {
    enum class Kind : std::uint8_t {
        ObjectStart,
        ObjectEnd,
        ArrayStart,
        ArrayEnd,
        String,
        Unsigned,
        Signed,
        Double,
        True,
        False,
        Null,
        Problem,
    };
    Kind kind = Kind::Null;
    std::uint32_t length = 0; // of a string's UTF-8
    union {
        const char* text = nullptr; // a string's UTF-8; where a problem was found
        unsigned long long unsignedValue;
        long long signedValue;
        double doubleValue;
    };

    std::string_view string() const { return std::string_view(text, length); }
};

// Takes JSON text apart into tokens, checking it as it goes, without making any object: it may run
// on a thread of its own. It stops at the first problem, with a Problem token, and after the first
// value nested too deep, which the builder refuses; it goes on where it stopped when asked again.
class JSONScanner {
public:
    explicit JSONScanner(std::string_view text)
        : _begin(text.data())
        , _next(text.data())
        , _end(text.data() + text.size())
    {
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        if (text.starts_with(byteOrderMark))
            _next += byteOrderMark.size();
        skipSpace();
    }

    // Appends tokens until there are count or the text is done.
    void scan(std::vector<JSONToken>& tokens, std::size_t count)
    {
        _tokens = &tokens;
        try {
            while (_state != State::Done && tokens.size() < count)
                step();
        } catch (const Stop&) {
        }
        _tokens = nullptr;
    }

    bool done() const { return _state == State::Done; }
    const char* begin() const { return _begin; }
    const char* end() const { return _end; }
    // What the Problem token stands for.
    const std::string& problem() const { return _problem; }

private:
    // What the text holds next: a value, an object's key, or what follows a value.
    enum class State { Value, Key, AfterValue, Done };
    struct Stop {};

    void step()
    {
        switch (_state) {
        case State::Value:
            scanValue();
            return;
        case State::Key:
            scanKey();
            return;
        case State::AfterValue:
            scanAfterValue();
            return;
        case State::Done:
            return;
        }
    }

    void scanValue()
    {
        if (_next == _end)
            fail("unexpected end of input");
        // The builder refuses the value at once; nothing after it need be read.
        bool tooDeep = _open.size() > static_cast<std::size_t>(maximumDepth);
        char c = *_next;
        if (c != '{' && c != '[') {
            scanScalar();
            _state = tooDeep ? State::Done : State::AfterValue;
            return;
        }
        bool object = c == '{';
        push(object ? JSONToken::Kind::ObjectStart : JSONToken::Kind::ArrayStart);
        if (tooDeep) {
            _state = State::Done;
            return;
        }
        ++_next;
        skipSpace();
        if (_next != _end && *_next == (object ? '}' : ']')) {
            ++_next;
            push(object ? JSONToken::Kind::ObjectEnd : JSONToken::Kind::ArrayEnd);
            _state = State::AfterValue;
            return;
        }
        _open.push_back(c);
        _state = object ? State::Key : State::Value;
    }

    void scanKey()
    {
        if (_next == _end || *_next != '"')
            fail("expected a string key");
        scanString();
        skipSpace();
        expect(':', "expected ':'");
        skipSpace();
        _state = State::Value;
    }

    void scanAfterValue()
    {
        skipSpace();
        if (_open.empty()) {
            // A NUL byte ends the data, as it does a C string: what follows it is not read.
            if (_next != _end && *_next != '\0')
                fail("unexpected text after the data");
            _state = State::Done;
            return;
        }
        bool object = _open.back() == '{';
        if (_next != _end && *_next == (object ? '}' : ']')) {
            ++_next;
            push(object ? JSONToken::Kind::ObjectEnd : JSONToken::Kind::ArrayEnd);
            _open.pop_back();
            return;
        }
        expect(',', object ? "expected ',' or '}'" : "expected ',' or ']'");
        skipSpace();
        _state = object ? State::Key : State::Value;
    }

    void scanScalar()
    {
        switch (*_next) {
        case '"':
            scanString();
            return;
        case 't':
            scanLiteral("true", JSONToken::Kind::True);
            return;
        case 'f':
            scanLiteral("false", JSONToken::Kind::False);
            return;
        case 'n':
            scanLiteral("null", JSONToken::Kind::Null);
            return;
        default:
            if (*_next == '-' || isDigit(*_next))
                return scanNumber();
            fail("expected a value");
        }
    }

    void push(JSONToken::Kind kind)
    {
        JSONToken token;
        token.kind = kind;
        _tokens->push_back(token);
    }

    void pushString(std::string_view text)
    {
        JSONToken token;
        token.kind = JSONToken::Kind::String;
        token.length = static_cast<std::uint32_t>(text.size());
        token.text = text.data();
        _tokens->push_back(token);
    }

    // The string at the quote: a view of the text itself when it has no escapes, else of a text
    // the scanner keeps.
    void scanString()
    {
        const char* start = ++_next;
        while (_next != _end && plainStringBytes[static_cast<unsigned char>(*_next)])
            ++_next;
        if (_next != _end && *_next == '"') {
            pushString(std::string_view(start, _next++ - start));
            return;
        }
        // Room for the whole string at once: escapes only shorten it, and growing by doubling
        // would cost up to three times a long string's size.
        std::string& text = _texts.emplace_back();
        text.reserve(static_cast<std::size_t>(stringEnd(_next) - start));
        text.append(start, _next);
        for (;;) {
            if (_next == _end)
                fail("unexpected end of input");
            char c = *_next;
            if (c == '"') {
                ++_next;
                pushString(text);
                return;
            }
            if (c == '\\') {
                scanEscape(text);
            } else if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in a string");
            } else if (static_cast<unsigned char>(c) < 0x80) {
                text += c;
                ++_next;
            } else {
                std::size_t length = utf8SequenceLength(std::string_view(_next, _end - _next));
                if (length == 0)
                    fail("invalid UTF-8 in a string");
                text.append(_next, length);
                _next += length;
            }
        }
    }

    // Where the string that goes on at from ends: its closing quote, or the end of the text.
    const char* stringEnd(const char* from) const
    {
        while (from != _end && *from != '"')
            from += *from == '\\' && _end - from > 1 ? 2 : 1;
        return from;
    }

    void scanEscape(std::string& text)
    {
        const char* escape = _next++;
        if (_next == _end)
            fail("unexpected end of input");
        char c = *_next++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            text += c;
            return;
        case 'b':
            text += '\b';
            return;
        case 'f':
            text += '\f';
            return;
        case 'n':
            text += '\n';
            return;
        case 'r':
            text += '\r';
            return;
        case 't':
            text += '\t';
            return;
        case 'u':
            break;
        default:
            fail("invalid escape in a string", escape);
        }
        char32_t code = scanHexUnit(escape);
        if (code >= 0xDC00 && code <= 0xDFFF)
            fail("a \\u escape with a lone surrogate", escape);
        if (code >= 0xD800 && code <= 0xDBFF) {
            const char* low = _next;
            if (_end - _next < 2 || _next[0] != '\\' || _next[1] != 'u')
                fail("a \\u escape with a lone surrogate", escape);
            _next += 2;
            char32_t second = scanHexUnit(low);
            if (second < 0xDC00 || second > 0xDFFF)
                fail("a \\u escape with a lone surrogate", escape);
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        ql::appendUTF8(text, code);
    }

    // The four hex digits after "\u".
    char32_t scanHexUnit(const char* escape)
    {
        if (_end - _next < 4)
            fail("invalid \\u escape", escape);
        char32_t code = 0;
        for (int index = 0; index < 4; ++index) {
            char c = *_next++;
            int digit = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (digit < 0)
                fail("invalid \\u escape", escape);
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return code;
    }

    // Integers are integers when a 64-bit one holds them (unsigned unless negative); others,
    // and numbers with a fraction or an exponent, are doubles.
    void scanNumber()
    {
        const char* start = _next;
        bool negative = *_next == '-';
        _next += negative ? 1 : 0;
        if (_next == _end || !isDigit(*_next))
            fail("invalid number", start);
        if (*_next == '0')
            ++_next;
        else
            skipDigits();
        bool integral = true;
        if (_next != _end && *_next == '.') {
            ++_next;
            if (_next == _end || !isDigit(*_next))
                fail("invalid number", start);
            skipDigits();
            integral = false;
            if (_next == _end || (*_next != 'e' && *_next != 'E')) {
                if (std::optional<double> value = shortDecimal(std::string_view(start, _next - start)))
                    return pushDouble(*value);
            }
        }
        if (_next != _end && (*_next == 'e' || *_next == 'E')) {
            ++_next;
            if (_next != _end && (*_next == '+' || *_next == '-'))
                ++_next;
            if (_next == _end || !isDigit(*_next))
                fail("invalid number", start);
            skipDigits();
            integral = false;
        }
        if (integral && scanInteger(start, negative))
            return;
        double value = 0;
        if (std::from_chars(start, _next, value).ec == std::errc())
            return pushDouble(value);
        std::string_view token(start, _next - start);
        if (!isTinyNumber(token))
            fail("number overflow parsing '" + std::string(token) + "'", start);
        pushDouble(negative ? -0.0 : 0.0);
    }

    // NO when a 64-bit integer cannot hold the number.
    bool scanInteger(const char* start, bool negative)
    {
        JSONToken token;
        if (negative) {
            token.kind = JSONToken::Kind::Signed;
            token.signedValue = 0;
            if (std::from_chars(start, _next, token.signedValue).ec != std::errc())
                return false;
        } else {
            token.kind = JSONToken::Kind::Unsigned;
            token.unsignedValue = 0;
            if (std::from_chars(start, _next, token.unsignedValue).ec != std::errc())
                return false;
        }
        _tokens->push_back(token);
        return true;
    }

    void pushDouble(double value)
    {
        JSONToken token;
        token.kind = JSONToken::Kind::Double;
        token.doubleValue = value;
        _tokens->push_back(token);
    }

    void skipDigits()
    {
        while (_next != _end && isDigit(*_next))
            ++_next;
    }

    void scanLiteral(std::string_view literal, JSONToken::Kind kind)
    {
        if (!std::string_view(_next, _end - _next).starts_with(literal))
            fail("invalid literal");
        _next += literal.size();
        push(kind);
    }

    void skipSpace()
    {
        while (_next != _end && isSpace(*_next))
            ++_next;
    }

    void expect(char c, const char* problem)
    {
        if (_next == _end)
            fail("unexpected end of input");
        if (*_next != c)
            fail(problem);
        ++_next;
    }

    [[noreturn]] void fail(const std::string& problem) { fail(problem, _next); }

    // Ends the scan with the problem and where it was found.
    [[noreturn]] void fail(const std::string& problem, const char* at)
    {
        JSONToken token;
        token.kind = JSONToken::Kind::Problem;
        token.text = at;
        _tokens->push_back(token);
        _problem = problem;
        _state = State::Done;
        throw Stop {};
    }

    const char* const _begin;
    const char* _next;
    const char* const _end;
    State _state = State::Value;
    std::vector<char> _open; // the brackets of the open arrays and objects, innermost last
    std::deque<std::string> _texts;
    std::string _problem;
    std::vector<JSONToken>* _tokens = nullptr; // while scanning
};

// The tokens taken apart at a time: a few pages, so that a large file's tokens never sit in
// memory at once.
constexpr std::size_t tokensAtATime = 4096;

// Where a builder's tokens come from, some at a time; none once the text is done.
class JSONTokenSource {
public:
    virtual ~JSONTokenSource() = default;
    virtual void nextTokens(std::vector<JSONToken>& tokens) = 0;
};

// Tokens taken apart as the builder asks for them.
class JSONScannedTokens final : public JSONTokenSource {
public:
    explicit JSONScannedTokens(JSONScanner& scanner) : _scanner(scanner) {}
    void nextTokens(std::vector<JSONToken>& tokens) override { _scanner.scan(tokens, tokensAtATime); }

private:
    JSONScanner& _scanner;
};

class JSONBuilder {
public:
    // scanner: the one the tokens come from, for the text and its problem.
    JSONBuilder(const JSONScanner& scanner, JSONTokenSource& source, const std::string& path)
        : _scanner(scanner)
        , _source(source)
        , _path(path)
        , _integers(sharedIntegerCount)
    {
    }

    Ref<NSObject> build()
    {
        Ref<NSObject> root = readValue(0);
        // Only a problem can follow the data.
        if (hasToken())
            next();
        return root;
    }

private:
    struct Member {
        Ref<NSString> key;
        std::string_view keyText; // its UTF-8, for the order of the keys
        Ref<NSObject> value;      // nil for null, which leaves the key out
    };
    struct ShapeKey {
        std::string_view text;
        Ref<NSString> key;
    };
    // The keys of the last object read at a depth, and the members its dictionary takes.
    struct Shape {
        std::vector<ShapeKey> keys;
        std::vector<std::uint32_t> order;
        bool isDate = false;
    };

    // A date and the string it was read from, which the key of _dates points at.
    struct SharedDate {
        Ref<NSString> text;
        Ref<NSDate> date;
    };

    bool hasToken()
    {
        if (_index == _tokens.size()) {
            _tokens.clear();
            _index = 0;
            _source.nextTokens(_tokens);
        }
        return _index < _tokens.size();
    }

    const JSONToken& peek()
    {
        // The scanner ends with a problem wherever the text does not go on as JSON must.
        if (!hasToken())
            fail("unexpected end of input", _scanner.end());
        return _tokens[_index];
    }

    const JSONToken& next()
    {
        const JSONToken& token = peek();
        ++_index;
        if (token.kind == JSONToken::Kind::Problem)
            fail(_scanner.problem(), token.text);
        return token;
    }

    // The value of the next token; depth counts the arrays and objects around it.
    Ref<NSObject> readValue(int depth)
    {
        const JSONToken& token = next();
        switch (token.kind) {
        case JSONToken::Kind::ObjectStart:
            checkDepth(depth);
            return readObject(depth);
        case JSONToken::Kind::ArrayStart:
            checkDepth(depth);
            return readArray(depth);
        default:
            break;
        }
        Ref<NSObject> value = scalar(token);
        checkDepth(depth);
        return value;
    }

    Ref<NSObject> scalar(const JSONToken& token)
    {
        switch (token.kind) {
        case JSONToken::Kind::String:
            return sharedString(token.string());
        case JSONToken::Kind::True:
            return sharedBoolean(_true, true);
        case JSONToken::Kind::False:
            return sharedBoolean(_false, false);
        case JSONToken::Kind::Unsigned:
            return sharedUnsigned(token.unsignedValue);
        case JSONToken::Kind::Signed:
            return NSNumber::numberWithLongLong(token.signedValue);
        case JSONToken::Kind::Double:
            return NSNumber::numberWithDouble(token.doubleValue);
        default:
            return nullptr;
        }
    }

    Ref<NSObject> readObject(int depth)
    {
        std::size_t first = _members.size();
        if (_shapes.size() <= static_cast<std::size_t>(depth))
            _shapes.resize(depth + 1);
        // Whether the keys so far are those of the last object at this depth, in their order.
        bool sameShape = true;
        for (;;) {
            const JSONToken& token = next();
            if (token.kind == JSONToken::Kind::ObjectEnd)
                return objectFromMembers(first, depth, sameShape);
            std::string_view keyText = token.string();
            const std::vector<ShapeKey>& keys = _shapes[depth].keys;
            std::size_t position = _members.size() - first;
            const ShapeKey* expected = sameShape && position < keys.size() ? &keys[position] : nullptr;
            sameShape = expected && expected->text == keyText;
            Member member;
            member.keyText = sameShape ? expected->text : keyText;
            member.key = sameShape ? expected->key : sharedString(keyText);
            member.value = readValue(depth + 1);
            _members.push_back(std::move(member));
        }
    }

    Ref<NSObject> readArray(int depth)
    {
        auto array = NSMutableArray::array();
        for (;;) {
            if (peek().kind == JSONToken::Kind::ArrayEnd) {
                ++_index;
                return array;
            }
            if (Ref<NSObject> value = readValue(depth + 1))
                array->addObject(std::move(value));
        }
    }

    // The members from first on become a dictionary, or a date for a lone "$date". Objects at one
    // depth mostly have the keys of the one before (rows of a table): their order is kept.
    Ref<NSObject> objectFromMembers(std::size_t first, int depth, bool sameShape)
    {
        Shape& shape = _shapes[depth];
        std::size_t count = _members.size() - first;
        if (!sameShape || count != shape.keys.size())
            learnShape(shape, first);
        Ref<NSObject> object;
        if (shape.isDate) {
            object = date(_members[first + shape.order.front()].value.get());
        } else {
            std::vector<NSDictionary::Entry> entries;
            entries.reserve(shape.order.size());
            for (std::uint32_t index : shape.order) {
                Member& member = _members[first + index];
                if (member.value)
                    entries.emplace_back(std::move(member.key), std::move(member.value));
            }
            object = NSMutableDictionary::dictionaryWithDistinctEntries(std::move(entries));
        }
        _members.resize(first);
        return object;
    }

    // The keys of the members from first on, and which members make the object in what order:
    // sorted by the keys' bytes, and of equal keys the last one read.
    void learnShape(Shape& shape, std::size_t first) const
    {
        std::size_t count = _members.size() - first;
        shape.keys.clear();
        shape.order.clear();
        for (std::size_t index = 0; index < count; ++index) {
            shape.keys.push_back(ShapeKey {_members[first + index].keyText, _members[first + index].key});
            shape.order.push_back(static_cast<std::uint32_t>(index));
        }
        auto byKey = [&](std::uint32_t a, std::uint32_t b) { return shape.keys[a].text < shape.keys[b].text; };
        std::stable_sort(shape.order.begin(), shape.order.end(), byKey);
        auto sameKey = [&](std::uint32_t a, std::uint32_t b) { return shape.keys[a].text == shape.keys[b].text; };
        // Of equal keys the last one read, which the stable sort leaves last, wins.
        auto kept = std::unique(shape.order.rbegin(), shape.order.rend(), sameKey).base();
        shape.order.erase(shape.order.begin(), kept);
        shape.isDate = shape.order.size() == 1 && shape.keys[shape.order.front()].text == "$date";
    }

    // Only JSON strings become strings. Dates repeat as strings do and are as immutable.
    Ref<NSObject> date(const NSObject* value)
    {
        const NSString* text = NSString::stringOrNull(value);
        if (!text)
            NSException::raiseFormat(NSGenericException, "%s: a \"$date\" must be ISO 8601 text", _path);
        SharedDate& shared = _dates[text];
        if (shared.date)
            return shared.date;
        std::string utf8 = text->UTF8String();
        Ref<NSDate> date = NSDate::dateWithISO8601String(utf8);
        if (!date)
            NSException::raiseFormat(NSGenericException, "%s: \"%s\" is not an ISO 8601 date", _path, utf8);
        shared = SharedDate {Ref<NSString>(const_cast<NSString*>(text)), date};
        return date;
    }

    // The texts of tokens outlive the builder's work: views of the file or of the scanner's texts.
    Ref<NSString> sharedString(std::string_view text)
    {
        if (text.size() > longestSharedString)
            return NSString::stringWithUTF8String(text);
        std::uint64_t hash = StringTable::hashText(text);
        if (const Ref<NSString>* found = _strings.find(text, hash))
            return *found;
        Ref<NSString> string = NSString::stringWithUTF8String(text);
        _strings.insert(text, hash, string);
        return string;
    }

    Ref<NSNumber> sharedUnsigned(unsigned long long value)
    {
        if (value >= sharedIntegerCount)
            return NSNumber::numberWithUnsignedLongLong(value);
        Ref<NSNumber>& shared = _integers[value];
        if (!shared)
            shared = NSNumber::numberWithUnsignedLongLong(value);
        return shared;
    }

    static Ref<NSNumber> sharedBoolean(Ref<NSNumber>& shared, bool value)
    {
        if (!shared)
            shared = NSNumber::numberWithBool(value);
        return shared;
    }

    // A value inside more than the limit of arrays and objects is refused.
    void checkDepth(int depth) const
    {
        if (depth > maximumDepth)
            NSException::raiseFormat(NSGenericException, "%s: the data is nested more than %d levels deep", _path,
                                     maximumDepth);
    }

    // Names the line and the column (in bytes, from 1) where the problem was found.
    [[noreturn]] void fail(const std::string& problem, const char* at) const
    {
        std::string_view before(_scanner.begin(), at - _scanner.begin());
        std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        std::size_t lineStart = before.rfind('\n');
        std::size_t column = before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        NSException::raiseFormat(NSGenericException, "%s: not valid JSON: %s at line %zu, column %zu", _path, problem,
                                 line, column);
    }

    const JSONScanner& _scanner;
    JSONTokenSource& _source;
    std::vector<JSONToken> _tokens;
    std::size_t _index = 0;
    const std::string& _path;
    std::vector<Member> _members; // of the open objects, innermost last
    std::vector<Shape> _shapes;   // by depth
    StringTable _strings;
    std::unordered_map<const NSString*, SharedDate> _dates;
    std::vector<Ref<NSNumber>> _integers;
    Ref<NSNumber> _true;
    Ref<NSNumber> _false;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : _descriptor(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (_descriptor >= 0)
            ::close(_descriptor);
    }
    int get() const { return _descriptor; }

private:
    int _descriptor;
};

// The file's bytes, read up to the size limit: a larger file is refused as soon as its size or
// its bytes show it, so a device that never ends (/dev/zero) costs a moment, not the memory.
// Makes no object (it may run on a thread of its own): a problem is answered as its text, and
// nothing when the bytes were read.
std::optional<std::string> readFileBytes(const std::string& path, std::string& bytes)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    std::string cannotRead = path + ": cannot read the data file";
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode))
        return cannotRead;
    std::size_t limit = QLDataFileReader::maximumFileSize;
    std::string tooLarge = path + ": the data file is larger than the " + std::to_string(limit >> 20)
        + " MiB a data file may hold";
    if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > limit)
        return tooLarge;
    // One allocation of the file's size (and a byte to see that it ended), so the file costs
    // its size in memory and no more.
    if (S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    char chunk[65536];
    for (;;) {
        ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return cannotRead;
        if (count == 0)
            return std::nullopt;
        if (static_cast<std::size_t>(count) > limit - bytes.size())
            return tooLarge;
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
}

bool hasPropertyListExtension(const std::string& path)
{
    return path.size() >= 6 && path.compare(path.size() - 6, 6, ".plist") == 0;
}

// The tokens a file's own thread may have taken apart ahead of the builder: a large file's never
// sit in memory at once.
constexpr std::size_t chunksAhead = 256;

} // namespace

// What a file's own thread reads: only bytes and tokens, never objects. It hands the tokens over
// a few pages at a time, so that the objects are made while the rest is taken apart.
struct QLDataFileReader::Reading final : JSONTokenSource {
    std::string path;
    std::string bytes;
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the thread, each under the mutex before it says so.
    bool bytesRead = false;
    std::optional<std::string> problem;
    std::exception_ptr failure; // running out of memory
    std::optional<JSONScanner> scanner; // JSON only
    std::deque<std::vector<JSONToken>> chunks;
    bool finished = false;
    // Set when the objects are no longer wanted (a problem ended the build).
    bool abandoned = false;

    void read()
    {
        try {
            readBytesAndTokens();
        } catch (...) {
            std::lock_guard lock(mutex);
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        bytesRead = true;
        finished = true;
        changed.notify_all();
    }

    void readBytesAndTokens()
    {
        std::optional<std::string> readProblem = readFileBytes(path, bytes);
        {
            std::lock_guard lock(mutex);
            problem = std::move(readProblem);
            if (!problem && !hasPropertyListExtension(path))
                scanner.emplace(bytes);
            bytesRead = true;
        }
        changed.notify_all();
        if (!scanner)
            return;
        do {
            std::vector<JSONToken> tokens;
            tokens.reserve(tokensAtATime);
            scanner->scan(tokens, tokensAtATime);
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return chunks.size() < chunksAhead || abandoned; });
            if (abandoned)
                return;
            chunks.push_back(std::move(tokens));
            changed.notify_all();
        } while (!scanner->done());
    }

    // Raises when the thread ran out of memory; problem and scanner hold from then on.
    void waitForBytes()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return bytesRead; });
        if (failure)
            std::rethrow_exception(failure);
    }

    void nextTokens(std::vector<JSONToken>& tokens) override
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !chunks.empty() || finished; });
        if (chunks.empty()) {
            if (failure)
                std::rethrow_exception(failure);
            return;
        }
        tokens = std::move(chunks.front());
        chunks.pop_front();
        changed.notify_all();
    }

    void abandon()
    {
        std::lock_guard lock(mutex);
        abandoned = true;
        changed.notify_all();
    }
};

QLDataFileReader::QLDataFileReader(std::string path) : _reading(std::make_unique<Reading>())
{
    _reading->path = std::move(path);
    try {
        _thread = std::thread([reading = _reading.get()] { reading->read(); });
    } catch (const std::system_error&) {
        // No thread to be had: the file is read when its objects are asked for.
    }
}

QLDataFileReader::~QLDataFileReader()
{
    if (!_thread.joinable())
        return;
    _reading->abandon();
    _thread.join();
}

Ref<NSObject> QLDataFileReader::objects()
{
    Reading& reading = *_reading;
    if (!_thread.joinable()) {
        std::string bytes;
        if (std::optional<std::string> problem = readFileBytes(reading.path, bytes))
            NSException::raiseFormat(NSGenericException, "%s", *problem);
        return objectsFromData(*make<NSData>(std::move(bytes)), reading.path);
    }
    reading.waitForBytes();
    if (reading.problem)
        NSException::raiseFormat(NSGenericException, "%s", *reading.problem);
    if (!reading.scanner) {
        _thread.join();
        return objectsFromData(*make<NSData>(std::move(reading.bytes)), reading.path);
    }
    Ref<NSObject> objects = JSONBuilder(*reading.scanner, reading, reading.path).build();
    _thread.join();
    return objects;
}

Ref<NSObject> QLDataFileReader::objectsFromFile(const std::string& path)
{
    return QLDataFileReader(path).objects();
}

Ref<NSObject> QLDataFileReader::objectsFromData(const NSData& data, const std::string& path)
{
    if (!hasPropertyListExtension(path))
        return objectsFromJSONText(data.view(), path);
    Ref<NSString> text = NSString::stringWithBytes(data.view(), NSUTF8StringEncoding);
    if (!text)
        text = NSString::stringWithBytes(data.view(), NSNEXTSTEPStringEncoding);
    if (!text)
        NSException::raiseFormat(NSGenericException, "%s: the property list is neither UTF-8 nor NEXTSTEP text", path);
    try {
        return text->propertyList();
    } catch (const NSException& exception) {
        NSException::raiseFormat(NSGenericException, "%s: %s", path, exception.reason());
    }
}

Ref<NSObject> QLDataFileReader::objectsFromJSONText(std::string_view text, const std::string& path)
{
    JSONScanner scanner(text);
    JSONScannedTokens tokens(scanner);
    return JSONBuilder(scanner, tokens, path).build();
}
