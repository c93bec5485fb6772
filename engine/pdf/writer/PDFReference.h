// PDFReference: a reference to an indirect object of a file ("3 0 R"): its object number; the
// generation is always 0.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class PDFFile;

class PDFReference : public NSObject {
    QL_OBJECT(PDFReference, NSObject)
protected:
    PDFReference() = default;
    explicit PDFReference(NSUInteger number) : _number(number) {}
    PDFReference(const PDFReference&) = default;

public:
    ~PDFReference() override;

    NSUInteger objectNumber() const { return _number; }
    // "%d 0 R".
    Ref<NSString> description() const override;
    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    NSUInteger _number = 0;
};
