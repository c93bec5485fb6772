/*
 * Computes bitmap sizes in 64-bit arithmetic and raises for empty or oversized pictures, so that a
 * returned count can be allocated as it is.
 */
#include "engine/images/ImageSizeLimits.h"

#include "platform/foundation/NSException.h"

namespace ql {

namespace {

// Bits per pixel never exceed this in any reader (four 16-bit samples).
constexpr std::uint64_t maximumBitsPerPixel = 64;

}

std::size_t bitmapRowByteCount(std::uint64_t wide, std::uint64_t bitsPerPixel)
{
    // Rounds up: 10 pixels of 1 bit are 17 / 8 = 2 bytes. Nothing is capped here, so a caller with
    // unchecked sizes must go through checkedBitmapByteCount.
    return static_cast<std::size_t>((wide * bitsPerPixel + 7) / 8);
}

std::size_t checkedBitmapByteCount(std::uint64_t wide, std::uint64_t high, std::uint64_t bitsPerPixel)
{
    if (wide == 0 || high == 0 || bitsPerPixel == 0)
        NSException::raiseFormat(NSGenericException, "Image has no pixels (%llu x %llu)", wide, high);
    // Checked one by one, so the products below stay far inside 64 bits.
    if (wide > maximumImageDimension || high > maximumImageDimension || bitsPerPixel > maximumBitsPerPixel)
        NSException::raiseFormat(NSGenericException, "Image of %llu x %llu pixels is too large (at most %llu x %llu)",
                                 wide, high, maximumImageDimension, maximumImageDimension);
    // At the caps a row is 2^23 bytes and the product 2^43.
    std::uint64_t bytes = static_cast<std::uint64_t>(bitmapRowByteCount(wide, bitsPerPixel)) * high;
    // The limit itself is allowed: 16384 x 16384 pixels at 8 bits are exactly 2^28 bytes and pass,
    // while 24 bits are refused.
    if (bytes > maximumBitmapByteCount)
        NSException::raiseFormat(NSGenericException,
                                 "Image of %llu x %llu pixels needs %llu bytes, more than the %llu bytes allowed", wide,
                                 high, bytes, static_cast<std::uint64_t>(maximumBitmapByteCount));
    return static_cast<std::size_t>(bytes);
}

}
