// PDFImageXObject: a picture (or one page of a multi-page source) as an XObject of one PDF file.
// Its stream is made when the picture is first placed in the file, so a picture that cannot be
// decoded is known before any page refers to it: it is logged and left out, and the file keeps
// nothing of it.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class PDFFile;
class PDFStream;
class QLImageData;

class PDFImageXObject : public NSObject {
    QL_OBJECT(PDFImageXObject, NSObject)
protected:
    PDFImageXObject(Ref<NSString> name, Ref<PDFStream> stream);
    PDFImageXObject(const PDFImageXObject&) = delete;

public:
    ~PDFImageXObject() override;

    // The name under which the file lists the picture's 0-based page among its image resources,
    // the XObject made and listed on first use. Pictures of one name but different types get
    // different names. nil when the picture cannot be written: its failure is logged once per
    // file with the image's name, and nothing of it stays in the file. Single-page pictures
    // ignore the page.
    static Ref<NSString> resourceNameForImage(PDFFile& file, QLImageData& imageData, int pageNumber);

    const Ref<NSString>& PDFName() const { return _name; }
    const Ref<PDFStream>& stream() const { return _stream; }
    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    Ref<NSString> _name;
    Ref<PDFStream> _stream;
};
