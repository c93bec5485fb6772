// PDFNameValue: a PDF name ("/Catalog"). It holds the name itself; the slash and the escapes of
// its characters are written, never stored.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <string_view>

class PDFFile;

class PDFNameValue : public NSObject {
    QL_OBJECT(PDFNameValue, NSObject)
protected:
    PDFNameValue() = default;
    explicit PDFNameValue(std::string name) : _name(std::move(name)) {}
    PDFNameValue(const PDFNameValue&) = default;

public:
    ~PDFNameValue() override;

    static Ref<PDFNameValue> nameWithString(std::string_view name);

    const std::string& name() const { return _name; }
    // The name's characters after the slash: white space, delimiters, '#' and bytes outside
    // printable ASCII as "#xx" (PDF Reference 3.2.4). Font and glyph names from metrics files
    // go through it too.
    static std::string token(std::string_view name);

    // "/" and the token.
    Ref<NSString> description() const override;
    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    std::string _name;
};
