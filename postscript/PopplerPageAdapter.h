// The one place where the bundle calls Poppler: a page of a PDF file turned into Encapsulated
// PostScript by Poppler's PostScript device, in memory. This header and its source include
// nothing of the object runtime, whose Ref template would clash with Poppler's struct Ref.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ql {

// The EPS of the page (counted from 1) of the PDF bytes into eps, its bounding box the page's
// visible box as the page is shown. Answers false, with the reason in error, when the bytes are
// no readable PDF, the file is encrypted, the page does not exist, or the PostScript is empty
// or would exceed maxLength bytes.
bool encapsulatedPostScriptOfPDFPage(std::string_view pdf, int pageNumber, std::size_t maxLength, std::string& eps,
                                     std::string& error);

} // namespace ql
