/*
 * Compares, hashes and prints a reference by its object number alone, so two separate instances
 * with the same number are interchangeable.
 */
#include "engine/pdf/writer/PDFReference.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"

#include <functional>

PDFReference::~PDFReference() = default;

Ref<NSString> PDFReference::description() const
{
    return NSString::stringWithFormat("%d 0 R", _number);
}

bool PDFReference::isEqual(const NSObject* other) const
{
    const auto* reference = dynamic_cast<const PDFReference*>(other);
    return reference && reference->_number == _number;
}

// Uses the same number as isEqual, since equal references must hash alike.
std::size_t PDFReference::hash() const
{
    return std::hash<NSUInteger>()(_number);
}

void PDFReference::writePDF(PDFFile&, NSMutableData& stream) const
{
    ql::pdf::appendString(stream, *description());
}
