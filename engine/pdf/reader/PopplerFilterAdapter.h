// The one place where the engine calls Poppler: its standard stream filters over bytes in
// memory. The function lives in the decoder module (engine/decoders), which the engine loads on
// first use (ql::decoderFunction). This header and its source include nothing of the object
// runtime, whose Ref template would clash with Poppler's struct Ref.
#pragma once

#include "engine/pdf/reader/PDFFilterParameter.h"
#include "platform/foundation/Export.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ql {

// Where Poppler's messages about damaged data go (instead of standard error).
using PopplerMessageSink = void (*)(const char* message);

extern "C" {

// The decoder module's entry point, exported from the module (not from the engine library).
// Decodes the bytes through Poppler's filter of that name (without slash) with those decode
// parameters into decoded. Answers false, with decoded cut short, when the output would exceed
// maxLength bytes. The parameters must already be in range.
QL_EXPORT bool QLDecodeWithPopplerFilter(std::string_view bytes, std::string_view filterName,
                                         std::span<const PDFFilterParameter> parameters, std::size_t maxLength,
                                         std::string& decoded, PopplerMessageSink messageSink);
}

} // namespace ql
