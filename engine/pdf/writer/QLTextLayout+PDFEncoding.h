// QLTextLayout(PDFEncoding): laid-out text as a PDF text object.
#pragma once

#include "engine/text/QLTextLayout.h"
#include "platform/foundation/NSData.h"

class PDFFile;

namespace ql::pdf {

// Walks the layout from its start and writes one text object, selecting each font (listed in
// the file's font resources) and fill colour when it changes, then the underlines as one stroked
// path.
void writeTextLayoutPDF(QLTextLayout& layout, PDFFile& file, NSMutableData& stream);
// Whether a layout of one line of one run is written in one step rather than a fragment at a
// time, to the same bytes. On by default; off to compare the two.
void setWritesSingleLinesDirectly(bool flag);

} // namespace ql::pdf
