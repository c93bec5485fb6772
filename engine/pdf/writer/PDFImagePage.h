// PDFImagePage: one page of a multi-page image source (a PDF file) as its own XObject, named
// after the image and the 0-based page index ("name.%d"). The pages of one image share its
// reader.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class PDFFile;
class PDFStream;
class QLImageReader;

class PDFImagePage : public NSObject {
    QL_OBJECT(PDFImagePage, NSObject)
protected:
    PDFImagePage(Ref<QLImageReader> imageReader, int pageNumber, const NSString& name);
    PDFImagePage(const PDFImagePage&) = delete;

public:
    ~PDFImagePage() override;

    static Ref<PDFImagePage> pageForImageReaderPageName(Ref<QLImageReader> imageReader, int pageNumber,
                                                        const NSString& name);

    const Ref<QLImageReader>& imageReader() const { return _imageReader; }
    int pageNumber() const { return _pageNumber; }
    const Ref<NSString>& PDFName() const { return _name; }

    // The page's XObject under the resource name: the reader's current page becomes this one,
    // then a PDF reader gives the page's form, any other reader its bitmap. Failures raise.
    Ref<PDFStream> PDFXObject(PDFFile& file, const NSString& name) const;

private:
    int _pageNumber;
    Ref<NSString> _name;
    Ref<QLImageReader> _imageReader;
};
