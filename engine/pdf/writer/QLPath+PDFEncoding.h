// QLPath(PDFEncoding): paths as content-stream operators.
#pragma once

#include "engine/graphics/QLPath.h"
#include "platform/foundation/NSData.h"

class PDFFile;

namespace ql::pdf {

// The path construction operators, each followed by a space; an element code other than move,
// line, curve and close raises "Unknown path element type". A path's value encoder.
void writePathPDF(const QLPath& path, PDFFile& file, NSMutableData& stream);
// "f" or "f*" by the winding rule; nil for another rule.
Ref<NSString> PDFFillOperator(const QLPath& path);
// "S".
Ref<NSString> PDFStrokeOperator(const QLPath& path);
// "B" or "B*" by the winding rule; nil for another rule.
Ref<NSString> PDFFillAndStrokeOperator(const QLPath& path);

} // namespace ql::pdf
