// QLPDFImageRep: the representation class for PDF files ("pdf", "PDF"): a page of the file
// becomes an Encapsulated PostScript representation (NSEPSImageRep), converted in memory by
// the PDF library. Chosen by file type only.
#pragma once

#include "platform/kit/NSImageRep.h"

class NSArray;
class NSData;

class QLPDFImageRep : public NSImageRep {
    QL_OBJECT(QLPDFImageRep, NSImageRep)
public:
    ~QLPDFImageRep() override;
    // The class methods "imageUnfilteredFileTypes", "canInitWithData:" (NO),
    // "imageRepWithData:" (page 1) and "imageRepWithData:pageNumber:".
    static void setUpClass(Class& record);

    static Ref<NSArray> imageUnfilteredFileTypes();
    // Page n (from 1) as EPS; nil when the page cannot be converted.
    static Ref<NSImageRep> imageRepWithDataPageNumber(const Ref<NSData>& data, int pageNumber);

protected:
    QLPDFImageRep();
    QLPDFImageRep(const QLPDFImageRep&) = default;
};
