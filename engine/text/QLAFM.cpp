#include "engine/text/QLAFM.h"

#include "engine/text/QLFrameworkResources.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSPropertyList.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Metrics files are outside input: reading stops at these sizes.
constexpr std::size_t kMaximumMetricsFileSize = 16 * 1024 * 1024;
constexpr std::size_t kMaximumOutlineFileSize = 64 * 1024 * 1024;
constexpr std::size_t kMaximumGlyphTableSize = 1024 * 1024;
// Metric values beyond this are garbage, not font units.
constexpr double kLargestMetric = 1e6;
constexpr double kNewestMetricsVersion = 4.1;

constexpr int kUnknownWidth = -1;

// The glyph-name table and the same entries for fast lookup; read once, kept for the process.
struct GlyphTable {
    Ref<NSDictionary> dictionary;
    std::unordered_map<std::string, int> codes;
};

[[noreturn]] void raiseBadGlyphTable()
{
    NSException::raise(NSGenericException, "Error reading internal encoding file.");
}

GlyphTable* loadGlyphTable()
{
    Ref<NSString> resources = QLFrameworkResourcesPath();
    if (!resources)
        NSException::raise(NSGenericException,
                           "Can't find Quillora.framework. You are probably on NT and your app has found Quillora.dll "
                           "but not the framework directory. Make sure the framework and dll share the same root, for "
                           "example: /Whatever/Frameworks/Quillora.framework and "
                           "/Whatever/Executables/Quillora.dll.");
    std::optional<std::string> bytes
        = readFileWithLimit(resources->UTF8String() + "/NSEncoding.plist", kMaximumGlyphTableSize);
    if (!bytes)
        NSException::raiseFormat(NSGenericException, "Can't find internal encoding file in directory %@.", resources);
    Ref<NSString> text = NSString::stringWithBytes(*bytes, NSNEXTSTEPStringEncoding);
    if (!text)
        raiseBadGlyphTable();
    Ref<NSObject> propertyList;
    try {
        propertyList = propertyListFromString(*text);
    } catch (const NSException&) {
        raiseBadGlyphTable();
    }
    Ref<NSDictionary> dictionary = ref_cast<NSDictionary>(propertyList);
    if (!dictionary)
        raiseBadGlyphTable();
    auto* table = new GlyphTable {dictionary, {}};
    for (const auto& [key, value] : *dictionary) {
        auto* name = dynamic_cast<NSString*>(key.get());
        auto* codeText = dynamic_cast<NSString*>(value.get());
        std::optional<long long> code = codeText ? parseInteger(codeText->UTF8String()) : std::nullopt;
        if (!name || !code || *code < 0 || *code > 255) {
            delete table;
            raiseBadGlyphTable();
        }
        table->codes.emplace(name->UTF8String(), static_cast<int>(*code));
    }
    return table;
}

// Single-threaded by design, like every font table of the engine.
const GlyphTable& glyphTable()
{
    static GlyphTable* table = loadGlyphTable();
    return *table;
}

int nextStepCodeForGlyph(std::string_view name)
{
    const auto& codes = glyphTable().codes;
    auto found = codes.find(std::string(name));
    return found == codes.end() ? -1 : found->second;
}

std::vector<std::string>& hostFontFolders()
{
    static auto* folders = new std::vector<std::string>();
    return *folders;
}

std::unordered_map<std::string, Ref<QLAFM>>& metricsCache()
{
    static auto* cache = new std::unordered_map<std::string, Ref<QLAFM>>();
    return *cache;
}

Ref<NSString> stringFromFileText(std::string_view text)
{
    std::optional<std::u16string> characters = decodeBytes(text, NSUTF8StringEncoding);
    if (!characters)
        characters = decodeBytes(text, NSISOLatin1StringEncoding);
    return make<NSString>(std::move(*characters));
}

// A number of a metrics file: whole or with decimals (newer files), rounded, within sane bounds.
std::optional<int> metricNumber(std::string_view text)
{
    std::optional<double> value = parseDouble(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kLargestMetric)
        return std::nullopt;
    return static_cast<int>(std::lround(*value));
}

bool isBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

