// The number and rectangle text of PDF content streams and page dictionaries.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

#include <string>

// The PDF number rule: magnitudes below 0.0001 become 0, values beyond 100000 either way become
// 100000 or -100000, and NaN becomes 0, so "%g" of the result never takes exponent form.
double PDFClampNumber(double value);
// "%g" of the clamped value.
std::string PDFNumberDescription(double value);
// "[%d %d %d %d]": x, y, x + width and y + height truncated toward zero (NaN gives 0, values
// beyond the int range stop at its limits).
Ref<NSString> PDFRectArrayDescription(const NSRect& rect);
// The same four integers as an array value.
Ref<NSArray> PDFRectArray(const NSRect& rect);
// "%g %g %g %g": the clamped x, y, width and height.
Ref<NSString> PDFRectDescription(const NSRect& rect);
