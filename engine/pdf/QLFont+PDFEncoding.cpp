/*
 * Builds the Tf operator from the font's name and point size; the name and writePDF are delegated
 * to _afm.
 */
#include "engine/text/QLFont.h"

#include "engine/pdf/PDFFunctions.h"
#include "platform/foundation/NSData.h"

Ref<NSString> QLFont::PDFName() const
{
    return _afm->PDFName();
}

Ref<NSString> QLFont::PDFSetFontOperator() const
{
    return NSString::stringWithFormat("/%@ %s Tf", PDFName(), PDFNumberDescription(_pointsize));
}

void QLFont::writePDF(PDFFile& file, NSMutableData& stream) const
{
    _afm->writePDF(file, stream);
}
