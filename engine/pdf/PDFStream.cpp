/*
 * Holds the bytes and dictionary of a PDF stream and writes them out together. Contents without a
 * Filter entry are offered for compression first, and the dictionary is then completed and written
 * ahead of the bytes.
 */
#include "engine/pdf/PDFStream.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNumber.h"

namespace {

void addFilterToDictionary(NSMutableDictionary& dictionary, const NSString& filter)
{
    Ref<NSObject> existing = dictionary.objectForKey("Filter");
    if (!existing) {
        dictionary.setObjectForKey(copyObject(filter), "Filter");
        return;
    }
    // A new array is built, so a list shared with the caller's dictionary is not altered.
    Ref<NSMutableArray> filters = NSMutableArray::array();
    if (auto* list = dynamic_cast<NSArray*>(existing.get()))
        filters->addObjectsFromArray(*list);
    else
        filters->addObject(existing);
    // Readers apply filters from first to last, so the encoding added last goes to the front to be
    // undone first.
    filters->insertObject(copyObject(filter), 0);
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
    bytes->appendString(string);
    return make<PDFStream>(std::move(bytes), nullptr);
}

void PDFStream::addFilter(const NSString& filter)
{
    addFilterToDictionary(*_dict, filter);
}

void PDFStream::writePDF(PDFFile& file, NSMutableData& stream) const
{
    Ref<NSData> bytes = _contents;
    // An existing Filter entry means the contents are already encoded, and they are stored as they
    // are.
    if (!_dict->objectForKey("Filter")) {
        Ref<NSString> filter;
        bytes = _contents->compressDataFilterString(file, filter);
        if (filter)
            addFilterToDictionary(*_dict, *filter);
    }
    // Set after the choice above, because Length counts the stored bytes, and before the
    // dictionary is written. The newline ahead of "endstream" is not counted.
    _dict->setObjectForKey(NSNumber::numberWithUnsignedLong(bytes->length()), "Length");
    _dict->writePDF(file, stream);
    stream.appendString("\nstream\n");
    stream.appendData(*bytes);
    stream.appendString("\nendstream");
}
