#include "engine/pdf/reader/LZWStream.h"

#include <utility>

namespace ql {

namespace {

constexpr int s_tableSize = 4096;

} // namespace

LZWStream::LZWStream(std::string_view source, int predictor, bool earlyChange)
    : _source(source), _predictor(predictor), _early(earlyChange)
{
}

// Every reset starts over from the first bit, so a stream can be read twice.
void LZWStream::reset()
{
    _sourcePosition = 0;
    _lookahead = -1;
    if (_prefix.empty())
        InitLZW();
    _bitBuffer = 0;
    _bitCount = 0;
    _firstCode = true;
    ReInitLZW();
}

int LZWStream::getChar()
{
    if (_predictor != 1)
        return -1;
    if (_lookahead >= 0)
        return std::exchange(_lookahead, -1);
    return readLZWByte();
}

int LZWStream::lookChar()
{
    if (_lookahead < 0)
        _lookahead = readLZWByte();
    return _lookahead;
}

void LZWStream::InitLZW()
{
    _prefix.assign(s_tableSize, 0);
    _suffix.assign(s_tableSize, 0);
    _stack.assign(s_tableSize, 0);
    _dataSize = 8;
    _clearCode = 1 << _dataSize;
    _endCode = _clearCode + 1;
}

void LZWStream::ReInitLZW()
{
    _codeWidth = _dataSize + 1;
    _nextWidthLimit = 1 << _codeWidth;
    _widthLimit = _early ? _nextWidthLimit - 1 : _nextWidthLimit;
    _nextCode = _endCode + 1;
    _stackPointer = 0;
}

int LZWStream::readSourceByte()
{
    if (_sourcePosition >= _source.size())
        return -1;
    return static_cast<unsigned char>(_source[_sourcePosition++]);
}

int LZWStream::GetCode()
{
    while (_bitCount < _codeWidth) {
        int byte = readSourceByte();
        if (byte < 0)
            return _endCode;
        _bitBuffer = (_bitBuffer << 8) | static_cast<std::uint32_t>(byte);
        _bitCount += 8;
    }
    _bitCount -= _codeWidth;
    int code = static_cast<int>((_bitBuffer >> _bitCount) & ((1u << _codeWidth) - 1));
    // Only the unused bits are kept, so the buffer never overflows.
    _bitBuffer &= (1u << _bitCount) - 1;
    return code;
}

int LZWStream::startAfterClearCode()
{
    ReInitLZW();
    int code;
    do
        code = GetCode();
    while (code == _clearCode);
    if (code >= _clearCode)
        return -1;
    _prevCode = code;
    _firstChar = code;
    return code;
}

int LZWStream::readLZWByte()
{
    if (_prefix.empty())
        reset();
    if (_firstCode) {
        _firstCode = false;
        return startAfterClearCode();
    }
    if (_stackPointer > 0)
        return _stack[--_stackPointer];

    int code = GetCode();
    if (code == _clearCode)
        return startAfterClearCode();
    if (code == _endCode)
        return -1;

    int expand = code;
    int remember = code;
    if (code >= _nextCode) {
        // The code being defined by this very step (or a corrupt one beyond it): the previous
        // string followed by its own first character.
        _stack[_stackPointer++] = static_cast<std::uint8_t>(_firstChar);
        expand = _prevCode;
        remember = code == _nextCode ? code : 0;
    }
    // Every table entry's prefix is a smaller code, so the walk ends within the table size.
    while (expand >= _clearCode && _stackPointer < _stack.size()) {
        _stack[_stackPointer++] = _suffix[expand];
        expand = _prefix[expand];
    }
    _firstChar = expand & 0xff;
    if (_nextCode < s_tableSize) {
        _prefix[_nextCode] = static_cast<std::uint16_t>(_prevCode);
        _suffix[_nextCode] = static_cast<std::uint8_t>(_firstChar);
        ++_nextCode;
        if (_nextCode >= _widthLimit && _codeWidth < 12) {
            ++_codeWidth;
            _nextWidthLimit <<= 1;
            _widthLimit = _early ? _nextWidthLimit - 1 : _nextWidthLimit;
        }
    }
    _prevCode = remember;
    return _firstChar;
}

} // namespace ql
