/*
 * Reads and writes old-style property lists, and loads dictionaries from files. The parser
 * descends recursively through UTF-16 text and reports an error by raising an exception; the
 * writer walks an object tree and appends ASCII text to one string. Both use the same test for
 * unquoted characters, the same escapes and the same depth limit, so a change to one side usually
 * needs its match on the other. The file loader decodes the bytes, runs the parser and turns a
 * parse exception into a log line and nil.
 */
#include "platform/foundation/NSPropertyList.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPropertyListPrivate.h"
#include "platform/foundation/NSSet.h"
#include "platform/foundation/NSStringEncoding.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Outside texts may nest arbitrarily; the parser recurses, so the depth is capped.
constexpr unsigned maximumNestingDepth = 512;
// Property-list files we read (bundle information, user defaults) are small; a larger one is
// refused before it is read into memory.
constexpr std::uintmax_t maximumFileSize = 64 * 1024 * 1024;

// The parser ends an unquoted string at the first character that fails this test, and the writer
// quotes a string that holds such a character. Widening it for the writer alone would produce text
// that reads back differently.
bool isUnquotedCharacter(char16_t character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || (character >= '0' && character <= '9') || character == '_' || character == '$' || character == '+'
        || character == '/' || character == ':' || character == '.' || character == '-';
}

// 0xFEFF is the byte order mark; counting it as blank lets a text that begins with one parse.
bool isBlank(char16_t character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\f'
        || character == '\v' || character == 0xFEFF;
}

// All parse methods share one position. Each starts on the first character of its construct and
// leaves the position just past the last one. The text is a view, so its owner must outlive the
// parser.
class PropertyListParser {
public:
    explicit PropertyListParser(std::u16string_view text)
        : _text(text)
    {
    }

    Ref<NSObject> parse()
    {
        skipBlanksAndComments();
        if (atEnd())
            fail("no property list in the text", _position);
        Ref<NSObject> result = parseValue(0);
        skipBlanksAndComments();
        if (!atEnd())
            fail("unexpected text after the property list", _position);
        return result;
    }

private:
    bool atEnd() const { return _position >= _text.size(); }
    char16_t current() const { return _text[_position]; }
    bool startsWith(std::u16string_view prefix) const { return _text.substr(_position).starts_with(prefix); }

    unsigned lineAt(std::size_t position) const
    {
        unsigned line = 1;
        std::size_t end = std::min(position, _text.size());
        for (std::size_t index = 0; index < end; ++index) {
            if (_text[index] == '\n' || (_text[index] == '\r' && (index + 1 >= _text.size() || _text[index + 1] != '\n')))
                ++line;
        }
        return line;
    }

    [[noreturn]] void fail(std::string_view problem, std::size_t position) const
    {
        NSException::raiseFormat(NSParseErrorException, "Property list parse error: %s at line %u", problem,
                                 lineAt(position));
    }

    // Callers stand on a character: the end of the text is reported before.
    [[noreturn]] void failUnexpected(std::string_view expectation) const
    {
        char16_t character = current();
        // Printable ASCII is shown as itself, anything else by its code: '=' appears in quotes,
        // while an e with acute accent appears as U+00E9.
        std::string shown = character > ' ' && character < 0x7F ? formatText("'%c'", static_cast<char>(character))
                                                                 : formatText("U+%04X", static_cast<unsigned>(character));
        fail(formatText("unexpected character %s, %s", shown, expectation), _position);
    }

    void skipBlanksAndComments()
    {
        // Loops because blanks and comments may follow each other in any order; on return the
        // position is at the end or on a character that belongs to the list.
        while (!atEnd()) {
            if (isBlank(current())) {
                ++_position;
            } else if (startsWith(u"//")) {
                while (!atEnd() && current() != '\n' && current() != '\r')
                    ++_position;
            } else if (startsWith(u"/*")) {
                std::size_t start = _position;
                std::size_t end = _text.find(u"*/", _position + 2);
                if (end == std::u16string_view::npos)
                    fail("unterminated comment", start);
                _position = end + 2;
            } else {
                return;
            }
        }
    }

