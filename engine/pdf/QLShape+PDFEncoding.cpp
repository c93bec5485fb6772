#include "engine/model/QLShape.h"

#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLPath.h"
#include "engine/graphics/QLTransform.h"
#include "engine/pdf/PDFFunctions.h"
#include "engine/pdf/PDFHyperlink.h"
#include "engine/pdf/PDFPage.h"
#include "platform/foundation/NSData.h"

void QLShape::writePDFDeep(PDFFile& file, NSMutableData& stream, PDFPage& page)
{
    stream.appendString("q\n");
    Ref<QLTransform> matrix = transform();
    if (!matrix->isEqualToTransform(*QLTransform::identity()))
        stream.appendFormat("%s %s %s %s %s %s cm\n", PDFNumberDescription(matrix->a()), PDFNumberDescription(matrix->b()),
                            PDFNumberDescription(matrix->c()), PDFNumberDescription(matrix->d()),
                            PDFNumberDescription(matrix->tx()), PDFNumberDescription(matrix->ty()));
    writePDF(file, stream);
    stream.appendChar('\n');
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = _children;
    for (NSUInteger index = 0; index < children->count(); ++index)
        static_ref_cast<QLShape>(children->objectAtIndex(index))->writePDFDeep(file, stream, page);
    stream.appendString("Q\n");
    if (_url)
        page.addAnnotation(make<PDFHyperlink>(*_url, convertRectToShape(bounds(), nullptr)));
}

void QLShape::writePDF(PDFFile& file, NSMutableData& stream) const
{
    bool strokes = drawsStroke();
    bool fills = drawsFill();
    Ref<QLPath> outline = path();
    if ((!strokes && !fills) || !outline)
        return;
    // The graphics state comes before the path: between a path and its painting operator only
    // clipping operators may appear (PDF Reference 4.4.1).
    if (strokes) {
        if (Ref<QLColor> colour = strokeColor())
            stream.appendFormat("%@ ", colour->nonAppKitVersion()->PDFStrokeOperator());
        stream.appendFormat("%s w ", PDFNumberDescription(lineWidth()));
    }
    if (fills) {
        if (Ref<QLColor> colour = color())
            stream.appendFormat("%@ ", colour->nonAppKitVersion()->PDFFillOperator());
    }
    outline->pathInRect(bounds())->writePDF(file, stream);
    // The shape's own path holds the winding rule.
    Ref<NSString> painting = !fills ? outline->PDFStrokeOperator()
                             : strokes ? outline->PDFFillAndStrokeOperator()
                                       : outline->PDFFillOperator();
    stream.appendString(painting ? *painting : *"n"_ns);
}
