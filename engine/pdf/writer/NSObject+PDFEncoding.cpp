/*
 * Dispatches PDF writing by runtime class. Registration fills two tables, one of value encoders
 * and one of resource namers, and writePDF and PDFName look up the object's class in them.
 * Registration has to come before the first write, because an object without an encoder is
 * silently written as its description. Container encoders call writePDF again for their elements.
 */
#include "engine/pdf/writer/NSObject+PDFEncoding.h"

#include "engine/foundation/QLClassTable.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "platform/foundation/NSNumber.h"

namespace ql::pdf {

namespace {

// Filled once at registration; single-threaded by design.
QLClassTable<ValueEncoder>& encoders()
{
    // A local static is built on first call, so registration works however early it runs.
    static QLClassTable<ValueEncoder> table;
    return table;
}

QLClassTable<ResourceNamer>& namers()
{
    static QLClassTable<ResourceNamer> table;
    return table;
}

void writeDescription(const NSObject& object, PDFFile&, NSMutableData& stream)
{
    // A null description appends nothing, which leaves a gap where the value should stand.
    if (Ref<NSString> text = object.description())
        appendString(stream, *text);
}

} // namespace

void registerValueEncoder(const Class* record, ValueEncoder encoder)
{
    encoders().setEntryForClass(record, encoder);
}

void registerResourceNamer(const Class* record, ResourceNamer namer)
{
    namers().setEntryForClass(record, namer);
}

void writePDF(const NSObject& object, PDFFile& file, NSMutableData& stream)
{
    if (const ValueEncoder* encoder = encoders().entryForClass(object.classObject())) {
        (*encoder)(object, file, stream);
        return;
    }
    writeDescription(object, file, stream);
}

Ref<NSString> PDFName(const NSObject& object)
{
    const ResourceNamer* namer = namers().entryForClass(object.classObject());
    // A null result tells the caller that the class has no namer; unlike writePDF, there is no
    // fallback.
    return namer ? (*namer)(object) : nullptr;
}

void writeNumberPDF(const NSNumber& number, PDFFile& file, NSMutableData& stream)
{
    // A boolean written as 1 would change its type: "/ImageMask 1" is no boolean.
    if (number.value().kind() == Value::Kind::Bool) {
        // This test comes first because the integer path below would write whatever the number's
        // description says.
        appendString(stream, number.boolValue() ? "true" : "false");
        return;
    }
    // A float's own description can take exponent form ("1e-05"), which is no PDF number.
    if (number.value().isFloatingPoint()) {
        appendString(stream, PDFNumberDescription(number.doubleValue()));
        return;
    }
    // Integers are left. Calling writePDF here instead would look up the number's encoder and
    // could lead straight back into this function.
    writeDescription(number, file, stream);
}

void writeNullPDF(const NSNull&, PDFFile&, NSMutableData& stream)
{
    appendString(stream, "null");
}

} // namespace ql::pdf
