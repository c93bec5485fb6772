#include "engine/pdf/QLImage+PDFEncoding.h"

#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"
#include "engine/pdf/NSMutableData+PDFAppendString.h"
#include "engine/pdf/NSObject+PDFEncoding.h"
#include "engine/pdf/PDFFile.h"
#include "engine/pdf/PDFFunctions.h"
#include "platform/foundation/NSData.h"

namespace ql::pdf {

void writeImagePDF(const QLImage& image, PDFFile& file, NSMutableData& stream)
{
    const Ref<QLImageData>& imageData = image.imageData();
    if (!imageData || !imageData->imageReaderClass() || !imageData->imageReader())
        return;
    // FIXME: a multi-page image places the page object of its page number, and image data
    // list themselves as image XObjects, once the image readers write PDF; until then the data
    // answer no resource name and nothing is placed.
    Ref<NSObject> placed = imageData;
    Ref<NSString> name = PDFName(*placed);
    if (!name)
        return;
    file.addImage(placed);
    // The unit square of the image onto the bounds; a negative width or height mirrors it.
    float width = image.width();
    float height = image.height();
    appendFormat(stream, "%s 0 0 %s %s %s cm /%@ Do", PDFNumberDescription(width), PDFNumberDescription(height),
                        PDFNumberDescription(image.locationX() - width / 2),
                 PDFNumberDescription(image.locationY() - height / 2),
                        name);
}

} // namespace ql::pdf
