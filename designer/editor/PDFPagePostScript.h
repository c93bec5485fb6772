// One page of a PDF file as Encapsulated PostScript, converted in memory by the PDF library
// (poppler): no file is written, so conversions never meet on a shared name and two may run
// at once, each with its own document.
#pragma once

#include "platform/foundation/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace ql {

// The EPS of page n (counted from 1); nothing when the bytes are no readable PDF, the page
// does not exist, or no PostScript came out. The conversion lives in the designer's module
// libQuilloraPDFPage.so beside the engine library, loaded on the first call: poppler and the
// libraries it brings are mapped when a PDF picture is shown, not at every start. Raises
// NSGenericException when the module cannot be loaded.
std::optional<std::string> postScriptOfPDFPage(std::string_view pdf, int pageNumber);

extern "C" {

// The module's entry point: true with the EPS in postScript, false as above.
QL_EXPORT bool QLPostScriptOfPDFPage(std::string_view pdf, int pageNumber, std::string& postScript);
}

} // namespace ql