    // Inside a container the text must go on; its end is reported at the container's start.
    void skipWithin(std::string_view unterminated, std::size_t start)
    {
        skipBlanksAndComments();
        if (atEnd())
            fail(unterminated, start);
    }

    // The text must not be at its end here, since current() does not check. The depth is the
    // number of containers already open; strings and data do not add to it.
    Ref<NSObject> parseValue(unsigned depth)
    {
        switch (current()) {
        case '{':
            return parseDictionary(depth + 1);
        case '(':
            return parseArray(depth + 1);
        case '<':
            return parseData();
        case '"':
            return parseQuotedString();
        default:
            // '/' is an unquoted character, so "/usr/lib" is a string. A value cannot begin with
            // "//", because the skipping before it has taken that as a comment.
            if (isUnquotedCharacter(current()))
                return parseUnquotedString();
            failUnexpected("expected a value");
        }
    }

    void checkDepth(unsigned depth) const
    {
        if (depth > maximumNestingDepth)
            fail(formatText("nested deeper than %u levels", maximumNestingDepth), _position);
    }

    Ref<NSObject> parseDictionary(unsigned depth)
    {
        // Checked before anything inside is read, which bounds the recursion: level 512 is
        // accepted and level 513 raises.
        checkDepth(depth);
        // The place of the opening brace is kept so that a missing '}' is reported on the line
        // where the dictionary began, not at the end of the text.
        std::size_t start = _position++;
        auto dictionary = make<NSMutableDictionary>();
        for (;;) {
            skipWithin("unterminated dictionary", start);
            // Tested before a key is read, so "{}" is an empty dictionary. The ';' is required
            // after the last pair as well: "{a = 1}" raises.
            if (current() == '}') {
                ++_position;
                return dictionary;
            }
            Ref<NSString> key = parseKey();
            skipWithin("unterminated dictionary", start);
            if (current() != '=')
                failUnexpected("expected '=' after a dictionary key");
            ++_position;
            skipWithin("unterminated dictionary", start);
            Ref<NSObject> value = parseValue(depth);
            skipWithin("unterminated dictionary", start);
            if (current() != ';')
                failUnexpected("expected ';' after a dictionary value");
            ++_position;
            dictionary->setObjectForKey(std::move(value), std::move(key));
        }
    }

    Ref<NSString> parseKey()
    {
        if (current() == '"')
            return parseQuotedString();
        if (isUnquotedCharacter(current()))
            return parseUnquotedString();
        failUnexpected("expected a string as dictionary key");
    }

    Ref<NSObject> parseArray(unsigned depth)
    {
        checkDepth(depth);
        std::size_t start = _position++;
        auto array = make<NSMutableArray>();
        for (;;) {
            skipWithin("unterminated array", start);
            // Also reached after a comma, so a trailing one is allowed: "(a, b,)" holds two
            // objects. "(,a)" raises, because a comma cannot begin a value.
            if (current() == ')') {
                ++_position;
                return array;
            }
            array->addObject(parseValue(depth));
            skipWithin("unterminated array", start);
            if (current() == ',') {
                ++_position;
                continue;
            }
            if (current() == ')') {
                ++_position;
                return array;
            }
            failUnexpected("expected ',' or ')' in an array");
        }
    }

    Ref<NSObject> parseData()
    {
        std::size_t start = _position++;
        std::string bytes;
        // The first digit of a byte while the second is awaited; -1 between bytes.
        int highNibble = -1;
        // Blanks are skipped even between the two digits of a byte. For "<0f a1>" the '0' is held,
        // the 'f' completes 0x0F, and then 'a' and '1' make 0xA1.
        for (;; ++_position) {
            if (atEnd())
                fail("unterminated data", start);
            char16_t character = current();
            if (character == '>')
                break;
            if (isBlank(character))
                continue;
            int nibble = ql::hexDigitValue(character);
            if (nibble < 0)
                failUnexpected("expected a hexadecimal digit in data");
            if (highNibble < 0) {
                highNibble = nibble;
                continue;
            }
            bytes.push_back(static_cast<char>((highNibble << 4) | nibble));
            highNibble = -1;
        }
        // The position is still on the '>' here, so the error names its line; the step past it
        // comes afterwards.
        if (highNibble >= 0)
            fail("odd number of hexadecimal digits in data", _position);
        ++_position;
        return make<NSData>(std::move(bytes));
    }

