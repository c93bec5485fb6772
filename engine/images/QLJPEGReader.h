// QLJPEGReader: decodes JPEG bytes through libjpeg into 8-bit grey or RGB. The header is read on
// the first size or colour query, the pixels on the first bitmapData; CMYK and YCCK pictures are
// converted to RGB, and the picture is turned upright by its EXIF orientation (so a portrait
// photo stored sideways is as high as it is shown).
#pragma once

#include "engine/images/QLImageReader.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSException.h"

#include <memory>
#include <optional>

namespace ql {
struct JPEGDecompressor;
}

class QL_EXPORT QLJPEGReader : public QLImageReader {
    QL_OBJECT(QLJPEGReader, QLImageReader)
protected:
    QLJPEGReader();

public:
    ~QLJPEGReader() override;
    // Registers the class method "imageUnfilteredFileTypes": "jpg", "JPG", "jpeg", "jpe", "jfif".
    static void setUpClass(Class& record);

    // Keeps the bytes and prepares the decompressor; nothing is decoded yet.
    void initWithData(const Ref<NSData>& data) override;

    int bitsPerSample() override { return 8; }
    // 1 for grey pictures, 3 for all others.
    int samplesPerPixel() override;
    int pixelsWide() override;
    int pixelsHigh() override;
    bool isColor() override;
    // Decoded once; a picture cut short decodes as far as its data goes, with one warning.
    Ref<NSData> bitmapData() override;
    Ref<NSData> colorMap() override { return nullptr; }

    // What a writer needs to store the file's own bytes, still compressed (PDF's DCTDecode,
    // PostScript's DCTDecode filter), when that shows the picture as bitmapData would.
    struct CompressedLayout {
        unsigned width = 0;
        unsigned height = 0;
        // 1 grey, 3 RGB, 4 CMYK.
        int components = 0;
        // Adobe's CMYK files store inverted inks: a writer must say so (a Decode array).
        bool invertedCMYK = false;
        bool progressive = false;
    };
    // The layout when the bytes can be stored as they are: 8-bit baseline or progressive
    // Huffman-coded grey, RGB or CMYK, upright (no EXIF turn), and every scan decodes (the
    // pixels are decoded once, row by row, to make sure; warnings are logged as by bitmapData).
    // Nothing when the picture must be decoded; raises as bitmapData for bytes that hold no
    // JPEG picture.
    std::optional<CompressedLayout> compressedLayout();
    // The file's bytes.
    const Ref<NSData>& JPEGData() const { return _fileData; }
    // The EXIF orientation, 1 (upright) to 8; 1 when the file has none.
    int orientation();

private:
    // Reads the header, once; raises "JPEG Library Error".
    void readHeaderOnly();
    // Reads the header and starts decompressing, once; raises "JPEG Library Error".
    void readHeader();
    // Whether the picture is shown turned a quarter (its width and height swap).
    bool isTurned();
    // Runs one libjpeg call; a fatal library error comes back as the "JPEG Library Error" exception.
    template <class Call>
    void callLibrary(Call call);
    bool decodesCMYK() const;
    void decodeRows(NSMutableData& bitmap, std::size_t rowBytes);
    Ref<NSData> uprightBitmap(const Ref<NSMutableData>& stored, std::size_t storedRowBytes);

    Ref<NSData> _inputdata;
    Ref<NSData> _fileData;
    bool _headerRead = false;
    // compressedLayout has decoded every scan (and finished the decompressor).
    bool _scansChecked = false;
    int _orientation = 1;
    Ref<NSData> _outputdata;
    std::unique_ptr<ql::JPEGDecompressor> _jpegger;
    bool _headerGood = false;
    // A failure is final: later queries raise it again rather than re-enter the library.
    std::optional<NSException> _failure;
};
