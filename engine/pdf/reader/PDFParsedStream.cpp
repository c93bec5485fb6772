#include "engine/pdf/reader/PDFParsedStream.h"

#include "platform/foundation/NSString.h"

PDFParsedStream::PDFParsedStream(Ref<NSMutableDictionary> dictionary, Ref<NSData> source, std::size_t offset,
                                 std::size_t length)
    : _dict(std::move(dictionary)), _source(std::move(source)), _offset(offset), _length(length)
{
}

PDFParsedStream::~PDFParsedStream() = default;

std::string_view PDFParsedStream::rawBytes() const
{
    return _source->view().substr(_offset, _length);
}

Ref<NSData> PDFParsedStream::rawData() const
{
    return NSData::dataWithBytes(rawBytes());
}

Ref<NSString> PDFParsedStream::description() const
{
    return NSString::stringWithFormat("%@ stream (%d bytes)", _dict, _length);
}
