#include "engine/images/QLGIFReader.h"

#include "engine/images/GIFDecoder.h"
#include "engine/images/ImageSizeLimits.h"

#include <vector>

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
    _pixelsWide = _gif_source->width();
    _pixelsHigh = _gif_source->height();
    const std::array<std::uint8_t, 768>& map = _gif_source->colorMap();
    _colorMap = NSData::dataWithBytes(map.data(), map.size());
}

void QLGIFReader::startDecoding()
{
    _gif_source = std::make_unique<ql::GIFDecoder>(
        _inputdata->view(), [this](const std::string& message) { logWarning(message); });
}

int QLGIFReader::samplesPerPixel()
{
    return _usesIndexedColor ? 1 : 3;
}

Ref<NSData> QLGIFReader::bitmapData()
{
    if (_outputdata)
        return _outputdata;
    if (!_gif_source)
        startDecoding();
    std::size_t rowBytes = bytesPerRow();
    Ref<NSMutableData> bitmap =
        NSMutableData::dataWithLength(ql::checkedBitmapByteCount(_pixelsWide, _pixelsHigh, bitsPerPixel()));
    std::vector<std::uint8_t> indexes(_pixelsWide);
    const std::array<std::uint8_t, 768>& map = _gif_source->colorMap();
    for (unsigned row = 0; row < _pixelsHigh; ++row) {
        unsigned char* target = bitmap->mutableBytes() + row * rowBytes;
        _gif_source->readRow(_usesIndexedColor ? target : indexes.data());
        if (_usesIndexedColor)
            continue;
        for (std::uint8_t index : indexes) {
            const std::uint8_t* rgb = map.data() + index * 3;
            target = std::copy(rgb, rgb + 3, target);
        }
    }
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
