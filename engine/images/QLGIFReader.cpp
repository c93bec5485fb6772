/*
 * Lays a GIF's first image on its logical screen as RGB or as colour map indexes. Initialising
 * creates a decoder, which reads the headers; bitmapData then uses that decoder up row by row and
 * caches the result. A change of mode drops the cache, and the next bitmapData starts a new
 * decoder on the retained bytes.
 */
#include "engine/images/QLGIFReader.h"

#include "engine/images/GIFDecoder.h"
#include "engine/images/ImageSizeLimits.h"

#include <algorithm>
#include <vector>

// Defined here, like the destructor, because the header only forward-declares GIFDecoder and the
// unique_ptr needs the complete type to delete it.
QLGIFReader::QLGIFReader() = default;

QLGIFReader::~QLGIFReader() = default;

void QLGIFReader::setUpClass(Class& record)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
        return Value::ofObject(fileTypeList({"gif", "GIF"}));
    });
}

void QLGIFReader::initWithData(const Ref<NSData>& data)
{
    _inputdata = data ? data : NSData::data();
    startDecoding();
    _pixelsWide = _gif_source->screenWidth();
    _pixelsHigh = _gif_source->screenHeight();
    _transparentIndex = _gif_source->transparentIndex();
    const std::array<std::uint8_t, 768>& map = _gif_source->colorMap();
    _colorMap = NSData::dataWithBytes(map.data(), map.size());
}

void QLGIFReader::startDecoding()
{
    // The decoder views the bytes of _inputdata and its callback holds this, so neither may go
    // before the decoder does.
    _gif_source = std::make_unique<ql::GIFDecoder>(
        _inputdata->view(), [this](const std::string& message) { logWarning(message); });
}

int QLGIFReader::samplesPerPixel()
{
    return _usesIndexedColor ? 1 : 3;
}

// The first image on its logical screen: where it does not cover the screen, the screen shows
// the transparent index when there is one, else the background colour.
Ref<NSData> QLGIFReader::bitmapData()
{
    if (_outputdata)
        return _outputdata;
    // The decoder is gone once a bitmap has been made, so a second mode needs a fresh one.
    if (!_gif_source)
        startDecoding();
    ql::GIFDecoder& source = *_gif_source;
    std::size_t rowBytes = bytesPerRow();
    Ref<NSMutableData> bitmap =
        NSMutableData::dataWithLength(ql::checkedBitmapByteCount(_pixelsWide, _pixelsHigh, bitsPerPixel()));
    std::uint8_t fill = _transparentIndex.value_or(source.backgroundIndex());
    std::vector<std::uint8_t> indexes(_pixelsWide, fill);
    const std::array<std::uint8_t, 768>& map = source.colorMap();
    for (unsigned row = 0; row < _pixelsHigh; ++row) {
        // The first test keeps the unsigned subtraction from wrapping. With top 10 and height 5,
        // rows 10 to 14 belong to the image.
        bool imageRow = row >= source.top() && row - source.top() < source.height();
        std::fill(indexes.begin(), indexes.end(), fill);
        // Stays inside the row, because the screen width is at least left plus width.
        if (imageRow)
            source.readRow(indexes.data() + source.left());
        unsigned char* target = bitmap->mutableBytes() + row * rowBytes;
        if (_usesIndexedColor) {
            std::copy(indexes.begin(), indexes.end(), target);
            continue;
        }
        for (std::uint8_t index : indexes) {
            const std::uint8_t* rgb = map.data() + index * 3;
            target = std::copy(rgb, rgb + 3, target);
        }
    }
    // Only after the loop, as map refers to an array inside the decoder.
    _gif_source.reset();
    _outputdata = bitmap;
    return _outputdata;
}

Ref<NSData> QLGIFReader::colorMap()
{
    return _usesIndexedColor ? _colorMap : nullptr;
}

void QLGIFReader::setUsesIndexedColor(bool usesIndexedColor)
{
    if (usesIndexedColor == _usesIndexedColor)
        return;
    _usesIndexedColor = usesIndexedColor;
    _outputdata = nullptr;
}
