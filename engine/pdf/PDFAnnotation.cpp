/*
 * Builds an annotation as a dictionary that the constructors and setters fill and writePDF hands
 * on for output. The rectangle constructor delegates to the plain one, so both kinds carry the
 * Type entry.
 */
#include "engine/pdf/PDFAnnotation.h"

#include "engine/pdf/PDFFunctions.h"

PDFAnnotation::PDFAnnotation() : _dict(NSMutableDictionary::dictionaryWithCapacity(8))
{
    _dict->setObjectForKey("/Annot"_ns, "Type");
}

PDFAnnotation::PDFAnnotation(NSRect frame) : PDFAnnotation()
{
    _dict->setObjectForKey(PDFRectArrayDescription(frame), "Rect");
}

PDFAnnotation::~PDFAnnotation() = default;

void PDFAnnotation::setType(Ref<NSString> type)
{
    _dict->setObjectForKey(std::move(type), "Subtype");
}

void PDFAnnotation::setHasBorder(bool flag)
{
    // PDF readers draw a border when the entry is missing, so true removes it and only false
    // writes one, with zero width.
    if (flag) {
        _dict->removeObjectForKey("Border");
        return;
    }
    _dict->setObjectForKey("[0 0 0]"_ns, "Border");
}

void PDFAnnotation::setHighlightMode(char mode)
{
    _dict->setObjectForKey(NSString::stringWithFormat("/%c", mode), "H");
}

void PDFAnnotation::writePDF(PDFFile& file, NSMutableData& stream) const
{
    _dict->writePDF(file, stream);
}
