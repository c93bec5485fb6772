#include "engine/pdf/writer/QLText+PDFEncoding.h"

#include "engine/pdf/writer/QLShape+PDFEncoding.h"
#include "engine/pdf/writer/QLTextLayout+PDFEncoding.h"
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
