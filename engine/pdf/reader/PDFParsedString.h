// PDFParsedString: a string object (literal or hexadecimal) read from a PDF file: the bytes it
// stands for, escapes resolved.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>

class PDFParsedString : public NSObject {
    QL_OBJECT(PDFParsedString, NSObject)
public:
    ~PDFParsedString() override;

    const std::string& bytes() const { return _bytes; }

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    // The bytes as a PDF literal string: "(", ")" and "\" escaped, bytes outside " ".."~" as
    // three octal digits.
    Ref<NSString> description() const override;
    // Immutable: a copy is the object itself.
    Ref<NSObject> copyWithZone() const override;

protected:
    explicit PDFParsedString(std::string bytes);
    PDFParsedString(const PDFParsedString&) = default;

private:
    std::string _bytes;
};
