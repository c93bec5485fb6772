#include "engine/pdf/NSData+PDFEncoding.h"
#include "platform/foundation/NSException.h"

#include <limits>
#include <memory>
#include <string>
#include <zlib.h>

namespace ql::pdf {

Ref<NSData> flateCompressedData(const NSData& data)
{
    constexpr const char* s_exceptionName = "Internal Compressor Error";
    NSUInteger inputLength = data.length();
    // Room for input that does not compress: input length x 1.01 + 32, which is more than
    // zlib's own bound; checked so that the sum cannot overflow.
    if (inputLength > std::numeric_limits<uLong>::max() / 2)
        NSException::raiseFormat(s_exceptionName, "Error compressing data.  Input length = %d", inputLength);
    uLongf compressedLength = inputLength + inputLength / 100 + 32;
    // Not cleared first: zlib writes what it produces, and only that is kept, so a kept stream
    // holds only what it needs.
    std::unique_ptr<Bytef[]> buffer(new Bytef[compressedLength]);
    int status = compress(buffer.get(), &compressedLength, data.bytes(), inputLength);
    if (status != Z_OK)
        NSException::raiseFormat(s_exceptionName, "Error compressing data.  Input length = %d", inputLength);
    return make<NSData>(std::string(reinterpret_cast<const char*>(buffer.get()), compressedLength));
}

} // namespace ql::pdf
