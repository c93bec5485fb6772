/*
 * Splits PDF file bytes into tokens. nextPDFToken returns a token that was put back, if there is
 * one, and otherwise lets scanToken skip white space and comments and choose a scanner by the next
 * byte. The scanners move _lexDataPosition past what they took and set _tokenText, which views
 * either the file data or, for strings, the decoded bytes in _stringBuffer. A byte that starts no
 * longer token is returned as its own value, and 0 means the end of the data. Scanning the %PDF-
 * header sets _lexVersionState, which decides whether and how the stream keyword is recognised.
 */
#include "engine/pdf/reader/PDFLexer.h"

#include "platform/foundation/NSException.h"

#include <array>

namespace {

// PDF 1.7 reference, 7.2.2: white space and delimiters.
bool isWhiteSpace(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\f' || byte == '\r' || byte == '\n' || byte == '\0';
}

bool isDelimiter(unsigned char byte)
{
    switch (byte) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

bool isRegular(unsigned char byte)
{
    return !isWhiteSpace(byte) && !isDelimiter(byte);
}

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

bool isOctalDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '7';
}

struct Keyword {
    std::string_view text;
    int token;
};

// No keyword is the beginning of another, so the order of the table does not affect which one
// matches.
constexpr std::array<Keyword, 10> s_keywords{{
    {"true", PDFTrueToken},
    {"false", PDFFalseToken},
    {"null", PDFNullToken},
    {"obj", PDFObjToken},
    {"endobj", PDFEndObjToken},
    {"stream", PDFStreamToken},
    {"endstream", PDFEndStreamToken},
    {"xref", PDFXRefToken},
    {"startxref", PDFStartXRefToken},
    {"trailer", PDFTrailerToken},
}};

} // namespace

// The buffer pointer and length come from the member because the parameter has been moved from;
// holding the data keeps the pointer valid.
PDFLexer::PDFLexer(Ref<NSData> data)
    : _lexData(std::move(data)), _lexDataBuffer(_lexData->bytes()), _lexDataLength(_lexData->length())
{
}

PDFLexer::~PDFLexer() = default;

// The token text is copied because it may view _stringBuffer, which the next string token
// overwrites. The version state is not part of the snapshot.
PDFLexer::LexingState PDFLexer::lexingState() const
{
    return {_lexDataPosition, _lookahead, std::string(_tokenText)};
}

void PDFLexer::restoreLexingState(const LexingState& state)
{
    _lexDataPosition = state.position;
    _lookahead = state.lookahead;
    _stringBuffer = state.text;
    _tokenText = _stringBuffer;
}

void PDFLexer::resetLexingLocation(std::size_t position)
{
    // The end itself is refused too, so on empty data every position raises.
    if (position >= _lexDataLength)
        NSException::raise(NSRangeException, "lexing position set beyond end of buffer");
    _lexDataPosition = position;
    // A put-back token belongs to the old position, so it is dropped.
    _lookahead = PDFNoToken;
}

std::string_view PDFLexer::lexingDataInRange(std::size_t location, std::size_t length) const
{
    // Subtracting after the first test avoids the overflow that location + length could give. An
    // empty range at the very end is allowed.
    if (location > _lexDataLength || length > _lexDataLength - location)
        NSException::raise(NSRangeException, "lexing range beyond end of buffer");
    return {reinterpret_cast<const char*>(_lexDataBuffer) + location, length};
}

// One token of look-ahead is held. _tokenText is not touched, so the token must be the one last
// read for its own text to come back with it.
void PDFLexer::putBackToken(int token)
{
    if (_lookahead != PDFNoToken)
        NSException::raise(NSGenericException, "Attempt to put back more than one token in pdf lexer");
    _lookahead = token;
}

int PDFLexer::nextPDFToken(std::string_view* text)
{
    int token = _lookahead;
    if (token == PDFNoToken)
        token = scanToken();
    else
        _lookahead = PDFNoToken;
    if (text)
        *text = _tokenText;
    return token;
}

