/*
 * Writes an array as a PDF array: each element writes itself, with single spaces between them, and
 * an empty array gives "[]".
 */
#include "platform/foundation/NSArray.h"

#include "platform/foundation/NSData.h"

void NSArray::writePDF(PDFFile& file, NSMutableData& stream) const
{
    stream.appendChar('[');
    for (NSUInteger index = 0; index < _objects.size(); ++index) {
        if (index > 0)
            stream.appendChar(' ');
        Ref<NSObject> element = _objects[index];
        element->writePDF(file, stream);
    }
    stream.appendChar(']');
}
