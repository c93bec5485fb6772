// QLFont(PDFEncoding): fonts as resources of a PDF file.
#pragma once

#include "engine/text/QLFont.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSData.h"

class PDFFile;

namespace ql::pdf {

// The resource name of the metrics: every size of a font shares one font resource.
QL_EXPORT Ref<NSString> PDFName(const QLFont& font);
// "/<name> <size> Tf".
QL_EXPORT Ref<NSString> PDFSetFontOperator(const QLFont& font);
// The same operator appended to the data.
QL_EXPORT void appendSetFontOperator(NSMutableData& data, const QLFont& font);
// The font dictionary of the metrics; a font's value encoder.
QL_EXPORT void writeFontPDF(const QLFont& font, PDFFile& file, NSMutableData& stream);

} // namespace ql::pdf