// Reads the offset after the last "startxref", since updates to a PDF file are appended with their
// own. offset is set only on success, while the lexing position moves once the keyword is found.
bool PDFLexer::findPDFXRef(std::size_t& offset)
{
    std::string_view data(reinterpret_cast<const char*>(_lexDataBuffer), _lexDataLength);
    std::size_t keyword = data.rfind("startxref");
    if (keyword == std::string_view::npos)
        return false;
    resetLexingLocation(keyword);
    if (nextPDFToken() != PDFStartXRefToken)
        return false;
    std::string_view number;
    if (nextPDFToken(&number) != PDFIntegerToken || number.starts_with('-'))
        return false;
    std::size_t value = 0;
    for (char digit : number) {
        if (digit == '+')
            continue;
        value = value * 10 + static_cast<std::size_t>(digit - '0');
        // Checking after each digit keeps value below the file length, so a long run of digits
        // cannot overflow it.
        if (value >= _lexDataLength)
            return false;
    }
    // Files cut short after their offset lose only the %%EOF line: viewers read them.
    int end = nextPDFToken();
    if (end != PDFEOFToken && end != 0)
        return false;
    offset = value;
    return true;
}

bool PDFLexer::matches(std::size_t position, std::string_view text) const
{
    if (position > _lexDataLength || text.size() > _lexDataLength - position)
        return false;
    return std::string_view(reinterpret_cast<const char*>(_lexDataBuffer) + position, text.size()) == text;
}

// Takes the text from start up to the current position, so the position must be advanced first.
int PDFLexer::tokenFrom(std::size_t start, int token)
{
    _tokenText = std::string_view(reinterpret_cast<const char*>(_lexDataBuffer) + start, _lexDataPosition - start);
    return token;
}

// The byte's value is the token. NUL is white space and never gets here, so 0 stays free to mean
// the end.
int PDFLexer::characterToken()
{
    std::size_t start = _lexDataPosition++;
    return tokenFrom(start, _lexDataBuffer[start]);
}

int PDFLexer::scanToken()
{
    for (;;) {
        if (_lexDataPosition >= _lexDataLength) {
            _tokenText = {};
            return 0;
        }
        unsigned char byte = _lexDataBuffer[_lexDataPosition];
        if (isWhiteSpace(byte)) {
            ++_lexDataPosition;
            continue;
        }
        if (byte == '%') {
            // 0 here means an ordinary comment was skipped, not the end of the data.
            if (int token = scanComment())
                return token;
            continue;
        }
        break;
    }
    unsigned char byte = _lexDataBuffer[_lexDataPosition];
    switch (byte) {
    case '(':
        return scanLiteralString();
    case '<':
        if (matches(_lexDataPosition, "<<")) {
            _lexDataPosition += 2;
            return tokenFrom(_lexDataPosition - 2, PDFDictionaryStartToken);
        }
        return scanHexString();
    case '>':
        if (matches(_lexDataPosition, ">>")) {
            _lexDataPosition += 2;
            return tokenFrom(_lexDataPosition - 2, PDFDictionaryEndToken);
        }
        return characterToken();
    case '[':
        ++_lexDataPosition;
        return tokenFrom(_lexDataPosition - 1, PDFArrayStartToken);
    case ']':
        ++_lexDataPosition;
        return tokenFrom(_lexDataPosition - 1, PDFArrayEndToken);
    case '/':
        return scanName();
    default:
        break;
    }
    if (isDigit(byte) || byte == '+' || byte == '-' || byte == '.')
        return scanNumber();
    return scanKeyword();
}

