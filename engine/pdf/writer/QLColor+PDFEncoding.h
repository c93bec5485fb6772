// QLColor(PDFEncoding): the colour operators of content streams.
#pragma once

#include "engine/graphics/QLColor.h"
#include "platform/foundation/NSData.h"

namespace ql::pdf {

// The stroking colour operator: "G" for calibrated gray, "RG" for calibrated RGB, "K" for CMYK,
// other spaces through calibrated RGB; the empty string when there is no conversion.
Ref<NSString> PDFStrokeOperator(const QLColor& colour);
// The same with the non-stroking operator ("g", "rg", "k").
Ref<NSString> PDFFillOperator(const QLColor& colour);
// The non-stroking operator appended to the data.
void appendFillOperator(NSMutableData& data, const QLColor& colour);

} // namespace ql::pdf
