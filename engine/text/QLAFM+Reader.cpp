// QLAFM(Reader): the scanner of Adobe Font Metrics files. Metrics files are outside input: every
// number is checked and the kern table's count must match.
#include "engine/text/QLAFM.h"

#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr double kNewestMetricsVersion = 4.1;

constexpr int kUnknownWidth = -1;

Ref<NSString> stringFromFileText(std::string_view text)
{
    std::optional<std::u16string> characters = ql::decodeBytes(text, NSUTF8StringEncoding);
    if (!characters)
        characters = ql::decodeBytes(text, NSISOLatin1StringEncoding);
    return make<NSString>(std::move(*characters));
}

// A plain whole number ("-40"), read without the general parser: nearly every number of a
// metrics file is one. Nothing for any other form.
std::optional<int> plainWholeNumber(std::string_view text)
{
    constexpr std::size_t kMostDigits = 6;
    bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > kMostDigits)
        return std::nullopt;
    int value = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return negative ? -value : value;
}

// A number of a metrics file: whole or with decimals (newer files), rounded, within sane bounds.
std::optional<int> metricNumber(std::string_view text)
{
    if (std::optional<int> whole = plainWholeNumber(text))
        return whole;
    std::optional<double> value = ql::parseDouble(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kLargestMetric)
        return std::nullopt;
    return static_cast<int>(std::lround(*value));
}

bool isBlank(char character)
{
    // Most characters are past the space: one comparison settles them.
    return static_cast<unsigned char>(character) <= ' ' &&
           (character == ' ' || character == '\t' || character == '\r' || character == '\n');
}

// The first N items of the text between blanks, as splitAtBlanks gives them, without allocating:
// for the many short lines whose later items are never read. count stops at N.
template <std::size_t N>
struct LeadingItems {
    std::array<std::string_view, N> items;
    std::size_t count = 0;

    LeadingItems() = default;
    explicit LeadingItems(std::string_view text)
    {
        std::size_t index = 0;
        while (count < N) {
            while (index < text.size() && isBlank(text[index]))
                ++index;
            std::size_t start = index;
            while (index < text.size() && !isBlank(text[index]))
                ++index;
            if (index == start)
                return;
            items[count++] = text.substr(start, index - start);
        }
    }
};

} // namespace

std::vector<std::string_view> ql::splitAtBlanks(std::string_view text)
{
    std::vector<std::string_view> items;
    std::size_t index = 0;
    while (index < text.size()) {
        while (index < text.size() && isBlank(text[index]))
            ++index;
        std::size_t start = index;
        while (index < text.size() && !isBlank(text[index]))
            ++index;
        if (index > start)
            items.push_back(text.substr(start, index - start));
    }
    return items;
}

// Scans a metrics file into a QLAFM. Lines are keys followed by values; the character metrics,
// kern pairs and composites sections have their own forms.
class QLAFM::Reader {
public:
    Reader(QLAFM& afm, std::string_view text, std::string path) : _afm(afm), _text(text), _path(std::move(path)) {}