// A comment runs to the end of its line; the header and the end marker are tokens of their own.
int PDFLexer::scanComment()
{
    std::size_t start = _lexDataPosition;
    if (matches(start, "%%EOF")) {
        _lexDataPosition += 5;
        return tokenFrom(start, PDFEOFToken);
    }
    if (matches(start, "%PDF-")) {
        std::size_t position = start + 5;
        std::size_t majorStart = position;
        while (position < _lexDataLength && isDigit(_lexDataBuffer[position]))
            ++position;
        bool hasMajor = position > majorStart;
        // A header without digits on both sides of a point, such as "%PDF-1", is skipped as an
        // ordinary comment.
        if (hasMajor && position < _lexDataLength && _lexDataBuffer[position] == '.') {
            std::size_t minorStart = ++position;
            while (position < _lexDataLength && isDigit(_lexDataBuffer[position]))
                ++position;
            if (position > minorStart) {
                _lexDataPosition = position;
                int token = tokenFrom(start, PDFHeaderToken);
                // 2 stands for exactly "%PDF-1.0" and 4 for every other version;
                // streamLineEndLength accepts a lone CR only with 2.
                _lexVersionState = _tokenText == "%PDF-1.0" ? 2 : 4;
                return token;
            }
        }
    }
    while (_lexDataPosition < _lexDataLength && _lexDataBuffer[_lexDataPosition] != '\r'
           && _lexDataBuffer[_lexDataPosition] != '\n')
        ++_lexDataPosition;
    return 0;
}

// PDF 1.7 reference, 7.3.4.2: balanced parentheses, escapes, and line ends read as LF.
int PDFLexer::scanLiteralString()
{
    std::size_t start = _lexDataPosition;
    std::size_t position = start + 1;
    std::string bytes;
    int depth = 1;
    while (position < _lexDataLength) {
        unsigned char byte = _lexDataBuffer[position++];
        if (byte == '(') {
            ++depth;
        } else if (byte == ')') {
            // Only the parenthesis that brings depth to 0 ends the string; inner ones are kept, so
            // (a(b)c) yields a(b)c. Escaped ones go through the backslash branch and do not count.
            if (--depth == 0) {
                _lexDataPosition = position;
                _stringBuffer = std::move(bytes);
                _tokenText = _stringBuffer;
                return PDFLiteralStringToken;
            }
        } else if (byte == '\r') {
            if (position < _lexDataLength && _lexDataBuffer[position] == '\n')
                ++position;
            byte = '\n';
        } else if (byte == '\\') {
            if (position >= _lexDataLength)
                break;
            byte = _lexDataBuffer[position++];
            switch (byte) {
            case 'n': byte = '\n'; break;
            case 'r': byte = '\r'; break;
            case 't': byte = '\t'; break;
            case 'b': byte = '\b'; break;
            case 'f': byte = '\f'; break;
            case '\r':
                if (position < _lexDataLength && _lexDataBuffer[position] == '\n')
                    ++position;
                continue;
            case '\n':
                continue;
            default:
                // One to three octal digits: \053 gives 5 * 8 + 3 = 43, a plus sign; \400 gives
                // 256, which the cast cuts to 0. Any other character, such as a parenthesis or a
                // backslash, stands for itself.
                if (isOctalDigit(byte)) {
                    unsigned value = byte - '0';
                    for (int digits = 1; digits < 3 && position < _lexDataLength && isOctalDigit(_lexDataBuffer[position]); ++digits)
                        value = value * 8 + (_lexDataBuffer[position++] - '0');
                    byte = static_cast<unsigned char>(value);
                }
                break;
            }
        }
        bytes.push_back(static_cast<char>(byte));
    }
    // No closing parenthesis: the parenthesis is an ordinary character.
    _lexDataPosition = start;
    return characterToken();
}

int PDFLexer::scanHexString()
{
    std::size_t start = _lexDataPosition;
    std::size_t position = start + 1;
    std::string bytes;
    int high = -1;
    while (position < _lexDataLength) {
        unsigned char byte = _lexDataBuffer[position++];
        if (byte == '>') {
            // An odd last digit counts as the high half of a byte: <901FA> gives 90 1F A0.
            if (high >= 0)
                bytes.push_back(static_cast<char>(high << 4));
            _lexDataPosition = position;
            _stringBuffer = std::move(bytes);
            _tokenText = _stringBuffer;
            return PDFHexStringToken;
        }
        if (isWhiteSpace(byte))
            continue;
        int digit = ql::hexDigitValue(byte);
        // Not a hex string after all: _lexDataPosition has not moved, so only the "<" is returned
        // below.
        if (digit < 0)
            break;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<char>(high << 4 | digit));
            high = -1;
        }
    }
    return characterToken();
}

