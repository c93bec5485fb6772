/*
 * Draws an image by naming its XObject in the content stream, under a matrix that fits it to the
 * image's bounds. Without image data or a resource name nothing is written.
 */
#include "engine/pdf/writer/QLImage+PDFEncoding.h"

#include "engine/images/QLImageData.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/PDFImageXObject.h"
#include "platform/foundation/NSData.h"

namespace ql::pdf {

void writeImagePDF(const QLImage& image, PDFFile& file, NSMutableData& stream)
{
    const Ref<QLImageData>& imageData = image.imageData();
    if (!imageData)
        return;
    Ref<NSString> name = PDFImageXObject::resourceNameForImage(file, *imageData, image.pageNumber() - 1);
    if (!name)
        return;
    // The unit square of the image onto the bounds; a negative width or height mirrors it.
    float width = image.width();
    float height = image.height();
    // The location is the centre, so half the size is taken off: width 100 at x 200 starts at 150.
    // Width -100 starts at 250 and runs back to 150.
    appendFormat(stream, "%s 0 0 %s %s %s cm %@ Do", PDFNumberDescription(width), PDFNumberDescription(height),
                 PDFNumberDescription(image.locationX() - width / 2), PDFNumberDescription(image.locationY() - height / 2),
                 PDFNameDescription(*name));
}

} // namespace ql::pdf
