// PDFFixedNumber: a PDF real written in fixed notation with up to ten decimals. Form matrices
// scale by 1 / width, where the six significant digits of ordinary numbers would shift a placed
// page by a fraction of a point.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"

#include <initializer_list>

class NSArray;
class PDFFile;

class PDFFixedNumber : public NSObject {
    QL_OBJECT(PDFFixedNumber, NSObject)
protected:
    PDFFixedNumber() = default;
    explicit PDFFixedNumber(double value) : _value(value) {}
    PDFFixedNumber(const PDFFixedNumber&) = default;

public:
    ~PDFFixedNumber() override;

    static Ref<PDFFixedNumber> numberWithDouble(double value);
    // An array of fixed numbers ("[0 0 612 792]").
    static Ref<NSArray> arrayWithValues(std::initializer_list<double> values);

    double doubleValue() const { return _value; }
    Ref<NSString> description() const override;
    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    double _value = 0;
};
