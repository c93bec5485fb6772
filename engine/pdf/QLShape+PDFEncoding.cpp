#include "engine/pdf/QLShape+PDFEncoding.h"

#include "engine/foundation/QLClassTable.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLPath.h"
#include "engine/graphics/QLTransform.h"
#include "engine/pdf/NSMutableData+PDFAppendString.h"
#include "engine/pdf/PDFFunctions.h"
#include "engine/pdf/PDFHyperlink.h"
#include "engine/pdf/PDFPage.h"
#include "engine/pdf/QLColor+PDFEncoding.h"
#include "engine/pdf/QLPath+PDFEncoding.h"
#include "platform/foundation/NSData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ql::pdf {

namespace {

// Filled once at registration; single-threaded by design.
QLClassTable<ShapeWriter>& writers()
{
    static QLClassTable<ShapeWriter> table;
    return table;
}

} // namespace

void registerShapeWriter(const Class* record, ShapeWriter writer)
{
    writers().setEntryForClass(record, std::move(writer));
}

namespace {

// "a b c d tx ty cm" and a newline, after the text already in the line.
void appendMatrix(std::string& bytes, std::string_view start, std::initializer_list<double> entries)
{
    char line[6 * (PDFNumberLength + 1) + 3];
    char* out = std::copy(start.begin(), start.end(), line);
    for (double entry : entries) {
        out = writePDFNumber(out, entry);
        *out++ = ' ';
    }
    out = std::copy_n("cm\n", 3, out);
    bytes.append(line, static_cast<std::size_t>(out - line));
}

// The shape's matrix unless it is the identity (within QLTransform's tolerance). A shape that is
// only moved (most of a report's) has its translation written as its transform would hold it,
// without one being built.
void appendShapeMatrix(std::string& bytes, const QLShape& shape)
{
    if (shape.isOnlyTranslated()) {
        // The sum turns -0 into +0, as the transform's components have it.
        float tx = shape.translationX() + 0.0f;
        float ty = shape.translationY() + 0.0f;
        if (std::fabs(tx) < 0.00001f && std::fabs(ty) < 0.00001f)
            return;
        appendMatrix(bytes, "1 0 0 1 ", {tx, ty});
        return;
    }
    Ref<QLTransform> matrix = shape.transform();
    if (!matrix->isEqualToTransform(*QLTransform::identity()))
        appendMatrix(bytes, {}, {matrix->a(), matrix->b(), matrix->c(), matrix->d(), matrix->tx(), matrix->ty()});
}

} // namespace

void writePDFDeep(QLShape& shape, PDFFile& file, NSMutableData& stream, PDFPage& page)
{
    // Written straight into the stream's bytes: a page has a few hundred shapes.
    std::string& bytes = stream.storage();
    bytes += "q\n";
    appendShapeMatrix(bytes, shape);
    writePDF(shape, file, stream);
    bytes += '\n';
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = shape.children();
    for (NSUInteger index = 0; index < children->count(); ++index)
        writePDFDeep(*static_ref_cast<QLShape>(children->objectAtIndex(index)), file, stream, page);
    bytes += "Q\n";
    if (Ref<NSString> url = shape.url())
        page.addAnnotation(make<PDFHyperlink>(*url, shape.convertRectToShape(shape.bounds(), nullptr)));
}

void writePDF(const QLShape& shape, PDFFile& file, NSMutableData& stream)
{
    if (const ShapeWriter* writer = writers().entryForClass(shape.classObject()))
        (*writer)(shape, file, stream);
}

void writeOutlinePDF(const QLShape& shape, PDFFile& file, NSMutableData& stream)
{
    bool strokes = shape.drawsStroke();
    bool fills = shape.drawsFill();
    // Asked only when drawn: most texts have no outline, and some shapes build their path.
    if (!strokes && !fills)
        return;
    Ref<QLPath> outline = shape.path();
    if (!outline)
        return;
    // The graphics state comes before the path: between a path and its painting operator only
    // clipping operators may appear (PDF Reference 4.4.1).
    if (strokes) {
        if (Ref<QLColor> colour = shape.strokeColor())
            appendFormat(stream, "%@ ", PDFStrokeOperator(*colour->nonAppKitVersion()));
        appendFormat(stream, "%s w ", PDFNumberDescription(shape.lineWidth()));
    }
    if (fills) {
        if (Ref<QLColor> colour = shape.color())
            appendFormat(stream, "%@ ", PDFFillOperator(*colour->nonAppKitVersion()));
    }
    writePathPDF(*outline->pathInRect(shape.bounds()), file, stream);
    // The shape's own path holds the winding rule.
    Ref<NSString> painting = !fills ? PDFStrokeOperator(*outline)
                             : strokes ? PDFFillAndStrokeOperator(*outline)
                                       : PDFFillOperator(*outline);
    appendString(stream, painting ? *painting : *"n"_ns);
}

} // namespace ql::pdf
