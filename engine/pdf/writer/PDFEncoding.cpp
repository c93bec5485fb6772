/*
 * Wires the PDF writers into lookup tables, so that code holding a plain NSObject or a shape can
 * reach the writer for its class. Encoders turn values into PDF syntax, namers give fonts and
 * images the names PDFFile lists them under, and shape writers handle outlines, texts and images.
 * The document class gets its PDF entry points as methods found by name. All of this must be in
 * place before a PDFFile is filled, because PDFFile raises for a font or image without a name.
 */
#include "engine/pdf/writer/PDFEncoding.h"

#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFAnnotation.h"
#include "engine/pdf/writer/PDFFixedNumber.h"
#include "engine/pdf/writer/PDFImagePage.h"
#include "engine/pdf/writer/PDFImageXObject.h"
#include "engine/pdf/writer/PDFInlineDictionary.h"
#include "engine/pdf/writer/PDFLiteralString.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFPagesTree.h"
#include "engine/pdf/writer/PDFReference.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/QLAFM+PDFEncoding.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "engine/pdf/writer/QLFont+PDFEncoding.h"
#include "engine/pdf/writer/QLImage+PDFEncoding.h"
#include "engine/pdf/writer/QLPath+PDFEncoding.h"
#include "engine/pdf/writer/QLShape+PDFEncoding.h"
#include "engine/pdf/writer/QLText+PDFEncoding.h"

namespace ql::pdf {

namespace {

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
    // The template argument names the class here, whose own writePDF(PDFFile&, NSMutableData&)
    // does the writing; the encoders above are free functions and are passed by address alone.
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
    // PDFName is a member of the two image classes, so a lambda adapts it. The static_cast is
    // unchecked: the class registered and the class cast to must stay the same.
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

void registerDocumentMethods()
{
    Class* document = QLDocumentInfo::staticClass();
    document->addMethod("PDFData", &PDFData);
    // The cast picks the writePDF overload that takes the document and one object, matching the
    // single colon of the method name.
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
