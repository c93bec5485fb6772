// NSData(PDFDecompressors): PDF stream data decoded through one named filter. LZWDecode is our
// own decoder (LZWStream); Flate, ASCIIHex, ASCII85 and RunLength go to Poppler's filters.
#pragma once

#include "engine/pdf/reader/PDFFilterParameter.h"
#include "platform/foundation/NSData.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace ql {

// Decoded stream data may grow no larger than this unless the caller allows less.
inline constexpr std::size_t PDFMaximumDecodedLength = std::size_t(64) << 20;

// The data decoded through the filter ("/FlateDecode" and "FlateDecode" alike: one leading
// slash is skipped) with its decode parameters. Raises NSGenericException for a filter that is
// not a general-purpose one (image filters, Crypt, unknown names), for parameters out of range
// and for data that would decode to more than maxLength bytes. Damaged data decodes as far as
// it can be read.
// As decodeFilter, but nil instead of raising when the data would decode to more than
// maxLength bytes, so that a caller whose own budget set maxLength can quote that budget.
Ref<NSData> decodeFilterWithinLength(const NSData& data, std::string_view filterName,
                                               std::span<const PDFFilterParameter> parameters, std::size_t maxLength);

Ref<NSData> decodeFilter(const NSData& data, std::string_view filterName,
                                   std::span<const PDFFilterParameter> parameters = {},
                                   std::size_t maxLength = PDFMaximumDecodedLength);

} // namespace ql
