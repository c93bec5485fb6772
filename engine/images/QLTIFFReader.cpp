/*
 * Fetches the decoder module's function, has it decode the whole picture in one call and copies
 * the result into members, from which the getters then answer without decoding again.
 */
#include "engine/images/QLTIFFReader.h"

#include "engine/foundation/DecoderModule.h"
#include "engine/images/TIFFDecoding.h"

QLTIFFReader::QLTIFFReader() = default;

QLTIFFReader::~QLTIFFReader() = default;

void QLTIFFReader::setUpClass(Class& record)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
        return Value::ofObject(fileTypeList({"tif", "tiff", "TIFF", "TIF"}));
    });
}

bool QLTIFFReader::usesIndexedColor()
{
    return _photometric == ql::TIFFPhotometricPalette;
}

int QLTIFFReader::samplesPerColor()
{
    // An indexed pixel stands for a red, green and blue triple in the colour map, hence 3 whatever
    // samplesPerPixel gives.
    return usesIndexedColor() ? 3 : samplesPerPixel();
}

void QLTIFFReader::initWithData(const Ref<NSData>& data)
{
    std::string purpose = "read the TIFF picture " + imageName()->UTF8String();
    auto* decode = ql::decoderFunction<decltype(ql::QLDecodeTIFF)>("QLDecodeTIFF", purpose.c_str());
    // Decoding fills a local first: if the decoder raises, no member has changed yet, so fields
    // from two pictures never mix.
    ql::TIFFPicture picture;
    decode(data ? data : NSData::data(), picture);
    _outputdata = picture.bitmap;
    _cmap = picture.colorMap;
    _bitsPerSample = picture.bitsPerSample;
    _samplesPerPixel = picture.samplesPerPixel;
    _extraSamples = picture.extraSamples;
    _pixelsWide = picture.pixelsWide;
    _pixelsHigh = picture.pixelsHigh;
    _photometric = picture.photometric;
    _planarConfiguration = picture.planarConfiguration;
    _alpha = picture.alpha;
    _premultipliedAlpha = picture.premultipliedAlpha;
}
