/*
 * Turns one page of an image source into an XObject, choosing the way by the reader's actual
 * class: a PDFReader gives a form, other readers an image stream.
 */
#include "engine/pdf/writer/PDFImagePage.h"

#include "engine/images/QLImageReader.h"
#include "engine/pdf/reader/PDFReader.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/QLImageReader+PDFEncoding.h"

// The index becomes part of the name: "plan" with page 2 is stored as "plan.2".
PDFImagePage::PDFImagePage(Ref<QLImageReader> imageReader, int pageNumber, const NSString& name)
    : _pageNumber(pageNumber), _name(NSString::stringWithFormat("%@.%d", name, pageNumber)),
      _imageReader(std::move(imageReader))
{
}

PDFImagePage::~PDFImagePage() = default;

Ref<PDFImagePage> PDFImagePage::pageForImageReaderPageName(Ref<QLImageReader> imageReader, int pageNumber,
                                                           const NSString& name)
{
    return make<PDFImagePage>(std::move(imageReader), pageNumber, name);
}

Ref<PDFStream> PDFImagePage::PDFXObject(PDFFile& file, const NSString& name) const
{
    auto* pdf = dynamic_cast<PDFReader*>(_imageReader.get());
    if (!pdf)
        return ql::PDFImageStream(*_imageReader, file, name);
    // The reader is shared between pages, so it may still stand at another one; the page must be
    // set before the form is asked for.
    pdf->setCurrentPage(_pageNumber);
    return pdf->formXObjectForCurrentPage(file, name);
}
