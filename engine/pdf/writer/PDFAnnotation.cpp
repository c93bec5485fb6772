/*
 * Builds an annotation as a dictionary that the setters fill and writePDF writes out. Each setter
 * replaces the entry under its key, so they can be called in any order, and the last call before
 * writing wins.
 */
#include "engine/pdf/writer/PDFAnnotation.h"

#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNumber.h"

PDFAnnotation::PDFAnnotation() : _dict(NSMutableDictionary::dictionaryWithCapacity(8))
{
    _dict->setObjectForKey(PDFNameValue::nameWithString("Annot"), "Type");
}

// Delegating first creates the dictionary and its Type entry, which the body then extends.
PDFAnnotation::PDFAnnotation(NSRect frame) : PDFAnnotation()
{
    _dict->setObjectForKey(PDFRectArray(frame), "Rect");
}

PDFAnnotation::~PDFAnnotation() = default;

void PDFAnnotation::setType(std::string_view type)
{
    _dict->setObjectForKey(PDFNameValue::nameWithString(type), "Subtype");
}

void PDFAnnotation::setHasBorder(bool flag)
{
    if (flag) {
        // In PDF a missing Border means a solid line one unit wide, so removing the key turns the
        // border on.
        _dict->removeObjectForKey("Border");
        return;
    }
    // The three zeros are the two corner radii and the line width; width 0 draws no border.
    Ref<NSNumber> zero = NSNumber::numberWithInt(0);
    _dict->setObjectForKey(NSArray::arrayWithObjects({zero, zero, zero}), "Border");
}

void PDFAnnotation::setHighlightMode(char mode)
{
    // A single char has no terminator, so the view is given its length: mode 'N' becomes the name
    // N.
    _dict->setObjectForKey(PDFNameValue::nameWithString(std::string_view(&mode, 1)), "H");
}

void PDFAnnotation::writePDF(PDFFile& file, NSMutableData& stream) const
{
    ql::pdf::writeDictionaryPDF(*_dict, file, stream);
}
