// Fuzz target of placed PDF pages in PostScript: any bytes through the check the bundle makes
// first and then Poppler's PostScript device, the first two pages, with a small output limit so
// that the limit is reached too.
#include "engine/pdf/reader/PDFReader.h"
#include "platform/foundation/NSException.h"
#include "postscript/PopplerPageAdapter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view pdf(reinterpret_cast<const char*>(data), size);
    Ref<NSData> bytes = NSData::dataWithBytes(pdf);
    std::string eps;
    std::string error;
    for (int page : {1, 2}) {
        try {
            PDFReader::checkPageForPlacing(bytes, page - 1, nullptr);
        } catch (const NSException&) {
            continue;
        }
        ql::encapsulatedPostScriptOfPDFPage(pdf, page, std::size_t(1) << 20, eps, error);
    }
    return 0;
}
