/*
 * Keeps a PDF name as its raw bytes, without the slash or escapes. Equality and hash work on those
 * bytes, while description and writePDF add the slash and escape through token.
 */
#include "engine/pdf/PDFNameValue.h"

#include "engine/pdf/NSMutableData+PDFAppendString.h"

#include <functional>

PDFNameValue::~PDFNameValue() = default;

Ref<PDFNameValue> PDFNameValue::nameWithString(std::string_view name)
{
    return make<PDFNameValue>(std::string(name));
}

// Expects an unescaped name: "A B" becomes "A#20B", but passing "A#20B" gives "A#2320B", because
// "#" is escaped too.
std::string PDFNameValue::token(std::string_view name)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string token;
    // Unsigned bytes keep both digit lookups within 0 to 15 for values from 128 up.
    for (unsigned char byte : name) {
        bool regular = byte > ' ' && byte < 127 && std::string_view("()<>[]{}/%#").find(byte) == std::string_view::npos;
        if (regular) {
            token += static_cast<char>(byte);
            continue;
        }
        token += '#';
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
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
