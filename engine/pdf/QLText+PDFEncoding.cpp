/*
 * Writes a text's outline first, then its layout on a new line, so the glyphs paint over any fill;
 * without a layout, only the outline.
 */
#include "engine/pdf/QLText+PDFEncoding.h"

#include "engine/pdf/QLShape+PDFEncoding.h"
#include "engine/pdf/QLTextLayout+PDFEncoding.h"
#include "engine/text/QLTextLayout.h"

namespace ql::pdf {

void writeTextPDF(const QLText& text, PDFFile& file, NSMutableData& stream)
{
    writeOutlinePDF(text, file, stream);
    Ref<QLTextLayout> layout = text.beginTextLayout();
    if (!layout)
        return;
    stream.storage() += '\n';
    writeTextLayoutPDF(*layout, file, stream);
}

} // namespace ql::pdf