    // false when the file is unusable.
    bool read()
    {
        if (!readVersion())
            return false;
        while (true) {
            skipBlanks();
            if (atEnd())
                break;
            std::string_view key = token();
            if (key == "StartKernData") {
                readKernPairs();
                continue;
            }
            if (key == "Comment") {
                restOfLine();
                continue;
            }
            if (key == "StartCharMetrics") {
                restOfLine();
                readMetrics();
                continue;
            }
            if (key == "StartComposites") {
                skipPastToken("EndComposites");
                continue;
            }
            if (key == "EndFontMetrics")
                break;
            std::string_view value = restOfLine();
            if (key == "FontBBox") {
                if (!readFontBBox(value))
                    return false;
                continue;
            }
            _afm._afmDictionary->setObjectForKey(stringFromFileText(value), stringFromFileText(key));
        }
        _afm.setKernPairs(std::move(_kernPairs));
        return true;
    }

private:
    bool atEnd() const { return _position >= _text.size(); }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(_text[_position]))
            ++_position;
    }

    void skipSpaces()
    {
        while (!atEnd() && (_text[_position] == ' ' || _text[_position] == '\t'))
            ++_position;
    }

    std::string_view token()
    {
        std::size_t start = _position;
        while (!atEnd() && !isBlank(_text[_position]))
            ++_position;
        return _text.substr(start, _position - start);
    }

    // The rest of the line without surrounding blanks; the line end is consumed.
    // Where the line from start ends: at its first '\n' or '\r', or the end of the text.
    std::size_t lineEnd(std::size_t start) const
    {
        if (start >= _text.size())
            return start;
        const char* begin = _text.data() + start;
        std::size_t length = _text.size() - start;
        if (const void* newline = std::memchr(begin, '\n', length))
            length = static_cast<std::size_t>(static_cast<const char*>(newline) - begin);
        if (const void* carriageReturn = std::memchr(begin, '\r', length))
            length = static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - begin);
        return start + length;
    }

    std::string_view restOfLine()
    {
        skipSpaces();
        std::size_t start = _position;
        _position = lineEnd(start);
        std::size_t end = _position;
        while (end > start && isBlank(_text[end - 1]))
            --end;
        skipBlanks();
        return _text.substr(start, end - start);
    }

    // The first N items of the line at the position, as LeadingItems of restOfLine gives them,
    // in one pass over the bytes; the position moves past the line and the blanks after it.
    template <std::size_t N>
    LeadingItems<N> lineItems()
    {
        LeadingItems<N> line;
        std::size_t index = _position;
        while (line.count < N) {
            while (index < _text.size() && (_text[index] == ' ' || _text[index] == '\t'))
                ++index;
            std::size_t start = index;
            while (index < _text.size() && !isBlank(_text[index]))
                ++index;
            if (index == start)
                break;
            line.items[line.count++] = _text.substr(start, index - start);
        }
        _position = index < _text.size() && _text[index] == '\n' ? index : lineEnd(index);
        skipBlanks();
        return line;
    }

    void skipPastToken(std::string_view wanted)
    {
        while (true) {
            skipBlanks();
            if (atEnd() || token() == wanted)
                return;
        }
    }

    bool readVersion()
    {
        skipBlanks();
        if (token() != "StartFontMetrics")
            return false;
        skipSpaces();
        std::optional<double> version = ql::parseDouble(token());
        restOfLine();
        return version && *version <= kNewestMetricsVersion;
    }

    bool readFontBBox(std::string_view value)
    {
        std::vector<std::string_view> items = ql::splitAtBlanks(value);
        if (items.size() != 4)
            return false;
        int box[4];
        for (int index = 0; index < 4; ++index) {
            std::optional<int> number = metricNumber(items[index]);
            if (!number)
                return false;
            box[index] = *number;
        }
        _afm._minx = box[0];
        _afm._miny = box[1];
        _afm._maxx = box[2];
        _afm._maxy = box[3];
        return true;
    }

    // One line of character metrics: "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;".
    struct CharMetric {
        std::optional<int> code;
        std::optional<int> width;
        std::string_view name;
        std::optional<int> boxWidth;
    };

    static std::optional<int> hexadecimalCode(std::string_view text)
    {
        if (text.size() < 3 || text.front() != '<' || text.back() != '>')
            return std::nullopt;
        int code = 0;
        for (char character : text.substr(1, text.size() - 2)) {
            int digit = character >= '0' && character <= '9' ? character - '0'
                : character >= 'a' && character <= 'f'     ? character - 'a' + 10
                : character >= 'A' && character <= 'F'     ? character - 'A' + 10
                                                           : -1;
            if (digit < 0 || code > 0xffff)
                return std::nullopt;
            code = code * 16 + digit;
        }
        return code;
    }

    static CharMetric parseCharMetric(std::string_view line)
    {
        CharMetric metric;
        while (!line.empty()) {
            std::size_t semicolon = line.find(';');
            LeadingItems<5> entry(line.substr(0, semicolon));
            line = semicolon == std::string_view::npos ? std::string_view() : line.substr(semicolon + 1);
            if (entry.count < 2)
                continue;
            const auto& items = entry.items;
            std::string_view key = items[0];
            if (key == "C")
                metric.code = metricNumber(items[1]);
            else if (key == "CH")
                metric.code = hexadecimalCode(items[1]);
            else if (key == "WX" || key == "W0X")
                metric.width = metricNumber(items[1]);
            else if (key == "N")
                metric.name = items[1];
            else if (key == "B" && entry.count >= 5) {
                std::optional<int> left = metricNumber(items[1]);
                std::optional<int> right = metricNumber(items[3]);
                if (left && right)
                    metric.boxWidth = *right - *left;
            }
        }
        return metric;
    }

    // Symbol, and every font whose metrics declare an encoding of its own (ZapfDingbats), keeps
    // the codes of its file: the NEXTSTEP glyph-name table holds none of its glyphs.
    bool keepsOwnCodes() const
    {
        if (_afm.stringEncoding() == NSSymbolStringEncoding)
            return true;
        Ref<NSString> scheme = _afm.fontEncodingScheme();
        return scheme && scheme->isEqualToString("FontSpecific");
    }

    void readMetrics()
    {
        _afm._widths.fill(kUnknownWidth);
        bool ownCodes = keepsOwnCodes();
        bool sawFi = false;
        bool sawFl = false;
        int barWidth = 0;
        int lWidth = 0;
        while (true) {
            skipBlanks();
            if (atEnd())
                break;
            std::string_view line = restOfLine();
            if (line.substr(0, line.find_first_of(" \t;")) == "EndCharMetrics")
                break;
            CharMetric metric = parseCharMetric(line);
            if (!metric.code || !metric.width || metric.name.empty())
                continue;
            sawFi = sawFi || metric.name == "fi";
            sawFl = sawFl || metric.name == "fl";
            if (metric.boxWidth && metric.name == "bar")
                barWidth = *metric.boxWidth;
            if (metric.boxWidth && metric.name == "l")
                lWidth = *metric.boxWidth;
            enterGlyph(metric, ownCodes);
        }
        for (int& width : _afm._widths) {
            if (width == kUnknownWidth)
                width = _afm._widths[' '];
        }
        _afm._hasLigatures = sawFi && sawFl;
        if (barWidth != 0 && lWidth != 0) {
            _afm._serif = 100 * lWidth / barWidth >= 151;
            _afm._vstemwidth = barWidth;
        } else {
            _afm._serif = false;
            _afm._vstemwidth = 100;
        }
    }

    void enterGlyph(const CharMetric& metric, bool ownCodes)
    {
        if (ownCodes) {
            if (*metric.code < 0 || *metric.code > 255)
                return;
            _afm._widths[*metric.code] = *metric.width;
            _afm._encodingdict->setObjectForKey(NSNumber::numberWithInt(*metric.code), stringFromFileText(metric.name));
            return;
        }
        int code = ql::nextStepCodeForGlyph(metric.name);
        if (code < 0)
            return;
        _afm._widths[code] = *metric.width;
        if (code != *metric.code)
            _afm._encodingdict->setObjectForKey(NSNumber::numberWithInt(code), stringFromFileText(metric.name));
    }

    // The code of a glyph in the font's encoding, -1 when the encoding lacks it.
    int codeForGlyph(std::string_view name, bool ownCodes) const
    {
        if (!ownCodes)
            return ql::nextStepCodeForGlyph(name);
        Ref<NSObject> code = _afm._encodingdict->objectForKey(name);
        auto* number = dynamic_cast<NSNumber*>(code.get());
        return number ? number->intValue() : -1;
    }

    // "StartKernPairs n" must follow at once; otherwise there is no kern table and the token read
    // is the next key. Every "KP..." line counts against n; "KPX" lines naming two glyphs of the
    // encoding enter the table, other lines (comments, vertical or two-axis pairs) are passed over.
    void readKernPairs()
    {
        skipBlanks();
        std::size_t keyStart = _position;
        std::string_view key = token();
        if (key != "StartKernPairs" && key != "StartKernPairs0") {
            _position = keyStart;
            return;
        }
        std::optional<long long> expected = ql::parseInteger(restOfLine());
        // Room for the declared pairs at once; pairs of byte codes are never more than 256 x 256.
        constexpr long long kMostPairs = 256 * 256;
        if (expected && *expected > 0)
            _kernPairs.reserve(_kernPairs.size() + static_cast<std::size_t>(std::min(*expected, kMostPairs)));
        bool ownCodes = keepsOwnCodes();
        long long count = 0;
        // Pairs come sorted by their first glyph: its code is looked up once per run of lines.
        std::string_view firstName;
        int firstCode = -1;
        while (true) {
            skipBlanks();
            if (atEnd())
                break;
            LeadingItems<4> line = lineItems<4>();
            if (line.count == 0)
                continue;
            const auto& items = line.items;
            if (items[0] == "EndKernPairs")
                break;
            if (items[0].substr(0, 2) != "KP")
                continue;
            ++count;
            if (items[0] != "KPX" || line.count < 4)
                continue;
            if (items[1] != firstName) {
                firstName = items[1];
                firstCode = codeForGlyph(firstName, ownCodes);
            }
            int first = firstCode;
            int second = codeForGlyph(items[2], ownCodes);
            std::optional<int> value = metricNumber(items[3]);
            if (first >= 0 && first < 256 && second >= 0 && second < 256 && value)
                _kernPairs.push_back(KernPair {static_cast<std::uint16_t>(first << 8 | second), *value});
        }
        skipBlanks();
        std::size_t afterPairs = _position;
        if (token() != "EndKernData")
            _position = afterPairs;
        if (!expected || *expected != count)
            NSException::raise(NSGenericException, "Error parsing kern pairs in afm file",
                               NSDictionary::dictionaryWithKeysAndObjects(
                                   {{"NSFilePath"_ns, NSString::stringWithUTF8String(_path)}}));
    }

    QLAFM& _afm;
    std::string_view _text;
    std::string _path;
    std::size_t _position = 0;
    // Codes are bytes: the glyph-name table and a font's own encoding hold none above 255.
    std::vector<KernPair> _kernPairs;
};

