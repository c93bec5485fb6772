/*
 * Runs a PDFLexer over short byte strings and compares the codes and text of the tokens it
 * returns. The table tests go through tokens(), which builds a fresh lexer for each source, so
 * rows share no state. Tests about the reading position or a token put back keep one lexer and
 * call it step by step, where the order of calls matters. The last test calls findPDFXRef, which
 * looks for an offset instead of handing out tokens.
 */
#include "engine/pdf/reader/PDFLexer.h"

#include "tests/support/TestSupport.h"

#include <vector>

namespace {

// The code is an int because a character that belongs to no longer token is reported under its own
// character code, such as '.' or '{', beside the named constants.
struct Token {
    int token;
    std::string text;
    bool operator==(const Token&) const = default;
};

// gtest finds this operator by argument-dependent lookup, so it has to stay in the namespace of
// Token.
std::ostream& operator<<(std::ostream& stream, const Token& token)
{
    return stream << token.token << " \"" << token.text << '"';
}

Ref<PDFLexer> lexerFor(const std::string& source)
{
    return make<PDFLexer>(NSData::dataWithBytes(source));
}

// Code 0 marks the end and is not stored, so a source without tokens gives an empty vector, on
// which front() must not be called.
std::vector<Token> tokens(const std::string& source)
{
    Ref<PDFLexer> lexer = lexerFor(source);
    std::vector<Token> result;
    for (;;) {
        std::string_view text;
        int token = lexer->nextPDFToken(&text);
        if (token == 0)
            return result;
        result.push_back({token, std::string(text)});
    }
}

} // namespace

