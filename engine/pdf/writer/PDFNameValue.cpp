/*
 * Represents a PDF name as a value object that compares by its unescaped characters, while
 * description and writePDF both build the output from token().
 */
#include "engine/pdf/writer/PDFNameValue.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFunctions.h"

#include <functional>

PDFNameValue::~PDFNameValue() = default;

Ref<PDFNameValue> PDFNameValue::nameWithString(std::string_view name)
{
    return make<PDFNameValue>(std::string(name));
}

std::string PDFNameValue::token(std::string_view name)
{
    // PDFNameDescription puts the slash first; dropping that one character leaves the escaped
    // name, and the callers below add the slash back.
    return PDFNameDescription(name).substr(1);
}

Ref<NSString> PDFNameValue::description() const
{
    return NSString::stringWithUTF8String("/" + token(_name));
}

bool PDFNameValue::isEqual(const NSObject* other) const
{
    const auto* name = dynamic_cast<const PDFNameValue*>(other);
    return name && name->_name == _name;
}

std::size_t PDFNameValue::hash() const
{
    return std::hash<std::string>()(_name);
}

void PDFNameValue::writePDF(PDFFile&, NSMutableData& stream) const
{
    ql::pdf::appendString(stream, "/" + token(_name));
}
