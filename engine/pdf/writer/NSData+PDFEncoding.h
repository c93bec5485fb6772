// NSData(PDFEncoding) and NSData(FlateCompression): the bytes of PDF streams.
#pragma once

#include "engine/pdf/writer/PDFNameValue.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <string_view>

class PDFFile;

namespace ql::pdf {

// The bytes a stream stores: Flate-compressed when the file compresses, the data is longer than
// 64 bytes and compression pays (filter becomes the name FlateDecode); otherwise the bytes
// themselves (filter becomes nil).
Ref<NSData> compressDataFilterString(const NSData& data, const PDFFile& file, Ref<PDFNameValue>& filter);
// ASCII base-85 ("z" for four zero bytes), ending with "~>".
Ref<NSString> ascii85EncodedString(const NSData& data);
// The zlib-format (FlateDecode) compression of the bytes; raises "Internal Compressor Error".
Ref<NSData> flateCompressedData(const NSData& data);
// The same for a plain buffer, on any thread: makes no object; throws std::bad_alloc when there
// is no memory for the compressor or the result.
std::string flateCompressedBytes(std::string_view bytes);
// Whether a stream of this many bytes is worth a filter entry when the file compresses.
inline bool isWorthCompressing(std::size_t length)
{
    return length > 64;
}

} // namespace ql::pdf
