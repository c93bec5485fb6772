// DecoderModule: the engine's private module of decoders built on large system libraries
// (Poppler's stream filters, libtiff). The engine loads it on first use, so a run that never
// decodes such data never maps those libraries. It lies beside the engine library, in the build
// tree as in an install, and is looked for nowhere else.
#pragma once

#include "platform/foundation/Export.h"

#include <string>

namespace ql {

// The module's file: libQuilloraDecoders.so in the engine library's folder.
QL_EXPORT std::string decoderModulePath();

// The entry point of that name in the module at path, which is loaded once and kept. Raises
// NSGenericException "Cannot load the decoder module PATH to PURPOSE: REASON" when the module or
// the entry point cannot be loaded.
QL_EXPORT void* decoderModuleEntry(const std::string& path, const char* name, const char* purpose);

// The entry point of that name in the engine's own module, typed after its declaration:
//   auto* decode = ql::decoderFunction<decltype(QLDecodeTIFF)>("QLDecodeTIFF", "read the picture photo");
template <class Function>
Function* decoderFunction(const char* name, const char* purpose)
{
    return reinterpret_cast<Function*>(decoderModuleEntry(decoderModulePath(), name, purpose));
}

} // namespace ql
