/*
 * Connects PDF output to the value, resource, shape and document classes by registering functions
 * for them. The single entry point, registerPDFEncoding, runs the four groups in turn, and the
 * registrations listed here take effect only once it has run. A class that gains a PDF form needs
 * its entry in the matching group.
 */
#include "engine/pdf/PDFEncoding.h"

#include "engine/pdf/NSObject+PDFEncoding.h"
#include "engine/pdf/PDFAnnotation.h"
#include "engine/pdf/PDFImagePage.h"
#include "engine/pdf/PDFImageXObject.h"
#include "engine/pdf/PDFInlineDictionary.h"
#include "engine/pdf/PDFFixedNumber.h"
#include "engine/pdf/PDFLiteralString.h"
#include "engine/pdf/PDFNameValue.h"
#include "engine/pdf/PDFPage.h"
#include "engine/pdf/PDFPagesTree.h"
#include "engine/pdf/PDFReference.h"
#include "engine/pdf/PDFStream.h"
#include "engine/pdf/QLAFM+PDFEncoding.h"
#include "engine/pdf/QLDocumentInfo+PDFEncoding.h"
#include "engine/pdf/QLFont+PDFEncoding.h"
#include "engine/pdf/QLImage+PDFEncoding.h"
#include "engine/pdf/QLPath+PDFEncoding.h"
#include "engine/pdf/QLShape+PDFEncoding.h"
#include "engine/pdf/QLText+PDFEncoding.h"

namespace ql::pdf {

namespace {

// The first group passes free functions, for types whose PDF form is written outside the class.
// The member form takes just the class, such as PDFStream, which has a writePDF of its own.
void registerValueEncoders()
{
    registerValueEncoder(&writeNumberPDF);
    registerValueEncoder(&writeArrayPDF);
    registerValueEncoder(&writeDictionaryPDF);
    registerValueEncoder(&writeDataPDF);
    registerValueEncoder(&writeNullPDF);
    registerValueEncoder(&writePathPDF);
    registerValueEncoder(&writeAFMPDF);
    registerValueEncoder(&writeFontPDF);
    registerMemberValueEncoder<PDFAnnotation>();
    registerMemberValueEncoder<PDFFixedNumber>();
    registerMemberValueEncoder<PDFImageXObject>();
    registerMemberValueEncoder<PDFInlineDictionary>();
    registerMemberValueEncoder<PDFLiteralString>();
    registerMemberValueEncoder<PDFNameValue>();
    registerMemberValueEncoder<PDFReference>();
    registerMemberValueEncoder<PDFPage>();
    registerMemberValueEncoder<PDFPagesTree>();
    registerMemberValueEncoder<PDFStream>();
}

void registerResourceNamers()
{
    registerResourceNamer<QLAFM>(&PDFName);
    registerResourceNamer<QLFont>(&PDFName);
    // The namer receives a plain NSObject and casts it down without a check, so the class
    // registered and the class in the cast must stay the same.
    registerResourceNamer(PDFImagePage::staticClass(),
                          [](const NSObject& page) { return static_cast<const PDFImagePage&>(page).PDFName(); });
    registerResourceNamer(PDFImageXObject::staticClass(),
                          [](const NSObject& image) { return static_cast<const PDFImageXObject&>(image).PDFName(); });
}

void registerShapeWriters()
{
    registerShapeWriter(&writeOutlinePDF);
    registerShapeWriter(&writeTextPDF);
    registerShapeWriter(&writeImagePDF);
}

// Adds the methods to the document's class record by name, so they can be sent as messages; the
// colon in the second name stands for its one argument.
void registerDocumentMethods()
{
    Class* document = QLDocumentInfo::staticClass();
    document->addMethod("PDFData", &PDFData);
    // The cast fixes which function called writePDF is meant, by its exact signature.
    document->addMethod("writePDF:", static_cast<Ref<NSString> (*)(const QLDocumentInfo&, NSObject*)>(&writePDF));
}

} // namespace

void registerPDFEncoding()
{
    registerValueEncoders();
    registerResourceNamers();
    registerShapeWriters();
    registerDocumentMethods();
}

} // namespace ql::pdf
