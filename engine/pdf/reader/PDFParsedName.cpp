#include "engine/pdf/reader/PDFParsedName.h"

#include "engine/pdf/writer/PDFFunctions.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSStringEncoding.h"

#include <functional>

PDFParsedName::PDFParsedName(std::string name) : _name(std::move(name)) {}

PDFParsedName::~PDFParsedName() = default;

// PDF 1.7 reference, 7.3.5: "#" and two hexadecimal digits stand for any byte.
Ref<PDFParsedName> PDFParsedName::nameWithSourceText(std::string_view text)
{
    if (text.starts_with('/'))
        text.remove_prefix(1);
    std::string name;
    name.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '#' && index + 2 < text.size() && ql::hexDigitValue(text[index + 1]) >= 0
            && ql::hexDigitValue(text[index + 2]) >= 0) {
            name.push_back(static_cast<char>(ql::hexDigitValue(text[index + 1]) << 4 | ql::hexDigitValue(text[index + 2])));
            index += 2;
            continue;
        }
        name.push_back(text[index]);
    }
    return make<PDFParsedName>(std::move(name));
}

Ref<NSString> PDFParsedName::keyString() const
{
    return NSString::stringWithBytes(_name, NSISOLatin1StringEncoding);
}

bool PDFParsedName::isEqual(const NSObject* other) const
{
    auto* name = dynamic_cast<const PDFParsedName*>(other);
    return name && name->_name == _name;
}

std::size_t PDFParsedName::hash() const
{
    return std::hash<std::string>()(_name);
}

Ref<NSString> PDFParsedName::description() const
{
    return NSString::stringWithUTF8String(PDFNameDescription(_name));
}

Ref<NSObject> PDFParsedName::copyWithZone() const
{
    return Ref<NSObject>(const_cast<PDFParsedName*>(this));
}
