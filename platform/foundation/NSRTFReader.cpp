/*
 * Turns RTF bytes into an attributed string in a single pass. The parser keeps the current
 * formatting and destination in a group state, which '{' saves and '}' restores. Bytes go to the
 * font table, the color table or the text according to the destination, and text gathers in runs
 * of equal format. Fonts and colors stay numbers until the end, when the runs are turned into
 * attributes with the finished tables. Control words it does not know are ignored.
 */
#include "platform/foundation/NSRTFReader.h"

#include "platform/foundation/Format.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Parameters of control words are clamped to this magnitude; RTF's own are 16-bit.
constexpr long long maximumParameter = 1000000000;
// Font sizes are given in half points; larger ones are not text.
constexpr int maximumHalfPoints = 2000;
// 24 half points are 12 points.
constexpr int defaultHalfPoints = 24;
constexpr int maximumUnicodeSkip = 10;

// Windows-1252 where it differs from Latin-1 (bytes 0x80-0x9F); 0 marks an unused byte.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Destinations whose text is not part of the document.
constexpr std::string_view skippedDestinations[] = {
    "annotation", "atnauthor", "atnid",    "author",   "comment",    "datastore", "falt",     "fldinst",
    "footer",     "footerf",   "footerl",  "footerr",  "footnote",   "generator", "header",   "headerf",
    "headerl",    "headerr",   "info",     "listtable", "listoverridetable", "object", "pict", "private",
    "revtbl",     "rsidtbl",   "stylesheet", "themedata", "xmlnstbl",
};

