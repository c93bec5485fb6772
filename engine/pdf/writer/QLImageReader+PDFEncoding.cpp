/*
 * Turns a picture reader into a PDF image XObject. A JPEG with a usable compressed layout passes
 * its own bytes through; other pictures are decoded, tested against what PDF can show, and given a
 * dictionary with colour space and transparency. The order matters: a GIF is switched to indexed
 * colour before its bitmap is fetched, and the format test runs before the colour space and masks
 * are built from the same reader values. Colour maps and soft masks become objects of the file,
 * whose version is raised where a feature needs it.
 */
#include "engine/pdf/writer/QLImageReader+PDFEncoding.h"

#include "engine/images/QLGIFReader.h"
#include "engine/images/QLImageReader.h"
#include "engine/images/QLJPEGReader.h"
#include "engine/images/QLTIFFReader.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFFixedNumber.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <cstdint>
#include <optional>

namespace {

constexpr int s_separatedPhotometric = 5;

// Only a TIFF can answer true; four samples from another reader are not taken for CMYK, as they
// may be RGB with alpha.
bool isSeparated(QLImageReader& reader)
{
    auto* tiff = dynamic_cast<QLTIFFReader*>(&reader);
    return tiff && tiff->photometric() == s_separatedPhotometric;
}

bool isPDFBitDepth(int bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

[[noreturn]] void raiseUnknownFormat(QLImageReader& reader, const NSData& bitmap)
{
    NSException::raiseFormat(NSGenericException,
                             "Unknown image format :\n\tbitsPerSample = %d\n\tsamplesPerPixel = %d\n\tisColor = %d\n\t"
                             "pixelsWide = %d\n\tpixelsHigh = %d\n\tdataLength = %d\n",
                             reader.bitsPerSample(), reader.samplesPerPixel(), reader.isColor() ? 1 : 0,
                             reader.pixelsWide(), reader.pixelsHigh(), bitmap.length());
}

// The entries that passed-through JPEGs and decoded bitmaps have in common. Callers add the
// filter, decode array or masks before they make the stream.
Ref<NSMutableDictionary> imageDictionary(const NSString& name, unsigned width, unsigned height,
                                         Ref<NSObject> colorSpace, int bitsPerComponent)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionaryWithCapacity(8);
    dictionary->setObjectForKey(PDFNameValue::nameWithString("XObject"), "Type");
    dictionary->setObjectForKey(PDFNameValue::nameWithString("Image"), "Subtype");
    dictionary->setObjectForKey(PDFNameValue::nameWithString(name.UTF8String()), "Name");
    dictionary->setObjectForKey(NSNumber::numberWithUnsignedInt(width), "Width");
    dictionary->setObjectForKey(NSNumber::numberWithUnsignedInt(height), "Height");
    dictionary->setObjectForKey(std::move(colorSpace), "ColorSpace");
    dictionary->setObjectForKey(NSNumber::numberWithInt(bitsPerComponent), "BitsPerComponent");
    return dictionary;
}

// A GIF's transparent index becomes a colour-key mask (PDF 1.3), a TIFF's alpha a soft mask
// (PDF 1.4); the file's version rises only when it holds such a mask.
void addTransparency(QLImageReader& reader, PDFFile& file, NSMutableDictionary& dictionary)
{
    if (auto* gif = dynamic_cast<QLGIFReader*>(&reader)) {
        std::optional<std::uint8_t> index = gif->transparentIndex();
        // The mask compares raw samples, so an index means something only while the samples are
        // indices.
        if (!index || !gif->usesIndexedColor())
            return;
        // A colour-key mask is a range from lowest to highest sample; the same index twice hides
        // one colour, as [7 7] hides index 7.
        dictionary.setObjectForKey(NSArray::arrayWithObjects({NSNumber::numberWithInt(*index), NSNumber::numberWithInt(*index)}),
                                   "Mask");
        file.requireMinorVersion(3);
        return;
    }
    auto* tiff = dynamic_cast<QLTIFFReader*>(&reader);
    if (!tiff || !tiff->alphaData())
        return;
    // The soft mask is an image of its own, with one 8-bit grey sample for each pixel of the
    // picture.
    Ref<NSMutableDictionary> mask = NSMutableDictionary::dictionaryWithCapacity(8);
    mask->setObjectForKey(PDFNameValue::nameWithString("XObject"), "Type");
    mask->setObjectForKey(PDFNameValue::nameWithString("Image"), "Subtype");
    mask->setObjectForKey(NSNumber::numberWithInt(reader.pixelsWide()), "Width");
    mask->setObjectForKey(NSNumber::numberWithInt(reader.pixelsHigh()), "Height");
    mask->setObjectForKey(PDFNameValue::nameWithString("DeviceGray"), "ColorSpace");
    mask->setObjectForKey(NSNumber::numberWithInt(8), "BitsPerComponent");
    // Colours multiplied by alpha over black: the mask says so, and viewers divide it out.
    if (tiff->alphaIsPremultiplied() && !tiff->usesIndexedColor()) {
        // Matte needs one number for each colour component: one zero for grey, three for RGB, four
        // for CMYK.
        int components = reader.samplesPerPixel();
        Ref<NSMutableArray> black = NSMutableArray::array();
        for (int component = 0; component < components; ++component)
            black->addObject(NSNumber::numberWithInt(0));
        mask->setObjectForKey(black, "Matte");
    }
    Ref<PDFStream> stream = make<PDFStream>(tiff->alphaData(), mask.get());
    // PDF does not allow a stream directly inside a dictionary, so the mask is registered as an
    // object of the file first.
    dictionary.setObjectForKey(file.crossRefTable().addPDFObject(stream), "SMask");
    file.requireMinorVersion(4);
}

// A JPEG picture that needs no conversion keeps its own compressed bytes (DCTDecode): it costs
// about its file's size instead of its decoded size.
Ref<PDFStream> DCTImageStream(QLJPEGReader& reader, PDFFile& file, const NSString& name)
{
    std::optional<QLJPEGReader::CompressedLayout> layout = reader.compressedLayout();
    // The caller then decodes the picture like any other.
    if (!layout)
        return nullptr;
    // A count other than 1 or 3 falls to CMYK, so the layout must not offer one that is not four.
    Ref<NSObject> colorSpace = layout->components == 1   ? PDFNameValue::nameWithString("DeviceGray")
                               : layout->components == 3 ? file.calibratedRGBResource()
                                                         : PDFNameValue::nameWithString("DeviceCMYK");
    Ref<NSMutableDictionary> dictionary = imageDictionary(name, layout->width, layout->height, colorSpace, 8);
    dictionary->setObjectForKey(PDFNameValue::nameWithString("DCTDecode"), "Filter");
    // Each pair 1 0 turns a component round: sample 0 reads as 1 and sample 255 as 0.
    if (layout->invertedCMYK)
        dictionary->setObjectForKey(PDFFixedNumber::arrayWithValues({1, 0, 1, 0, 1, 0, 1, 0}), "Decode");
    // Progressive JPEG came with PDF 1.3.
    if (layout->progressive)
        file.requireMinorVersion(3);
    return make<PDFStream>(reader.JPEGData(), dictionary.get());
}

} // namespace

