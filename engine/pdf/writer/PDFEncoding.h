// The PDF layer's registration: fills the value-encoder, resource-name and shape-writer tables
// and adds the PDF methods the model sends by name to QLDocumentInfo's method table. Called
// once by registerEngineClasses.
#pragma once


namespace ql::pdf {

void registerPDFEncoding();

} // namespace ql::pdf
