// QLTextLayout(PDFEncoding): laid-out text as a PDF text object.
#pragma once

#include "engine/pdf/writer/PDFTextLineCache.h"
#include "engine/text/QLTextLayout.h"
#include "platform/foundation/NSData.h"

#include <array>

class PDFFile;

namespace ql::pdf {

// Walks the layout from its start and writes one text object, selecting each font (listed in
// the file's font resources) and fill colour when it changes, then the underlines as one stroked
// path.
void writeTextLayoutPDF(QLTextLayout& layout, PDFFile& file, NSMutableData& stream);
// Room for the parts of a line's text object.
using PDFLineBuffer = std::array<char, 1024>;
// A line of one run (QLTextLayout::singleLine) as the parts of its text object, which point into
// the buffer; NO when the line is too long for the buffer or single lines are written a fragment
// at a time.
bool singleLinePartsPDF(const QLTextLayout::SingleLine& line, PDFTextLineCache::Line& parts, PDFLineBuffer& buffer);
// The text object of a line from its parts, its frame's top edge at frameTop: the bytes
// writeTextLayoutPDF writes for the layout of that line, without a fragment at a time.
void writeTextLinePDF(const PDFTextLineCache::Line& parts, float frameTop, PDFFile& file, NSMutableData& stream);
// Whether a layout of one line of one run is written in one step rather than a fragment at a
// time, to the same bytes. On by default; off to compare the two.
void setWritesSingleLinesDirectly(bool flag);

} // namespace ql::pdf