void QLAFM::setKernPairs(std::vector<KernPair> pairs)
{
    auto byCodes = [](const KernPair& a, const KernPair& b) { return a.codes < b.codes; };
    std::stable_sort(pairs.begin(), pairs.end(), byCodes);
    // The stable sort leaves the last pair read last among pairs of the same codes: it stays.
    auto sameCodes = [](const KernPair& a, const KernPair& b) { return a.codes == b.codes; };
    auto kept = std::unique(pairs.rbegin(), pairs.rend(), sameCodes).base();
    _kernedPairs.fill(0);
    _kernValues.clear();
    _kernValues.reserve(static_cast<std::size_t>(pairs.end() - kept));
    for (auto pair = kept; pair != pairs.end(); ++pair) {
        _kernedPairs[pair->codes >> 6] |= std::uint64_t {1} << (pair->codes & 63);
        _kernValues.push_back(pair->value);
    }
    std::uint16_t rank = 0;
    for (std::size_t word = 0; word < _kernedPairs.size(); ++word) {
        _kernRanks[word] = rank;
        rank = static_cast<std::uint16_t>(rank + bitCount(_kernedPairs[word]));
    }
}

bool QLAFM::readMetricsFile(QLAFM& afm, std::string_view text, std::string path)
{
    return Reader(afm, text, std::move(path)).read();
}
