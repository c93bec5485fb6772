#include "platform/foundation/NSObject.h"

#include "engine/pdf/PDFFunctions.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"

void NSObject::writePDF(PDFFile&, NSMutableData& stream) const
{
    // A float's own description can take exponent form ("1e-05"), which is no PDF number.
    if (const auto* number = dynamic_cast<const NSNumber*>(this)) {
        // A boolean written as 1 would change its type: "/ImageMask 1" is no boolean.
        if (number->value().kind() == Value::Kind::Bool) {
            stream.appendString(number->boolValue() ? "true" : "false");
            return;
        }
        if (number->value().isFloatingPoint()) {
            stream.appendString(PDFNumberDescription(number->doubleValue()));
            return;
        }
    }
    if (dynamic_cast<const NSNull*>(this)) {
        stream.appendString("null");
        return;
    }
    if (Ref<NSString> text = description())
        stream.appendString(*text);
}

Ref<NSString> NSObject::PDFName() const
{
    return nullptr;
}
