// QLJPEGReader: decodes JPEG bytes through libjpeg into 8-bit grey or RGB. The header is read on
// the first size or colour query, the pixels on the first bitmapData; CMYK and YCCK pictures are
// converted to RGB.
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
    // Registers the class method "imageUnfilteredFileTypes": "jpg", "JPG", "jpeg".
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

private:
    // Reads the header and starts decompressing, once; raises "JPEG Library Error".
    void readHeader();
    // Runs one libjpeg call; a fatal library error comes back as the "JPEG Library Error" exception.
    template <class Call>
    void callLibrary(Call call);
    bool decodesCMYK() const;
    void decodeRows(NSMutableData& bitmap);

    Ref<NSData> _inputdata;
    Ref<NSData> _outputdata;
    std::unique_ptr<ql::JPEGDecompressor> _jpegger;
    bool _headerGood = false;
    // A failure is final: later queries raise it again rather than re-enter the library.
    std::optional<NSException> _failure;
};
