#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFunctions.h"

namespace ql::pdf {

void writeDictionaryPDF(const NSDictionary& dictionary, PDFFile& file, NSMutableData& stream)
{
    appendString(stream, "<<\n");
    const std::vector<NSDictionary::Entry>& entries = dictionary.entries();
    for (NSUInteger index = 0; index < entries.size(); ++index) {
        // A copy: writing a value may register objects, never change this dictionary, but the
        // entry must outlive the write either way.
        NSDictionary::Entry entry = entries[index];
        // Keys read from other PDF files may hold delimiters or white space.
        if (auto* key = dynamic_cast<const NSString*>(entry.first.get()))
            appendFormat(stream, "%@ ", PDFNameDescription(*key));
        else
            appendFormat(stream, "/%@ ", entry.first);
        writePDF(*entry.second, file, stream);
        appendChar(stream, '\n');
    }
    appendString(stream, ">>");
}

} // namespace ql::pdf
