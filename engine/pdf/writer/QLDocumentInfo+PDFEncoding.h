// QLDocumentInfo(PDFEncoding): the PDF writer's walk over a document: one PDF page per page,
// each page's shapes through the shape writers. The model reaches it by name only: the PDF
// layer adds "PDFData" and "writePDF:" to QLDocumentInfo's methods when it registers.
#pragma once

#include "engine/model/QLDocumentInfo.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSData.h"

namespace ql::pdf {

// The report as PDF, once the page references are resolved.
QL_EXPORT Ref<NSData> PDFData(QLDocumentInfo& document);
// The document as a PDF file, one PDF page per page; page references are left as they are.
Ref<NSData> PDFDescription(const QLDocumentInfo& document);
// Writes PDFDescription to the path atomically; NO when the write fails.
QL_EXPORT bool savePDFToFile(const QLDocumentInfo& document, const NSString& path);
// For debugging: saves the document as PDF to a new private temporary file and logs its name
// (or the failure). The sender is not used. Answers the path, nil on failure.
Ref<NSString> writePDF(const QLDocumentInfo& document, NSObject* sender);

} // namespace ql::pdf
