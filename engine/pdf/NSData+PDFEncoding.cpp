/*
 * Turns raw bytes into PDF streams and ASCII base-85 text. Writing a data value wraps it in a
 * PDFStream without a dictionary, and that stream calls back into compressDataFilterString to
 * choose the stored bytes and their filter.
 */
#include "platform/foundation/NSData.h"

#include "engine/pdf/PDFFile.h"
#include "engine/pdf/PDFStream.h"

#include <algorithm>
#include <cstdint>
#include <string>

void NSData::writePDF(PDFFile& file, NSMutableData& stream) const
{
    Ref<PDFStream> pdfStream = make<PDFStream>(copyObject(*this), nullptr);
    pdfStream->writePDF(file, stream);
}

Ref<NSData> NSData::compressDataFilterString(const PDFFile& file, Ref<NSString>& filterString) const
{
    // Null tells the caller that the bytes are stored unencoded; it is replaced only when
    // compression made them shorter.
    filterString = nullptr;
    // Short streams are not worth a filter entry.
    if (length() > 64 && file.shouldCompressImages()) {
        Ref<NSData> compressed = flateCompressedData();
        if (compressed->length() < length()) {
            filterString = "/FlateDecode"_ns;
            return compressed;
        }
    }
    return copyObject(*this);
}

Ref<NSString> NSData::ascii85EncodedString() const
{
    std::string text;
    // Five characters for each started group of four bytes, plus the end mark: 6 bytes reserve 2 *
    // 5 + 2 = 12.
    text.reserve((length() + 3) / 4 * 5 + 2);
    const unsigned char* input = bytes();
    for (NSUInteger start = 0; start < length(); start += 4) {
        NSUInteger groupLength = std::min<NSUInteger>(4, length() - start);
        std::uint32_t group = 0;
        for (NSUInteger index = 0; index < 4; ++index)
            group = group << 8 | (index < groupLength ? input[start + index] : 0);
        // Only a full group may shorten to "z"; a single final zero byte is written as "!!".
        if (groupLength == 4 && group == 0) {
            text += 'z';
            continue;
        }
        char digits[5];
        for (int index = 4; index >= 0; --index) {
            digits[index] = static_cast<char>('!' + group % 85);
            group /= 85;
        }
        // A final group of n bytes is written as its first n + 1 characters (PDF Reference 3.3.2).
        text.append(digits, groupLength + 1);
    }
    text += "~>";
    return NSString::stringWithUTF8String(text);
}
