/*
 * Writes an array by passing each element back to writePDF, so nested arrays and dictionaries
 * recurse through the encoder table. An empty array becomes "[]".
 */
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"

namespace ql::pdf {

void writeArrayPDF(const NSArray& array, PDFFile& file, NSMutableData& stream)
{
    appendChar(stream, '[');
    for (NSUInteger index = 0; index < array.count(); ++index) {
        if (index > 0)
            appendChar(stream, ' ');
        Ref<NSObject> element = array.objectAtIndex(index);
        writePDF(*element, file, stream);
    }
    appendChar(stream, ']');
}

} // namespace ql::pdf
