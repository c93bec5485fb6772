// PDFLiteralString: a PDF literal string. It holds the text itself; the parentheses and escapes
// are written by the one escaper (ql::pdf::PDFStringDescription), never stored.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class PDFFile;

class PDFLiteralString : public NSObject {
    QL_OBJECT(PDFLiteralString, NSObject)
protected:
    PDFLiteralString() : _text(NSString::string()) {}
    explicit PDFLiteralString(Ref<NSString> text) : _text(text ? std::move(text) : NSString::string()) {}
    PDFLiteralString(const PDFLiteralString&) = default;

public:
    ~PDFLiteralString() override;

    static Ref<PDFLiteralString> stringWithString(const NSString& text);

    const Ref<NSString>& text() const { return _text; }
    // The escaped string in its parentheses, as written.
    Ref<NSString> description() const override;
    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    Ref<NSString> _text;
};
