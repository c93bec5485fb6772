// Caps on what a picture's header may make the readers allocate. Image bytes are outside input:
// every size a header gives passes through here before anything is multiplied or allocated.
#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>
#include <cstdint>

namespace ql {

// The largest width or height a reader accepts.
inline constexpr std::uint64_t maximumImageDimension = std::uint64_t(1) << 20;
// The largest decoded bitmap a reader allocates, in bytes.
inline constexpr std::size_t maximumBitmapByteCount = std::size_t(256) << 20;

// The bytes of one row of `wide` pixels of `bitsPerPixel` bits, padded to a whole byte.
QL_EXPORT std::size_t bitmapRowByteCount(std::uint64_t wide, std::uint64_t bitsPerPixel);

// The bytes of a bitmap of wide × high pixels of bitsPerPixel bits, rows padded to whole bytes.
// Raises NSGenericException when the bitmap is empty or beyond the caps.
QL_EXPORT std::size_t checkedBitmapByteCount(std::uint64_t wide, std::uint64_t high, std::uint64_t bitsPerPixel);

}
