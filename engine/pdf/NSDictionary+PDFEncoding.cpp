/*
 * Writes a dictionary between "<<" and ">>", one line for each entry in stored order. Each value
 * writes itself through its own writePDF, so nested arrays and dictionaries recurse from here.
 */
#include "platform/foundation/NSDictionary.h"

#include "engine/pdf/PDFFunctions.h"
#include "platform/foundation/NSData.h"

void NSDictionary::writePDF(PDFFile& file, NSMutableData& stream) const
{
    stream.appendString("<<\n");
    for (NSUInteger index = 0; index < _entries.size(); ++index) {
        Entry entry = _entries[index];
        // Keys read from other PDF files may hold delimiters or white space.
        if (auto* key = dynamic_cast<const NSString*>(entry.first.get()))
            stream.appendFormat("%@ ", PDFNameDescription(*key));
        else
            stream.appendFormat("/%@ ", entry.first);
        entry.second->writePDF(file, stream);
        stream.appendChar('\n');
    }
    stream.appendString(">>");
}
