// PDFAnnotation: an annotation of a PDF page, kept as its dictionary and written as a direct
// object inside the page's annotation array.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string_view>

class PDFFile;

class PDFAnnotation : public NSObject {
    QL_OBJECT(PDFAnnotation, NSObject)
protected:
    PDFAnnotation();
    // initFrame: Type /Annot and the frame, in page coordinates, as its Rect.
    explicit PDFAnnotation(NSRect frame);
    PDFAnnotation(const PDFAnnotation&) = delete;

public:
    ~PDFAnnotation() override;

    // The Subtype, a name ("Link").
    void setType(std::string_view type);
    // NO gives the border "[0 0 0]" (none); YES leaves the reader's default.
    void setHasBorder(bool flag);
    // The highlighting of a link while it is clicked: 'N', 'I', 'O' or 'P'.
    void setHighlightMode(char mode);
    const Ref<NSMutableDictionary>& dictionary() const { return _dict; }

    void writePDF(PDFFile& file, NSMutableData& stream) const;

protected:
    Ref<NSMutableDictionary> _dict;
};
