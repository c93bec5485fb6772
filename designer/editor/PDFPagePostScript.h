// One page of a PDF file as Encapsulated PostScript, converted in memory by the PDF library
// (poppler): no file is written, so conversions never meet on a shared name and two may run
// at once, each with its own document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ql {

// The EPS of page n (counted from 1); nothing when the bytes are no readable PDF, the page
// does not exist, or no PostScript came out.
std::optional<std::string> postScriptOfPDFPage(std::string_view pdf, int pageNumber);

} // namespace ql