    Ref<NSString> parseUnquotedString()
    {
        std::size_t start = _position;
        while (!atEnd() && isUnquotedCharacter(current()))
            ++_position;
        return NSString::stringWithCharacters(_text.substr(start, _position - start));
    }

    Ref<NSString> parseQuotedString()
    {
        std::size_t start = _position++;
        std::u16string characters;
        for (;;) {
            if (atEnd())
                fail("unterminated quoted string", start);
            // Characters other than the quote and the backslash are taken as they are, line breaks
            // included, so a quoted string may span lines.
            char16_t character = _text[_position++];
            if (character == '"')
                return make<NSString>(std::move(characters));
            if (character != '\\') {
                characters.push_back(character);
                continue;
            }
            // parseEscape reads without a check of its own, so a backslash at the very end of the
            // text has to be caught here.
            if (atEnd())
                fail("unterminated quoted string", start);
            characters.push_back(parseEscape());
        }
    }

    // The character after a backslash; the position is past the backslash.
    char16_t parseEscape()
    {
        char16_t escaped = _text[_position++];
        switch (escaped) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'a': return 0x07;
        case 'b': return 0x08;
        case 'f': return '\f';
        case 'v': return '\v';
        case 'U':
        case 'u': return parseUnicodeEscape();
        default:
            if (escaped >= '0' && escaped <= '7')
                return parseOctalEscape(escaped - '0');
            return escaped;
        }
    }

    // Up to three octal digits: a byte of the NEXTSTEP encoding.
    char16_t parseOctalEscape(unsigned code)
    {
        // The first digit came in as the argument, so at most two more are read. "\101" goes 1, 8,
        // 65 and gives 'A'; a fourth digit would be ordinary text.
        for (int digits = 1; digits < 3 && !atEnd() && current() >= '0' && current() <= '7'; ++digits)
            code = code * 8 + (_text[_position++] - '0');
        if (code > 0xFF)
            fail("octal escape beyond \\377", _position);
        // Zero is answered before the lookup, because a zero from the lookup is taken to mean that
        // the code has no character and becomes U+FFFD.
        if (code == 0)
            return 0;
        char16_t character = ql::characterForCode(static_cast<unsigned char>(code), NSNEXTSTEPStringEncoding);
        return character ? character : u'\uFFFD';
    }

    // One to four hexadecimal digits: a UTF-16 unit.
    char16_t parseUnicodeEscape()
    {
        unsigned code = 0;
        int digits = 0;
        // Stops at the first character that is not a digit or after four: "\Ue9 " gives 0xE9, and
        // "\U00e9f" gives 0xE9 followed by an 'f'. A character beyond 0xFFFF needs two escapes,
        // one for each surrogate.
        for (; digits < 4 && !atEnd(); ++digits) {
            int value = ql::hexDigitValue(current());
            if (value < 0)
                break;
            code = code * 16 + static_cast<unsigned>(value);
            ++_position;
        }
        if (digits == 0)
            fail("\\U escape without hexadecimal digits", _position);
        return static_cast<char16_t>(code);
    }

    std::u16string_view _text;
    std::size_t _position = 0;
};

// Builds the text by appending. The depth handed to writeObject is that of the surrounding
// container, and writeArray and writeDictionary receive the depth of their own contents. text()
// moves the result out, so it ends the use of a writer.
class PropertyListWriter {
public:
    std::string text() && { return std::move(_text); }

