// PDFLexer: the tokenizer of PDF file syntax (PDF 1.7 reference, 7.2 and 7.3) over bytes in
// memory, with one token of lookahead. The page importer parses objects with it.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"

#include <cstddef>
#include <string>
#include <string_view>

// The tokens nextPDFToken answers; any other single byte is answered as its own code, and the
// end of the data as 0.
inline constexpr int PDFTrueToken = 830;
inline constexpr int PDFFalseToken = 831;
inline constexpr int PDFIntegerToken = 832;
inline constexpr int PDFRealToken = 833;
inline constexpr int PDFLiteralStringToken = 834;
inline constexpr int PDFHexStringToken = 835;
inline constexpr int PDFNameToken = 836;
inline constexpr int PDFArrayStartToken = 837;
inline constexpr int PDFArrayEndToken = 838;
inline constexpr int PDFDictionaryStartToken = 839;
inline constexpr int PDFDictionaryEndToken = 840;
inline constexpr int PDFStreamToken = 841;
inline constexpr int PDFEndStreamToken = 842;
inline constexpr int PDFNullToken = 843;
inline constexpr int PDFObjToken = 844;
inline constexpr int PDFEndObjToken = 845;
inline constexpr int PDFReferenceToken = 846;
inline constexpr int PDFXRefToken = 847;
inline constexpr int PDFStartXRefToken = 848;
inline constexpr int PDFTrailerToken = 849;
inline constexpr int PDFHeaderToken = 850;
inline constexpr int PDFEOFToken = 851;
inline constexpr int PDFNoToken = 852;

class PDFLexer : public NSObject {
    QL_OBJECT(PDFLexer, NSObject)
public:
    ~PDFLexer() override;

    // Where the lexer stands, to go back there after reading elsewhere.
    struct LexingState {
        std::size_t position = 0;
        int lookahead = PDFNoToken;
        std::string text;
    };
    LexingState lexingState() const;
    void restoreLexingState(const LexingState& state);

    // A position at or beyond the end raises NSRangeException "lexing position set beyond end
    // of buffer"; the lookahead is dropped.
    void resetLexingLocation(std::size_t position);
    std::size_t currentLexingLocation() const { return _lexDataPosition; }
    // The bytes of that range, not copied; a range beyond the data raises NSRangeException.
    std::string_view lexingDataInRange(std::size_t location, std::size_t length) const;
    const Ref<NSData>& data() const { return _lexData; }
    std::size_t dataLength() const { return _lexDataLength; }

    // Keeps one token for the next call; a second raises NSGenericException.
    void putBackToken(int token);
    // The next token. Its text: the source text for numbers, names (with "/" and any #xx
    // escapes), references and keywords; the bytes a literal or hexadecimal string stands
    // for, escapes resolved.
    int nextPDFToken(std::string_view* text = nullptr);
    // The offset after the last "startxref" of the data, when the tokens there are startxref,
    // an integer and "%%EOF" or the end of the data.
    bool findPDFXRef(std::size_t& offset);

    // Before the header, "stream" is no keyword; after "%PDF-1.0" a lone CR may end its line.
    int versionState() const { return _lexVersionState; }

protected:
    explicit PDFLexer(Ref<NSData> data);
    PDFLexer(const PDFLexer&) = default;

private:
    int scanToken();
    int scanComment();
    int scanLiteralString();
    int scanHexString();
    int scanName();
    int scanNumber();
    int scanKeyword();
    int characterToken();
    bool matches(std::size_t position, std::string_view text) const;
    std::size_t streamLineEndLength(std::size_t position) const;
    int tokenFrom(std::size_t start, int token);

    Ref<NSData> _lexData;
    const unsigned char* _lexDataBuffer;
    std::size_t _lexDataPosition = 0;
    std::size_t _lexDataLength;
    std::string _stringBuffer;
    int _lexVersionState = 0;
    int _lookahead = PDFNoToken;
    std::string_view _tokenText;
};
