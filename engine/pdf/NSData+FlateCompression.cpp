#include "engine/pdf/NSData+PDFEncoding.h"
#include "platform/foundation/NSException.h"

#include <limits>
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
    std::string compressed(compressedLength, '\0');
    int status = compress(reinterpret_cast<Bytef*>(compressed.data()), &compressedLength, data.bytes(), inputLength);
    if (status != Z_OK)
        NSException::raiseFormat(s_exceptionName, "Error compressing data.  Input length = %d", inputLength);
    compressed.resize(compressedLength);
    // The buffer was sized for the input; kept streams hold only what they need.
    compressed.shrink_to_fit();
    return make<NSData>(std::move(compressed));
}

} // namespace ql::pdf
