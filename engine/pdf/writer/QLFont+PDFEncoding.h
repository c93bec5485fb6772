// QLFont(PDFEncoding): fonts as resources of a PDF file.
#pragma once

#include "engine/text/QLFont.h"
#include "platform/foundation/NSData.h"

class PDFFile;

namespace ql::pdf {

// The resource name of the metrics: every size of a font shares one font resource.
Ref<NSString> PDFName(const QLFont& font);
// "/<name> <size> Tf".
Ref<NSString> PDFSetFontOperator(const QLFont& font);
// The same operator appended to the data.
void appendSetFontOperator(NSMutableData& data, const QLFont& font);
// The font dictionary of the metrics; a font's value encoder.
void writeFontPDF(const QLFont& font, PDFFile& file, NSMutableData& stream);

} // namespace ql::pdf
