// NSString(PDFEncoding): the one PDF literal-string escaper. Every text written into a file
// (information entries, link targets, shown text) goes through it, so the result is plain ASCII
// and nothing in the text can end the string early.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ql::pdf {

// The string as a PDF literal string: "(", ")" and "\" escaped with a backslash, characters
// 128 to 255 as a backslash and three octal digits, characters above 255 as their UTF-8 bytes in
// that form.
Ref<NSString> PDFStringDescription(const NSString& string);
// The same for single-byte text in a font's encoding.
Ref<NSString> PDFStringDescriptionForEncodedChars(std::string_view chars);
// That literal string appended to the data.
void appendPDFStringForEncodedChars(NSMutableData& data, std::string_view chars);
void appendPDFStringForEncodedChars(std::string& text, std::string_view chars);
// That literal string written at the position, which has room for
// PDFStringLengthForEncodedChars bytes; answers the end of what was written.
inline std::size_t PDFStringLengthForEncodedChars(std::string_view chars) { return 4 * chars.size() + 2; }
char* writePDFStringForEncodedChars(char* out, std::string_view chars);

} // namespace ql::pdf
