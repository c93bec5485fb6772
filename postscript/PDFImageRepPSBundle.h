// PDFImageRepPSBundle: the bundle's representation class for PDF files ("pdf", "PDF"): a page
// of the file becomes an Encapsulated PostScript representation (NSEPSImageRep), written by
// Poppler's PostScript device, so the page prints as vectors and text, not as pixels. It is
// chosen by file type only and offers no pasteboard types.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/kit/NSImageRep.h"

class PDFImageRepPSBundle : public NSImageRep {
    QL_OBJECT(PDFImageRepPSBundle, NSImageRep)
public:
    ~PDFImageRepPSBundle() override;
    // The class methods "imageUnfilteredFileTypes" ("pdf", "PDF"), "imageUnfilteredPasteboardTypes"
    // (none), "canInitWithData:" (NO), "imageRepWithData:" (page 1) and
    // "imageRepWithData:pageNumber:" and "imageRepWithData:pageNumber:name:".
    static void setUpClass(Class& record);

    // Page n (from 1) as EPS; nil, logged with the picture's name and the reason, when the page
    // cannot be placed: as in PDF output (an unreadable file, a broken page tree, contents that
    // decode beyond the budget), or when Poppler cannot convert it.
    static Ref<NSImageRep> imageRepWithDataPageNumber(const Ref<NSData>& data, int pageNumber,
                                                      const Ref<NSString>& name = nullptr);

protected:
    PDFImageRepPSBundle();
    PDFImageRepPSBundle(const PDFImageRepPSBundle&) = default;
};
