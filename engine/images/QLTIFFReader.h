// QLTIFFReader: decodes TIFF bytes through libtiff, all at once in initWithData, in the engine's
// decoder module (engine/images/TIFFDecoding.h), which is loaded when the first TIFF is read. Of several
// directories it takes the first with the deepest colour; it delivers 1, 2, 4 or 8 bits per
// sample of grey, RGB, CMYK or palette indexes with their colour map, without extra samples
// (alpha comes apart). Layouts it cannot read by scanlines (tiles, 16 bits, floating point,
// YCbCr, ...) arrive as 8-bit RGB through libtiff's RGBA interface.
// Min-is-white grey arrives inverted (black is zero) and CIE L*a*b* converted to RGB, so the
// samples always mean what photometric() says.
#pragma once

#include "engine/images/QLImageReader.h"
#include "platform/foundation/Export.h"

class QL_EXPORT QLTIFFReader : public QLImageReader {
    QL_OBJECT(QLTIFFReader, QLImageReader)
protected:
    QLTIFFReader();
    QLTIFFReader(const QLTIFFReader&) = default;

public:
    ~QLTIFFReader() override;
    // Registers the class method "imageUnfilteredFileTypes": "tif", "tiff", "TIFF", "TIF".
    static void setUpClass(Class& record);

    // Decodes the picture; raises "TIFF error" with libtiff's message, or NSGenericException for
    // layouts it does not handle, unreadable scanlines or palettes, and when the decoder module
    // cannot be loaded (naming the picture).
    void initWithData(const Ref<NSData>& data) override;

    int bitsPerSample() override { return static_cast<int>(_bitsPerSample); }
    // The colour samples; extra samples (alpha) are left out.
    int samplesPerPixel() override { return static_cast<int>(_samplesPerPixel); }
    int pixelsWide() override { return static_cast<int>(_pixelsWide); }
    int pixelsHigh() override { return static_cast<int>(_pixelsHigh); }
    bool isColor() override { return _photometric > 1; }
    Ref<NSData> bitmapData() override { return _outputdata; }
    // Palette images: 3 × 2^bitsPerSample bytes of red, green and blue; nil otherwise.
    Ref<NSData> colorMap() override { return _cmap; }
    bool usesIndexedColor() override;
    int samplesPerColor() override;

    // The TIFF photometric interpretation of the bitmap: 1 grey (black is zero), 2 RGB,
    // 3 palette, 5 separated (CMYK).
    int photometric() const { return _photometric; }
    // The alpha of each pixel, 8 bits, rows top to bottom; nil for pictures without alpha. When
    // alphaIsPremultiplied, the colour samples are already multiplied by it (over black).
    const Ref<NSData>& alphaData() const { return _alpha; }
    bool alphaIsPremultiplied() const { return _premultipliedAlpha; }

private:
    Ref<NSData> _outputdata;
    Ref<NSData> _cmap;
    unsigned _bitsPerSample = 0;
    unsigned _samplesPerPixel = 0;
    unsigned _extraSamples = 0;
    unsigned _pixelsWide = 0;
    unsigned _pixelsHigh = 0;
    int _photometric = -1;
    unsigned _planarConfiguration = 0;
    Ref<NSData> _alpha;
    bool _premultipliedAlpha = false;
};
