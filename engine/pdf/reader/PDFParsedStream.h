// PDFParsedStream: a stream object read from a PDF file: its dictionary and its bytes as they
// stand in the file (still encoded), shared with the file's data rather than copied.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"

#include <cstddef>
#include <string_view>

class PDFParsedStream : public NSObject {
    QL_OBJECT(PDFParsedStream, NSObject)
public:
    ~PDFParsedStream() override;

    const Ref<NSMutableDictionary>& dictionary() const { return _dict; }
    // The encoded bytes.
    std::string_view rawBytes() const;
    // The encoded bytes as data of their own.
    Ref<NSData> rawData() const;

    // "<dictionary> stream (N bytes)".
    Ref<NSString> description() const override;

protected:
    // The stream's bytes are the range of the source data.
    PDFParsedStream(Ref<NSMutableDictionary> dictionary, Ref<NSData> source, std::size_t offset, std::size_t length);
    PDFParsedStream(const PDFParsedStream&) = default;

private:
    Ref<NSMutableDictionary> _dict;
    Ref<NSData> _source;
    std::size_t _offset;
    std::size_t _length;
};
