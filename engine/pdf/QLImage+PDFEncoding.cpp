#include "engine/model/QLImage.h"

#include "engine/images/QLImageData.h"
#include "engine/pdf/PDFFile.h"
#include "engine/pdf/PDFFunctions.h"
#include "engine/pdf/PDFImageXObject.h"
#include "platform/foundation/NSData.h"

void QLImage::writePDF(PDFFile& file, NSMutableData& stream) const
{
    if (!_imageData)
        return;
    Ref<NSString> name = PDFImageXObject::resourceNameForImage(file, *_imageData, _pageNumber - 1);
    if (!name)
        return;
    // The unit square of the image onto the bounds; a negative width or height mirrors it.
    float width = this->width();
    float height = this->height();
    stream.appendFormat("%s 0 0 %s %s %s cm %@ Do", PDFNumberDescription(width), PDFNumberDescription(height),
                        PDFNumberDescription(locationX() - width / 2), PDFNumberDescription(locationY() - height / 2),
                        PDFNameDescription(*name));
}
