#include "engine/model/QLImage.h"

#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"
#include "engine/pdf/PDFFile.h"
#include "engine/pdf/PDFFunctions.h"
#include "platform/foundation/NSData.h"

void QLImage::writePDF(PDFFile& file, NSMutableData& stream) const
{
    if (!_imageData || !_imageData->imageReaderClass() || !_imageData->imageReader())
        return;
    // FIXME: a multi-page image places the page object of its page number, and image data
    // list themselves as image XObjects, once the image readers write PDF; until then the data
    // answer no resource name and nothing is placed.
    Ref<NSObject> placed = _imageData;
    Ref<NSString> name = placed->PDFName();
    if (!name)
        return;
    file.addImage(placed);
    // The unit square of the image onto the bounds; a negative width or height mirrors it.
    float width = this->width();
    float height = this->height();
    stream.appendFormat("%s 0 0 %s %s %s cm /%@ Do", PDFNumberDescription(width), PDFNumberDescription(height),
                        PDFNumberDescription(locationX() - width / 2), PDFNumberDescription(locationY() - height / 2),
                        name);
}
