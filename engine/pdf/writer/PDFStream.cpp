/*
 * Holds a stream's bytes with its dictionary and writes both as a PDF stream body. Compression is
 * decided only in writePDF, which passes the bytes through compressDataFilterString unless the
 * dictionary already names a filter. Both this path and addFilter record a filter through the same
 * helper.
 */
#include "engine/pdf/writer/PDFStream.h"

#include "engine/pdf/writer/NSData+PDFEncoding.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNumber.h"

namespace {

void addFilterToDictionary(NSMutableDictionary& dictionary, Ref<PDFNameValue> filter)
{
    Ref<NSObject> existing = dictionary.objectForKey("Filter");
    if (!existing) {
        dictionary.setObjectForKey(std::move(filter), "Filter");
        return;
    }
    Ref<NSMutableArray> filters = NSMutableArray::array();
    if (auto* list = dynamic_cast<NSArray*>(existing.get()))
        filters->addObjectsFromArray(*list);
    else
        filters->addObject(existing);
    // Readers decode from the first filter to the last, so the encoding applied last stands first:
    // adding FlateDecode to ASCII85Decode gives [FlateDecode ASCII85Decode].
    filters->insertObject(std::move(filter), 0);
    dictionary.setObjectForKey(filters, "Filter");
}

} // namespace

PDFStream::PDFStream(Ref<NSData> data, const NSDictionary* dictionary)
    : _contents(data ? std::move(data) : NSData::data()),
      _dict(dictionary ? NSMutableDictionary::dictionaryWithDictionary(*dictionary) : NSMutableDictionary::dictionary())
{
}

PDFStream::~PDFStream() = default;

Ref<PDFStream> PDFStream::streamWithString(const NSString& string)
{
    Ref<NSMutableData> bytes = NSMutableData::data();
    ql::pdf::appendString(*bytes, string);
    return make<PDFStream>(std::move(bytes), nullptr);
}

void PDFStream::addFilter(std::string_view filter)
{
    addFilterToDictionary(*_dict, PDFNameValue::nameWithString(filter));
}

void PDFStream::writePDF(PDFFile& file, NSMutableData& stream) const
{
    Ref<NSData> bytes = _contents;
    if (!_dict->objectForKey("Filter")) {
        Ref<PDFNameValue> filter;
        bytes = ql::pdf::compressDataFilterString(*_contents, file, filter);
        // No filter set means that no Filter entry is written.
        if (filter)
            addFilterToDictionary(*_dict, filter);
    }
    // Length has to wait until the bytes are final: it counts them as stored, without the line
    // ends next to the stream keywords.
    _dict->setObjectForKey(NSNumber::numberWithUnsignedLong(bytes->length()), "Length");
    ql::pdf::writeDictionaryPDF(*_dict, file, stream);
    ql::pdf::appendString(stream, "\nstream\n");
    stream.appendData(*bytes);
    ql::pdf::appendString(stream, "\nendstream");
}
