// QLAFM(FontFile): the font program beside the metrics: its declared font type, and the outline
// in the form a PDF file embeds (Type 1 in its three parts, TrueType data from a Type 42 wrapper).
#include "engine/text/QLAFM.h"

#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaximumOutlineFileSize = 64 * 1024 * 1024;
// Programs declare their type in the clear text at their head: this much is read first, and the
// whole program only when the head settles nothing.
constexpr std::size_t kFontProgramHeadLength = 16 * 1024;
// The text after "/FontType" that holds the declaration.
constexpr std::size_t kFontTypeDeclarationLength = 64;

// The number of the program's first "/FontType N def"; nullopt when there is none. Undecided
// when the text is only the program's head and ends before the answer.
struct FontTypeDeclaration {
    bool decided = false;
    std::optional<long long> type;
};

FontTypeDeclaration findFontTypeDeclaration(std::string_view text, bool wholeProgram)
{
    constexpr std::string_view key = "/FontType";
    for (std::size_t found = text.find(key); found != std::string::npos; found = text.find(key, found + 1)) {
        std::size_t declaration = found + key.size();
        if (!wholeProgram && declaration + kFontTypeDeclarationLength > text.size())
            return {};
        std::vector<std::string_view> items = ql::splitAtBlanks(text.substr(declaration, kFontTypeDeclarationLength));
        if (items.size() < 2 || items[1].substr(0, 3) != "def")
            continue;
        std::optional<long long> type = ql::parseInteger(items[0]);
        if (type)
            return {true, type};
    }
    return {wholeProgram, std::nullopt};
}

} // namespace

void QLAFM::readFontFile()
{
    std::string path = fontFilePath()->UTF8String();
    std::optional<std::string> text = ql::readFileHeadWithLimit(path, kFontProgramHeadLength, kMaximumOutlineFileSize);
    if (!text)
        return;
    FontTypeDeclaration found = findFontTypeDeclaration(*text, text->size() < kFontProgramHeadLength);
    if (!found.decided) {
        text = ql::readFileWithLimit(path, kMaximumOutlineFileSize);
        if (!text)
            return;
        found = findFontTypeDeclaration(*text, true);
    }
    if (found.type && *found.type > 0 && *found.type < 1000)
        _fontType = static_cast<int>(*found.type);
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
    std::optional<std::string> text = ql::readFileWithLimit(path->UTF8String(), kMaximumOutlineFileSize);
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
        = ql::decodeHexadecimalText(std::string_view(text).substr(encryptedStart, firstZero - encryptedStart));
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
    std::string data = ql::decodeHexadecimalText(std::string_view(text).substr(open + 1, close - open - 1));
    *length1 = static_cast<int>(data.size());
    return make<NSData>(std::move(data));
}