    void writeObject(const NSObject& object, unsigned depth)
    {
        if (auto* string = dynamic_cast<const NSString*>(&object))
            return writeString(string->characters());
        if (auto* data = dynamic_cast<const NSData*>(&object))
            return writeData(*data);
        if (auto* array = dynamic_cast<const NSArray*>(&object))
            return writeArray(array->objects(), depth + 1);
        // A set is written in the form of an array, so it reads back as an array.
        if (auto* set = dynamic_cast<const NSSet*>(&object))
            return writeArray(set->objects(), depth + 1);
        if (auto* dictionary = dynamic_cast<const NSDictionary*>(&object))
            return writeDictionary(*dictionary, depth + 1);
        // Anything else is reduced to its description and reads back as a string. A nil
        // description is written as "".
        Ref<NSString> description = object.description();
        writeString(description ? description->characters() : std::u16string_view());
    }

private:
    void checkDepth(unsigned depth) const
    {
        // Only a container that holds itself gets this deep: the parser refuses deeper texts.
        if (depth > maximumNestingDepth)
            NSException::raiseFormat(NSInvalidArgumentException, "Property list nested deeper than %u levels",
                                     maximumNestingDepth);
    }

    void writeIndent(unsigned depth)
    {
        _text.append(4 * static_cast<std::size_t>(depth), ' ');
    }

    void writeString(std::u16string_view characters)
    {
        // Unquoted, a string that begins with "//" would read back as a comment.
        if (!characters.empty() && std::all_of(characters.begin(), characters.end(), isUnquotedCharacter)
            && !characters.starts_with(u"//")) {
            // The narrowing loses nothing, since the characters that pass the test are all ASCII.
            // The empty string does not come this way: without quotes it would leave no trace in
            // the text.
            for (char16_t character : characters)
                _text.push_back(static_cast<char>(character));
            return;
        }
        _text.push_back('"');
        for (char16_t character : characters)
            writeQuotedCharacter(character);
        _text.push_back('"');
    }

    // The text stays ASCII, so it is representable in NEXTSTEP bytes whatever the string holds.
    void writeQuotedCharacter(char16_t character)
    {
        switch (character) {
        case '"': _text += "\\\""; return;
        case '\\': _text += "\\\\"; return;
        case '\n': _text += "\\n"; return;
        case '\t': _text += "\\t"; return;
        default: break;
        }
        // The range leaves out 0x7F, a control character, which gets an octal escape below.
        if (character >= ' ' && character < 0x7F) {
            _text.push_back(static_cast<char>(character));
            return;
        }
        // Below 0x80 the character's own value is used as the code: 0x1B becomes "\033". The width
        // of three digits matters: with fewer, a digit that follows in the string would be read as
        // part of the escape.
        if (character < 0x80) {
            _text += formatText("\\%03o", static_cast<unsigned>(character));
            return;
        }
        // A code found here is above the ASCII range, and the parser maps it back through the same
        // encoding. Characters the encoding lacks go on to the \U form, whose four digits likewise
        // keep a following digit apart.
        std::optional<unsigned char> code = ql::codeForCharacter(character, NSNEXTSTEPStringEncoding);
        if (code) {
            _text += formatText("\\%03o", static_cast<unsigned>(*code));
            return;
        }
        _text += formatText("\\U%04x", static_cast<unsigned>(character));
    }

    void writeData(const NSData& data)
    {
        static constexpr char digits[] = "0123456789abcdef";
        _text.push_back('<');
        for (NSUInteger index = 0; index < data.length(); ++index) {
            // A blank goes before every fourth byte except the first, so five bytes come out as
            // "<0fa12233 44>".
            if (index > 0 && index % 4 == 0)
                _text.push_back(' ');
            _text.push_back(digits[data.bytes()[index] >> 4]);
            _text.push_back(digits[data.bytes()[index] & 0x0F]);
        }
        _text.push_back('>');
    }

    // The depth is that of the elements and is at least 1, since writeObject adds one. The closing
    // bracket can therefore stand one level further out without the subtraction wrapping round.
    void writeArray(const std::vector<Ref<NSObject>>& objects, unsigned depth)
    {
        checkDepth(depth);
        if (objects.empty()) {
            _text += "()";
            return;
        }
        _text += "(\n";
        for (std::size_t index = 0; index < objects.size(); ++index) {
            writeIndent(depth);
            writeObject(*objects[index], depth);
            _text += index + 1 < objects.size() ? ",\n" : "\n";
        }
        writeIndent(depth - 1);
        _text.push_back(')');
    }

