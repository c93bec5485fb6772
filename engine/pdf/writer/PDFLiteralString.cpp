/*
 * Wraps plain text as a PDF string object: equality and hash work on the unescaped text, and the
 * escaped form is built anew each time it is written.
 */
#include "engine/pdf/writer/PDFLiteralString.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSString+PDFEncoding.h"

PDFLiteralString::~PDFLiteralString() = default;

Ref<PDFLiteralString> PDFLiteralString::stringWithString(const NSString& text)
{
    return make<PDFLiteralString>(copyObject(text));
}

Ref<NSString> PDFLiteralString::description() const
{
    return ql::pdf::PDFStringDescription(*_text);
}

bool PDFLiteralString::isEqual(const NSObject* other) const
{
    const auto* string = dynamic_cast<const PDFLiteralString*>(other);
    return string && string->_text->isEqual(_text.get());
}

std::size_t PDFLiteralString::hash() const
{
    // Must rest on the same text that isEqual compares, so that equal strings hash alike.
    return _text->hash();
}

void PDFLiteralString::writePDF(PDFFile&, NSMutableData& stream) const
{
    ql::pdf::appendString(stream, *description());
}
