// NSData(PDFEncoding) and NSData(FlateCompression): the bytes of PDF streams.
#pragma once

#include "engine/pdf/PDFNameValue.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

class PDFFile;

namespace ql::pdf {

// The bytes a stream stores: Flate-compressed when the file compresses, the data is longer than
// 64 bytes and compression pays (filter becomes the name FlateDecode); otherwise the bytes
// themselves (filter becomes nil).
QL_EXPORT Ref<NSData> compressDataFilterString(const NSData& data, const PDFFile& file, Ref<PDFNameValue>& filter);
// ASCII base-85 ("z" for four zero bytes), ending with "~>".
QL_EXPORT Ref<NSString> ascii85EncodedString(const NSData& data);
// The zlib-format (FlateDecode) compression of the bytes; raises "Internal Compressor Error".
QL_EXPORT Ref<NSData> flateCompressedData(const NSData& data);

} // namespace ql::pdf
