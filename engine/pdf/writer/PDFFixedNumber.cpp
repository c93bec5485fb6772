/*
 * Wraps a double whose description and PDF output both come from PDFFixedNumberDescription, so the
 * two texts agree.
 */
#include "engine/pdf/writer/PDFFixedNumber.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSString.h"

PDFFixedNumber::~PDFFixedNumber() = default;

Ref<PDFFixedNumber> PDFFixedNumber::numberWithDouble(double value)
{
    return make<PDFFixedNumber>(value);
}

Ref<NSArray> PDFFixedNumber::arrayWithValues(std::initializer_list<double> values)
{
    // Keeps the order of the values, which matters for matrices and rectangles.
    Ref<NSMutableArray> array = NSMutableArray::arrayWithCapacity(values.size());
    for (double value : values)
        array->addObject(numberWithDouble(value));
    return array;
}

Ref<NSString> PDFFixedNumber::description() const
{
    return NSString::stringWithUTF8String(PDFFixedNumberDescription(_value));
}

void PDFFixedNumber::writePDF(PDFFile&, NSMutableData& stream) const
{
    // 1.0 / 612 is written as "0.0016339869" and 612 as "612"; infinity and NaN become "0".
    ql::pdf::appendString(stream, PDFFixedNumberDescription(_value));
}
