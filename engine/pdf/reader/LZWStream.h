// LZWStream: the decoder of LZWDecode stream data (PDF 1.7 reference, 7.4.4), codes of 9 to 12
// bits read most significant bit first, with or without early change.
//
// It lives in namespace ql because Poppler, which decodes every other filter, exports a class
// of its own named LZWStream.
#pragma once


#include <cstdint>
#include <string_view>
#include <vector>

namespace ql {

class LZWStream {
public:
    // The source bytes are not copied and must outlive the decoder. A predictor other than 1
    // is not applied: such a stream answers the end of data at once.
    LZWStream(std::string_view source, int predictor, bool earlyChange);

    // Back to the start of the source.
    void reset();
    // The next decoded byte, or -1 at the end of the data.
    int getChar();
    // The next decoded byte without consuming it.
    int lookChar();

private:
    // The first reset allocates the tables; every clear code restarts the code table.
    void InitLZW();
    void ReInitLZW();
    // The next code; the end code when the source runs out in the middle of one.
    int GetCode();
    int readLZWByte();
    int readSourceByte();
    int startAfterClearCode();

    std::string_view _source;
    std::size_t _sourcePosition = 0;
    int _predictor;
    bool _early;
    int _lookahead = -1;
    std::uint32_t _bitBuffer = 0;
    int _bitCount = 0;
    int _clearCode = 256;
    int _endCode = 257;
    int _dataSize = 8;
    int _codeWidth = 9;
    int _nextWidthLimit = 512;
    int _widthLimit = 512;
    int _nextCode = 258;
    bool _firstCode = true;
    int _prevCode = 0;
    int _firstChar = 0;
    std::vector<std::uint16_t> _prefix;
    std::vector<std::uint8_t> _suffix;
    std::vector<std::uint8_t> _stack;
    std::size_t _stackPointer = 0;
};

} // namespace ql