int PDFLexer::scanName()
{
    // The slash stays in the token text, and #xx escapes are left undecoded; a "/" alone is a name
    // token too.
    std::size_t start = _lexDataPosition++;
    while (_lexDataPosition < _lexDataLength && isRegular(_lexDataBuffer[_lexDataPosition]))
        ++_lexDataPosition;
    return tokenFrom(start, PDFNameToken);
}

// Integers and reals (no exponents; "1." is the integer 1 and the character "."), and the
// reference "integer integer R" as one token.
int PDFLexer::scanNumber()
{
    std::size_t start = _lexDataPosition;
    std::size_t position = start;
    if (_lexDataBuffer[position] == '+' || _lexDataBuffer[position] == '-')
        ++position;
    std::size_t digitsStart = position;
    while (position < _lexDataLength && isDigit(_lexDataBuffer[position]))
        ++position;
    bool hasDigits = position > digitsStart;
    // Digits before the point are optional: "-.5" is a real.
    if (position + 1 < _lexDataLength && _lexDataBuffer[position] == '.' && isDigit(_lexDataBuffer[position + 1])) {
        position += 2;
        while (position < _lexDataLength && isDigit(_lexDataBuffer[position]))
            ++position;
        _lexDataPosition = position;
        return tokenFrom(start, PDFRealToken);
    }
    if (!hasDigits)
        return characterToken();
    _lexDataPosition = position;

    // A reference: white space, an unsigned integer, white space, "R".
    std::size_t after = position;
    while (after < _lexDataLength && isWhiteSpace(_lexDataBuffer[after]))
        ++after;
    std::size_t generationStart = after;
    while (after < _lexDataLength && isDigit(_lexDataBuffer[after]))
        ++after;
    std::size_t generationEnd = after;
    while (after < _lexDataLength && isWhiteSpace(_lexDataBuffer[after]))
        ++after;
    // For "12 0 R" the whole text is one token. For "12 0 obj" the byte is "o", so only 12 is
    // taken and the 0 is scanned again by the next call.
    if (generationStart > position && generationEnd > generationStart && after > generationEnd
        && after < _lexDataLength && _lexDataBuffer[after] == 'R') {
        _lexDataPosition = after + 1;
        return tokenFrom(start, PDFReferenceToken);
    }
    return tokenFrom(start, PDFIntegerToken);
}

// "stream" ends with its line end: CR LF or LF, and after a "%PDF-1.0" header also a lone CR.
std::size_t PDFLexer::streamLineEndLength(std::size_t position) const
{
    if (matches(position, "\r\n"))
        return 2;
    if (matches(position, "\n"))
        return 1;
    if (_lexVersionState == 2 && matches(position, "\r"))
        return 1;
    return 0;
}

int PDFLexer::scanKeyword()
{
    std::size_t start = _lexDataPosition;
    for (const Keyword& keyword : s_keywords) {
        if (!matches(start, keyword.text))
            continue;
        if (keyword.token != PDFStreamToken) {
            _lexDataPosition += keyword.text.size();
            return tokenFrom(start, keyword.token);
        }
        // The keyword counts only when the version state is not 0 and a line end follows;
        // otherwise its "s" is returned as a character.
        std::size_t lineEnd = _lexVersionState == 0 ? 0 : streamLineEndLength(start + keyword.text.size());
        if (lineEnd == 0)
            break;
        _lexDataPosition += keyword.text.size();
        // The text is taken before the line end is skipped, so it reads "stream" while the
        // position lands on the first data byte.
        int token = tokenFrom(start, keyword.token);
        _lexDataPosition += lineEnd;
        return token;
    }
    return characterToken();
}
