// PDFParsedName: a name object read from a PDF file, kept apart from strings so that it is
// written back as a name.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <string_view>

class PDFParsedName : public NSObject {
    QL_OBJECT(PDFParsedName, NSObject)
public:
    ~PDFParsedName() override;

    // The name of a name token's source text ("/A#20B", slash included, gives "A B").
    static Ref<PDFParsedName> nameWithSourceText(std::string_view text);

    // The bytes, without slash or escapes.
    const std::string& name() const { return _name; }
    bool isEqualToName(std::string_view name) const { return _name == name; }
    // The name as a dictionary key: its bytes as ISO Latin-1 characters.
    Ref<NSString> keyString() const;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    // The name in PDF syntax: "/" and the bytes, #xx for delimiters, white space and bytes
    // outside "!".."~".
    Ref<NSString> description() const override;
    // Immutable: a copy is the object itself.
    Ref<NSObject> copyWithZone() const override;

protected:
    explicit PDFParsedName(std::string name);
    PDFParsedName(const PDFParsedName&) = default;

private:
    std::string _name;
};
