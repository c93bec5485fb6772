// GIFDecoder: the decoding state of one GIF picture held in memory: the headers up to the first
// image, then that image's LZW code stream, one pixel index at a time, delivered as rows in
// display order (interlaced images are loaded whole, then reordered).
#pragma once


#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

class GIFDecoder {
public:
    using Warning = std::function<void(const std::string& message)>;

    // Reads the headers and the first image's descriptor. Raises "GIF error" for bytes that hold
    // no GIF image, NSGenericException for an image without pixels or beyond the size caps. The
    // bytes must outlive the decoder. Only the first warning is passed on.
    GIFDecoder(std::string_view bytes, Warning warning);

    // The first image's size and its place on the logical screen.
    unsigned width() const { return _width; }
    unsigned height() const { return _height; }
    unsigned left() const { return _left; }
    unsigned top() const { return _top; }
    // The logical screen the image is shown on: the screen descriptor's size, grown to hold the
    // image where a file's image reaches beyond it.
    unsigned screenWidth() const { return std::max(_screenWidth, _left + _width); }
    unsigned screenHeight() const { return std::max(_screenHeight, _top + _height); }
    // The screen's background colour index.
    std::uint8_t backgroundIndex() const { return _backgroundIndex; }
    // The index a graphic control extension before the image makes transparent, if any.
    std::optional<std::uint8_t> transparentIndex() const { return _transparentIndex; }
    // 256 RGB triples: the image's local colour map, else the global one; entries the file does
    // not define are 0.
    const std::array<std::uint8_t, 768>& colorMap() const { return _colorMap; }

    // The next row in display order: width() indexes. Data that end early give index 0; asking
    // for more than height() rows raises NSGenericException.
    void readRow(std::uint8_t* indexes);

private:
    static constexpr int maximumCodeBits = 12;
    static constexpr std::size_t tableSize = std::size_t(1) << maximumCodeBits;

    void warn(std::string_view message);
    std::uint8_t readByte();
    const std::uint8_t* readBytes(std::size_t count);
    void readColorMap(std::uint8_t flags);
    void skipDataBlocks();
    void readGraphicControl();
    void readImageDescriptor();

    void resetTables();
    std::optional<std::uint8_t> nextCodeByte();
    int readCode();
    int restartAfterClear();
    int readLZW();
    std::uint8_t nextIndex();
    void decodeRow(std::uint8_t* indexes);
    void loadInterlacedImage();
    unsigned storedRowOf(unsigned displayRow) const;

    std::string_view _input;
    std::size_t _cursor = 0;
    Warning _warning;
    bool _warned = false;

    unsigned _width = 0;
    unsigned _height = 0;
    unsigned _left = 0;
    unsigned _top = 0;
    unsigned _screenWidth = 0;
    unsigned _screenHeight = 0;
    std::uint8_t _backgroundIndex = 0;
    std::optional<std::uint8_t> _transparentIndex;
    std::array<std::uint8_t, 768> _colorMap {};

    // The code stream: sub-blocks of 1 to 255 bytes, codes packed least significant bit first.
    // A bit buffer of at most 19 bits lets a code straddle any number of sub-blocks.
    std::uint32_t _bitBuffer = 0;
    int _bitCount = 0;
    std::size_t _blockRemaining = 0;
    bool _outOfBlocks = false;

    int _inputCodeSize = 0;
    int _clearCode = 0;
    int _endCode = 0;
    int _codeSize = 0;
    int _limitCode = 0;
    int _maxCode = 0;
    bool _firstTime = true;
    int _oldCode = 0;
    int _firstCode = 0;
    std::array<std::uint16_t, tableSize> _prefix {};
    std::array<std::uint8_t, tableSize> _suffix {};
    // Bounded: a corrupt table can never push more than it holds.
    std::array<std::uint8_t, tableSize> _symbolStack {};
    std::size_t _stackTop = 0;

    bool _interlaced = false;
    std::vector<std::uint8_t> _image;
    unsigned _currentRow = 0;
    unsigned _pass2 = 0;
    unsigned _pass3 = 0;
    unsigned _pass4 = 0;
};

}
