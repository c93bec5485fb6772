/*
 * Turns raw bytes into what a PDF file can hold. A data value is wrapped in a PDFStream, which
 * does the writing; the other two functions give the Flate or base-85 form of the bytes and leave
 * their input as it is. The filter that compressDataFilterString hands back must go with the bytes
 * it returns, since a reader needs it to decode them.
 */
#include "engine/pdf/writer/NSData+PDFEncoding.h"

#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFStream.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace ql::pdf {

void writeDataPDF(const NSData& data, PDFFile& file, NSMutableData& stream)
{
    Ref<PDFStream> pdfStream = make<PDFStream>(copyObject(data), nullptr);
    pdfStream->writePDF(file, stream);
}

Ref<NSData> compressDataFilterString(const NSData& data, const PDFFile& file, Ref<PDFNameValue>& filter)
{
    filter = nullptr;
    // Short streams are not worth a filter entry.
    if (isWorthCompressing(data.length()) && file.shouldCompressImages()) {
        Ref<NSData> compressed = flateCompressedData(data);
        // Flate can make dense input longer, and an equal length gains nothing, so in both cases
        // the plain bytes are returned with filter still null.
        if (compressed->length() < data.length()) {
            filter = PDFNameValue::nameWithString("FlateDecode");
            return compressed;
        }
    }
    return copyObject(data);
}

Ref<NSString> ascii85EncodedString(const NSData& data)
{
    std::string text;
    // Five characters per started group of four bytes, plus the two of "~>": 6 bytes reserve 9 / 4
    // * 5 + 2 = 12.
    text.reserve((data.length() + 3) / 4 * 5 + 2);
    const unsigned char* input = data.bytes();
    for (NSUInteger start = 0; start < data.length(); start += 4) {
        NSUInteger groupLength = std::min<NSUInteger>(4, data.length() - start);
        std::uint32_t group = 0;
        for (NSUInteger index = 0; index < 4; ++index)
            group = group << 8 | (index < groupLength ? input[start + index] : 0);
        // Only a full group may shrink to "z"; a single zero byte must become "!!" so that its
        // length survives.
        if (groupLength == 4 && group == 0) {
            text += 'z';
            continue;
        }
        char digits[5];
        // The remainders come lowest digit first, so the array is filled from its end. The lone
        // byte 0x41 is padded to 0x41000000, whose leading digits 20 and 75 give "5l".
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

} // namespace ql::pdf
