// NSObject(PDFEncoding): writing any object as a PDF value. Each class's encoder sits in a table
// filled when the PDF layer registers (registerPDFEncoding); an object is written by the entry
// of its class or its nearest superclass: arrays, dictionaries, data, streams, pages, fonts and
// paths have entries of their own, and NSObject's writes the description (floating-point
// numbers by the PDF number rule).
#pragma once

#include "platform/foundation/Class.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <functional>

class PDFFile;

namespace ql::pdf {

using ValueEncoder = std::function<void(const NSObject& object, PDFFile& file, NSMutableData& stream)>;
// The name a font or image is listed under in a file's resources.
using ResourceNamer = std::function<Ref<NSString>(const NSObject& object)>;

void registerValueEncoder(const Class* record, ValueEncoder encoder);
void registerResourceNamer(const Class* record, ResourceNamer namer);

// The entry of class T from a function that takes a T.
template <class T>
void registerValueEncoder(void (*encode)(const T& object, PDFFile& file, NSMutableData& stream))
{
    registerValueEncoder(T::staticClass(), [encode](const NSObject& object, PDFFile& file, NSMutableData& stream) {
        encode(static_cast<const T&>(object), file, stream);
    });
}
template <class T>
void registerResourceNamer(Ref<NSString> (*name)(const T& object))
{
    registerResourceNamer(T::staticClass(), [name](const NSObject& object) { return name(static_cast<const T&>(object)); });
}

// Writes the object as a PDF value through its class's encoder.
void writePDF(const NSObject& object, PDFFile& file, NSMutableData& stream);
// The resource name of a font or image; nil for a class without a namer.
Ref<NSString> PDFName(const NSObject& object);

// The encoders of the Foundation value classes; the PDF layer's own classes (streams, pages,
// annotations) write themselves with their writePDF.
void writeNumberPDF(const NSNumber& number, PDFFile& file, NSMutableData& stream);
// "[", the elements separated by one space, "]".
void writeArrayPDF(const NSArray& array, PDFFile& file, NSMutableData& stream);
// "<<", one line "/key value" per entry in enumeration order, ">>"; keys are stored without
// their slash.
void writeDictionaryPDF(const NSDictionary& dictionary, PDFFile& file, NSMutableData& stream);
// A data value is written as a stream with an empty dictionary.
void writeDataPDF(const NSData& data, PDFFile& file, NSMutableData& stream);
// "null".
void writeNullPDF(const NSNull& null, PDFFile& file, NSMutableData& stream);

// The entry of class T calls its writePDF.
template <class T>
void registerMemberValueEncoder()
{
    registerValueEncoder(T::staticClass(), [](const NSObject& object, PDFFile& file, NSMutableData& stream) {
        static_cast<const T&>(object).writePDF(file, stream);
    });
}

} // namespace ql::pdf