    static Ref<NSString> sortText(const NSObject& key)
    {
        // The cast is there to hold a const key in a Ref; the string is not changed through it.
        // Keys of other classes are sorted and written by their description.
        if (auto* string = dynamic_cast<const NSString*>(&key))
            return Ref<NSString>(const_cast<NSString*>(string));
        Ref<NSString> description = key.description();
        return description ? description : NSString::string();
    }

    void writeDictionary(const NSDictionary& dictionary, unsigned depth)
    {
        checkDepth(depth);
        if (dictionary.count() == 0) {
            _text += "{}";
            return;
        }
        // The pairs point into the dictionary's own entries, so the dictionary must not change
        // until the loop below is done.
        std::vector<std::pair<Ref<NSString>, const NSDictionary::Entry*>> sorted;
        sorted.reserve(dictionary.count());
        for (const NSDictionary::Entry& entry : dictionary)
            sorted.emplace_back(sortText(*entry.first), &entry);
        // Two different keys can have the same text, such as the string "1" and a number described
        // as "1". The stable sort keeps such pairs in the dictionary's order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return a.first->compare(*b.first) == NSOrderedAscending;
        });
        _text += "{\n";
        for (const auto& [key, entry] : sorted) {
            writeIndent(depth);
            writeString(key->characters());
            _text += " = ";
            writeObject(*entry->second, depth);
            _text += ";\n";
        }
        writeIndent(depth - 1);
        _text.push_back('}');
    }

    std::string _text;
};

} // namespace

Ref<NSObject> ql::propertyListFromString(const NSString& text)
{
    return PropertyListParser(text.characters()).parse();
}

Ref<NSString> ql::propertyListDescription(const NSObject& propertyList)
{
    PropertyListWriter writer;
    writer.writeObject(propertyList, 0);
    // The writer's output is ASCII and therefore valid UTF-8 as it stands.
    return NSString::stringWithUTF8String(std::move(writer).text());
}

Ref<NSDictionary> ql::dictionaryFromPropertyListFile(const std::string& path)
{
    // With an error code these filesystem calls report failure through it instead of throwing.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return nullptr;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        NSLog("%s: cannot read the property list: %s", path, error.message());
        return nullptr;
    }
    if (size > maximumFileSize) {
        NSLog("%s: property list of %u bytes is larger than the %u bytes allowed", path, size, maximumFileSize);
        return nullptr;
    }
    Ref<NSData> data = NSData::dataWithContentsOfFile(path);
    if (!data) {
        NSLog("%s: cannot read the property list", path);
        return nullptr;
    }
    // Our writer's text is ASCII; older files may be UTF-8 or NEXTSTEP bytes.
    Ref<NSString> text = NSString::stringWithData(*data, NSUTF8StringEncoding);
    // UTF-8 goes first because its byte sequences follow strict rules that other text tends to
    // break. In the opposite order, UTF-8 text could be accepted as single-byte characters and
    // come out garbled.
    if (!text)
        text = NSString::stringWithData(*data, NSNEXTSTEPStringEncoding);
    if (!text) {
        NSLog("%s: the property list is not text", path);
        return nullptr;
    }
    Ref<NSObject> propertyList;
    // The parser raises on a syntax error, and here that must not reach the caller: a damaged file
    // is logged with the reason, which includes the line, and answers nil.
    try {
        propertyList = ql::propertyListFromString(*text);
    } catch (const NSException& exception) {
        NSLog("%s: %s", path, exception.reason());
        return nullptr;
    }
    // A well-formed list of another kind, such as an array, becomes nil in this cast.
    auto dictionary = ref_cast<NSDictionary>(propertyList);
    if (!dictionary)
        NSLog("%s: the property list is not a dictionary", path);
    return dictionary;
}
