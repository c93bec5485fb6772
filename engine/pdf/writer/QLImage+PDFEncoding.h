// QLImage(PDFEncoding): the PDF writer's entry for images.
#pragma once

#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "platform/foundation/NSData.h"

class PDFFile;

namespace ql::pdf {

// No outline or fill: the image listed in the file's image resources, scaled to the bounds.
// Nothing is drawn for an image without data or whose data no reader decodes.
void writeImagePDF(const QLImage& image, PDFFile& file, NSMutableData& stream);

} // namespace ql::pdf
