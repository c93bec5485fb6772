/*
 * Creates entries that start out with just their object number, in state Unknown; offset, object
 * stream position and value arrive later through the setters.
 */
#include "engine/pdf/reader/PDFXRefEntry.h"

PDFXRefEntry::PDFXRefEntry(int objectNumber) : _objectNumber(objectNumber) {}

PDFXRefEntry::~PDFXRefEntry() = default;

Ref<PDFXRefEntry> PDFXRefEntry::newEntryWithIndex(int objectNumber)
{
    return make<PDFXRefEntry>(objectNumber);
}

void PDFXRefEntry::setObjectStream(int number, int index)
{
    _objectStreamNumber = number;
    _objectStreamIndex = index;
}

Ref<NSString> PDFXRefEntry::description() const
{
    return NSString::stringWithFormat("%d 0 R", _objectNumber);
}
