// QLGIFReader: decodes the first image of GIF bytes with the engine's own decoder into 8-bit RGB,
// or into one colour-map index per pixel in indexed mode, placed on its logical screen. The
// headers are read at once, the pixels on the first bitmapData.
#pragma once

#include "engine/images/QLImageReader.h"
#include "platform/foundation/Export.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace ql {
class GIFDecoder;
}

class QL_EXPORT QLGIFReader : public QLImageReader {
    QL_OBJECT(QLGIFReader, QLImageReader)
protected:
    QLGIFReader();

public:
    ~QLGIFReader() override;
    // Registers the class method "imageUnfilteredFileTypes": "gif", "GIF".
    static void setUpClass(Class& record);

    // Reads the headers; raises "GIF error" for bytes that hold no GIF image.
    void initWithData(const Ref<NSData>& data) override;

    int bitsPerSample() override { return 8; }
    // 1 in indexed mode, else 3.
    int samplesPerPixel() override;
    int pixelsWide() override { return static_cast<int>(_pixelsWide); }
    int pixelsHigh() override { return static_cast<int>(_pixelsHigh); }
    bool isColor() override { return true; }
    int samplesPerColor() override { return 3; }
    // Decoded once per mode; a picture cut short is index 0 where its data end.
    Ref<NSData> bitmapData() override;
    // 256 RGB triples in indexed mode; nil otherwise.
    Ref<NSData> colorMap() override;

    // The colour index shown transparent (a graphic control extension's), if any.
    std::optional<std::uint8_t> transparentIndex() const { return _transparentIndex; }

    bool usesIndexedColor() override { return _usesIndexedColor; }
    // A change drops a bitmap already made; the next bitmapData decodes again in the new mode.
    void setUsesIndexedColor(bool usesIndexedColor) override;

private:
    void startDecoding();

    // The bytes stay for the reader's life (they are shared with the image data), so a change
    // of mode can decode them again.
    Ref<NSData> _inputdata;
    Ref<NSData> _outputdata;
    std::unique_ptr<ql::GIFDecoder> _gif_source;
    Ref<NSData> _colorMap;
    unsigned _pixelsWide = 0;
    unsigned _pixelsHigh = 0;
    bool _usesIndexedColor = false;
    std::optional<std::uint8_t> _transparentIndex;
};