// Control words that stand for one character.
const std::map<std::string, char16_t, std::less<>>& characterWords()
{
    // The transparent comparison std::less<> lets find take a string_view without building a
    // string.
    static const std::map<std::string, char16_t, std::less<>> words = {
        {"par", u'\n'},       {"line", u'\n'},       {"tab", u'\t'},         {"emdash", 0x2014},
        {"endash", 0x2013},   {"bullet", 0x2022},    {"lquote", 0x2018},     {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", u' '},     {"enspace", u' '},
    };
    return words;
}

// Where incoming bytes go. It is part of the group state, so a destination ends with the group
// that chose it.
enum class Destination { Text, FontTable, ColorTable, Skipped };

// Font and color are numbers into the tables, not looked up here, so runs can be compared cheaply.
// A font of -1 means that none has been chosen.
struct CharacterFormat {
    int font = -1;
    int halfPoints = defaultHalfPoints;
    bool bold = false;
    bool italic = false;
    int color = 0;

    bool operator==(const CharacterFormat&) const = default;
};

struct GroupState {
    CharacterFormat format;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
};

// Stays automatic until a component is given. An automatic color adds no attribute, which leaves
// the choice to whoever shows the text.
struct TableColor {
    bool automatic = true;
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct Run {
    std::u16string text;
    CharacterFormat format;
};

char16_t characterForByte(unsigned char byte)
{
    // Outside this range Windows-1252 agrees with Latin-1, whose codes are those of Unicode. Byte
    // 0x93 takes entry 19, 0x201C; the unused 0x81 becomes '?'.
    if (byte >= 0x80 && byte <= 0x9F) {
        char16_t mapped = windows1252High[byte - 0x80];
        return mapped ? mapped : u'?';
    }
    return byte;
}

bool isLetter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

// Holds a view of the bytes, so the data must outlive it. The position and tables are not reset,
// so one parser serves for one call of parse.
class Parser {
public:
    explicit Parser(std::string_view bytes) : _bytes(bytes) {}

    // nil when the groups nest too deep.
    Ref<NSAttributedString> parse()
    {
        while (_position < _bytes.size() && !_finished) {
            char character = _bytes[_position++];
            switch (character) {
            case '{':
                if (_stack.size() >= static_cast<std::size_t>(NSRTFReader::maximumGroupDepth))
                    return nullptr;
                _stack.push_back(_state);
                _skipCount = 0;
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                readControl();
                break;
            // Line breaks in the source are layout only; breaks in the text come from words such
            // as \par.
            case '\r':
            case '\n':
                break;
            default:
                addByte(static_cast<unsigned char>(character));
                break;
            }
        }
        // Also reached when the bytes run out inside an open group; the text gathered so far is
        // still returned.
        return attributedString();
    }

private:
    void closeGroup()
    {
        // The last font name may lack its ';'. This has to come before the state is restored,
        // because the outer group may have another destination.
        if (_state.destination == Destination::FontTable)
            finishFontName();
        _skipCount = 0;
        if (_stack.empty()) {
            _finished = true;
            return;
        }
        _state = _stack.back();
        _stack.pop_back();
        // The document's own group has closed: anything after it is not part of it.
        if (_stack.empty())
            _finished = true;
    }

    void readControl()
    {
        if (_position >= _bytes.size())
            return;
        char character = _bytes[_position];
        if (!isLetter(character)) {
            ++_position;
            readControlSymbol(character);
            return;
        }
        std::string word;
        // Letters past the 32nd are consumed but not kept, so they do not spill into the text.
        while (_position < _bytes.size() && isLetter(_bytes[_position])) {
            if (word.size() < 32)
                word.push_back(_bytes[_position]);
            ++_position;
        }
        std::optional<long long> parameter = readParameter();
        // One blank after a control word belongs to the word. In "\b  x" the second blank is text.
        if (_position < _bytes.size() && _bytes[_position] == ' ')
            ++_position;
        applyControlWord(word, parameter);
    }

    std::optional<long long> readParameter()
    {
        bool negative = false;
        // A '-' counts as a sign when a digit follows. Otherwise it is left in place: "\b-x" turns
        // on bold and then shows "-x".
        if (_position < _bytes.size() && _bytes[_position] == '-' && _position + 1 < _bytes.size()
            && isDigit(_bytes[_position + 1])) {
            negative = true;
            ++_position;
        }
        if (_position >= _bytes.size() || !isDigit(_bytes[_position]))
            return std::nullopt;
        long long value = 0;
        while (_position < _bytes.size() && isDigit(_bytes[_position])) {
            // Accumulation stops at the limit while the remaining digits are still consumed. That
            // keeps the value from overflowing however long the number is, and after the clamp it
            // fits an int.
            if (value < maximumParameter)
                value = value * 10 + (_bytes[_position] - '0');
            ++_position;
        }
        value = std::min(value, maximumParameter);
        return negative ? -value : value;
    }

    void readControlSymbol(char symbol)
    {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            addCharacter(static_cast<char16_t>(symbol));
            break;
        case '~':
            addCharacter(0x00A0);
            break;
        case '_':
            addCharacter(u'-');
            break;
        case '\r':
        case '\n':
            addCharacter(u'\n');
            break;
        case '*':
            // RTF puts \* before destinations that a reader may ignore. Text is dropped until the
            // group ends, unless a word such as fonttbl sets the destination anew.
            _state.destination = Destination::Skipped;
            break;
        case '\'':
            readHexByte();
            break;
        default:
            break;
        }
    }

    void readHexByte()
    {
        if (_position + 1 >= _bytes.size())
            return;
        int high = ql::hexDigitValue(static_cast<unsigned char>(_bytes[_position]));
        int low = ql::hexDigitValue(static_cast<unsigned char>(_bytes[_position + 1]));
        // Without two hexadecimal digits the position stays put, so what follows the quote is read
        // as ordinary input.
        if (high < 0 || low < 0)
            return;
        _position += 2;
        addByte(static_cast<unsigned char>(high * 16 + low));
    }

    void applyControlWord(std::string_view word, std::optional<long long> parameter)
    {
        _skipCount = 0;
        int value = parameter ? static_cast<int>(*parameter) : 0;
        // Raw binary data may contain braces and backslashes, so it is jumped over before anything
        // can interpret it. This precedes the look at the destination, because such data also
        // occurs in skipped pictures. The length is cut to the bytes that remain.
        if (word == "bin") {
            std::size_t length = parameter && *parameter > 0 ? static_cast<std::size_t>(*parameter) : 0;
            _position += std::min(length, _bytes.size() - _position);
            return;
        }
        if (word == "fonttbl") {
            _state.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            _state.destination = Destination::ColorTable;
            _pendingColor = TableColor();
            return;
        }
        for (std::string_view skipped : skippedDestinations) {
            if (word == skipped) {
                _state.destination = Destination::Skipped;
                return;
            }
        }
        switch (_state.destination) {
        case Destination::Skipped:
            return;
        case Destination::FontTable:
            // The number comes before the name and is held until finishFontName stores the name
            // under it.
            if (word == "f")
                _tableFontNumber = value;
            return;
        case Destination::ColorTable:
            applyColorWord(word, value);
            return;
        case Destination::Text:
            applyTextWord(word, parameter, value);
            return;
        }
    }

    void applyColorWord(std::string_view word, int value)
    {
        int component = std::clamp(value, 0, 255);
        if (word == "red")
            _pendingColor.red = component;
        else if (word == "green")
            _pendingColor.green = component;
        else if (word == "blue")
            _pendingColor.blue = component;
        else
            return;
        _pendingColor.automatic = false;
    }

    void applyTextWord(std::string_view word, std::optional<long long> parameter, int value)
    {
        auto character = characterWords().find(word);
        if (character != characterWords().end()) {
            addCharacter(character->second);
            return;
        }
        // A reference into the current state: a change affects the characters that follow, until
        // the group closes.
        CharacterFormat& format = _state.format;
        // A switch without a number turns on: \b and \b1 start bold, \b0 ends it. A size of zero,
        // negative or missing leaves the old one.
        if (word == "b")
            format.bold = !parameter || value != 0;
        else if (word == "i")
            format.italic = !parameter || value != 0;
        else if (word == "fs" && value > 0)
            format.halfPoints = std::min(value, maximumHalfPoints);
        else if (word == "f")
            format.font = value;
        else if (word == "cf")
            format.color = value;
        else if (word == "plain")
            format = CharacterFormat {_defaultFont, defaultHalfPoints, false, false, 0};
        else if (word == "deff") {
            // Also applied to the current format, so text before the first \f already has the
            // default font.
            _defaultFont = value;
            format.font = value;
        } else if (word == "uc")
            _state.unicodeSkip = std::clamp(value, 0, maximumUnicodeSkip);
        else if (word == "u" && parameter)
            addUnicode(value);
    }

    void addUnicode(int value)
    {
        // Values above 32767 are written negative.
        if (value < 0)
            value += 65536;
        if (value < 0 || value > 0xFFFF)
            return;
        addCharacter(static_cast<char16_t>(value));
        // Set after the character is added; set before, the count would make addCharacter drop the
        // character itself.
        _skipCount = _state.unicodeSkip;
    }

    void addByte(unsigned char byte)
    {
        switch (_state.destination) {
        case Destination::FontTable:
            if (byte == ';')
                finishFontName();
            else
                _fontName.push_back(characterForByte(byte));
            return;
        case Destination::ColorTable:
            // Each ';' completes an entry, so a color's number is the count of ';' before it. In
            // "\colortbl;\red255;" entry 0 is automatic and entry 1 is red.
            if (byte == ';') {
                _colors.push_back(_pendingColor);
                _pendingColor = TableColor();
            }
            return;
        case Destination::Skipped:
            return;
        case Destination::Text:
            break;
        }
        if (byte == 0)
            return;
        addCharacter(characterForByte(byte));
    }

    void addCharacter(char16_t character)
    {
        if (_state.destination != Destination::Text)
            return;
        // The characters that stand in for a "\u" character where it cannot be shown.
        if (_skipCount > 0) {
            --_skipCount;
            return;
        }
        // A new run starts when the format differs from the last run's. A group that changes
        // nothing, or whose changes are undone before any text, does not split the run.
        if (_runs.empty() || !(_runs.back().format == _state.format))
            _runs.push_back(Run {{}, _state.format});
        _runs.back().text.push_back(character);
    }

    void finishFontName()
    {
        std::size_t first = _fontName.find_first_not_of(u' ');
        std::size_t last = _fontName.find_last_not_of(u' ');
        // A name of blanks alone is not stored. A number that occurs twice keeps the later name.
        if (first != std::u16string::npos)
            _fonts[_tableFontNumber] = _fontName.substr(first, last - first + 1);
        _fontName.clear();
    }

    Ref<NSDictionary> attributesForFormat(const CharacterFormat& format) const
    {
        Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
        // An unknown font number falls back to the default font; if the table lacks that too, the
        // name attribute is left out.
        auto font = _fonts.find(format.font);
        if (font == _fonts.end())
            font = _fonts.find(_defaultFont);
        if (font != _fonts.end())
            attributes->setObjectForKey(NSString::stringWithCharacters(font->second), NSRTFFontNameAttribute);
        // Half points become points: 25 gives 12.5.
        attributes->setObjectForKey(NSNumber::numberWithFloat(static_cast<float>(format.halfPoints) / 2),
                                    NSRTFFontSizeAttribute);
        if (format.bold)
            attributes->setObjectForKey(NSNumber::numberWithBool(true), NSRTFBoldAttribute);
        if (format.italic)
            attributes->setObjectForKey(NSNumber::numberWithBool(true), NSRTFItalicAttribute);
        // The number comes from the document, so it is checked against the table before use; one
        // out of range adds no color.
        if (format.color >= 0 && static_cast<std::size_t>(format.color) < _colors.size()
            && !_colors[format.color].automatic) {
            const TableColor& color = _colors[format.color];
            attributes->setObjectForKey(NSArray::arrayWithObjects({NSNumber::numberWithFloat(color.red / 255.0f),
                                                                   NSNumber::numberWithFloat(color.green / 255.0f),
                                                                   NSNumber::numberWithFloat(color.blue / 255.0f)}),
                                        NSRTFColorAttribute);
        }
        return attributes;
    }

    Ref<NSAttributedString> attributedString() const
    {
        Ref<NSMutableAttributedString> result = make<NSMutableAttributedString>();
        for (const Run& run : _runs) {
            Ref<NSAttributedString> piece = NSAttributedString::attributedStringWithString(
                *NSString::stringWithCharacters(run.text), attributesForFormat(run.format));
            result->appendAttributedString(*piece);
        }
        return result;
    }

    std::string_view _bytes;
    std::size_t _position = 0;
    bool _finished = false;
    // The state of the innermost open group; those of the groups around it wait in the stack.
    GroupState _state;
    std::vector<GroupState> _stack;
    int _skipCount = 0;
    int _defaultFont = -1;
    std::map<int, std::u16string> _fonts;
    int _tableFontNumber = 0;
    std::u16string _fontName;
    std::vector<TableColor> _colors;
    TableColor _pendingColor;
    std::vector<Run> _runs;
};

} // namespace

Ref<NSAttributedString> NSRTFReader::attributedStringWithRTF(const NSData& data)
{
    std::string_view bytes = data.view();
    // Shorter data gives a shorter view here, which simply fails the comparison and answers nil.
    if (bytes.substr(0, 5) != "{\\rtf")
        return nullptr;
    return Parser(bytes).parse();
}