std::vector<std::string_view> splitAtBlanks(std::string_view text)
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

} // namespace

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
    std::string_view restOfLine()
    {
        skipSpaces();
        std::size_t start = _position;
        while (!atEnd() && _text[_position] != '\n' && _text[_position] != '\r')
            ++_position;
        std::size_t end = _position;
        while (end > start && isBlank(_text[end - 1]))
            --end;
        skipBlanks();
        return _text.substr(start, end - start);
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
        std::optional<double> version = parseDouble(token());
        restOfLine();
        return version && *version <= kNewestMetricsVersion;
    }

    bool readFontBBox(std::string_view value)
    {
        std::vector<std::string_view> items = splitAtBlanks(value);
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
            std::vector<std::string_view> items = splitAtBlanks(line.substr(0, semicolon));
            line = semicolon == std::string_view::npos ? std::string_view() : line.substr(semicolon + 1);
            if (items.size() < 2)
                continue;
            std::string_view key = items[0];
            if (key == "C")
                metric.code = metricNumber(items[1]);
            else if (key == "CH")
                metric.code = hexadecimalCode(items[1]);
            else if (key == "WX" || key == "W0X")
                metric.width = metricNumber(items[1]);
            else if (key == "N")
                metric.name = items[1];
            else if (key == "B" && items.size() >= 5) {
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
        Ref<NSString> name = stringFromFileText(metric.name);
        if (ownCodes) {
            if (*metric.code < 0 || *metric.code > 255)
                return;
            _afm._widths[*metric.code] = *metric.width;
            _afm._encodingdict->setObjectForKey(NSNumber::numberWithInt(*metric.code), name);
            return;
        }
        int code = nextStepCodeForGlyph(metric.name);
        if (code < 0)
            return;
        _afm._widths[code] = *metric.width;
        if (code != *metric.code)
            _afm._encodingdict->setObjectForKey(NSNumber::numberWithInt(code), name);
    }

    // The code of a glyph in the font's encoding, -1 when the encoding lacks it.
    int codeForGlyph(std::string_view name, bool ownCodes) const
    {
        if (!ownCodes)
            return nextStepCodeForGlyph(name);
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
        std::optional<long long> expected = parseInteger(restOfLine());
        bool ownCodes = keepsOwnCodes();
        long long count = 0;
        while (true) {
            skipBlanks();
            if (atEnd())
                break;
            std::string_view line = restOfLine();
            std::vector<std::string_view> items = splitAtBlanks(line);
            if (items.empty())
                continue;
            if (items[0] == "EndKernPairs")
                break;
            if (items[0].substr(0, 2) != "KP")
                continue;
            ++count;
            if (items[0] != "KPX" || items.size() < 4)
                continue;
            int first = codeForGlyph(items[1], ownCodes);
            int second = codeForGlyph(items[2], ownCodes);
            std::optional<int> value = metricNumber(items[3]);
            if (first >= 0 && second >= 0 && value)
                _afm._kerns[kernKey(first, second)] = *value;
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
};

QLAFM::QLAFM() : _afmDictionary(NSMutableDictionary::dictionary()), _encodingdict(NSMutableDictionary::dictionary())
{
}

QLAFM::~QLAFM() = default;

void QLAFM::addFontSearchFolder(const NSString& path)
{
    hostFontFolders().push_back(path.UTF8String());
}

Ref<NSArray> QLAFM::fontSearchPath()
{
    Ref<NSMutableArray> path = NSMutableArray::array();
    for (const std::string& folder : hostFontFolders())
        path->addObject(NSString::stringWithUTF8String(folder));
    if (Ref<NSString> resources = QLFrameworkResourcesPath())
        path->addObject(resources->stringByAppendingPathComponent("Fonts"));
    return path;
}

Ref<NSString> QLAFM::findFontDirectoryForFontName(const NSString& name)
{
    std::string fileName = name.UTF8String();
    if (!isPlainPathComponent(fileName))
        return nullptr;
    Ref<NSArray> folders = fontSearchPath();
    for (const Ref<NSObject>& folder : *folders) {
        std::string directory = static_cast<NSString&>(*folder).UTF8String() + "/" + fileName + ".font";
        std::error_code error;
        if (std::filesystem::is_directory(directory, error) && access(directory.c_str(), R_OK | X_OK) == 0)
            return NSString::stringWithUTF8String(directory);
    }
    return nullptr;
}

Ref<QLAFM> QLAFM::fontWithName(const NSString& name)
{
    auto found = metricsCache().find(name.UTF8String());
    if (found != metricsCache().end())
        return found->second;
    Ref<NSString> directory = findFontDirectoryForFontName(name);
    if (!directory)
        return nullptr;
    Ref<QLAFM> afm = afmWithFontDirectory(*directory);
    if (!afm)
        return nullptr;
    metricsCache()[afm->fontName()->UTF8String()] = afm;
    return afm;
}

Ref<NSDictionary> QLAFM::NextStepEncodingDict()
{
    return glyphTable().dictionary;
}

Ref<QLAFM> QLAFM::afmWithFontDirectory(const NSString& directory)
{
    Ref<NSString> baseName = directory.lastPathComponent()->stringByDeletingPathExtension();
    std::string path = directory.stringByAppendingPathComponent(*baseName->stringByAppendingPathExtension("afm"))
                           ->UTF8String();
    std::optional<std::string> text = readFileWithLimit(path, kMaximumMetricsFileSize);
    if (!text)
        return nullptr;
    Ref<QLAFM> afm = make<QLAFM>();
    afm->_filePath = NSString::stringWithString(directory);
    if (!Reader(*afm, *text, path).read())
        return nullptr;
    Ref<NSString> fontName = afm->fontName();
    if (!fontName || !isPlainPathComponent(fontName->UTF8String()))
        return nullptr;
    afm->readFontFile();
    return afm;
}

void QLAFM::readFontFile()
{
    std::optional<std::string> text = readFileWithLimit(fontFilePath()->UTF8String(), kMaximumOutlineFileSize);
    if (!text)
        return;
    constexpr std::string_view key = "/FontType";
    for (std::size_t found = text->find(key); found != std::string::npos; found = text->find(key, found + 1)) {
        std::vector<std::string_view> items
            = splitAtBlanks(std::string_view(*text).substr(found + key.size(), 64));
        if (items.size() < 2 || items[1].substr(0, 3) != "def")
            continue;
        std::optional<long long> type = parseInteger(items[0]);
        if (!type)
            continue;
        if (*type > 0 && *type < 1000)
            _fontType = static_cast<int>(*type);
        return;
    }
}

Ref<NSString> QLAFM::fontName() const
{
    return ref_cast<NSString>(_afmDictionary->objectForKey("FontName"));
}

Ref<NSString> QLAFM::familyName() const
{
    return ref_cast<NSString>(_afmDictionary->objectForKey("FamilyName"));
}

Ref<NSString> QLAFM::fontEncodingScheme() const
{
    return ref_cast<NSString>(_afmDictionary->objectForKey("EncodingScheme"));
}

int QLAFM::intHeaderValue(std::string_view key) const
{
    auto* text = dynamic_cast<NSString*>(_afmDictionary->objectForKey(key).get());
    if (!text)
        return 0;
    std::optional<double> value = parseDouble(text->UTF8String());
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kLargestMetric)
        return 0;
    return static_cast<int>(std::trunc(*value));
}

int QLAFM::ascender() const { return intHeaderValue("Ascender"); }
int QLAFM::descender() const { return intHeaderValue("Descender"); }
int QLAFM::underlinePosition() const { return intHeaderValue("UnderlinePosition"); }
int QLAFM::underlineThickness() const { return intHeaderValue("UnderlineThickness"); }
int QLAFM::capHeight() const { return intHeaderValue("CapHeight"); }
int QLAFM::xHeight() const { return intHeaderValue("XHeight"); }
int QLAFM::italicAngle() const { return intHeaderValue("ItalicAngle"); }

bool QLAFM::isFixedPitch() const
{
    auto* value = dynamic_cast<NSString*>(_afmDictionary->objectForKey("IsFixedPitch").get());
    return value && value->isEqualToString("true");
}

bool QLAFM::usesStandardEncoding() const
{
    Ref<NSString> scheme = fontEncodingScheme();
    return scheme && scheme->isEqualToString("AdobeStandardEncoding");
}

NSRect QLAFM::fontBBox() const
{
    return NSMakeRect(_minx, _miny, _maxx - _minx, _maxy - _miny);
}

void QLAFM::getMinYMaxY(int* minY, int* maxY) const
{
    if (minY)
        *minY = _miny;
    if (maxY)
        *maxY = _maxy;
}

NSStringEncoding QLAFM::stringEncoding() const
{
    Ref<NSString> name = fontName();
    return name && name->isEqualToString("Symbol") ? NSSymbolStringEncoding : NSNEXTSTEPStringEncoding;
}

float QLAFM::widthOfStringSize(const NSString& string, float size) const
{
    NSStringEncoding encoding = stringEncoding();
    long long total = 0;
    int previous = -1;
    for (char16_t character : string.characters()) {
        std::optional<unsigned char> code = codeForCharacter(character, encoding);
        if (!code || *code == 0) {
            previous = -1;
            continue;
        }
        total += _widths[*code];
        if (previous >= 0)
            total += kernPair(previous, *code);
        previous = *code;
    }
    return static_cast<float>(total) * size / 1000;
}

Ref<NSString> QLAFM::fontFilePath() const
{
    Ref<NSString> name = fontName();
    return name ? _filePath->stringByAppendingPathComponent(*name) : _filePath;
}

Ref<NSData> QLAFM::fontFileWithLength1Length2Length3(int* length1, int* length2, int* length3) const
{
    *length1 = *length2 = *length3 = 0;
    if (_fontType != 1 && _fontType != 42)
        NSException::raiseFormat(NSGenericException, "Don't know how to imbed type %d fonts", _fontType);
    Ref<NSString> path = fontFilePath();
    std::optional<std::string> text = readFileWithLimit(path->UTF8String(), kMaximumOutlineFileSize);
    if (!text)
        NSException::raiseFormat(NSGenericException, "Error parsing font file %@", path);
    if (_fontType == 42)
        return type42FontFile(*text, length1);
    return type1FontFile(*text, length1, length2, length3);
}

// The clear text, then the encrypted part as binary (PDF reference 5.8, embedded Type 1 font
// files: Length1, Length2, Length3), then the 512 zeros and "cleartomark" when the file has them.
Ref<NSData> QLAFM::type1FontFile(const std::string& text, int* length1, int* length2, int* length3) const
{
    constexpr std::string_view eexec = "eexec";
    constexpr std::string_view cleartomark = "cleartomark";
    constexpr int kTrailingZeros = 512;
    std::size_t eexecAt = text.find(eexec);
    std::string bytes = text.substr(0, eexecAt);
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) > 127)
            NSException::raise(NSGenericException, "Can't decode clear text portion of type 1 font");
    }
    if (eexecAt == std::string::npos) {
        *length1 = static_cast<int>(bytes.size());
        return make<NSData>(std::move(bytes));
    }
    bytes += "eexec\n";
    *length1 = static_cast<int>(bytes.size());
    std::size_t encryptedStart = eexecAt + eexec.size();
    std::size_t cleartomarkAt = text.find(cleartomark, encryptedStart);
    if (cleartomarkAt == std::string::npos)
        NSException::raise(NSGenericException, "Missing cleartomark operator in type 1 font file");
    std::size_t firstZero = cleartomarkAt;
    int zeros = 0;
    for (std::size_t index = cleartomarkAt; index > encryptedStart && zeros < kTrailingZeros; --index) {
        char character = text[index - 1];
        if (character == ' ' || character == '\t' || character == '\n' || character == '\r')
            continue;
        if (character != '0')
            break;
        ++zeros;
        firstZero = index - 1;
    }
    if (zeros < kTrailingZeros)
        NSException::raise(NSGenericException, "Missing 512 zeroes in type 1 font file");
    std::string binary
        = decodeHexadecimalText(std::string_view(text).substr(encryptedStart, firstZero - encryptedStart));
    *length2 = static_cast<int>(binary.size());
    bytes += binary;
    if (cleartomarkAt + cleartomark.size() < text.size()) {
        *length3 = static_cast<int>(text.size() - firstZero);
        bytes.append(text, firstZero);
    }
    return make<NSData>(std::move(bytes));
}

// The "sfnts" strings of a Type 42 font: the TrueType data in hexadecimal.
Ref<NSData> QLAFM::type42FontFile(const std::string& text, int* length1) const
{
    std::size_t sfnts = text.find("/sfnts");
    std::size_t open = sfnts == std::string::npos ? sfnts : text.find('[', sfnts);
    std::size_t close = open == std::string::npos ? open : text.find(']', open);
    if (close == std::string::npos)
        NSException::raiseFormat(NSGenericException, "Error parsing font file %@", fontFilePath());
    std::string data = decodeHexadecimalText(std::string_view(text).substr(open + 1, close - open - 1));
    *length1 = static_cast<int>(data.size());
    return make<NSData>(std::move(data));
}
