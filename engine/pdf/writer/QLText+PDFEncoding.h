// QLText(PDFEncoding): the PDF writer's entry for texts.
#pragma once

#include "engine/model/QLText.h"
#include "platform/foundation/NSData.h"

class PDFFile;

namespace ql::pdf {

// The outline, then the laid-out text as one text object.
void writeTextPDF(const QLText& text, PDFFile& file, NSMutableData& stream);

} // namespace ql::pdf
