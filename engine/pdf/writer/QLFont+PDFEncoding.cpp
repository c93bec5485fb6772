/*
 * Names a font in PDF output and selects it at a size. The name and the dictionary come from the
 * font's metrics, so the point size appears in the operator alone.
 */
#include "engine/pdf/writer/QLFont+PDFEncoding.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/QLAFM+PDFEncoding.h"

namespace ql::pdf {

Ref<NSString> PDFName(const QLFont& font)
{
    return PDFName(*font.AFMFile());
}

Ref<NSString> PDFSetFontOperator(const QLFont& font)
{
    return NSString::stringWithFormat("/%@ %s Tf", PDFName(font), PDFNumberDescription(font.pointSize()));
}

void appendSetFontOperator(NSMutableData& data, const QLFont& font)
{
    // Must give the same text as PDFSetFontOperator, here without a formatted string in between.
    appendChar(data, '/');
    appendString(data, *PDFName(font));
    appendChar(data, ' ');
    appendPDFNumber(data, font.pointSize());
    appendString(data, " Tf");
}

void writeFontPDF(const QLFont& font, PDFFile& file, NSMutableData& stream)
{
    writeAFMPDF(*font.AFMFile(), file, stream);
}

} // namespace ql::pdf
