/*
 * Draws a text in two steps, its outline and then its characters, by the shortest of three routes:
 * parts remembered under the same key, parts built from a one-line layout and then remembered, or
 * a walk of the whole layout.
 */
#include "engine/pdf/writer/QLText+PDFEncoding.h"

#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFTextLineCache.h"
#include "engine/pdf/writer/QLShape+PDFEncoding.h"
#include "engine/pdf/writer/QLTextLayout+PDFEncoding.h"
#include "engine/text/QLTextLayout.h"

namespace ql::pdf {

void writeTextPDF(const QLText& text, PDFFile& file, NSMutableData& stream)
{
    writeOutlinePDF(text, file, stream);
    PDFTextLineCache::Key key;
    bool cacheable = key.setText(text);
    // Without a string there is nothing to show, and the outline stands alone.
    if (!key.string())
        return;
    stream.storage() += '\n';
    PDFTextLineCache& cache = file.textLineCache();
    PDFTextLineCache::Line line;
    if (cacheable && cache.lineForKey(key, line)) {
        writeTextLinePDF(line, NSMaxY(key.frame()), file, stream);
        return;
    }
    Ref<QLTextLayout> layout = text.beginTextLayout();
    QLTextLayout::SingleLine single;
    PDFLineBuffer buffer;
    if (cacheable && layout->singleLine(single) && singleLinePartsPDF(single, line, buffer)) {
        writeTextLinePDF(line, NSMaxY(key.frame()), file, stream);
        cache.remember(key, line);
        return;
    }
    writeTextLayoutPDF(*layout, file, stream);
}

} // namespace ql::pdf
