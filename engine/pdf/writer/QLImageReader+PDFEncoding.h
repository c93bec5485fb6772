// QLImageReader(PDFEncoding): a reader's bitmap as a PDF image XObject: the format test, the
// colour space and the image stream. GIF pictures are always written indexed, separated TIFF
// pictures in DeviceCMYK.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

class PDFFile;
class PDFStream;
class QLImageReader;

namespace ql {

// Whether PDF can show the bitmap as it is: its length is the reader's rows, 1, 2, 4 or 8 bits
// per sample, and one sample for grey and indexed pictures, three for RGB, four for CMYK. The
// samples must mean what the colour space says, so four samples pass only for CMYK pictures.
bool isValidPDFImageFormat(QLImageReader& reader, const NSData& bitmap);

// The names DeviceGray or DeviceCMYK, the file's RGB space, or the array [/Indexed base hival map]
// with the colour map registered once per file for equal maps. A map of the wrong size raises
// NSGenericException "Image with %d colors with %d samples has bad color map size (%d bytes)\n".
Ref<NSObject> PDFColorSpace(QLImageReader& reader, PDFFile& file);

// The image XObject of the reader's bitmap under the resource name. A bitmap PDF cannot show
// raises NSGenericException with "Unknown image format :" and the reader's values; decoding
// failures of the reader raise as the reader does.
Ref<PDFStream> PDFImageStream(QLImageReader& reader, PDFFile& file, const NSString& name);

} // namespace ql