TEST(PDFLexerTest, Tokens)
{
    struct Case {
        std::string source;
        std::vector<Token> expected;
    };
    // "12 0 R" is one token that keeps its inner white space as written, while "12 0 obj" is
    // three, so two integers in a row do not settle what the first one is. Comments yield nothing,
    // except for the header and %%EOF.
    const Case cases[] = {
        {"true false null", {{PDFTrueToken, "true"}, {PDFFalseToken, "false"}, {PDFNullToken, "null"}}},
        {"12 -3 +4", {{PDFIntegerToken, "12"}, {PDFIntegerToken, "-3"}, {PDFIntegerToken, "+4"}}},
        {"4.5 .5 -.5", {{PDFRealToken, "4.5"}, {PDFRealToken, ".5"}, {PDFRealToken, "-.5"}}},
        // No exponents; "1." is an integer and a character.
        {"1. 2e3", {{PDFIntegerToken, "1"}, {'.', "."}, {PDFIntegerToken, "2"}, {'e', "e"}, {PDFIntegerToken, "3"}}},
        {"/Name /A#20B /", {{PDFNameToken, "/Name"}, {PDFNameToken, "/A#20B"}, {PDFNameToken, "/"}}},
        {"[ ] << >>", {{PDFArrayStartToken, "["}, {PDFArrayEndToken, "]"}, {PDFDictionaryStartToken, "<<"},
                       {PDFDictionaryEndToken, ">>"}}},
        {"12 0 R 3\n0\rR", {{PDFReferenceToken, "12 0 R"}, {PDFReferenceToken, "3\n0\rR"}}},
        {"12 0 obj endobj", {{PDFIntegerToken, "12"}, {PDFIntegerToken, "0"}, {PDFObjToken, "obj"},
                             {PDFEndObjToken, "endobj"}}},
        {"xref startxref trailer", {{PDFXRefToken, "xref"}, {PDFStartXRefToken, "startxref"}, {PDFTrailerToken, "trailer"}}},
        {"0000000000 65535 f", {{PDFIntegerToken, "0000000000"}, {PDFIntegerToken, "65535"}, {'f', "f"}}},
        // Keywords need no delimiter after them.
        {"trueX", {{PDFTrueToken, "true"}, {'X', "X"}}},
        {"% a comment\n12 %another\r%%EOF", {{PDFIntegerToken, "12"}, {PDFEOFToken, "%%EOF"}}},
        {"%PDF-1.7\n%\xe2\xe3\n", {{PDFHeaderToken, "%PDF-1.7"}}},
        {"{ }", {{'{', "{"}, {'}', "}"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(row.expected, tokens(row.source));
    }
}

TEST(PDFLexerTest, StringsStandForTheirBytes)
{
    struct Case {
        std::string source;
        int token;
        std::string bytes;
    };
    // An octal escape takes at most three digits: \101 is 'A', \60 is '0', and \0061 is byte 6
    // followed by the digit '1', four bytes in all. An odd count of hex digits is filled up with
    // 0, so 414 gives 41 40, "A@". CR and CR LF both turn into one LF.
    const Case cases[] = {
        {"(plain)", PDFLiteralStringToken, "plain"},
        {"(a (nested) pair)", PDFLiteralStringToken, "a (nested) pair"},
        {"(\\(\\)\\\\\\n\\r\\t\\b\\f)", PDFLiteralStringToken, "()\\\n\r\t\b\f"},
        {"(\\101\\60\\0061)", PDFLiteralStringToken, std::string("A0\0061", 4)},
        {"(line\\\ncontinued)", PDFLiteralStringToken, "linecontinued"},
        {"(cr\rlf\r\nend)", PDFLiteralStringToken, "cr\nlf\nend"},
        {"(\\q)", PDFLiteralStringToken, "q"},
        {"<48 65 6C6c>", PDFHexStringToken, "Hell"},
        {"<414>", PDFHexStringToken, "A@"},
        {"<>", PDFHexStringToken, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.source);
        std::vector<Token> expected{{row.token, row.bytes}};
        EXPECT_EQ(expected, tokens(row.source));
    }
    // An unterminated string or a bad hex digit leaves ordinary characters.
    EXPECT_EQ('(', tokens("(open").front().token);
    EXPECT_EQ('<', tokens("<4x>").front().token);
}

TEST(PDFLexerTest, StreamKeywordNeedsItsLineEnd)
{
    // Gives the code of the token after the header, or 0, the end code, when none follows.
    auto afterHeader = [](const std::string& header, const std::string& rest) {
        std::vector<Token> all = tokens(header + rest);
        return all.size() > 1 ? all[1].token : 0;
    };
    EXPECT_EQ(PDFStreamToken, afterHeader("%PDF-1.4\n", "stream\r\ndata"));
    EXPECT_EQ(PDFStreamToken, afterHeader("%PDF-1.4\n", "stream\ndata"));
    // A lone CR after "stream" is accepted under a 1.0 header but not under 1.4, where the word
    // falls apart into characters and 's' comes first.
    EXPECT_EQ('s', afterHeader("%PDF-1.4\n", "stream\rdata"));
    EXPECT_EQ(PDFStreamToken, afterHeader("%PDF-1.0\n", "stream\rdata"));
    EXPECT_EQ('s', afterHeader("%PDF-1.0\n", "stream data"));
    // Before the header "stream" is no keyword.
    EXPECT_EQ('s', tokens("stream\ndata").front().token);

    Ref<PDFLexer> lexer = lexerFor("%PDF-1.4\nstream\r\nDATA");
    lexer->nextPDFToken();
    lexer->nextPDFToken();
    // The keyword takes its line end with it: 9 header bytes, 6 of "stream" and 2 of CR LF leave
    // the location at 17, on the 'D'.
    EXPECT_EQ("DATA", lexer->lexingDataInRange(lexer->currentLexingLocation(), 4));
}

TEST(PDFLexerTest, PutsBackOneToken)
{
    Ref<PDFLexer> lexer = lexerFor("1 2");
    std::string_view text;
    EXPECT_EQ(PDFIntegerToken, lexer->nextPDFToken(&text));
    lexer->putBackToken(PDFIntegerToken);
    // The refused second put-back leaves the first in place: the next read gives "1" again, not
    // "2".
    EXPECT_RAISES(lexer->putBackToken(PDFIntegerToken), NSGenericException,
                  "Attempt to put back more than one token in pdf lexer");
    EXPECT_EQ(PDFIntegerToken, lexer->nextPDFToken(&text));
    EXPECT_EQ("1", text);
    EXPECT_EQ(PDFIntegerToken, lexer->nextPDFToken(&text));
    EXPECT_EQ("2", text);
}

TEST(PDFLexerTest, LexingLocation)
{
    Ref<PDFLexer> lexer = lexerFor("1 2 3");
    lexer->nextPDFToken();
    lexer->putBackToken(PDFIntegerToken);
    // Offset 4 is the '3'. Moving there must also drop the "1" put back before, or the next read
    // would return that.
    lexer->resetLexingLocation(4);
    std::string_view text;
    EXPECT_EQ(PDFIntegerToken, lexer->nextPDFToken(&text));
    EXPECT_EQ("3", text);
    // The source has 5 bytes, so even the position just past the last one is refused; the range
    // below would end at 6.
    EXPECT_RAISES(lexer->resetLexingLocation(5), NSRangeException, "lexing position set beyond end of buffer");
    EXPECT_RAISES(lexer->lexingDataInRange(3, 3), NSRangeException);
}

TEST(PDFLexerTest, FindsTheLastStartXRef)
{
    struct Case {
        std::string source;
        std::optional<std::size_t> offset;
    };
    // After the number only %%EOF or the end of the data is accepted, and a negative or
    // overflowing number counts as not found.
    const Case cases[] = {
        {"%PDF-1.4\nstartxref\n9\n%%EOF\nstartxref\n17\n%%EOF\n", 17},
        {"%PDF-1.4\nstartxref\n17\n%%EOF", 17},
        // Cut after the offset: the %%EOF line is not needed.
        {"%PDF-1.4\nstartxref\n17\n", 17},
        {"%PDF-1.4\nstartxref\n17\nnull", std::nullopt},
        {"%PDF-1.4\nstartxref\n-1\n%%EOF", std::nullopt},
        {"%PDF-1.4\nstartxref\n999999999999999999999999\n%%EOF", std::nullopt},
        {"%PDF-1.4\n%%EOF", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.source);
        Ref<PDFLexer> lexer = lexerFor(row.source);
        std::size_t offset = 0;
        bool found = lexer->findPDFXRef(offset);
        EXPECT_EQ(row.offset.has_value(), found);
        if (found && row.offset) {
            EXPECT_EQ(*row.offset, offset);
        }
    }
}
