// QLImageData(PDFEncoding): image data in PDF output: the resource name and the pages of
// multi-page sources, each an XObject of its own.
#pragma once

#include "platform/foundation/NSString.h"

class PDFImagePage;
class QLImageData;

namespace ql {

// The image data's name.
Ref<NSString> PDFNameOfImageData(const QLImageData& imageData);

// The page object of the 0-based page, made on first request and kept with the image data: it
// uses the reader of a page made before, or else a new reader of the image. nil when no reader
// can be made (the reader's failure is logged).
Ref<PDFImagePage> imagePageForPageNumber(QLImageData& imageData, int pageNumber);

} // namespace ql
