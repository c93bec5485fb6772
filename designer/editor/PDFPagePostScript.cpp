#include "designer/editor/PDFPagePostScript.h"

#include "engine/foundation/DecoderModule.h"

#include <filesystem>

namespace ql {

namespace {

using Converter = decltype(QLPostScriptOfPDFPage);

Converter* converter()
{
    // Resolved once (a static's initialisation is safe from several threads); a failed load is
    // tried again on the next call.
    static Converter* const entry = [] {
        std::string path = (std::filesystem::path(decoderModulePath()).parent_path() / "libQuilloraPDFPage.so").string();
        return reinterpret_cast<Converter*>(
            decoderModuleEntry(path, "QLPostScriptOfPDFPage", "convert a PDF page to PostScript"));
    }();
    return entry;
}

} // namespace

std::optional<std::string> postScriptOfPDFPage(std::string_view pdf, int pageNumber)
{
    std::string postScript;
    if (!converter()(pdf, pageNumber, postScript))
        return std::nullopt;
    return postScript;
}

} // namespace ql
