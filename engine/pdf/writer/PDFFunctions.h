// The number and rectangle text of PDF content streams and page dictionaries.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

#include <cstddef>
#include <string>
#include <string_view>

// The PDF number rule: magnitudes below 0.0001 become 0, values beyond 100000 either way become
// 100000 or -100000, and NaN becomes 0, so "%g" of the result never takes exponent form.
double PDFClampNumber(double value);
// "%g" of the clamped value.
std::string PDFNumberDescription(double value);

namespace ql::pdf {

// The most bytes that text takes.
inline constexpr std::size_t PDFNumberLength = 32;
// The same text written at the position, which has room for PDFNumberLength bytes; answers the
// end of what was written. Bytes after that end, within the room, may have been overwritten.
char* writePDFNumber(char* out, double value);
// The same text appended to the data.
void appendPDFNumber(NSMutableData& data, double value);
// The same text appended to a line being built.
void appendPDFNumber(std::string& text, double value);

} // namespace ql::pdf

// "[%d %d %d %d]": x, y, x + width and y + height truncated toward zero (NaN gives 0, values
// beyond the int range stop at its limits).
Ref<NSString> PDFRectArrayDescription(const NSRect& rect);
// The same four integers as an array value.
Ref<NSArray> PDFRectArray(const NSRect& rect);
// "%g %g %g %g": the clamped x, y, width and height.
Ref<NSString> PDFRectDescription(const NSRect& rect);
// A PDF name object (PDF 1.7 reference, 7.3.5): "/" and the bytes, with "#" and two hexadecimal
// digits for delimiters, "#", white space and bytes outside "!".."~".
std::string PDFNameDescription(std::string_view bytes);
// The same for a name given as text: characters below 256 are one byte each (so that names
// read from a PDF file come back unchanged), others their UTF-8 bytes.
Ref<NSString> PDFNameDescription(const NSString& name);
// A number in fixed notation with up to ten decimals and no exponent, unclamped: for matrix
// entries such as 1/width, which the clamping rule would turn to 0 on large pages.
std::string PDFFixedNumberDescription(double value);
