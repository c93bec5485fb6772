#include "platform/foundation/NSDictionary.h"

#include "platform/foundation/NSData.h"

void NSDictionary::writePDF(PDFFile& file, NSMutableData& stream) const
{
    stream.appendString("<<\n");
    for (NSUInteger index = 0; index < _entries.size(); ++index) {
        Entry entry = _entries[index];
        stream.appendFormat("/%@ ", entry.first);
        entry.second->writePDF(file, stream);
        stream.appendChar('\n');
    }
    stream.appendString(">>");
}