namespace ql {

bool isValidPDFImageFormat(QLImageReader& reader, const NSData& bitmap)
{
    int bits = reader.bitsPerSample();
    int samples = reader.samplesPerPixel();
    int wide = reader.pixelsWide();
    int high = reader.pixelsHigh();
    // Tested first, because a negative value would become a huge one in the unsigned sums below.
    if (wide <= 0 || high <= 0 || samples <= 0 || !isPDFBitDepth(bits))
        return false;
    // Rows are padded to whole bytes: 10 pixels of one 1-bit sample give (10 + 7) / 8 = 2 bytes.
    // The 64-bit casts keep the product from overflowing int.
    std::uint64_t rowBytes = (std::uint64_t(bits) * std::uint64_t(samples) * std::uint64_t(wide) + 7) / 8;
    // The length must match exactly; a bitmap with extra bytes fails as well as a short one.
    if (bitmap.length() != rowBytes * std::uint64_t(high))
        return false;
    // An index of 1, 2, 4 or 8 bits: PDF's Indexed spaces take all four (PDF 1.7 reference, 8.6.6.3).
    if (reader.usesIndexedColor())
        return samples == 1;
    if (!reader.isColor())
        return samples == 1;
    return samples == 3 || (samples == 4 && isSeparated(reader));
}

Ref<NSObject> PDFColorSpace(QLImageReader& reader, PDFFile& file)
{
    if (reader.usesIndexedColor()) {
        // With 4 bits per pixel there are 16 colours, so the map must hold 48 bytes and the
        // highest index written is 15.
        int colorCount = 1 << reader.bitsPerPixel();
        int samplesPerColor = reader.samplesPerColor();
        Ref<NSData> map = reader.colorMap();
        // A missing map counts as length 0 and so raises below.
        NSUInteger mapLength = map ? map->length() : 0;
        if (samplesPerColor != 3 || mapLength != NSUInteger(colorCount) * NSUInteger(samplesPerColor))
            NSException::raiseFormat(NSGenericException,
                                     "Image with %d colors with %d samples has bad color map size (%d bytes)\n",
                                     colorCount, samplesPerColor, mapLength);
        return NSArray::arrayWithObjects({PDFNameValue::nameWithString("Indexed"), file.calibratedRGBResource(),
                                          NSNumber::numberWithInt(colorCount - 1),
                                          file.crossRefTable().addPDFObjectIfAbsent(map)});
    }
    if (!reader.isColor())
        return PDFNameValue::nameWithString("DeviceGray");
    if (isSeparated(reader))
        return PDFNameValue::nameWithString("DeviceCMYK");
    return file.calibratedRGBResource();
}

Ref<PDFStream> PDFImageStream(QLImageReader& reader, PDFFile& file, const NSString& name)
{
    if (auto* jpeg = dynamic_cast<QLJPEGReader*>(&reader)) {
        if (Ref<PDFStream> stream = DCTImageStream(*jpeg, file, name))
            return stream;
    }
    // Without the switch the bitmap would not hold indices, and addTransparency would drop the
    // transparent index.
    if (auto* gif = dynamic_cast<QLGIFReader*>(&reader))
        gif->setUsesIndexedColor(true);
    Ref<NSData> bitmap = reader.bitmapData();
    // An empty bitmap fails the format test, so a missing one raises with length 0.
    if (!bitmap)
        bitmap = NSData::data();
    if (!isValidPDFImageFormat(reader, *bitmap))
        raiseUnknownFormat(reader, *bitmap);
    Ref<NSMutableDictionary> dictionary =
        imageDictionary(name, static_cast<unsigned>(reader.pixelsWide()), static_cast<unsigned>(reader.pixelsHigh()),
                        PDFColorSpace(reader, file), reader.bitsPerSample());
    addTransparency(reader, file, *dictionary);
    return make<PDFStream>(std::move(bitmap), dictionary.get());
}

} // namespace ql
