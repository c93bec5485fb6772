/*
 * Decodes the first image of a GIF stream into rows of colour indexes. The constructor reads
 * everything up to the compressed data and raises on a header it cannot use. Each readRow call
 * then pulls pixels through nextIndex, readLZW, readCode and nextCodeByte, which share one cursor,
 * so rows come out in order and once. Damaged or short compressed data does not raise: it gives a
 * warning and index 0.
 */
#include "engine/images/GIFDecoder.h"

#include "engine/images/ImageSizeLimits.h"
#include "platform/foundation/NSException.h"

#include <algorithm>

namespace ql {

namespace {

constexpr const char* gifError = "GIF error";

constexpr std::uint8_t extensionIntroducer = 0x21;
constexpr std::uint8_t imageSeparator = 0x2C;
constexpr std::uint8_t trailer = 0x3B;
constexpr std::uint8_t graphicControlLabel = 0xF9;

constexpr std::uint8_t colorMapFlag = 0x80;
constexpr std::uint8_t interlaceFlag = 0x40;

unsigned littleEndian16(const std::uint8_t* bytes)
{
    // Low byte first: 0x40 0x01 gives 0x0140, or 320.
    return bytes[0] | unsigned(bytes[1]) << 8;
}

}

GIFDecoder::GIFDecoder(std::string_view bytes, Warning warning)
    : _input(bytes)
    , _warning(std::move(warning))
{
    if (_input.size() < 6 || _input.substr(0, 3) != "GIF")
        NSException::raise(gifError, "Not a GIF file");
    // Versions other than 87a and 89a, and odd aspect ratios, decode alike.
    _cursor = 6;
    const std::uint8_t* screen = readBytes(7);
    _screenWidth = littleEndian16(screen);
    _screenHeight = littleEndian16(screen + 2);
    _backgroundIndex = screen[5];
    if (screen[4] & colorMapFlag)
        readColorMap(screen[4]);
    for (;;) {
        std::uint8_t introducer = readByte();
        if (introducer == imageSeparator)
            break;
        if (introducer == trailer)
            NSException::raise(gifError, "Image not found in GIF file");
        if (introducer == extensionIntroducer) {
            if (readByte() == graphicControlLabel)
                readGraphicControl();
            else
                skipDataBlocks();
            continue;
        }
        // An unknown byte is stepped over and the search goes on; the test spares formatting a
        // message that warn would drop.
        if (!_warned)
            warn(formatText("Unexpected character 0x%02x in GIF file", introducer));
    }
    readImageDescriptor();
}

void GIFDecoder::warn(std::string_view message)
{
    // One warning per decoder, shared by header and image data, so a damaged picture does not
    // report every pixel.
    if (_warned)
        return;
    _warned = true;
    if (_warning)
        _warning(std::string(message));
}

std::uint8_t GIFDecoder::readByte()
{
    return *readBytes(1);
}

const std::uint8_t* GIFDecoder::readBytes(std::size_t count)
{
    // The cursor never passes the end, so the subtraction cannot wrap; adding count to the cursor
    // instead could overflow.
    if (count > _input.size() - _cursor)
        NSException::raise(gifError, "Premature end of GIF file");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(_input.data()) + _cursor;
    _cursor += count;
    return bytes;
}

void GIFDecoder::readColorMap(std::uint8_t flags)
{
    // The low three bits give the size: 0 means 2 entries and 7 means 2 << 7 = 256, at three bytes
    // each.
    std::size_t entries = std::size_t(2) << (flags & 7);
    const std::uint8_t* triples = readBytes(entries * 3);
    // An image's own map replaces the screen's; clearing first keeps the screen's colours from
    // showing through behind a shorter map.
    _colorMap.fill(0);
    std::copy(triples, triples + entries * 3, _colorMap.begin());
}

void GIFDecoder::skipDataBlocks()
{
    // A zero length byte ends the chain and is consumed with it, leaving the cursor on the next
    // introducer.
    while (std::uint8_t length = readByte())
        readBytes(length);
}

// Flags, delay time (2 bytes) and the transparent colour index, in one sub-block of 4 bytes; the
// last extension before the image is the one that applies to it.
void GIFDecoder::readGraphicControl()
{
    constexpr std::uint8_t transparentFlag = 0x01;
    _transparentIndex.reset();
    std::uint8_t length = readByte();
    // A zero length is already the end of the chain; skipping on from here would swallow the
    // blocks that follow.
    if (length == 0)
        return;
    const std::uint8_t* block = readBytes(length);
    if (length >= 4 && (block[0] & transparentFlag))
        _transparentIndex = block[3];
    skipDataBlocks();
}

void GIFDecoder::readImageDescriptor()
{
    const std::uint8_t* descriptor = readBytes(9);
    _left = littleEndian16(descriptor);
    _top = littleEndian16(descriptor + 2);
    _width = littleEndian16(descriptor + 4);
    _height = littleEndian16(descriptor + 6);
    _interlaced = descriptor[8] & interlaceFlag;
    if (descriptor[8] & colorMapFlag)
        readColorMap(descriptor[8]);
    // RGB rows of the whole screen are the largest form a reader asks for.
    checkedBitmapByteCount(_width, _height, 24);
    checkedBitmapByteCount(screenWidth(), screenHeight(), 24);
    _inputCodeSize = readByte();
    // Codes start one bit wider than this value, so 11 already gives 12-bit codes, the widest GIF
    // uses.
    if (_inputCodeSize < 2 || _inputCodeSize > 11)
        NSException::raiseFormat(gifError, "Bad LZW code size %d in GIF file", _inputCodeSize);
    _clearCode = 1 << _inputCodeSize;
    _endCode = _clearCode + 1;
    if (_interlaced) {
        // First stored row of each later pass, every count rounded up. A height of 10 gives 2, 3
        // and 5: rows 0 and 8, then 4, then 2 and 6, then the odd ones.
        _pass2 = (_height + 7) / 8;
        _pass3 = _pass2 + (_height + 3) / 8;
        _pass4 = _pass3 + (_height + 1) / 4;
    }
}

void GIFDecoder::resetTables()
{
    // For an input size of 8, codes restart at 9 bits, the limit at 512 and the next free entry at
    // 258. Old entries need no clearing, since codes from _maxCode up are caught before any
    // lookup.
    _codeSize = _inputCodeSize + 1;
    _limitCode = _clearCode << 1;
    _maxCode = _clearCode + 2;
    _stackTop = 0;
}

// Running out of data inside the image is no error: the rest of the picture is index 0.
std::optional<std::uint8_t> GIFDecoder::nextCodeByte()
{
    // Steps over block boundaries, so callers see one run of bytes. A zero-length block sets
    // _outOfBlocks, and the next turn of the loop leaves through the test above the read.
    while (_blockRemaining == 0) {
        if (_outOfBlocks || _cursor >= _input.size()) {
            _outOfBlocks = true;
            return std::nullopt;
        }
        _blockRemaining = static_cast<std::uint8_t>(_input[_cursor++]);
        if (_blockRemaining == 0)
            _outOfBlocks = true;
    }
    // A block may announce more bytes than the input still has.
    if (_cursor >= _input.size()) {
        _outOfBlocks = true;
        return std::nullopt;
    }
    --_blockRemaining;
    return static_cast<std::uint8_t>(_input[_cursor++]);
}

int GIFDecoder::readCode()
{
    while (_bitCount < _codeSize) {
        std::optional<std::uint8_t> byte = nextCodeByte();
        if (!byte) {
            warn("Ran out of GIF bits");
            return _endCode;
        }
        // Codes are packed from the lowest bit up, so new bytes go above the bits still held. With
        // 9-bit codes, bytes 0x00 0x03 make 0x300: the code is 256, and 7 bits with the value 1
        // remain.
        _bitBuffer |= std::uint32_t(*byte) << _bitCount;
        _bitCount += 8;
    }
    int code = static_cast<int>(_bitBuffer & ((1u << _codeSize) - 1));
    _bitBuffer >>= _codeSize;
    _bitCount -= _codeSize;
    return code;
}

int GIFDecoder::restartAfterClear()
{
    resetTables();
    int code;
    // Repeated clear codes count as one. The code after them must be a literal, and it adds no
    // table entry because no string precedes it.
    do
        code = readCode();
    while (code == _clearCode);
    if (code > _clearCode) {
        warn("Corrupt data in GIF file");
        code = 0;
    }
    _firstCode = _oldCode = code;
    return code;
}

int GIFDecoder::readLZW()
{
    int code;
    if (_firstTime) {
        _firstTime = false;
        // Acts as if a clear code had been read, so the tables are set up even when the data omit
        // it; a real one is absorbed by restartAfterClear.
        code = _clearCode;
    } else if (_stackTop > 0) {
        // The rest of the last string goes out before another code is read.
        return _symbolStack[--_stackTop];
    } else if (_outOfBlocks) {
        // The data have ended (and said so once): the rest of the picture is index 0.
        return 0;
    } else {
        code = readCode();
    }
    if (code == _clearCode)
        return restartAfterClear();
    // Codes are read only while a pixel is wanted, so an end code here means the picture is short.
    if (code == _endCode) {
        // Nothing after the image is read, so its remaining blocks need not be skipped; every
        // later request ends here too.
        _outOfBlocks = true;
        _bitCount = 0;
        warn("Premature end of GIF image");
        return 0;
    }
    int incoming = code;
    // A code equal to _maxCode names the entry about to be made: the previous string plus its own
    // first symbol. With input size 2, a literal 1 followed by code 6 yields 1 1 and stores entry
    // 6 as 1 then 1. The stack is empty here, so the push has room.
    if (code >= _maxCode) {
        if (code > _maxCode) {
            warn("Corrupt data in GIF file");
            incoming = 0;
        }
        _symbolStack[_stackTop++] = static_cast<std::uint8_t>(_firstCode);
        code = _oldCode;
    }
    // Walks the string from its last symbol to its first, which is why the suffixes go on a stack.
    // Prefixes are smaller than the entry holding them, so the walk ends at a literal.
    while (code >= _clearCode) {
        if (_stackTop == _symbolStack.size()) {
            warn("Corrupt data in GIF file");
            code = 0;
            break;
        }
        _symbolStack[_stackTop++] = _suffix[code];
        code = _prefix[code];
    }
    _firstCode = code;
    // Once full, the table stays as it is until the next clear code.
    if (_maxCode < static_cast<int>(tableSize)) {
        _prefix[_maxCode] = static_cast<std::uint16_t>(_oldCode);
        _suffix[_maxCode] = static_cast<std::uint8_t>(_firstCode);
        ++_maxCode;
        // Codes widen as soon as the next free entry no longer fits: with input size 2, filling
        // entries 6 and 7 brings _maxCode to 8, and codes go from 3 to 4 bits.
        if (_maxCode >= _limitCode && _codeSize < maximumCodeBits) {
            ++_codeSize;
            _limitCode <<= 1;
        }
    }
    _oldCode = incoming;
    return _firstCode;
}

// Code sizes above 8 bits allow literals beyond the 256 colours a map holds.
std::uint8_t GIFDecoder::nextIndex()
{
    int value = readLZW();
    if (value <= 255)
        return static_cast<std::uint8_t>(value);
    warn("Corrupt data in GIF file");
    return 0;
}

void GIFDecoder::decodeRow(std::uint8_t* indexes)
{
    // A string may run past the end of a row; its remaining symbols wait on the stack for the next
    // one.
    for (unsigned column = 0; column < _width; ++column)
        indexes[column] = nextIndex();
}

void GIFDecoder::loadInterlacedImage()
{
    // Display row 1 is stored in the last pass, so the whole picture is decoded, in stored order,
    // before rows can be handed out.
    _image.resize(std::size_t(_width) * _height);
    for (unsigned row = 0; row < _height; ++row)
        decodeRow(_image.data() + std::size_t(row) * _width);
}

// Interlaced images store every eighth row from row 0, then every eighth from row 4, every
// fourth from row 2 and every second from row 1.
unsigned GIFDecoder::storedRowOf(unsigned displayRow) const
{
    // With a height of 10, display row 6 is stored row 3 + 6 / 4 = 4, and row 9 is 5 + 9 / 2 = 9,
    // the last.
    switch (displayRow % 8) {
    case 0:
        return displayRow / 8;
    case 4:
        return _pass2 + displayRow / 8;
    case 2:
    case 6:
        return _pass3 + displayRow / 4;
    default:
        return _pass4 + displayRow / 2;
    }
}

void GIFDecoder::readRow(std::uint8_t* indexes)
{
    // Checked before decoding, so a surplus request leaves the caller's buffer untouched.
    if (_currentRow >= _height)
        NSException::raise(NSGenericException, "read too many scanlines!");
    if (!_interlaced) {
        ++_currentRow;
        decodeRow(indexes);
        return;
    }
    if (_image.empty())
        loadInterlacedImage();
    const std::uint8_t* stored = _image.data() + std::size_t(storedRowOf(_currentRow++)) * _width;
    std::copy(stored, stored + _width, indexes);
}

}
