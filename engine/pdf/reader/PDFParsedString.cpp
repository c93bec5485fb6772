#include "engine/pdf/reader/PDFParsedString.h"

#include "platform/foundation/Format.h"

#include <functional>

PDFParsedString::PDFParsedString(std::string bytes) : _bytes(std::move(bytes)) {}

PDFParsedString::~PDFParsedString() = default;

bool PDFParsedString::isEqual(const NSObject* other) const
{
    auto* string = dynamic_cast<const PDFParsedString*>(other);
    return string && string->_bytes == _bytes;
}

std::size_t PDFParsedString::hash() const
{
    return std::hash<std::string>()(_bytes);
}

Ref<NSString> PDFParsedString::description() const
{
    std::string text = "(";
    for (char character : _bytes) {
        auto byte = static_cast<unsigned char>(character);
        if (character == '(' || character == ')' || character == '\\') {
            text.push_back('\\');
            text.push_back(character);
        } else if (byte < ' ' || byte > '~') {
            text += formatText("\\%03o", byte);
        } else {
            text.push_back(character);
        }
    }
    text.push_back(')');
    return NSString::stringWithUTF8String(text);
}

Ref<NSObject> PDFParsedString::copyWithZone() const
{
    return Ref<NSObject>(const_cast<PDFParsedString*>(this));
}
